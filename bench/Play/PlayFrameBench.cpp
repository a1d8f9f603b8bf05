// The play screen's frame through the real game on the build folder's content, on the Direct3D
// 9 stand-in over SDL's offscreen driver: level 1 in play, 64 chips on the board, a chain drawn
// across the largest group whenever the board takes input, so the frames hold its execution, its
// falling and refill, the crusts and the level's other effects. BM_PlayFrame is the whole frame
// (update, recording, present, replay; "draws" the device draws per frame), BM_PlayUpdate its
// update half alone (the game and the frame manager). Run with SDL_VIDEODRIVER=offscreen and
// SDL_AUDIODRIVER=dummy.

#include "Core/Base/DeferredDelete.h"
#include "Core/Base/Random.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Match3/Group.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Widget/FrameManager.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Play/GameField.h"
#include "Play/GameScreen.h"
#include "Play/QuestPanel.h"
#include "Play/TavrinBoard.h"
#include "Play/TimeLine.h"
#include "Shell/Game.h"
#include "bench/CountingRender.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr float kTick = 1.0f / 60.0f;

using benchutil::CountingRender;

class BenchGame : public Game {
public:
    render::Render* CreateRenderer() override { return mCounting = new CountingRender; }
    CountingRender* mCounting = nullptr;

    GameField* Field() const {
        for (const auto& entry : mFrameManager->GetStack()) {
            if (auto* screen = dynamic_cast<GameScreen*>(entry.mFrame); screen != nullptr) return screen->mController.get();
        }
        return nullptr;
    }
    // The cell's centre in the frame manager's units.
    math::Vector2 CellPoint(const TavrinBoard& board, const math::Point& cell) const {
        math::Vector3 point = board.CellPosition(cell);
        for (const layer::Layer* layer = board.GetLayer(); layer != nullptr; layer = layer->GetParent()) {
            point = point + layer->mPosition;
        }
        return math::Vector2(point.x, point.y);
    }
    // One step of a chain a frame, as a hand draws it: the press, a drag a cell, the release.
    // A new chain starts once the board takes input; the level never runs out of moves.
    void Play() {
        GameField* field = Field();
        if (field == nullptr || field->View().State() != GameFieldState::Playing || field->View().IsPaused()) return;
        // Moves given as a slot prize gives them, whenever fewer than a thousand are left.
        if (TimeLine* bar = field->GetBar(); bar != nullptr && bar->GetMovesLeft() < 1000) bar->AddMoves(100000);
        TavrinBoard* board = field->GetBoard();
        if (board == nullptr) return;
        if (mStep < mChain.size()) {
            const math::Vector2 point = CellPoint(*board, mChain[mStep]);
            if (mStep == 0) mFrameManager->OnMouseDown(point, 1);
            else mFrameManager->OnMouseDrag(point);
            ++mStep;
            return;
        }
        if (!mChain.empty()) {
            mFrameManager->OnMouseUp(CellPoint(*board, mChain.back()), 1);
            if (!board->mExecutions.empty()) ++mChains;
            mChain.clear();
            return;
        }
        if (!board->mExecutions.empty() || board->IsInputLocked() || board->mDisabled) return;
        // Greedy walks through the groups, one neighbour at a time, from each of their chips:
        // the first that reaches six, or the longest.
        std::vector<math::Point> chain;
        for (const auto& group : board->mGroups) {
            for (auto start = group->mMembers.begin(); start != group->mMembers.end() && chain.size() < 6; ++start) {
                std::vector<math::Point> walk{start->first};
                for (bool grown = true; grown && walk.size() < 6;) {
                    grown = false;
                    for (const auto& [cell, links] : group->mMembers) {
                        const math::Point& end = walk.back();
                        const bool next = std::abs(cell.x - end.x) + std::abs(cell.y - end.y) == 1;
                        if (next && std::find(walk.begin(), walk.end(), cell) == walk.end()) {
                            walk.push_back(cell);
                            grown = true;
                            break;
                        }
                    }
                }
                if (walk.size() > chain.size()) chain = walk;
            }
        }
        if (chain.size() < 3) return;
        mChain = chain;
        mStep = 0;
    }
    std::vector<math::Point> mChain;
    std::size_t mStep = 0;
    std::size_t mChains = 0;
};

constexpr const char* kProfiles =
    "<Profiles currentProfile=\"Ann\">\n    <Profile name=\"Ann\">\n        <GameProfile crystals=\"7\" "
    "sounds_volume=\"0\" music_volume=\"0\" is_windowed=\"1\"/>\n    </Profile>\n</Profiles>\n";

