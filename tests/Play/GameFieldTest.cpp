// The level controller's decisions: the end check, the stars, the colour list, and the motions
// its states advance from.
#include "Core/Animation/LoadAnimData.h"
#include "Core/Base/Random.h"
#include "Core/Layer/Layer.h"
#include "Play/GameField.h"
#include "Play/LayerFade.h"
#include "Play/QuestPanel.h"
#include "Play/TavrinChip.h"
#include "Play/TimeLine.h"
#include "tests/Play/BoardFixture.h"
#include "tests/Support/QuestSetup.h"
#include "tools/SceneWriter/SceneWriter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Every chip alone: no group of three anywhere.
std::vector<std::string> NoMoveDrawing() {
    std::vector<std::string> rows;
    // Rows start with r and b in turn, so neighbours along a row or a column differ. Diagonal
    // neighbours are equal, so the board has no move only because diagonals do not join chips.
    for (int row = 0; row < 8; ++row) rows.push_back(row % 2 == 0 ? "rbrbrbrb" : "brbrbrbr");
    return rows;
}

std::vector<std::string> MoveDrawing() {
    std::vector<std::string> rows = NoMoveDrawing();
    // One group is enough for a move: the three r at the start of the top row, joined by the r
    // under the middle one.
    rows[0] = "rrrbrbrb";
    return rows;
}

class GameFieldTest : public boardtest::BoardTest {
protected:
    void TearDown() override {
        // The board was set up on the fixture's layout, so it leaves the field before the base
        // fixture is torn down.
        mField.WithBoard(nullptr);
        mField.WithoutQuests();
        mField.RemoveBanner();
        BoardTest::TearDown();
    }
    // The board becomes the level's, with one quest of the given progress.
    void Level(gvtest::TestLevel& level, bool hasMove, bool questsDone) {
        auto board = std::make_unique<DrawnBoard>(hasMove ? MoveDrawing() : NoMoveDrawing());
        // The level passed in also receives the board's events, so a board made here must go to
        // that same level and not to the fixture's own field.
        EXPECT_EQ(board->Init(mLayout.get(), &level), BR_OK);
        level.WithBoard(std::move(board));
        auto quests = std::make_unique<QuestPanel>();
        // The quest asks for five: 5 of 5 is done, 2 of 5 is not.
        gvtest::SetQuests(*quests, {{kQuestRedChip, 5, questsDone ? 5u : 2u}});
        level.WithQuestPanel(std::move(quests));
    }
    void Level(bool hasMove, bool questsDone) { Level(mField, hasMove, questsDone); }
};

