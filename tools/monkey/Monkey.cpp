/*
 * Plays the game with seeded random input and checks after each stepped frame that a set of rules
 * still holds. Setup seeds the random sources, starts the stage, gives the player profile some
 * progress and takes the baselines that later checks compare with. Play is the frame loop: Plan
 * appends the events of one action to mPending, Record writes a due event to the replay file, Send
 * hands it to the game, the driver steps and Check inspects the result. Replay fills mPending from
 * such a file instead, so Plan stays out of it. Look gives the others their view of the frame
 * stack; findings made while sending wait in mSendFailure until Check reports them through Fail.
 */
#include "tools/monkey/Monkey.h"

#include "Core/Base/Log.h"
#include "Core/Base/Random.h"
#include "Core/Input/InputListener.h"
#include "Core/Layer/Layer.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/Dialog.h"
#include "Kit/CommonDialog.h"
#include "Kit/GameButtons.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Play/GameField.h"
#include "Play/GameScreen.h"
#include "Play/SlotMachine.h"
#include "Play/TavrinBoard.h"
#include "Play/TimeLine.h"
#include "Shell/Game.h"
#include "Shell/IngameDialog.h"
#include "Shell/LevelButton.h"
#include "Shell/LevelSummaryDialog.h"
#include "Shell/TutorialDialog.h"

#include <tinyxml2.h>

#include <cxxabi.h>

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <typeinfo>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
// Defined in address-sanitizer builds; elsewhere the name is undefined, which #if reads as 0, so
// the hook and its registration in Setup drop out.
#define GV_MONKEY_DEATH_HOOK 1
#endif

namespace fs = std::filesystem;

