#pragma once
// The monkey: the real game from its splash on the level bot's stage, played by a random
// player who clicks, drags and switches windows at any moment, with the game checked after
// every frame. A run is a seed and a number of game seconds; its input goes to a replay file,
// and a replay of that file sends the same input at the same frames.
//
// The input, between waits of one frame to several seconds (the last five seconds of a run
// are quiet, so that what the last input started ends before the stage goes):
//   - clicks on what the reachable frames show: enabled buttons (a locked level's is not one)
//     weigh most, then any layer that answers the mouse (pictures, strips, sliders), then any
//     point of the screen;
//   - drags on the board: mostly the longest chain it holds, also one or two cells, a chain
//     that leaves the grid, and one that runs back and forth over itself;
//   - drags from a layer that answers the mouse (the shop's strip, the sliders) to a point
//     near it;
//   - the window events a desktop sends: focus lost and gained, minimise and restore (the
//     window's deactivation and activation with a quiet spell between), a screen-mode switch
//     (the stage's, which the game's frames hear as after a real one);
//   - keys, as the window hands a real press to the application: its key down and its
//     character in one frame, its key up (always code 0) some frames later. Escape, Enter and
//     Space one at a time; two of them in quick succession; Alt+Enter (Alt's key down, code 0
//     and no character; the screen-mode switch the window makes of Enter; both key ups); and a
//     key while the mouse is held, halfway through a click or a drag. The summary, the shop and
//     the tutorial get keys oftener than the other frames, so that each gets some in a short
//     run, and so does the in-game menu, mostly Escape (resume), so that levels reach their
//     ends; at an uncovered board the waits are shorter and Escape rarer. Enter and Space are
//     held back when they would press the exit confirmation's "yes".
//
// The checks after every frame (a failure names the seed, the frame and the game time):
//   - sanitizers: the run is built with ASan and UBSan; their report ends the process, and a
//     death hook prints the seed, the game time and the replay command first;
//   - soft lock: a failure when one of these holds without a break for 20 game seconds,
//     whatever input arrives meanwhile:
//       (a) nothing accepts input: no enabled button whose layers are all visible in the
//           frames a click reaches (from the top of the stack down to the first modal frame),
//           and no board there accepting chains (no execution running, input not locked, the
//           board neither paused nor disabled);
//       (b) a level is on the play screen with no frame above it, in play (state Playing), no
//           chain executing, and its board does not accept chains;
//       (c) a time level is on the play screen with no frame above it, in play, and its clock
//           did not go down in the last frame;
//       (d) a level is on the play screen with no frame above it, in one state other than
//           Playing, with no chain executing (a chain that executes is progress: it starts
//           the 20 seconds again, as does a change of state);
//     and at once when the clock of a time level goes down while its in-game menu is shown;
//   - dialogs: at most one frame of each kind on the stack; an in-game menu, a summary or a
//     level's tutorial only above the play screen's level (a level's tutorial: of that level,
//     and for its controller), each tied to nothing else; no summary above an in-game menu;
//   - the play screen: its level in play (state Playing, not yet over) only while no map, main
//     menu, start dialog, splash or other screen stands above it; no chain played (released
//     into an execution) while the level is paused;
//   - keys: the dimming frame never takes a key; once no dialog animates, a key that a dialog's
//     button answers (Escape its cancel button, Enter and Space its default one, where a click
//     would reach it) goes to a dialog;
//   - the profile: profiles.xml parses after every write; no level's stars ever drop, in
//     memory or in the file; the crystal count changes only by the game's "crystals N by
//     SOURCE: COUNT" log lines (level results, slot prizes, upgrades, slot purchases), and
//     each line's count is the ledger's.
//
// Seed sets, kept apart: 1-7 tuned and debugged the monkey; 101-106 are the tests' (label
// monkey, ten game minutes each); 1001-1024, 7001-7008 and 9001-9032 reported on earlier
// versions, 13001-13016 too (before the timed levels' last targets); 13101-13108 report on
// this one (tools/monkey/run.sh 30 8 13101); 13201 on is kept for the next (the default of
// tools/monkey/run.sh).

#include "Play/GameField.h"
#include "tools/levelbot/Stage.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace monkey {

// One input of a run: what happens before the frame's update.
struct Event {
    // KeyDown and Char carry the key code or the character in x.
    enum Kind { Down, Drag, Up, Move, FocusLost, FocusGained, Minimise, Restore, ScreenMode, KeyDown, Char, KeyUp };
    std::int64_t frame = 0;
    Kind kind = Down;
    float x = 0.0f;
    float y = 0.0f;
};

// What a run counted.
struct Figures {
    std::int64_t frames = 0;
    std::int64_t actions = 0;
    // Presses by the level controller's state, while a play screen is reachable.
    std::map<std::string, std::int64_t> states;
    // Presses by the kind of the topmost frame.
    std::map<std::string, std::int64_t> frames_on_top;
    // Key downs by the kind of the topmost frame, and by the frame they went to.
    std::map<std::string, std::int64_t> keys_on_top;
    std::map<std::string, std::int64_t> keys_to;
    // Actions by kind.
    std::map<std::string, std::int64_t> kinds;
};

class Monkey {
public:
    // content: the build folder; replay: the file the input goes to (a run) or comes from.
    Monkey(std::filesystem::path content, std::filesystem::path replay);
    ~Monkey();

    // Plays the seed for that many game seconds; 0 when every check held.
    int Run(std::uint32_t seed, double seconds);
    // Sends the replay file's input again; 0 when every check held.
    int Replay();

    Figures mFigures;
    // A failed check is printed, once for each rule, and the run goes on (sanitizer reports
    // still end it); the run fails at its end.
    bool mKeepGoing = false;
    // Where a clean run or replay ended: its last frame, top frame, level and profile.
    std::string mEnd;

private:
    class Ledger;
    int Play(bool replaying);
    bool Setup();
    // The next action's events from the current frame on, and the frame of the one after.
    void Plan();
    void Send(const Event& event);
    // The key down's checks, before it is sent; false when the key is held back.
    bool CheckKey(int code);
    // After a release: no chain played by a paused level.
    void CheckRelease(GameField* field, bool paused, std::size_t executions);
    bool Check();
    bool Fail(const std::string& what);
    void Record(const Event& event);

    std::filesystem::path mContent;
    std::filesystem::path mReplay;
    std::unique_ptr<levelbot::Stage> mStage;
    std::unique_ptr<Ledger> mLedger;
    std::uint32_t mSeed = 0;
    std::int64_t mFrames = 0;
    std::int64_t mFrame = 0;
    std::mt19937 mRandom;
    std::vector<Event> mPending;
    std::size_t mNext = 0;
    std::int64_t mNextAction = 0;
    std::FILE* mOut = nullptr;
    bool mMinimised = false;
    bool mHolding = false;

    // A failure found while sending, reported by the frame's check.
    std::string mSendFailure;
    // Key downs held back (Enter or Space on the exit confirmation); their character too.
    bool mKeyHeldBack = false;

    std::set<std::string> mReported;
    int mFailures = 0;
    // The check's memory.
    double mStuckSince[4] = {-1.0, -1.0, -1.0, -1.0};
    GameFieldState mLastState = GameFieldState::None;
    float mLastClock = -1.0f;
    const void* mLastField = nullptr;
    std::vector<std::int32_t> mStars;
    std::map<std::int32_t, std::int32_t> mFileStars;
    std::int64_t mExpectedCrystals = 0;
    std::filesystem::file_time_type mProfileTime;
    std::uintmax_t mProfileSize = 0;
};

}  // namespace monkey