// The rows fix the order of the decisions during play. Finished quests win first, even without
// moves left or with the reels turning; then spent moves end the level, but wait for turning
// reels; a board without a move is shuffled; otherwise play goes on and the input is released. In
// the other states of the table the check changes nothing and the lock stays.
TEST_F(GameFieldTest, CheckLevelEndTable) {
    struct Row {
        const char* name;
        GameFieldState state;
        bool timeMode, questsDone;
        std::uint32_t movesLeft;
        bool hasMove;
        // The slot machine spins.
        bool spinning;
        GameFieldState expected;
        bool banner, lock;
    };
    using S = GameFieldState;
    // In the time mode rows the 0 in the moves column is not used: the level gets 30 seconds
    // instead, so neither the moves nor the quests can end it.
    const Row rows[] = {
        {"quests done with moves left", S::Playing, false, true, 3, true, false, S::QuestsDoneBanner, true, true},
        {"quests done on the last move win", S::Playing, false, true, 0, true, false, S::QuestsDoneBanner, true, true},
        {"last move", S::Playing, false, false, 0, true, false, S::LimitBanner, true, true},
        {"play goes on", S::Playing, false, false, 3, true, false, S::Playing, false, false},
        {"no move: shuffle", S::Playing, false, false, 3, false, false, S::ShuffleBanner, true, true},
        {"time mode ignores quests", S::Playing, true, true, 0, true, false, S::Playing, false, false},
        {"time mode shuffles", S::Playing, true, false, 0, false, false, S::ShuffleBanner, true, true},
        {"the finale keeps the lock", S::Finale, false, true, 0, true, false, S::Finale, false, true},
        {"the blast keeps the lock", S::BonusBlast, false, true, 0, false, false, S::BonusBlast, false, true},
        {"a banner keeps the lock", S::ShuffleBanner, false, false, 3, false, false, S::ShuffleBanner, false, true},
        {"the last move waits for the turning reels", S::Playing, false, false, 0, true, true, S::Playing, false, true},
        {"quests done win over the turning reels", S::Playing, false, true, 0, true, true, S::QuestsDoneBanner, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row a level of its own, as every start makes one.
        gvtest::TestLevel level;
        Level(level, row.hasMove, row.questsDone);
        // A spinning machine without its pictures.
        if (row.spinning) {
            auto machine = std::make_unique<SlotMachine>(&level, level.PanelRoot(), 0);
            machine->StartShuffle();
            level.WithSlotMachine(std::move(machine));
        }
        if (row.timeMode) {
            ASSERT_EQ(level.WithTime(30.0f, mLayout.get()), BR_OK);
        } else {
            ASSERT_EQ(level.WithMoves(row.movesLeft, mLayout.get()), BR_OK);
        }
        level.InState(row.state);
        // Every row starts locked, so an unlocked board afterwards shows that the check released
        // it, and a locked one that it kept or renewed the lock.
        level.GetBoard()->ApplyInputLock(BoardInputLock::Locked);
        EXPECT_EQ(level.CheckBoardLevelEnd(), BR_OK);
        const bool lock = level.GetBoard()->IsInputLocked();
        EXPECT_EQ(level.View().State(), row.expected);
        EXPECT_EQ(level.View().Banner() != nullptr, row.banner);
        EXPECT_EQ(lock, row.lock);
        // Turning reels alone do not mean waiting: with the quests done the machine still spins,
        // but the level has already moved on to its banner.
        EXPECT_EQ(level.View().IsWaitingForSlotMachine(), row.spinning && row.expected == S::Playing);
        level.RemoveBanner();
    }
}

TEST_F(GameFieldTest, MovesGoneOnlyOncePerLevelAndOnlyInPlay) {
    Level(true, false);
    ASSERT_EQ(mField.WithMoves(0, mLayout.get()), BR_OK);
    ASSERT_EQ(mField.CheckBoardLevelEnd(), BR_OK);
    ASSERT_EQ(mField.View().State(), GameFieldState::LimitBanner);
    EXPECT_TRUE(mField.GetBoard()->mDisabled);
    const layer::Layer* first = mField.View().Banner();
    // Forced back into play, so that the state no longer stops a second banner; what holds it back
    // now is that the limit was already announced in this level.
    mField.InState(GameFieldState::Playing);
    EXPECT_EQ(mField.OnMovesGone(), BR_OK);
    EXPECT_EQ(mField.View().Banner(), first) << "no second banner";
    EXPECT_EQ(mField.View().State(), GameFieldState::Playing);
    // A level whose limit banner was not shown: out of play, none comes.
    gvtest::TestLevel other;
    Level(other, true, false);
    ASSERT_EQ(other.WithMoves(0, mLayout.get()), BR_OK);
    // Here no limit banner has been shown yet, so the state by itself has to refuse it.
    other.InState(GameFieldState::RestartRequested);
    EXPECT_EQ(other.OnMovesGone(), BR_OK);
    EXPECT_EQ(other.View().State(), GameFieldState::RestartRequested);
    EXPECT_EQ(other.View().Banner(), nullptr);
}

TEST_F(GameFieldTest, Stars) {
    struct Row {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> quests;  // current, target
        std::uint32_t stars;
    };
    // The quests share three stars equally and the sum is rounded down: 4 of 10 gives 1.2, so one
    // star. The row with 19999999 guards the rounding: a float cannot hold that number and turns
    // it into 20000000, so a quotient taken in floats would be 1 and give the third star too
    // early.
    const Row rows[] = {
        {"no quest", {}, 3},
        {"all complete", {{10, 10}, {3, 3}}, 3},
        {"10/10 and 5/10", {{10, 10}, {5, 10}}, 2},
        {"nearly all", {{19999999, 20000000}}, 2},
        {"nothing done", {{0, 10}}, 0},
        {"a third", {{4, 10}}, 1},
        {"target 0 is reached", {{0, 0}}, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<QuestResult> quests;
        // The table lists current before target, while the result takes the target first.
        for (const auto& [current, target] : row.quests) quests.push_back(QuestResult{target, current, 0.0f, kQuestAnyChips});
        EXPECT_EQ(GameField::ComputeStars(quests), row.stars);
    }
    // With two quests each is worth 1.5 stars: 10 of 10 earns 1.5 and 5 of 10 earns 0.75. The
    // shares are written back into the vector passed in; their sum, 2.25, gives the two stars of
    // the table above.
    std::vector<QuestResult> two = {{10, 10, 0.0f, kQuestAnyChips}, {10, 5, 0.0f, kQuestAnyChips}};
    GameField::ComputeStars(two);
    EXPECT_FLOAT_EQ(two[0].share, 1.5f);
    EXPECT_FLOAT_EQ(two[1].share, 0.75f);
}

TEST_F(GameFieldTest, ColourListsTakeTheListedColoursFirst) {
    std::vector<std::int32_t> first, again, list;
    math::GetRandomSeed() = 7;
    // A 0 asks for a random colour. The 2 is taken as it is, and the 0 becomes one of the
    // remaining colours 1, 3 and 4.
    GameField::MakeColorList({2, 0}, first);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], 2);
    EXPECT_TRUE(first[1] == 1 || first[1] == 3 || first[1] == 4) << first[1];
    // The generator's state is global, so it is set back to the same seed to repeat the draw.
    math::GetRandomSeed() = 7;
    GameField::MakeColorList({2, 0}, again);
    EXPECT_EQ(first, again) << "seeded";
    std::set<std::int32_t> seen;
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        math::GetRandomSeed() = seed;
        // The same vector is filled again each time, so the call must replace its contents;
        // appended colours would leave the second entry unchanged from the first seed on.
        GameField::MakeColorList({2, 0}, list);
        seen.insert(list[1]);
    }
    EXPECT_EQ(seen, (std::set<std::int32_t>{1, 3, 4}));
    // Six random entries ask for more than the four colours there are. Four entries that form a
    // set of four also show that none is repeated.
    GameField::MakeColorList({0, 0, 0, 0, 0, 0}, list);
    EXPECT_EQ(std::set<std::int32_t>(list.begin(), list.end()), (std::set<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(list.size(), 4u) << "never more colours than the pool";
    // Without a 0 nothing is drawn, and the order of the listed colours is kept.
    GameField::MakeColorList({3, 1}, list);
    EXPECT_EQ(list, (std::vector<std::int32_t>{3, 1}));
}

// A set of one object moving x from 0 to 100 over 0.5 s.
std::string MoveSet() {
    scenewriter::Scene scene;
    scene.header = "move";
    scene.endTime = 0.5f;
    scenewriter::Object object;
    object.name = "root";
    // Linear keys make the halfway value easy to check: at 0.25 s x is 50, whether the set runs
    // forward or backward.
    object.channels[scenewriter::kPositionX] = scenewriter::Linear({{0.0f, 0.0f}, {0.5f, 100.0f}});
    scene.objects.push_back(object);
    return scenewriter::WriteScene(scene);
}

struct Counter {
    BRResultEnum Done() {
        ++calls;
        return BR_OK;
    }
    int calls = 0;
};

// The delegate keeps the counter's plain address, so the counter has to stay alive for as long as
// the delegate may be called.
RefCountedPtr<FadeDoneDelegate> CountInto(Counter& counter) {
    return RefCountedPtr<FadeDoneDelegate>(new base::MemberDelegate0<Counter, BRResultEnum>(&counter, &Counter::Done));
}

TEST_F(GameFieldTest, LayerFadeRunsBothWaysAndCompletesOnce) {
    mScratch.Put("data/scene/move.scn", MoveSet());
    RefCountedPtr<animation::AnimData> set;
    ASSERT_EQ(LoadAnimData(L"data/scene/move.scn", set), BR_OK);
    layer::Layer target;
    for (const bool backward : {false, true}) {
        SCOPED_TRACE(backward ? "backward" : "forward");
        LayerFade fade;
        Counter counter;
        ASSERT_EQ(fade.Start(CountInto(counter), set, &target, backward), BR_OK);
        // The start itself puts the target at the first pose, before any step: x is 100 when
        // running backward.
        EXPECT_FLOAT_EQ(target.mPosition.x, backward ? 100.0f : 0.0f);
        fade.Step(0.25f);
        EXPECT_FLOAT_EQ(target.mPosition.x, 50.0f);
        EXPECT_EQ(counter.calls, 0);
        // The steps add up to 0.55 s, past the end at 0.5 s. The target must stop at the last key,
        // not run on to 110 or -10.
        fade.Step(0.3f);
        EXPECT_FLOAT_EQ(target.mPosition.x, backward ? 0.0f : 100.0f);
        EXPECT_EQ(counter.calls, 1);
        EXPECT_TRUE(fade.IsIdle());
        fade.Step(0.3f);
        EXPECT_EQ(counter.calls, 1) << "once";
    }
}

TEST_F(GameFieldTest, AFadeThatCannotStartCompletesAtItsNextStep) {
    layer::Layer target;
    LayerFade fade;
    Counter counter;
    // An empty set makes the start fail, yet the completion is kept and delivered by the next
    // step, so a caller that waits for it is not left hanging.
    EXPECT_EQ(fade.Start(CountInto(counter), RefCountedPtr<animation::AnimData>(), &target, false), BR_FAIL);
    EXPECT_EQ(counter.calls, 0) << "never inside the call that started it";
    EXPECT_NE(mLog.mText.find(L"cannot start"), std::wstring::npos);
    fade.Step(1.0f / 60.0f);
    EXPECT_EQ(counter.calls, 1);
    fade.Step(1.0f / 60.0f);
    EXPECT_EQ(counter.calls, 1);
}

TEST_F(GameFieldTest, AReplacedBannerDropsItsCompletionAndMissingPartsAreLogged) {
    mScratch.Put("data/scene/move.scn", MoveSet());
    // Loaded straight into the field's own set, which its banners then move by.
    ASSERT_EQ(LoadAnimData(L"data/scene/move.scn", mField.BannerMove()), BR_OK);
    Counter first, second;
    // Cleared so that the messages found below come from showing the banner and not from the
    // set-up.
    mLog.mText.clear();
    ASSERT_EQ(mField.ShowBanner(L"one", CountInto(first)), BR_OK);
    // No back picture and no trail in this fixture: the text crosses alone.
    EXPECT_NE(mLog.mText.find(L"start_end/start_txt_back"), std::wstring::npos);
    EXPECT_NE(mLog.mText.find(L"sshh"), std::wstring::npos);
    ASSERT_NE(mField.View().Banner(), nullptr);
    // The first banner is stopped 0.2 s into its 0.5 s move, before its completion is due.
    mField.BannerFade().Step(0.2f);
    ASSERT_EQ(mField.ShowBanner(L"two", CountInto(second)), BR_OK);
    // Sixty frames are a full second, twice the length of the move, so a completion still pending
    // would have arrived.
    for (int frame = 0; frame < 60; ++frame) mField.BannerFade().Step(1.0f / 60.0f);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
}

// The dialogs over a level, step by step: the tutorial is open or waits for the menu, never
// both, and letting one go forgets it whichever it was.
TEST(LevelHoldsTest, TheTutorialIsOpenOrWaitingNeverBoth) {
    auto* const tutorial = reinterpret_cast<TutorialDialog*>(alignof(std::max_align_t));
    auto* const menu = reinterpret_cast<IngameDialog*>(2 * alignof(std::max_align_t));
    enum class Act { OpenMenu, TutorialWaits, AnswerMenu, OpenTutorial, CloseTutorial };
    // The steps run on one object in this order, and each row builds on the state the row before
    // it left. After the menu is answered the tutorial still waits, yet play is not held: waiting
    // alone does not stop the level.
    const struct Step {
        const char* name;
        Act act;
        bool menuOpen, tutorialOpen, tutorialWaiting, holdsPlay;
    } steps[] = {
        {"the menu opens", Act::OpenMenu, true, false, false, true},
        {"play begins under it: the tutorial waits", Act::TutorialWaits, true, false, true, true},
        {"the menu is answered", Act::AnswerMenu, false, false, true, false},
        {"the waiting tutorial opens", Act::OpenTutorial, false, true, false, true},
        {"an open tutorial does not wait", Act::TutorialWaits, false, true, false, true},
        {"it is done", Act::CloseTutorial, false, false, false, false},
    };
    LevelHolds holds;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        switch (step.act) {
        case Act::OpenMenu:
            holds.OpenMenu();
            // Opening takes two calls: the first marks the menu as open, the second hands over the
            // dialog to remember.
            holds.MenuShown(menu);
            break;
        case Act::TutorialWaits: holds.TutorialWaits(); break;
        case Act::AnswerMenu: holds.MenuAnswered(); break;
        case Act::OpenTutorial: holds.TutorialOpened(tutorial); break;
        case Act::CloseTutorial: holds.TutorialClosed(); break;
        }
        EXPECT_EQ(holds.IsMenuOpen(), step.menuOpen);
        EXPECT_EQ(holds.IsTutorialOpen(), step.tutorialOpen);
        EXPECT_EQ(holds.IsTutorialWaiting(), step.tutorialWaiting);
        EXPECT_EQ(holds.HoldPlay(), step.holdsPlay);
    }
    EXPECT_EQ(holds.Menu(), menu) << "an answered menu is known until it is let go";
    EXPECT_EQ(holds.LetMenuGo(), menu);
    EXPECT_EQ(holds.Menu(), nullptr);
    // Letting go must also cancel a tutorial that merely waits; otherwise it could still open
    // later.
    holds.TutorialWaits();
    EXPECT_EQ(holds.LetTutorialGo(), nullptr) << "a waiting tutorial has no dialog yet";
    EXPECT_FALSE(holds.IsTutorialWaiting());
    holds.TutorialOpened(tutorial);
    EXPECT_EQ(holds.LetTutorialGo(), tutorial);
    EXPECT_FALSE(holds.IsTutorialOpen());
}

}  // namespace