namespace monkey {

namespace {

// Turns a frame number into game time for messages and for the stuck timers: frame 90 is 1.5 s.
constexpr double kFrameSeconds = 1.0 / 60.0;
// How long a stuck condition must hold without a break before Check calls it a soft lock; at 60
// frames a second that is 1200 frames.
constexpr double kStuckSeconds = 20.0;
// Frames without input at the end of a run.
constexpr std::int64_t kQuietEnd = 5 * 60;

// The table is indexed by the enum's value, so its order must follow GameFieldState. A value past
// the end, or a negative one, which the cast turns into a huge index, gives "?".
const char* StateName(GameFieldState state) {
    static const char* const names[] = {"None",        "Started",          "Appearing", "StartBanner", "LimitBanner",
                                        "Finishing",   "QuestsDoneBanner", "Finale",    "BonusBlast",  "RestartRequested",
                                        "Restarting",  "ShuffleBanner",    "Shuffling", "Playing"};
    const auto index = static_cast<std::size_t>(state);
    return index < std::size(names) ? names[index] : "?";
}

// These words are also the replay file's format: Record writes them and Replay looks them up
// again. They must follow the order of Event::Kind, and hold no spaces, because Replay reads them
// with >>. The index is not range-checked.
const char* KindName(Event::Kind kind) {
    static const char* const names[] = {"down",    "drag",        "up",       "move", "focus-lost", "focus-gained",
                                        "minimise", "restore", "screen-mode", "key-down", "char", "key-up"};
    return names[kind];
}

// Code 0 counts as Alt because the Alt+Enter action in Plan sends its first key-down with 0.
const char* KeyName(int code) {
    switch (code) {
    case input::kKeyEscape: return "Escape";
    case input::kKeyEnter: return "Enter";
    case input::kKeySpace: return "Space";
    case 0: return "Alt";
    default: return "?";
    }
}

// The character the window hands over with a key's down (none for Alt).
char16_t KeyCharacter(int code) {
    switch (code) {
    case input::kKeyEscape: return 0x1B;
    case input::kKeyEnter: return 0x0D;
    case input::kKeySpace: return u' ';
    // Zero means no character: Plan then queues no Char event between the key's down and up.
    default: return 0;
    }
}

// The class name of a frame: its kind.
std::string FrameKind(const widget::Frame* frame) {
    int status = 0;
    // typeid on the dereferenced pointer gives the frame's real class, so the result for a class
    // outside a namespace is its bare name, such as "GameScreen". Plan and Check compare these
    // strings literally, so renaming a frame class means changing them there too.
    char* name = abi::__cxa_demangle(typeid(*frame).name(), nullptr, nullptr, &status);
    std::string kind = status == 0 && name != nullptr ? name : typeid(*frame).name();
    // The demangler allocates its result with malloc, so it is freed here, after the string has
    // copied it. On failure the pointer is null, which free accepts.
    std::free(name);
    return kind;
}

// Visible itself and up every ancestor.
bool Shown(const layer::Layer* layer) {
    // The walk ends past the root, so a null layer counts as shown; Pressable tests for null
    // itself before calling.
    for (; layer != nullptr; layer = layer->GetParent()) {
        if (!layer->mVisible) return false;
    }
    return true;
}

// A point of the layer's own space carried up to the frame manager's: scale, then position,
// level by level (the game's layers do not tilt).
math::Vector2 ScreenPoint(const layer::Layer* layer, math::Vector3 point) {
    // With point (10, 0), a layer scaled by 2 at (100, 50) gives (120, 50); a parent scaled by 0.5
    // at the origin then gives (60, 25). Position is added after scaling, so the parent's scale
    // applies to it as well.
    for (; layer != nullptr; layer = layer->GetParent()) {
        point = math::Vector3(point.x * layer->mScale.x, point.y * layer->mScale.y, 0.0f) + layer->mPosition;
    }
    return math::Vector2(point.x, point.y);
}

// A box whose minimum lies above its maximum is empty and has no middle, so the layer's own origin
// stands in for it. Otherwise x from -20 to 60 gives 20.
math::Vector3 BoxCentre(const math::AABB& box) {
    if (box.min.x > box.max.x || box.min.y > box.max.y) return math::Vector3(0.0f, 0.0f, 0.0f);
    return math::Vector3((box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f, 0.0f);
}

// What a click can reach now.
struct Scene {
    // Points are in the frame manager's space, ready for Send. One layer can be listed twice, by
    // CollectLayers as a plain target and by CollectButtons as a button.
    struct Target {
        math::Vector2 point;
        math::Vector2 half;  // half the size, for drags across it
        // Set by CollectButtons; Plan picks the marked targets out for its button clicks.
        bool button = false;
    };
    // From the top of the stack down to the first modal frame, that one included.
    std::vector<widget::Frame*> reachable;
    std::vector<Target> targets;
    // Found anywhere in the stack, even beneath a modal frame; whether input gets to it is told by
    // screenReachable.
    GameScreen* screen = nullptr;
    bool screenReachable = false;
    // True with at least one frame above the play screen, modal or not, so a screen can be covered
    // and still reachable.
    bool screenCovered = false;
    // One of the signs that the game is not locked: Check starts its first stuck timer when this
    // is false and the board takes no chain either.
    bool enabledButton = false;
    std::string top = "none";
};

// Walks depth first, parent before children. A hidden layer ends the walk for its whole subtree,
// so ancestors need no second look here.
void CollectLayers(const layer::Layer* layer, std::vector<Scene::Target>& out) {
    if (!layer->mVisible) return;
    if (layer->mHitTestListener != nullptr && layer->mHitTestable) {
        // The layer's own content box wins where it has one; otherwise the bounds of its subtree
        // serve, which Look has refreshed just before.
        const math::AABB& box = layer->mHasContentBox ? layer->mContentBox : layer->mSubtreeBox;
        Scene::Target target;
        target.point = ScreenPoint(layer, BoxCentre(box));
        // An empty box leaves the half size at its default; the layer drag in Plan puts a lower
        // limit on the reach anyway.
        if (box.min.x <= box.max.x) {
            target.half = math::Vector2((box.max.x - box.min.x) * 0.5f * layer->mScale.x,
                                        (box.max.y - box.min.y) * 0.5f * layer->mScale.y);
        }
        out.push_back(target);
    }
    for (const layer::Layer* child : layer->GetChildren()) CollectLayers(child, out);
}

// The exit confirmation's "yes" ends the program, and with it the run: the monkey leaves it alone.
bool QuitsTheGame(const widget::Button* button) {
    // Recognised by what it does rather than by its text: the dialog's next callback is QuitGame
    // and the button is that dialog's next button. The other buttons of the same dialog stay open
    // to clicks.
    const auto* dialog = dynamic_cast<const CommonDialog*>(button->GetFrame());
    return dialog != nullptr && dialog->mOnNext == &QuitGame &&
           static_cast<const widget::Button*>(dialog->mNextButton.get()) == button;
}

// Where Button::Press clicks: enabled, on a shown frame, every layer up the tree visible.
bool Pressable(const widget::Button* button) {
    return button != nullptr && !button->IsDisabled() && button->GetFrame() != nullptr &&
           button->GetFrame()->GetFrameManager() != nullptr && button->GetLayer() != nullptr &&
           Shown(button->GetLayer());
}

// The button of the dialog that the key presses, where a click would reach it; else null.
const widget::Button* KeyButton(const widget::Dialog* dialog, int code) {
    const widget::Button* button = code == input::kKeyEscape ? dialog->GetCancelButton()
                                   : code == input::kKeyEnter || code == input::kKeySpace
                                       ? dialog->GetDefaultButton()
                                       : nullptr;
    return Pressable(button) ? button : nullptr;
}

// A locked level's button is enabled but takes no click: it shows the lock.
bool LockedLevel(const widget::Button* button) {
    const auto* level = dynamic_cast<const LevelButton*>(button);
    return level != nullptr && level->mLocked;
}

// A button that is left out does not end the walk, and its children are still visited. Pressable
// climbs the layer tree for each button, so hidden parents are caught without pruning.
void CollectButtons(const widget::Widget* widget, Scene& scene) {
    if (const auto* button = dynamic_cast<const widget::Button*>(widget);
        button != nullptr && Pressable(button) && !QuitsTheGame(button) && !LockedLevel(button)) {
        layer::Layer* layer = button->GetLayer();
        Scene::Target target;
        target.point = ScreenPoint(layer, BoxCentre(layer->mSubtreeBox));
        target.button = true;
        scene.targets.push_back(target);
        scene.enabledButton = true;
    }
    for (const widget::Widget* child : widget->GetChildren()) CollectButtons(child, scene);
}

// Builds a fresh picture at each call, because a single event can change the stack. Callers must
// not keep a Scene across a step or a sent event: its frame pointers may no longer be valid.
Scene Look(widget::FrameManager& frames) {
    Scene scene;
    const auto& stack = frames.GetStack();
    // Counts down from the top with an unsigned index, hence the test before the decrement. With A
    // at the bottom, a modal B and C on top, the result is C, B; the modal frame is added before
    // the loop stops.
    for (std::size_t i = stack.size(); i-- > 0;) {
        scene.reachable.push_back(stack[i].mFrame);
        if (stack[i].mMode == widget::kFrameModal) break;
    }
    for (std::size_t i = 0; i < stack.size(); ++i) {
        if (auto* screen = dynamic_cast<GameScreen*>(stack[i].mFrame)) {
            scene.screen = screen;
            scene.screenCovered = i + 1 < stack.size();
        }
    }
    if (!stack.empty()) scene.top = FrameKind(stack.back().mFrame);
    for (widget::Frame* frame : scene.reachable) {
        // Noted before the layer test, so a play screen without a layer still counts as reachable.
        if (frame == scene.screen) scene.screenReachable = true;
        if (frame->GetLayer() == nullptr) continue;
        // The collectors read the layers' boxes, so the bounds are brought up to date first; stale
        // ones would send clicks to where a layer used to be.
        frame->GetLayer()->UpdateBounds();
        CollectLayers(frame->GetLayer(), scene.targets);
        CollectButtons(frame, scene);
    }
    return scene;
}

// A missing board counts as one that accepts nothing, so Check can ask without testing for null.
bool BoardAccepts(const TavrinBoard* board) {
    return board != nullptr && board->AcceptsChainInput() && !board->IsDisabled();
}

// The attribute lets the compiler check the arguments against the format string; it sits on a
// separate declaration because GCC does not take it on a definition.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    // Longer text is cut to 511 characters and its terminator, since vsnprintf respects the size.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

// What the death hook prints: the run and the frame, written before each frame.
char gDeathNote[1024] = "";
#if GV_MONKEY_DEATH_HOOK
// Prints text that Play prepared beforehand, so nothing in the game has to be read while the
// process is dying.
void OnSanitizerDeath() { std::fprintf(stderr, "\n%s\n", gDeathNote); }
#endif

}  // namespace

// The crystal log lines the game writes, as they arrive.
class Monkey::Ledger : public base::LogOutput {
public:
    // The log holds a plain pointer to this object. The destructor must take it out again, or the
    // next log line would be written to a destroyed ledger.
    Ledger() { base::MainLog::Instance().AddTextOutput(this); }
    ~Ledger() override { std::erase(base::MainLog::Instance().mTextOutputs, this); }
    void Write(const std::wstring& text) override {
        mPartial += text;
        // Text may arrive in pieces, so it gathers in mPartial and is read once its newline is
        // there. One write can also finish several lines, and what follows the last newline waits
        // for the next write.
        for (std::size_t end = mPartial.find(L'\n'); end != std::wstring::npos; end = mPartial.find(L'\n')) {
            const std::wstring line = mPartial.substr(0, end);
            mPartial.erase(0, end + 1);
            const std::size_t at = line.find(L"crystals ");
            if (at == std::wstring::npos) continue;
            long long delta = 0;
            unsigned long count = 0;
            wchar_t source[64] = {};
            // "crystals 50 by shop: 150" gives a change of 50, source "shop" and a count of 150. A
            // line counts when all three fields are read. The width 63 leaves room for the
            // terminator in source; a longer source fails at the colon and the line is passed
            // over.
            if (std::swscanf(line.c_str() + at, L"crystals %lld by %63l[^:]: %lu", &delta, source, &count) == 3) {
                mChanges.push_back({delta, static_cast<std::int64_t>(count), source});
            }
        }
    }
    // The count is the total the game claims to have after the change; Check holds it against its
    // own running sum.
    struct Change {
        std::int64_t delta;
        std::int64_t count;
        std::wstring source;
    };
    // In order of arrival, which matters because Check compares totals one change after another.
    // Emptied once the changes have been checked.
    std::vector<Change> mChanges;

private:
    std::wstring mPartial;
};

Monkey::Monkey(fs::path content, fs::path replay) : mContent(std::move(content)), mReplay(std::move(replay)) {}

// The file stays open for the whole run, as Record appends to it. It is null when replaying.
Monkey::~Monkey() {
    if (mOut != nullptr) std::fclose(mOut);
}

// Returns 0 for a run that kept the rules, 1 for a broken rule and 2 when the run could not start.
// Ten seconds make 600 frames; a fraction of a frame is dropped.
int Monkey::Run(std::uint32_t seed, double seconds) {
    mSeed = seed;
    mFrames = static_cast<std::int64_t>(seconds * 60.0);
    // Mode "w" empties an existing file, so an earlier recording under the same path is lost as
    // soon as a new run starts.
    mOut = std::fopen(mReplay.c_str(), "w");
    if (mOut == nullptr) {
        std::fprintf(stderr, "monkey: cannot write the replay file %s\n", mReplay.c_str());
        return 2;
    }
    // Seed and length are on disk before the first frame, so even a run that crashes leaves a file
    // that Replay can start from.
    std::fprintf(mOut, "# gleamvale monkey replay\nseed %u\nframes %" PRId64 "\n", seed, mFrames);
    std::fflush(mOut);
    return Play(false);
}

// Reads the whole file before playing. mOut stays null here, so Record writes nothing and the
// recording is not overwritten by its own replay.
int Monkey::Replay() {
    std::ifstream in(mReplay);
    if (!in) {
        std::fprintf(stderr, "monkey: cannot read the replay file %s\n", mReplay.c_str());
        return 2;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with # are skipped, so notes may be added to a recording
        // by hand.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first == "seed") {
            fields >> mSeed;
        } else if (first == "frames") {
            fields >> mFrames;
        } else {
            Event event;
            // "125 down 400.00 300.00" becomes a Down at (400, 300), due in frame 125. Lines are
            // kept in file order and Play sends from the front, so they must be sorted by frame.
            event.frame = std::strtoll(first.c_str(), nullptr, 10);
            std::string kind;
            fields >> kind >> event.x >> event.y;
            bool known = false;
            // Relies on Down being the first kind and KeyUp the last; a new kind has to lie
            // between them and have its word in KindName, or its lines are refused as unknown.
            for (int k = Event::Down; k <= Event::KeyUp; ++k) {
                if (kind == KindName(static_cast<Event::Kind>(k))) {
                    event.kind = static_cast<Event::Kind>(k);
                    known = true;
                }
            }
            if (!known) {
                std::fprintf(stderr, "monkey: %s: an unknown line: %s\n", mReplay.c_str(), line.c_str());
                return 2;
            }
            mPending.push_back(event);
        }
    }
    // A replay of a failed run goes as far as its last input and a little beyond.
    if (!mPending.empty()) mFrames = std::max(mFrames, mPending.back().frame + 1);
    return Play(true);
}

// The generators are seeded before the stage starts, so that what Init may draw from them follows
// the seed too. The baselines come last, after the profile has its made-up progress. A false
// return makes Play end with 2.
bool Monkey::Setup() {
    math::GetRandomSeed() = mSeed;
    ResetSlotRandom();
    mRandom.seed(mSeed);
    // Listening starts before the stage exists, so no crystal line is missed; the lines of the
    // set-up are dropped further down.
    mLedger = std::make_unique<Ledger>();
    mStage = std::make_unique<levelbot::Stage>(mContent, fs::path(), true);
    if (!mStage->Init()) {
        std::fprintf(stderr, "monkey: %s\n", mStage->mFailure.c_str());
        return false;
    }
    // A player somewhere along the way: some levels done with some stars, some crystals.
    PlayerProfile* profile = gPlayerProfile;
    if (profile == nullptr) {
        std::fprintf(stderr, "monkey: no player profile\n");
        return false;
    }
    // A generator of its own, derived from the seed: draws made here do not shift the sequence
    // that Plan takes from mRandom. The product wraps around in 32 bits, which is well defined for
    // unsigned numbers.
    std::mt19937 setup(mSeed * 2654435761u + 1u);
    // The draw gives 0 to 60, capped by the number of levels: 47 with 40 levels becomes 40, and
    // missing level data gives 0. Each chosen level then gets 1 to 3 stars.
    const std::int32_t levels = std::min<std::int32_t>(gLevelData != nullptr ? std::int32_t(gLevelData->mLevels.size()) : 0, std::int32_t(setup() % 61));
    for (std::int32_t level = 0; level < levels; ++level) profile->SetLevelStars(level, 1 + std::int32_t(setup() % 3));
    // The profile's own change of the count: the ledger hears it and forgets it with the rest of
    // the set-up below.
    const std::uint32_t crystals = setup() % 4000;
    // The call takes a difference, so the wanted total of 0 to 3999 is reached by passing what is
    // lacking: from 100 to 1500 it passes 1400.
    profile->ChangeCrystals(std::int64_t(crystals) - std::int64_t(profile->mCrystals), L"monkey");
    profile->Save();
    // Taken after the changes above. Taken earlier, the made-up progress would show up in the
    // first Check as a difference.
    mStars = profile->mStars;
    mExpectedCrystals = profile->mCrystals;
    // The expected total already contains the set-up's change; left in the list, it would be added
    // a second time by the first Check.
    mLedger->mChanges.clear();
    std::error_code error;
    // Remembers the file as the set-up saved it, so that Check parses it only after a later save.
    // The error code keeps a missing file from throwing.
    mProfileTime = fs::last_write_time(mStage->ProfilesFile(), error);
    mProfileSize = fs::file_size(mStage->ProfilesFile(), error);
#if GV_MONKEY_DEATH_HOOK
    __sanitizer_set_death_callback(&OnSanitizerDeath);
#endif
    return true;
}

// The order within a frame matters: plan, send what is due, step, then check, so a rule is tested
// on the state the input led to. The result codes are those of Run.
int Monkey::Play(bool replaying) {
    if (!Setup()) return 2;
    playtest::PlayDriverCore& driver = mStage->Driver();
    for (mFrame = 0; mFrame < mFrames; ++mFrame) {
        std::snprintf(gDeathNote, sizeof gDeathNote,
                      "monkey: seed %u failed at game time %.2f s (frame %" PRId64 "): a sanitizer report\n"
                      "replay: %s replay %s",
                      mSeed, double(mFrame) * kFrameSeconds, mFrame, "tools/monkey/run.sh", mReplay.c_str());
        // The last seconds are quiet, so that what the last input started ends before the stage
        // goes (a dialog queue torn down halfway through a replacement keeps the new dialog).
        if (!replaying && mNext == mPending.size() && mFrame >= mNextAction && mFrame + kQuietEnd < mFrames) Plan();
        // Events of the same frame go out together in queue order, and one whose frame has already
        // passed is still sent rather than lost.
        while (mNext < mPending.size() && mPending[mNext].frame <= mFrame) {
            const Event event = mPending[mNext++];
            // Recorded before it is sent, so an input that brings the game down is already in the
            // file.
            Record(event);
            Send(event);
        }
        if (driver.Step() != BR_OK) return Fail("a frame failed") ? 0 : 1;
        if (!Check()) return 1;
    }
    mFigures.frames = mFrames;
    // Matters when the run goes on after failures: the loop then reaches its end, and the count
    // decides the result.
    if (mFailures > 0) return 1;
    // Where the run ended, for comparing a replay with its run.
    const Scene scene = Look(mStage->Driver().mFrames);
    GameField* field = scene.screen != nullptr ? scene.screen->mController.get() : nullptr;
    std::int64_t stars = 0;
    for (std::int32_t s : gPlayerProfile->mStars) stars += s;
    // Levels count from 0 inside the game and from 1 in messages. Without a level on the stack the
    // line says level 0 in state "-".
    mEnd = Format("frame %" PRId64 ", top %s, level %d in state %s, %zu levels with %lld stars, %u crystals", mFrames,
                  scene.top.c_str(), field != nullptr ? field->View().Level() + 1 : 0,
                  field != nullptr ? StateName(field->View().State()) : "-", gPlayerProfile->mStars.size(),
                  (long long)stars, gPlayerProfile->mCrystals);
    return 0;
}

// Flushed per event so that a crash loses nothing. For keys x carries the code or character, so
// Escape's character 0x1B is written as 27.00, and Send casts it back to a number.
void Monkey::Record(const Event& event) {
    if (mOut == nullptr) return;
    std::fprintf(mOut, "%" PRId64 " %s %.2f %.2f\n", event.frame, KindName(event.kind), event.x, event.y);
    std::fflush(mOut);
}

void Monkey::Send(const Event& event) {
    widget::FrameManager& frames = mStage->Driver().mFrames;
    Game& game = mStage->Driver().mGame;
    const math::Vector2 point(event.x, event.y);
    switch (event.kind) {
    case Event::Down: {
        // Looked at before the press is delivered, because the press itself may change the stack
        // and the figures should name what was clicked on.
        const Scene scene = Look(frames);
        if (scene.screenReachable && scene.screen->mController != nullptr) {
            ++mFigures.states[StateName(scene.screen->mController->View().State())];
        }
        ++mFigures.frames_on_top[scene.top];
        // Puts the pointer on the spot first, since a press from the event queue may be far from
        // where the last one ended.
        frames.OnMouseMove(point);
        frames.OnMouseDown(point, 1);
        break;
    }
    case Event::Drag: frames.OnMouseDrag(point); break;
    case Event::Up: {
        GameField* field = mStage->Driver().Field();
        // Pause state and chain count are read before the release, since the release is what can
        // play a chain; CheckRelease compares them with the state after it.
        const bool paused = field != nullptr && field->View().IsPaused();
        const std::size_t executions =
            field != nullptr && field->GetBoard() != nullptr ? field->GetBoard()->mExecutions.size() : 0;
        frames.OnMouseUp(point, 1);
        CheckRelease(field, paused, executions);
        break;
    }
    case Event::KeyDown:
        // As the application hands a key on: to the frame manager's key frame.
        mKeyHeldBack = !CheckKey(int(event.x));
        // A key that CheckKey refuses loses its character as well: the flag holds until the next
        // KeyDown sets it anew. The key's up is sent regardless.
        if (!mKeyHeldBack) game.OnKeyDown(int(event.x));
        break;
    case Event::Char:
        if (!mKeyHeldBack) game.OnChar(char16_t(event.x));
        break;
    case Event::KeyUp: game.OnKeyUp(0); break;
    case Event::Move: frames.OnMouseMove(point); break;
    // Losing focus and minimising reach the game as the same call, and so do their opposites; the
    // separate kinds keep the recording and the figures readable.
    case Event::FocusLost:
    case Event::Minimise: game.OnDeactivate(); break;
    case Event::FocusGained:
    case Event::Restore: game.OnActivate(); break;
    case Event::ScreenMode: game.SwitchScreenMode(); break;
    }
}

// Runs before the key is delivered, so the stack and the key frame are those that will receive it.
// False means the key must not be sent; a broken rule goes to mSendFailure and the key is still
// sent.
bool Monkey::CheckKey(int code) {
    widget::FrameManager& frames = mStage->Driver().mFrames;
    const Scene scene = Look(frames);
    widget::Frame* target = frames.GetKeyFrame();
    const std::string to = target != nullptr ? FrameKind(target) : "none";
    // Enter or Space on the exit confirmation would press its "yes", which ends the run.
    if (code == input::kKeyEnter || code == input::kKeySpace) {
        if (const auto* dialog = dynamic_cast<const widget::Dialog*>(target);
            dialog != nullptr && dialog->GetDefaultButton() != nullptr && QuitsTheGame(dialog->GetDefaultButton())) {
            ++mFigures.kinds["key held back from the exit confirmation"];
            return false;
        }
    }
    ++mFigures.keys_on_top[scene.top];
    ++mFigures.keys_to[to];
    // Keeps the first finding until Check has taken it; a later one in the same frame would
    // otherwise overwrite its cause.
    if (!mSendFailure.empty()) return true;
    if (to == "FadeFrame") {
        mSendFailure = Format("the dimming frame took a key (%s; top frame %s)", KeyName(code), scene.top.c_str());
        return true;
    }
    bool animating = false;
    const widget::Dialog* answering = nullptr;
    const auto& stack = frames.GetStack();
    // Goes through the whole stack from the top. The answering dialog is the topmost one with a
    // pressable button for this key, while one dialog with effects anywhere is enough to count as
    // animating.
    for (auto entry = stack.rbegin(); entry != stack.rend(); ++entry) {
        const auto* dialog = dynamic_cast<const widget::Dialog*>(entry->mFrame);
        if (dialog == nullptr) continue;
        animating = animating || dialog->mEffects != nullptr;
        if (answering == nullptr && KeyButton(dialog, code) != nullptr) answering = dialog;
    }
    // A complaint needs three things: no dialog animating, a dialog that would answer, and a key
    // frame that is not a dialog. A key that goes to a different dialog is accepted.
    if (!animating && answering != nullptr && dynamic_cast<const widget::Dialog*>(target) == nullptr) {
        mSendFailure = Format("a key (%s) that a button of %s answers went to %s", KeyName(code),
                              FrameKind(answering).c_str(), to.c_str());
    }
    return true;
}

// For a paused level, one execution more after the release than before it is a chain that should
// not have been played. The comparison with the current field comes before the first use of the
// pointer: if the release replaced the level, the old controller may be gone. With no field,
// paused is false and the function leaves at once.
void Monkey::CheckRelease(GameField* field, bool paused, std::size_t executions) {
    if (!paused || !mSendFailure.empty() || mStage->Driver().Field() != field) return;
    if (field->GetBoard() == nullptr || field->GetBoard()->mExecutions.size() <= executions) return;
    const Scene scene = Look(mStage->Driver().mFrames);
    mSendFailure = Format("a chain was played while the level was paused (top frame %s, level state %s)",
                          scene.top.c_str(), StateName(field->View().State()));
}

// Queues one complete action and sets the frame from which the next may be planned. The draws from
// mRandom happen in a fixed order, so one more draw changes the rest of the run for a given seed;
// recordings are unaffected, as they hold the events themselves.
void Monkey::Plan() {
    const Scene scene = Look(mStage->Driver().mFrames);
    std::int64_t at = mFrame;
    // Gaps are relative to the event before: from frame 300, gaps of 0, 3 and 2 give frames 300,
    // 303 and 305.
    const auto push = [&](Event::Kind kind, math::Vector2 point, int after) {
        at += after;
        Event event;
        event.frame = at;
        event.kind = kind;
        event.x = point.x;
        event.y = point.y;
        mPending.push_back(event);
    };
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(mRandom) < p; };
    // Both ends are included, which is why index draws below use size minus 1 and need a list that
    // is not empty.
    const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(mRandom); };
    const auto anywhere = [&]() {
        // The first two numbers are used as the corner and the last two as width and height, so
        // the point falls inside the rectangle or on its edge.
        const float* rect = mStage->Driver().mGame.mScreenRect;
        return math::Vector2(rect[0] + float(pick(0, int(rect[2]))), rect[1] + float(pick(0, int(rect[3]))));
    };
    const auto count = [&](const char* kind) { ++mFigures.kinds[kind]; };
    // A key as the window hands it on: its down and character at once, its up a little later.
    const auto key = [&](int code, int after) {
        push(Event::KeyDown, math::Vector2(float(code), 0.0f), after);
        if (KeyCharacter(code) != 0) push(Event::Char, math::Vector2(float(KeyCharacter(code)), 0.0f), 0);
        // The clock goes back to the down after the up is queued. What follows is timed from the
        // down, so a second key can go down while the first is still held.
        const std::int64_t down = at;
        push(Event::KeyUp, math::Vector2(0.0f, 0.0f), pick(1, 8));
        at = down;
    };
    // Escape, Enter or Space; on the play screen (where Escape opens the menu) Escape less often,
    // on the in-game menu (where it resumes) more often.
    const int escapes = scene.top == "GameScreen" ? 2 : scene.top == "IngameDialog" ? 8 : 5;
    const auto anyKey = [&]() {
        const int which = pick(0, 9);
        // With escapes at 2, the ten values split into 2 Escape, 3 Enter and 5 Space; at 5 into 5,
        // 3 and 2; at 8 into 8 and 2, with no Space.
        return which < escapes ? input::kKeyEscape : which < escapes + 3 ? input::kKeyEnter : input::kKeySpace;
    };
    // Marks where this action begins in the queue; the key placed between press and release and
    // the final sort both count from here.
    const std::size_t first = mPending.size();
    // Now and then a key while the mouse is held: between the action's press and its release.
    const auto keyWhileHeld = [&](double p) {
        if (mPending.size() - first < 2 || !chance(p)) return;
        count("key while the mouse is held");
        // Picks one of the action's events after the press and puts the key one frame before it,
        // though not before the press. A press at 300 and a release at 310 give a key at 309; a
        // release at 301 gives 300. The clock is then put back, and the sort at the end moves the
        // key into place.
        const std::size_t from = first + 1 + std::size_t(pick(0, int(mPending.size() - first) - 2));
        const std::int64_t end = at;
        at = std::max(mPending[first].frame, mPending[from].frame - 1);
        key(anyKey(), 0);
        at = end;
    };
    const auto click = [&](math::Vector2 point) {
        push(Event::Down, point, 0);
        // A long hold leaves room for a key.
        push(Event::Up, point, chance(0.2) ? pick(6, 40) : pick(1, 12));
        keyWhileHeld(0.15);
    };
    ++mFigures.actions;

    // Null when a modal frame blocks the play screen, which takes board drags out of the choice
    // below.
    TavrinBoard* board = scene.screenReachable && scene.screen->mController != nullptr
                             ? scene.screen->mController->GetBoard()
                             : nullptr;
    std::vector<Scene::Target> buttons;
    for (const Scene::Target& target : scene.targets) {
        if (target.button) buttons.push_back(target);
    }
    // The kinds of action open now, by weight.
    enum Kind { Window, BoardDrag, LayerDrag, ButtonClick, LayerClick, Anywhere, Keys };
    // On an uncovered board a player mostly plays; elsewhere mostly presses buttons. The
    // frames that stand a short while, or seldom come, get keys oftener, and so does the
    // in-game menu, whose Escape resumes: levels then last to their ends and summaries.
    const bool playing = board != nullptr && !scene.screenCovered;
    // These frames cannot be on top while playing is true, as playing needs the play screen
    // uncovered, so the two never compete in the weights.
    const bool keyed = scene.top == "LevelSummaryDialog" || scene.top == "UpgradeDialog" ||
                       scene.top == "TutorialDialog" || scene.top == "IngameDialog";
    // In the order of Kind. The weights are relative: on an open board with targets and buttons
    // they add up to 1.01, and 0.82 makes board drags about 81 percent. An impossible action
    // weighs 0 and is not drawn, which is what keeps the branches below from indexing empty lists
    // or using a null board.
    const double weights[] = {playing ? 0.01 : 0.04,
                              board != nullptr ? (playing ? 0.82 : 0.45) : 0.0,
                              scene.targets.empty() ? 0.0 : (playing ? 0.03 : 0.08),
                              buttons.empty() ? 0.0 : (playing ? 0.04 : 0.30),
                              scene.targets.empty() ? 0.0 : (playing ? 0.04 : 0.08),
                              0.03,
                              keyed ? 1.5 : playing ? 0.04 : 0.12};
    const int kind = std::discrete_distribution<int>(std::begin(weights), std::end(weights))(mRandom);
    // Overrides the drawn kind, so the action after a lost focus or a minimise brings the window
    // back, and no click or key is planned in between.
    if (mMinimised || mHolding) {
        // The window comes back, or the held focus returns.
        push(mMinimised ? Event::Restore : Event::FocusGained, math::Vector2(0.0f, 0.0f), 0);
        count(mMinimised ? "restore" : "focus gained");
        mMinimised = false;
        mHolding = false;
    } else if (kind == Window) {
        const int which = pick(0, 2);
        if (which == 0) {
            push(Event::FocusLost, math::Vector2(0.0f, 0.0f), 0);
            mHolding = true;
            count("focus lost");
        } else if (which == 1) {
            push(Event::Minimise, math::Vector2(0.0f, 0.0f), 0);
            mMinimised = true;
            count("minimise");
        } else {
            push(Event::ScreenMode, math::Vector2(0.0f, 0.0f), 0);
            count("screen mode");
        }
    } else if (kind == BoardDrag) {
        // A drag on the board.
        playtest::PlayDriverCore& driver = mStage->Driver();
        std::vector<math::Point> cells = driver.FindChain(std::size_t(pick(3, 10)));
        const double shape = std::uniform_real_distribution<double>(0.0, 1.0)(mRandom);
        const auto randomCell = [&]() {
            return math::Point(pick(0, int(board->mColumns) - 1), pick(0, int(board->mRows) - 1));
        };
        std::vector<math::Vector2> points;
        // With a chain of three or more cells the shares are 60 percent chain, 12 short, 14
        // outside and 14 back and forth. Without one, the short drag takes over the first share
        // and gets 72 percent.
        if (cells.size() >= 3 && shape < 0.6) {
            count("board chain");
            for (const math::Point& cell : cells) points.push_back(driver.CellPoint(cell));
        } else if (shape < 0.72) {
            count("board short drag");
            // Without a chain on the board the drag starts from a random cell, so points is not
            // empty and points[0] below exists; the other branches see to the same.
            const math::Point first = cells.empty() ? randomCell() : cells[0];
            points.push_back(driver.CellPoint(first));
            if (cells.size() > 1 && chance(0.5)) points.push_back(driver.CellPoint(cells[1]));
        } else if (shape < 0.86) {
            count("board drag outside the grid");
            const math::Point first = cells.empty() ? randomCell() : cells[0];
            math::Vector2 point = driver.CellPoint(first);
            points.push_back(point);
            // One step is drawn and repeated twelve times: one of eight directions, or no movement
            // when both picks are 0.
            const math::Vector2 step(float(pick(-1, 1)) * board->mCellWidth, float(pick(-1, 1)) * board->mCellHeight);
            for (int i = 0; i < 12; ++i) {
                point = point + step;
                points.push_back(point);
            }
        } else {
            count("board drag back and forth");
            for (const math::Point& cell : cells) points.push_back(driver.CellPoint(cell));
            if (points.empty()) points.push_back(driver.CellPoint(randomCell()));
            // Fixed before the loops, as points grows within them. Cells A B C become A B C, then
            // C B A B C twice. Pushing back an element of the same vector is allowed even when it
            // reallocates.
            const std::size_t forward = points.size();
            for (int pass = 0; pass < 2; ++pass) {
                for (std::size_t i = forward; i-- > 0;) points.push_back(points[i]);
                for (std::size_t i = 1; i < forward; ++i) points.push_back(points[i]);
            }
        }
        push(Event::Down, points[0], 0);
        for (std::size_t i = 1; i < points.size(); ++i) push(Event::Drag, points[i], pick(1, 4));
        push(Event::Up, points.back(), pick(1, 4));
        keyWhileHeld(0.1);
    } else if (kind == LayerDrag) {
        // A drag across something that answers the mouse: the shop's strip, a slider.
        count("drag on a layer");
        const Scene::Target& target = scene.targets[std::size_t(pick(0, int(scene.targets.size()) - 1))];
        // Small targets still get a real drag: the reach is at least 40 each way, and the end lies
        // up to 1.5 times that from the middle, so up to 60, which can leave the target.
        const math::Vector2 reach(std::max(target.half.x, 40.0f), std::max(target.half.y, 40.0f));
        math::Vector2 point = target.point;
        push(Event::Down, point, 0);
        const math::Vector2 end = target.point + math::Vector2(float(pick(-100, 100)) / 100.0f * reach.x * 1.5f,
                                                               float(pick(-100, 100)) / 100.0f * reach.y * 1.5f);
        const int steps = pick(2, 12);
        // The fraction ends at exactly 1, so the last drag arrives at the point where the button
        // is released.
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            push(Event::Drag, target.point + (end - target.point) * t, pick(1, 3));
        }
        push(Event::Up, end, pick(1, 6));
        keyWhileHeld(0.1);
    } else if (kind == Keys) {
        const int which = pick(0, 9);
        if (which < 6) {
            count("key");
            key(anyKey(), 0);
        } else if (which < 9) {
            // Two keys in quick succession, the second in the same frame or a few later.
            count("two keys in quick succession");
            key(anyKey(), 0);
            // A gap of 0 puts both downs in one frame. The stable sort keeps the first key ahead
            // of the second there.
            key(anyKey(), pick(0, 4));
        } else {
            // Alt's down, the screen-mode switch the window makes of Enter, both ups.
            count("Alt+Enter");
            // Pushed one by one instead of through key, because the screen-mode switch has to fall
            // between the downs and the ups.
            push(Event::KeyDown, math::Vector2(0.0f, 0.0f), 0);
            push(Event::ScreenMode, math::Vector2(0.0f, 0.0f), pick(1, 6));
            push(Event::KeyUp, math::Vector2(0.0f, 0.0f), pick(1, 6));
            push(Event::KeyUp, math::Vector2(0.0f, 0.0f), pick(1, 6));
        }
    } else if (kind == ButtonClick) {
        count("click on a button");
        click(buttons[std::size_t(pick(0, int(buttons.size()) - 1))].point);
    } else if (kind == LayerClick) {
        count("click on a layer");
        click(scene.targets[std::size_t(pick(0, int(scene.targets.size()) - 1))].point);
    } else {
        count("click anywhere");
        click(anywhere());
    }
    // In the order of their frames (a key's up may come after the next key's down), the same
    // frame's in the order they were made.
    std::stable_sort(mPending.begin() + std::ptrdiff_t(first), mPending.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    // A key leaves the clock at its down, so the latest queued frame is looked up: down at 300 and
    // up at 307 give 307. The wait then starts after the action's last event.
    for (std::size_t i = first; i < mPending.size(); ++i) at = std::max(at, mPending[i].frame);
    // The wait before the next action: a frame, a moment, or several seconds.
    const double wait = std::uniform_real_distribution<double>(0.0, 1.0)(mRandom);
    // A player at the board keeps at it, so that levels reach their ends (and summaries) within
    // a short run.
    const int frames = playing ? (wait < 0.45 ? pick(1, 10) : wait < 0.95 ? pick(10, 45) : pick(45, 240))
                               : (wait < 0.35 ? pick(1, 10) : wait < 0.8 ? pick(10, 90) : pick(90, 360));
    // Counted from the last event: an up at 307 and a wait of 20 give 327. Play also waits for the
    // queue to be empty.
    mNextAction = at + frames;
}