// Started once, in play on level 1; null when the start failed.
BenchGame* StartGame() {
    static BenchGame* game = nullptr;
    static bool tried = false;
    if (tried) return game;
    tried = true;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "gleamvale_bench_play";
    std::filesystem::remove_all(folder);
    auto* started = new BenchGame;
    started->mAppDataFolder = (folder / "user").wstring() + L"/";
    const std::filesystem::path user(file::UserDataFileContainer::MakeRootPath(
        started->mAppDataFolder, started->mMakerFolderName, started->mProductFolderName));
    std::filesystem::create_directories(user);
    std::ofstream(user / "profiles.xml") << kProfiles;
    started->mArguments = {L"--data_path", std::filesystem::path(GV_BUILD_FOLDER).wstring()};
    if (started->Init() != BR_OK) {
        std::fprintf(stderr, "start-up failed: %s\n", started->mFailureReason.c_str());
        return nullptr;
    }
    for (int i = 0; i < 4; ++i) started->Frame(kTick);
    if (gPlayerProfile == nullptr) {
        std::fprintf(stderr, "no player profile\n");
        return nullptr;
    }
    // Every tutorial seen: nothing covers the board.
    for (std::int32_t tutorial : {0, 1, 2, 5, 6, 15, 16}) gPlayerProfile->MarkTutorialShown(tutorial);
    // The splash and whatever it queued make way for the level, as a level opened from the map.
    started->mFrameManager->RemoveAllFrames(true, false);
    started->mCurrentScreen = nullptr;
    // An empty queue: no screen covered, no fade, nothing counted open or waiting.
    DialogQueue& queue = started->mDialogQueue;
    queue = DialogQueue();
    math::GetRandomSeed() = 1;
    if (GameScreen::Open(0) != BR_OK) return nullptr;
    for (int i = 0; i < 60 * 8; ++i) {
        started->Frame(kTick);
        const GameField* field = started->Field();
        if (field != nullptr && field->View().State() == GameFieldState::Playing && !field->View().IsPaused()) break;
    }
    GameField* field = started->Field();
    if (field == nullptr || field->View().State() != GameFieldState::Playing) {
        std::fprintf(stderr, "level 1 is not in play: %d frames, state %d\n", static_cast<int>(started->mFrameManager->GetStack().size()),
                     field != nullptr ? static_cast<int>(field->View().State()) : -1);
        return nullptr;
    }
    // The quest never completes: the level stays in play. Nothing is counted yet, so the
    // level's quests are set again with a target out of reach.
    QuestPanel* quests = field->GetQuestPanel();
    std::vector<LevelQuest> endless;
    for (std::uint32_t i = 0; i < quests->mCount; ++i) endless.push_back({quests->mEntries[i].kind, 1000000});
    quests->SetQuests(endless);
    game = started;
    return game;
}

void BM_PlayFrame(benchmark::State& state) {
    BenchGame* game = StartGame();
    if (game == nullptr) {
        state.SkipWithError("the level did not come up (SDL_VIDEODRIVER=offscreen? content built?)");
        return;
    }
    std::size_t draws = 0;
    std::size_t frames = 0;
    const std::size_t chains = game->mChains;
    for (auto _ : state) {
        game->Play();
        game->mCounting->mDraws = 0;
        if (game->Frame(kTick) != BR_OK) {
            state.SkipWithError("frame failed");
            break;
        }
        draws += game->mCounting->mDraws;
        ++frames;
    }
    state.counters["draws"] = frames != 0 ? static_cast<double>(draws) / static_cast<double>(frames) : 0.0;
    state.counters["chains"] = static_cast<double>(game->mChains - chains);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_PlayUpdate(benchmark::State& state) {
    BenchGame* game = StartGame();
    if (game == nullptr) {
        state.SkipWithError("the level did not come up (SDL_VIDEODRIVER=offscreen? content built?)");
        return;
    }
    const std::size_t chains = game->mChains;
    for (auto _ : state) {
        game->Play();
        if (game->UpdateGame(kTick) != BR_OK || game->mFrameManager->Tick(kTick) != BR_OK) {
            state.SkipWithError("update failed");
            break;
        }
        base::DeleteAll(*game);
    }
    state.counters["chains"] = static_cast<double>(game->mChains - chains);
}
BENCHMARK(BM_PlayUpdate)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