namespace {

// At this rate the 0.3 s between two launches are 18 frames.
constexpr float kFrame = 1.0f / 60.0f;

inline const char* const kFinaleEffects = R"(<Particles version="1">
  <Atlas file="no_atlas.png"/>
  <Emitter name="meteor" duration="1" step_ms="10" interpolation="1"><Type rate="50" life="0.3"/></Emitter>
  <Emitter name="blow_01" duration="0.1" step_ms="10" interpolation="1"><Type rate="50" life="0.1"/></Emitter>
</Particles>)";

class FinaleTest : public GameFieldTest {
protected:
    void SetUp() override {
        GameFieldTest::SetUp();
        // The effect file must be in place before the load, and the effects loaded before a finale
        // starts, since its meteors and their trails need them.
        mScratch.Put("data/fx/finale.ptc", kFinaleEffects);
        render::ParticleSystem::Instance().Load("finale", &mRender);
    }
    // Rows of the drawing; every other cell of the first `bonusRows` rows a bomb.
    void Board(std::vector<std::string> drawing) {
        MakeBoard(std::move(drawing));
        // The board now belongs to the field, so the tests reach it through the field and no
        // longer through the fixture's pointer.
        mField.WithBoard(std::move(mBoard));
        mField.InState(GameFieldState::Finale);
    }
    static std::vector<std::string> Ordinary() {
        // Four colours shifted by one in each row: 64 ordinary chips and no bonus chip.
        return {"rbgyrbgy", "bgyrbgyr", "gyrbgyrb", "yrbgyrbg", "rbgyrbgy", "bgyrbgyr", "gyrbgyrb", "yrbgyrbg"};
    }
    MoviesToBonuses& Finale() { return mField.Finale(); }
};