// Returns whether the run goes on, which callers pass straight on as their own result: true in the
// keep-going mode, false otherwise.
bool Monkey::Fail(const std::string& what) {
    if (mKeepGoing) {
        // Each rule once (its words before the first figure), and the run goes on.
        const std::string rule = what.substr(0, what.find_first_of("0123456789("));
        if (!mReported.insert(rule).second) return true;
        ++mFailures;
        std::fprintf(stderr, "monkey: seed %u at game time %.2f s (frame %" PRId64 "): %s\n", mSeed,
                     double(mFrame) * kFrameSeconds, mFrame, what.c_str());
        // Restarts the stuck timers after a newly reported rule, so the next soft lock needs its
        // full 20 seconds again.
        for (double& since : mStuckSince) since = -1.0;
        return true;
    }
    std::fprintf(stderr,
                 "monkey: seed %u failed at game time %.2f s (frame %" PRId64 "): %s\n"
                 "replay: tools/monkey/run.sh replay %s\n",
                 mSeed, double(mFrame) * kFrameSeconds, mFrame, what.c_str(), mReplay.c_str());
    return false;
}

// Runs after each step and goes from the last input through the stack, the soft locks and the
// profile to the saved file. A broken rule mostly leaves by returning Fail, so in the keep-going
// mode the remaining checks of that frame are skipped.
bool Monkey::Check() {
    // The time at the end of the frame just stepped, hence the plus 1.
    const double now = double(mFrame + 1) * kFrameSeconds;
    widget::FrameManager& frames = mStage->Driver().mFrames;
    const Scene scene = Look(frames);
    GameField* field = scene.screen != nullptr ? scene.screen->mController.get() : nullptr;
    TavrinBoard* board = field != nullptr ? field->GetBoard() : nullptr;

    // What the last input's sending found.
    if (!mSendFailure.empty()) {
        const std::string what = mSendFailure;
        // Cleared before reporting, so it is reported once and the next input can leave a finding
        // of its own.
        mSendFailure.clear();
        if (!Fail(what)) return false;
    }

    // Dialogs: one of a kind, each for the level on the screen and above it; the level in
    // play only with no other screen above it.
    std::map<std::string, int> kinds;
    bool menuShown = false;
    bool aboveScreen = false;
    std::string screenCoveredBy;
    // From the bottom up: aboveScreen turns true on passing the play screen, and menuShown at a
    // summary means that the menu lies beneath it.
    for (const auto& entry : frames.GetStack()) {
        const std::string kind = FrameKind(entry.mFrame);
        if (++kinds[kind] > 1) return Fail("two frames of the kind " + kind + " on the stack");
        if (entry.mFrame == scene.screen) {
            aboveScreen = true;
            continue;
        }
        if (aboveScreen && screenCoveredBy.empty() &&
            (kind == "LevelSelectDialog" || kind == "MainMenu" || kind == "LevelStartDialog" ||
             kind == "SplashScreen" || kind == "GameScreen")) {
            screenCoveredBy = kind;
        }
        // A tutorial belongs to a level when its mLevel is above 0; one with 0 may stand without a
        // play screen.
        const bool levelDialog = dynamic_cast<IngameDialog*>(entry.mFrame) != nullptr ||
                                 dynamic_cast<LevelSummaryDialog*>(entry.mFrame) != nullptr ||
                                 (dynamic_cast<TutorialDialog*>(entry.mFrame) != nullptr &&
                                  static_cast<TutorialDialog*>(entry.mFrame)->mLevel > 0);
        if (levelDialog && (field == nullptr || !aboveScreen)) {
            return Fail("a " + kind + " without the play screen's level under it");
        }
        if (auto* menu = dynamic_cast<IngameDialog*>(entry.mFrame)) {
            menuShown = true;
            // Compares addresses and does not follow the listener, which may be gone. The cast is
            // needed because a base part can lie at a different address from the whole object. A
            // null listener is accepted.
            if (menu->mListener != nullptr && menu->mListener != static_cast<IngameDialogListener*>(field)) {
                return Fail("an in-game menu for a level controller that is gone");
            }
        }
        if (auto* summary = dynamic_cast<LevelSummaryDialog*>(entry.mFrame)) {
            if (menuShown) return Fail("a level summary above an in-game menu");
            if (summary->mListener != nullptr &&
                summary->mListener != static_cast<LevelSummaryDialogListener*>(field)) {
                return Fail("a level summary for a level controller that is gone");
            }
        }
        if (auto* tutorial = dynamic_cast<TutorialDialog*>(entry.mFrame); tutorial != nullptr && tutorial->mLevel > 0) {
            // The field cannot be null here: a tutorial with a level has passed the levelDialog
            // test above, which returns when there is none.
            if (const std::int32_t level = field->View().Level() + 1; tutorial->mLevel != level) {
                return Fail(Format("the tutorial of level %d above level %d", tutorial->mLevel, level));
            }
            if (tutorial->mListener != nullptr && tutorial->mListener != static_cast<TutorialListener*>(field)) {
                return Fail("a tutorial for a level controller that is gone");
            }
        }
    }
    // (The summary stands over a level in state Playing whose end is behind it: not in play.)
    if (field != nullptr && field->View().IsInPlay() && !field->View().IsOver() && !screenCoveredBy.empty()) {
        std::string stack;
        for (const auto& entry : frames.GetStack()) stack += (stack.empty() ? "" : ", ") + FrameKind(entry.mFrame);
        return Fail(Format("a level in play under a %s (level %d; the stack from the bottom: %s)", screenCoveredBy.c_str(),
                           field->View().Level() + 1, stack.c_str()));
    }

    // Soft lock.
    const bool accepts = BoardAccepts(board);
    const bool inReach = scene.screenReachable && accepts;
    const bool open = field != nullptr && !scene.screenCovered;
    // -1 stands for no clock to watch: no level, no time mode or no bar.
    const float clock =
        field != nullptr && field->View().IsTimeMode() && field->View().Bar() != nullptr ? field->View().TimeLeft() : -1.0f;
    // Compares two readings of the same level, so a new level's clock does not count as movement.
    // From 30.00 to 29.98 it moved; time added, from 29.98 to 34.98, is not counted as running.
    const bool clockMoved = field == mLastField && clock >= 0.0f && mLastClock >= 0.0f && clock < mLastClock;
    if (menuShown && clockMoved) return Fail(Format("the clock runs under the in-game menu (%.2f s left)", clock));
    const bool playing = open && field->View().State() == GameFieldState::Playing;
    const bool idle = board != nullptr && board->mExecutions.empty();
    // The fourth timer is for staying in one state. Its condition stays true from one non-playing
    // state to the next, so a change of state has to reset it here, or a chain of short states
    // would add up to a soft lock.
    if (!open || field->View().State() != mLastState || !idle) mStuckSince[3] = -1.0;
    mLastState = open ? field->View().State() : GameFieldState::None;
    // Index by index these belong to the rules below and to mStuckSince, so a new entry has to go
    // into each of them.
    const bool stuck[4] = {
        !scene.enabledButton && !inReach,
        playing && idle && !accepts,
        playing && field->View().IsTimeMode() && !clockMoved && clock > 0.0f,
        open && field->View().State() != GameFieldState::Playing && idle,
    };
    const char* rules[4] = {"nothing accepts input", "the board of the uncovered level in play accepts no chain",
                            "the clock of the uncovered time level in play stands still",
                            "the uncovered level stays in one state with no chain executing"};
    // A negative start means the timer is not running. A condition first seen at 40.0 s fails at
    // 60.0 s, and a single frame without it starts the count anew.
    for (int i = 0; i < 4; ++i) {
        if (!stuck[i]) {
            mStuckSince[i] = -1.0;
        } else if (mStuckSince[i] < 0.0) {
            mStuckSince[i] = now;
        } else if (now - mStuckSince[i] >= kStuckSeconds) {
            return Fail(Format("soft lock: %s for %.0f game seconds (top frame %s, level state %s)", rules[i],
                               kStuckSeconds, scene.top.c_str(),
                               field != nullptr ? StateName(field->View().State()) : "-"));
        }
    }
    // Stored for the next frame's comparison, after the checks above have used the old values.
    mLastClock = clock;
    mLastField = field;

    // The profile.
    PlayerProfile* profile = gPlayerProfile;
    if (profile == nullptr) return Fail("the player profile is gone");
    // Stars may rise but not fall. The levels known to both lists are compared; new ones at the
    // end are fine, while a shorter list is caught just below, before the baseline is replaced.
    for (std::size_t level = 0; level < std::min(mStars.size(), profile->mStars.size()); ++level) {
        if (profile->mStars[level] < mStars[level]) {
            return Fail(Format("the stars of level %zu dropped from %d to %d", level + 1, mStars[level],
                               profile->mStars[level]));
        }
    }
    if (profile->mStars.size() < mStars.size()) return Fail("levels left the profile's star list");
    mStars = profile->mStars;
    // An expected 150 and a change of -30 must be logged with a count of 120. Checking line by
    // line names the first change that goes wrong rather than the sum at the end.
    for (const Ledger::Change& change : mLedger->mChanges) {
        mExpectedCrystals += change.delta;
        if (change.count != mExpectedCrystals) {
            return Fail(Format("a crystal change of %lld leaves %lld, the ledger says %lld", (long long)change.delta,
                               (long long)change.count, (long long)mExpectedCrystals));
        }
    }
    mLedger->mChanges.clear();
    // Catches what the log does not tell: crystals that changed without a log line leave the
    // profile and the ledger apart.
    if (std::int64_t(profile->mCrystals) != mExpectedCrystals) {
        return Fail(Format("the profile holds %u crystals, the ledger %lld", profile->mCrystals,
                           (long long)mExpectedCrystals));
    }
    std::error_code error;
    const fs::path file = mStage->ProfilesFile();
    const auto time = fs::last_write_time(file, error);
    const auto size = fs::file_size(file, error);
    // The file is parsed when its time or size differs from what was last seen, which spares the
    // parsing in the frames between saves.
    if (!error && (time != mProfileTime || size != mProfileSize)) {
        mProfileTime = time;
        mProfileSize = size;
        tinyxml2::XMLDocument document;
        if (document.LoadFile(file.c_str()) != tinyxml2::XML_SUCCESS) {
            return Fail(std::string("the saved profile does not parse: ") + document.ErrorStr());
        }
        const tinyxml2::XMLElement* root = document.RootElement();
        const tinyxml2::XMLElement* game = nullptr;
        // Stops at the first Profile element that has a GameProfile child. A document without a
        // root skips the loop and ends in the failure below.
        for (const tinyxml2::XMLElement* p = root != nullptr ? root->FirstChildElement("Profile") : nullptr;
             p != nullptr && game == nullptr; p = p->NextSiblingElement("Profile")) {
            game = p->FirstChildElement("GameProfile");
        }
        if (game == nullptr) return Fail("the saved profile has no GameProfile");
        for (const tinyxml2::XMLElement* level = game->FirstChildElement("Level"); level != nullptr;
             level = level->NextSiblingElement("Level")) {
            const std::int32_t num = level->IntAttribute("num", -1);
            const std::int32_t stars = level->IntAttribute("stars", 0);
            // The map starts empty, so the first save seen after the set-up just fills it, and
            // later saves may not show fewer stars. Levels are numbered from 0 in the file and
            // from 1 in the message.
            if (auto found = mFileStars.find(num); found != mFileStars.end() && stars < found->second) {
                return Fail(Format("the saved stars of level %d dropped from %d to %d", num + 1, found->second, stars));
            }
            mFileStars[num] = stars;
        }
    }
    return true;
}

}  // namespace monkey