TEST_F(FinaleTest, TargetsAreDistinctOrdinaryChipsAtMostOnePerChip) {
    struct Row {
        const char* name;
        std::vector<std::string> drawing;
        std::uint32_t moves, meteors;
    };
    // Four rows of bombs and two more in the fifth make 34 bonus chips, which leaves 30 of the 64
    // ordinary.
    std::vector<std::string> thirty = Ordinary();
    for (int row = 0; row < 4; ++row) thirty[row] = "********";
    thirty[4] = "**rbgyrb";
    const Row rows[] = {
        {"five moves", Ordinary(), 5, 5},
        {"forty moves and thirty ordinary chips", thirty, 40, 30},
        {"no move", Ordinary(), 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mField.WithBoard(nullptr);
        Board(row.drawing);
        ASSERT_EQ(mField.WithMoves(row.moves, mLayout.get()), BR_OK);
        // The targets are drawn at random; a fixed seed makes a failing row repeatable.
        math::GetRandomSeed() = 3;
        mField.StartFinale();
        // The number of meteors is the smaller of the moves left and the ordinary chips: 40 moves
        // over 30 chips give 30.
        EXPECT_EQ(Finale().mTargetCount, row.meteors);
        EXPECT_EQ(Finale().mDone, row.meteors == 0) << "no move: straight to the blast";
        // The set drops repeated cells, so its size matches the meteor count only if no chip was
        // chosen twice.
        std::set<std::pair<std::uint32_t, std::uint32_t>> cells;
        for (const FinaleMeteor& target : Finale().mTargets) {
            cells.insert({target.mColumn, target.mRow});
            const auto* chip = static_cast<const TavrinChip*>(mField.GetBoard()->GetChip(
                math::Point(static_cast<std::int32_t>(target.mColumn), static_cast<std::int32_t>(target.mRow))));
            ASSERT_NE(chip, nullptr);
            EXPECT_FALSE(chip->mBonus);
        }
        EXPECT_EQ(cells.size(), row.meteors) << "distinct";
        mField.StopFinale();
    }
}

TEST_F(FinaleTest, ALaunchEveryPointThreeSecondsEachUsesAMoveAndA250UnitFlightLandsAtHalfASecond) {
    Board(Ordinary());
    ASSERT_EQ(mField.WithMoves(3, mLayout.get()), BR_OK);
    math::GetRandomSeed() = 5;
    mField.StartFinale();
    ASSERT_EQ(Finale().mTargetCount, 3u);
    math::Vector3 start;
    mField.GetBar()->GetCounterCentre(start);
    FinaleMeteor& first = Finale().mTargets[0];
    // The random target could be at any distance, so the end of the path is moved to exactly 250
    // units from the moves counter, where the flight starts. This has to happen before the first
    // update, which already launches this meteor.
    first.mP2 = first.mP3 = math::Vector2(start.x, start.y + 250.0f);
    std::vector<int> launchFrames;
    int landedFrame = -1;
    for (int frame = 1; frame <= 120; ++frame) {
        const std::uint32_t before = Finale().mLaunched;
        Finale().Update(kFrame);
        mField.ScreenParticles().Advance(kFrame);
        // Launches are noticed by the counter changing within a frame; two in the same frame would
        // leave one entry and fail the size check below.
        if (Finale().mLaunched != before) launchFrames.push_back(frame);
        if (landedFrame < 0 && first.mLanded) landedFrame = frame;
    }
    ASSERT_EQ(launchFrames.size(), 3u);
    EXPECT_EQ(launchFrames[0], 1) << "the first at once";
    EXPECT_NEAR((launchFrames[1] - launchFrames[0]) * kFrame, 0.3f, 1.5f * kFrame);
    EXPECT_NEAR((launchFrames[2] - launchFrames[1]) * kFrame, 0.3f, 1.5f * kFrame);
    EXPECT_EQ(mField.View().MovesLeft(), 0u) << "one move per launch";
    // The launch frame already counts as flight, hence the added 1: a launch in frame 1 and a
    // landing in frame 30 are 30 frames, or 0.5 s.
    EXPECT_NEAR((landedFrame - launchFrames[0] + 1) * kFrame, 0.5f, 1.5f * kFrame);
    // The reference points into the target list, which stopping the finale empties, so the cell is
    // read before that.
    const math::Point firstCell(static_cast<std::int32_t>(first.mColumn), static_cast<std::int32_t>(first.mRow));
    const auto* converted = static_cast<const TavrinChip*>(mField.GetBoard()->GetChip(firstCell));
    // The loop above does not update the board, so the conversion may not have reached its swap
    // yet; a chip marked to be kept is accepted as well.
    EXPECT_TRUE(converted->mKeep || converted->mBonus) << "the chip turns into a bonus";
    mField.StopFinale();
}

TEST_F(FinaleTest, ARestartStopsTheMeteorsInFlightAndTheirEndsReachNobody) {
    Board(Ordinary());
    ASSERT_EQ(mField.WithMoves(4, mLayout.get()), BR_OK);
    mField.StartFinale();
    // Twenty frames are 0.33 s: launches at the start and at 0.3 s, with the third not due before
    // 0.6 s. Two of the four meteors are therefore on their way.
    for (int frame = 0; frame < 20; ++frame) Finale().Update(kFrame);
    ASSERT_EQ(Finale().mLaunched, 2u);
    ASSERT_NE(Finale().mTargets[0].mMeteor, nullptr);
    const std::size_t effects = mField.ScreenParticles().mRecords.size();
    EXPECT_GE(effects, 2u);
    mField.StopFinale();
    EXPECT_TRUE(Finale().mTargets.empty());
    // The interrupted trails run out in the holder without calling back into the finale.
    for (int frame = 0; frame < 120; ++frame) mField.ScreenParticles().Advance(kFrame);
    EXPECT_TRUE(mField.ScreenParticles().mRecords.empty());
    // An update after the stop must find nothing to launch, although two meteors had not yet
    // started.
    Finale().Update(kFrame);
    EXPECT_EQ(Finale().mLaunched, 0u) << "no meteor after a restart";
}

}  // namespace
