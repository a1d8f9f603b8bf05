/*
 * Plays bonus chips on small drawn boards in frames of 0.01 s and checks which chips they collect
 * and when, what they show and sound, and how previews and the chain's lightning behave. A test
 * draws a board, sets the bonus sizes, then either collects a bonus chip or hands ready-made
 * strikes to an effect, and steps the board while it reads the state of chips, effects, movies and
 * sounds. The presentation tests add a particle file whose emitters can be told apart and a sound
 * clock set by hand, both prepared in SetUp. Sizes must be set after the board is made, because
 * each board is new.
 */
#include "Core/Animation/SceneLWLayer.h"
#include "Core/Base/MathUtil.h"
#include "Core/Base/Random.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Sound/SoundTable.h"
#include "Play/PathExecutionLightning.h"
#include "tests/Play/execution/ExecutionFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using math::Point;
using math::Vector3;

class BonusEffects : public executiontest::ExecutionTest {
protected:
    // Each call starts another execution, so a test that wants several blasts to share one keeps
    // the reference.
    ChainExecution& Blasts() { return Execute({}); }
    // An effect of the links in an execution without cells.
    BonusEffect& Fire(const BonusLinks& links) {
        ChainExecution& execution = Blasts();
        auto effect = std::make_unique<BonusEffect>(&execution, mBoard.get());
        effect->Init(links);
        // The execution owns the effect from here on. The returned reference is good only while
        // the execution keeps it, so tests stop reading it once the last strike may have ended it.
        execution.mEffects.push_back(std::move(effect));
        return *execution.mEffects.back();
    }
    // Two strikes of one cell each.
    static BonusLinks TwoStrikes(std::uint32_t kind, const Point& first, const Point& second) {
        BonusLinks links;
        links.mKind = kind;
        links.mStrikes.resize(2);
        links.mStrikes[0].mArea = {first};
        links.mStrikes[1].mArea = {second};
        return links;
    }
    // Chips are looked up before the blast, since a cell may hold another chip or none once the
    // falling starts. The result keeps the order of the cells, which the tests index by.
    std::vector<TavrinChip*> ChipsAt(const std::vector<Point>& cells) {
        std::vector<TavrinChip*> chips;
        for (const Point& cell : cells) chips.push_back(mBoard->ChipAt(cell.x, cell.y));
        return chips;
    }
    // The time of the frame (0.01 s each) in which each chip started its collection; -1: never.
    std::vector<float> CollectTimes(const std::vector<TavrinChip*>& chips, float seconds) {
        std::vector<float> times(chips.size(), -1.0f);
        // The extra half frame keeps rounding from dropping or adding a frame: for 0.35 s, frame
        // 35 passes (0.35 < 0.355) and frame 36 does not.
        for (int frame = 1; frame * 0.01f < seconds + 0.005f; ++frame) {
            // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
            // returns a value.
            EXPECT_EQ(mBoard->OnUpdate(0.01f), BR_OK);
            for (std::size_t i = 0; i < chips.size(); ++i) {
                // Only a time still negative is written, so the first collecting frame stands
                // although the flag is read again in later frames.
                if (times[i] < 0.0f && chips[i]->mCollecting) times[i] = frame * 0.01f;
            }
        }
        return times;
    }
};

TEST_F(BonusEffects, ABombCollectsItsRingsOutwardsAtPoint14SecondsACell) {
    std::vector<std::string> drawing = Filled('r');
    drawing[3][3] = '*';
    MakeBoard(drawing);
    // 13 cells: rings 0 to 3, the last at distance 2.
    mBoard->SetBonusValues(BonusSizes(12, 0));
    // In order of distance from the bomb: 0, 1, 1.414, 2 and 3 cells. At 0.14 s a cell the middle
    // three are due at 0.14, 0.198 and 0.28 s; the last lies outside the 13 cells.
    const std::vector<TavrinChip*> chips = ChipsAt({{3, 3}, {4, 3}, {4, 4}, {5, 3}, {6, 3}});
    ChainExecution& blasts = Blasts();
    blasts.CollectCell(Point(3, 3), false);
    ASSERT_EQ(blasts.mEffects.size(), 1u);
    const std::vector<float> times = CollectTimes(chips, 0.35f);
    // The tolerance is one frame and a little for rounding, as a collection can only be seen at
    // the end of a frame.
    EXPECT_NEAR(times[1], 0.14f, 0.011f);
    EXPECT_NEAR(times[2], 0.2f, 0.011f);
    EXPECT_NEAR(times[3], 0.28f, 0.011f);
    EXPECT_LT(times[4], 0.0f);
    EXPECT_TRUE(chips[0]->mCollecting);
    // Twelve chips besides the bomb, which scores nothing: 50 three times, then 60 to 140.
    RunUntilIdle();
    // 3 * 50 = 150, and the nine values from 60 to 140 add 900.
    EXPECT_EQ(Score(), 1050u);
}

TEST_F(BonusEffects, ALightningTakesItsCrossInOneFrameAndHoldsTheExecutionASecond) {
    std::vector<std::string> drawing = Filled('r');
    drawing[3][3] = '+';
    MakeBoard(drawing);
    // A value of 4 is one stage, one cell along each of the four arms, so (5, 3), two cells out,
    // has to stay.
    mBoard->SetBonusValues(BonusSizes(0, 4));
    const std::vector<TavrinChip*> chips = ChipsAt({{4, 3}, {3, 4}, {2, 3}, {3, 2}, {5, 3}});
    Blasts().CollectCell(Point(3, 3), false);
    ASSERT_EQ(mBoard->OnUpdate(0.01f), BR_OK);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(chips[i]->mCollecting) << i;
    EXPECT_FALSE(chips[4]->mCollecting);
    // One bolt of one cell along each arm.
    EXPECT_EQ(mField.Movies().mRecords.size(), 4u);
    // The frame already run above is added, so the time counts from the collection.
    const float took = 0.01f + RunUntilIdle();
    EXPECT_GE(took, 1.0f);
    EXPECT_LT(took, 1.6f);
}

TEST_F(BonusEffects, ChainedStrikesFollowEachOtherByTheirDistance) {
    // A meteor flies from centre to centre, 0.14 s a cell, and fades after the last.
    {
        SCOPED_TRACE("meteor");
        MakeBoard(Filled('r'));
        BonusEffect& effect = Fire(TwoStrikes(kBonusChainedBomb, Point(1, 1), Point(4, 5)));
        ASSERT_NE(effect.mMeteorLayer, nullptr);
        // The emitter is fetched now because the effect, and its layer pointer with it, may be
        // gone when the state is read after the last strike.
        render::ParticleEmitter* meteor = effect.mMeteorLayer->GetEmitter();
        ASSERT_EQ(mBoard->OnUpdate(0.01f), BR_OK);
        // From (1, 1) to (4, 5) is 3 across and 4 down, so 5 cells: 5 * 0.14 = 0.7 s.
        EXPECT_NEAR(effect.mStrikeInterval, 0.7f, 1e-5f);
        // With the frame before it this makes 0.35 s, half of the interval.
        Run(0.34f);
        float x = 0.0f;
        float y = 0.0f;
        meteor->GetPosition(x, y);
        // Half way from (160, 140) to (340, 380).
        EXPECT_NEAR(x, 250.0f, 3.0f);
        // The meteor covers 180 units across and 240 down in 0.7 s, about 2.6 and 3.4 a frame, so
        // both tolerances allow a little more than one frame.
        EXPECT_NEAR(y, 260.0f, 4.0f);
        EXPECT_EQ(effect.mNext, 1u);
        // The last strike lets the meteor go: it stops emitting (the effect may be gone).
        EXPECT_EQ(meteor->GetState(), 1u);
        // 0.35 + 0.38 = 0.73 s, just past the 0.7 s at which the second strike falls.
        Run(0.38f);
        EXPECT_EQ(meteor->GetState(), 2u);
        RunUntilIdle();
    }
    // Chained lightning strikes one cell apart: 0.14 s, no bolt between them.
    {
        SCOPED_TRACE("chained lightning");
        MakeBoard(Filled('r'));
        BonusEffect& effect = Fire(TwoStrikes(kBonusChainedLightning, Point(3, 3), Point(4, 3)));
        ASSERT_EQ(mBoard->OnUpdate(0.01f), BR_OK);
        EXPECT_EQ(effect.mNext, 1u);
        // The timer still holds the full 0.14 s: the frame that fires a strike takes nothing off
        // the wait for the next one.
        EXPECT_NEAR(effect.mStrikeTimer, 0.14f, 1e-5f);
        // Leaves 0.01 s of the wait, so the second strike has to be outstanding here and fired
        // after the next two frames.
        Run(0.13f);
        EXPECT_EQ(effect.mNext, 1u);
        Run(0.02f);
        EXPECT_EQ(effect.mNext, 2u);
        EXPECT_TRUE(mField.Movies().mRecords.empty());
        RunUntilIdle();
    }
}

// The blasts' effects again, each with its own step, so a spawned emitter tells its name.
const struct {
    const char* name;
    // Has to differ between rows: BlastsSince finds the name by this number alone, and two equal
    // steps would list one emitter twice.
    int stepMs;
} kNamedBlasts[] = {{"1", 11}, {"2", 12}, {"3", 13}, {"4", 14}, {"5", 15},
                    {"6", 16}, {"la_target2", 20}, {"meteor", 21}};

// Builds the particle file as text, one emitter for each row. Apart from name and step the
// emitters are alike, so the step is what tells them apart once they are loaded.
std::string NamedBlastEffects() {
    std::string text = "<Particles version=\"1\">\n  <Atlas file=\"no_atlas.png\"/>\n";
    for (const auto& blast : kNamedBlasts) {
        text += std::string("  <Emitter name=\"") + blast.name + "\" duration=\"0.2\" step_ms=\"" +
                std::to_string(blast.stepMs) + "\" interpolation=\"1\"><Type rate=\"50\" life=\"0.1\"/></Emitter>\n";
    }
    return text + "</Particles>\n";
}

// Bonus chips fired on a board of red chips, with the blast effects told apart by name and
// the sound table's limited plays on a clock of the test's own.
class BonusPresentation : public BonusEffects {
protected:
    void SetUp() override {
        BonusEffects::SetUp();
        // The file has to be written before the load below can find it.
        mScratch.Put("data/fx/named.ptc", NamedBlastEffects());
        render::ParticleSystem::Instance().Load("named", &mRender);
        // The sound table is global and outlives the test, so its clock and its record of last
        // plays are kept here and put back in TearDown. Starting from an empty record, no earlier
        // play can hold back a limited sound.
        mSavedClock = gSoundTable->mClock;
        mSavedLastPlayed = gSoundTable->mLastPlayed;
        gSoundTable->mLastPlayed.clear();
    }
    void TearDown() override {
        gSoundTable->mClock = mSavedClock;
        gSoundTable->mLastPlayed = mSavedLastPlayed;
        BonusEffects::TearDown();
    }
    struct Spawned {
        std::string name;
        float x, y;
    };
    // The blast effects in the screen holder from record first on, in spawn order.
    std::vector<Spawned> BlastsSince(std::size_t first) const {
        std::vector<Spawned> spawned;
        const std::vector<ParticleRecord>& records = mField.ScreenParticles().mRecords;
        for (std::size_t i = first; i < records.size(); ++i) {
            render::ParticleEmitter* emitter = records[i].mLayer->GetEmitter();
            if (emitter == nullptr) continue;
            const double step = magic::Magic_GetUpdateTime(emitter->GetHandle());
            for (const auto& blast : kNamedBlasts) {
                // The steps are whole milliseconds at least 1 apart, so this small tolerance can
                // match no more than one row.
                if (std::abs(step - blast.stepMs) > 1e-6) continue;
                Spawned s{blast.name, 0.0f, 0.0f};
                // This is the place at the time of the call, not at the spawn; the two differ for
                // an emitter that moves.
                emitter->GetPosition(s.x, s.y);
                spawned.push_back(s);
            }
        }
        return spawned;
    }
    static std::vector<std::wstring> BonusSounds() {
        std::vector<std::wstring> sounds;
        for (const std::wstring& sound : shelltest::RecordedSounds()) {
            // rfind from position 0 can only match at the start, so this is a prefix test. It
            // leaves out the sounds that ordinary chips make.
            if (sound.rfind(L"game_bonus", 0) == 0) sounds.push_back(sound);
        }
        return sounds;
    }
    // Collects the bonus chip at the cell in an execution of its own.
    void CollectBonus(const Point& cell) { Blasts().CollectCell(cell, false); }
    // The index of the bolt set a played scene shows (0: one cell ... 5: six), or -1.
    int BoltSetOf(const MovieRecord& record) const {
        for (int i = 0; i < 6; ++i) {
            // Sets are compared by identity with the board's own six, so a scene that shows
            // another set, or a copy, gives -1.
            if (record.mScene->mSet.Get() == mBoard->mLineScenes[i].Get()) return i;
        }
        return -1;
    }

    float mSavedClock = 0.0f;
    std::map<std::wstring, float> mSavedLastPlayed;
};

TEST_F(BonusPresentation, EachBonusPlaysItsSoundsAndSpawnsItsBlastEffectsByName) {
    // A bomb of that value at (3, 3), collected.
    auto bomb = [this](std::int32_t value) {
        // The value is captured by copy because the inner function runs later, from the table
        // loop, when the parameter of the outer one is gone. It also sets the sizes only then, on
        // the board just made for the row.
        return [this, value] {
            mBoard->SetBonusValues(BonusSizes(value, 0));
            CollectBonus(Point(3, 3));
        };
    };
    const struct {
        const char* why;
        // The chip drawn at (3, 3).
        char symbol;
        std::function<void()> fire;
        // In spawn order. A bomb's blast is named by its extent plus one: extent 0 gives "1",
        // extent 1 gives "2", extent 3 gives "4".
        std::vector<std::string> effects;
        // Where the first effect stands; (0, 0): not checked (a meteor flies on).
        Vector3 first;
        std::vector<std::wstring> sounds;
        // The lightning's sound shows in the sound table's record of last plays and not among the
        // recorded sounds, so it has a column of its own.
        bool lightningSound;
    } rows[] = {
        {"a bomb of the bonus cell alone (extent 0) at (3, 3)", '*',
         bomb(0),
         {"1"}, {280, 260, 0}, {L"game_bonus_bomb"}, false},
        {"a bomb of 4 more: rings 0 and 1 (extent 1)", '*',
         bomb(4),
         {"2"}, {280, 260, 0}, {L"game_bonus_bomb"}, false},
        {"a bomb of 12 more: rings 0 to 3 (extent 3)", '*',
         bomb(12),
         {"4"}, {280, 260, 0}, {L"game_bonus_bomb"}, false},
        {"a lightning: bolts and a limited sound, no particle effect", '+',
         [this] {
             mBoard->SetBonusValues(BonusSizes(0, 4));
             CollectBonus(Point(3, 3));
         },
         {}, {}, {}, true},
        {"a chained bomb of 4 + 1 and 1: its meteor, then one blast per strike", '#',
         [this] {
             // The meteor exists before the first strike fires and so leads the list. The strikes
             // have extents 1 and 0, hence "2" and then "1".
             mBoard->SetBonusValues(BonusSizes(0, 0, {4, 1}));
             CollectBonus(Point(3, 3));
         },
         {"meteor", "2", "1"}, {}, {L"game_bonus_chained_bomb", L"game_bonus_chained_bomb"}, false},
        {"a chained lightning one cell apart: a target per strike, no bolt sound", 'r',
         [this] { Fire(TwoStrikes(kBonusChainedLightning, Point(3, 3), Point(4, 3))); },
         {"la_target2", "la_target2"}, {280, 260, 0}, {}, false},
        {"a chained lightning four and a half cells apart: the bolt's sound once", 'r',
         [this] { Fire(TwoStrikes(kBonusChainedLightning, Point(1, 1), Point(5, 3))); },
         {"la_target2", "la_target2"}, {160, 140, 0}, {L"game_bonus_chained_lightning"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        std::vector<std::string> drawing = Filled('r');
        drawing[3][3] = row.symbol;
        MakeBoard(drawing);
        shelltest::RecordedSounds().clear();
        gSoundTable->mLastPlayed.clear();
        const std::size_t before = mField.ScreenParticles().mRecords.size();
        row.fire();
        // All strikes have to be over before the records are read, or the later blasts and sounds
        // of a chained bonus would be missing.
        RunUntilIdle();
        const std::vector<Spawned> spawned = BlastsSince(before);
        std::vector<std::string> names;
        for (const Spawned& s : spawned) names.push_back(s.name);
        EXPECT_EQ(names, row.effects);
        // An x of 0 marks a row without a place to check. No cell centre can be mistaken for it,
        // as the first column stands at 100.
        if (!spawned.empty() && row.first.x != 0.0f) {
            EXPECT_FLOAT_EQ(spawned.front().x, row.first.x);
            EXPECT_FLOAT_EQ(spawned.front().y, row.first.y);
        }
        EXPECT_EQ(BonusSounds(), row.sounds);
        EXPECT_EQ(gSoundTable->mLastPlayed.count(L"game_bonus_lightning"), row.lightningSound ? 1u : 0u);
    }
}

TEST_F(BonusPresentation, ALightningTurnsABoltOfEachArmsLengthOnItsCentreAndSoundsOnceInHalfASecond) {
    const float pi = 3.14159265f;
    const struct {
        const char* why;
        Point cell;
        std::int32_t value;
        // (bolt set: cells - 1, rotation), sorted.
        std::vector<std::pair<int, float>> bolts;
        // The clocks work together across the rows: 50.4 is only 0.4 s after the start at 50, so
        // the record stays at 50, while 50.5 is the full half second and starts the sound again.
        float clock;
        // The sound table's record of the lightning's last start after the fire.
        float lastPlayed;
    } rows[] = {
        {"at (1, 5), three stages: right 3, down 2, left 1, up 3", {1, 5}, 12,
         {{0, pi}, {1, pi / 2.0f}, {2, 0.0f}, {2, 3.0f * pi / 2.0f}}, 50.0f, 50.0f},
        {"in the corner, seven stages: right and down 7, drawn as 6", {0, 0}, 28,
         {{5, 0.0f}, {5, pi / 2.0f}}, 50.4f, 50.0f},
        {"in the middle, one stage: one cell each way", {3, 3}, 4,
         {{0, 0.0f}, {0, pi / 2.0f}, {0, pi}, {0, 3.0f * pi / 2.0f}}, 50.5f, 50.5f},
    };
    // Cleared once before the loop and not for each row, because the second and third rows depend
    // on the start recorded by the first.
    gSoundTable->mLastPlayed.clear();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        std::vector<std::string> drawing = Filled('r');
        drawing[static_cast<std::size_t>(row.cell.y)][static_cast<std::size_t>(row.cell.x)] = '+';
        MakeBoard(drawing);
        mBoard->SetBonusValues(BonusSizes(0, row.value));
        gSoundTable->mClock = row.clock;
        // Ten seconds outlast any bolt, which plays 1 s at most, so the bolts of the row before
        // can't be counted in this one.
        mField.Movies().Advance(10.0f);
        ASSERT_TRUE(mField.Movies().mRecords.empty());
        CollectBonus(row.cell);
        ASSERT_EQ(mBoard->OnUpdate(0.01f), BR_OK);
        std::vector<std::pair<int, float>> bolts;
        const Vector3 centre = mBoard->GetCell(row.cell).mPosition;
        for (const MovieRecord& record : mField.Movies().mRecords) {
            const layer::SceneLWLayer& scene = *record.mScene;
            // Rotation runs from right (0) through down (pi / 2) and left (pi) to up (3 pi / 2),
            // since y grows downwards. An arm without cells has no bolt, so the corner shows two.
            bolts.emplace_back(BoltSetOf(record), scene.mRotation.z);
            EXPECT_EQ(scene.mPosition, centre);
            EXPECT_FLOAT_EQ(scene.mScale.x, 1.0f);
            // The sets run 1 s: each bolt plays a random 0.6 s to 1 s of it.
            const float length = record.mEndTime - scene.GetTime();
            EXPECT_GE(length, 0.6f - 1e-5f);
            EXPECT_LE(length, 1.0f + 1e-5f);
        }
        // Puts the bolts in the order of the table, by set and then by rotation, so the order in
        // which the arms are fired doesn't matter.
        std::sort(bolts.begin(), bolts.end());
        ASSERT_EQ(bolts.size(), row.bolts.size());
        for (std::size_t i = 0; i < bolts.size(); ++i) {
            EXPECT_EQ(bolts[i].first, row.bolts[i].first) << i;
            EXPECT_NEAR(bolts[i].second, row.bolts[i].second, 1e-5f) << i;
        }
        // Fatal if missing, because at() below would throw.
        ASSERT_EQ(gSoundTable->mLastPlayed.count(L"game_bonus_lightning"), 1u);
        EXPECT_FLOAT_EQ(gSoundTable->mLastPlayed.at(L"game_bonus_lightning"), row.lastPlayed);
        RunUntilIdle();
    }
}

TEST_F(BonusPresentation, AChainedBoltOfFourAndAHalfCellsIsStretchedTurnedTimedAndHeard) {
    MakeBoard(Filled('r'));
    shelltest::RecordedSounds().clear();
    // (1, 1) to (5, 3): d = sqrt(20) = 4.472 cells, n = 4, the four-cell set.
    BonusEffect& effect = Fire(TwoStrikes(kBonusChainedLightning, Point(1, 1), Point(5, 3)));
    ASSERT_EQ(mBoard->OnUpdate(0.01f), BR_OK);
    EXPECT_EQ(effect.mNext, 1u);
    // 0.3 s times a random 0.6 to 1.0, in place of 0.14 s a cell (0.626 s).
    const float interval = effect.mStrikeInterval;
    EXPECT_GE(interval, 0.18f - 1e-5f);
    EXPECT_LE(interval, 0.3f + 1e-5f);
    // Nothing has been taken off yet, although the strike fired within this frame.
    EXPECT_FLOAT_EQ(effect.mStrikeTimer, interval);
    ASSERT_EQ(mField.Movies().mRecords.size(), 1u);
    const MovieRecord& bolt = mField.Movies().mRecords.front();
    EXPECT_EQ(BoltSetOf(bolt), 3);
    EXPECT_EQ(bolt.mScene->mPosition, Vector3(160, 140, 0));
    // Four cells across and two down: about 0.464 radians, turned clockwise on the screen.
    EXPECT_NEAR(bolt.mScene->mRotation.z, std::atan2(2.0f, 4.0f), 1e-5f);
    // The four-cell bolt stretched to reach the next centre.
    EXPECT_NEAR(bolt.mScene->mScale.x, std::sqrt(20.0f) / 4.0f, 1e-5f);
    EXPECT_NEAR(bolt.mEndTime - bolt.mScene->GetTime(), interval, 1e-5f) << "the bolt lasts the interval";
    EXPECT_EQ(BonusSounds(), std::vector<std::wstring>{L"game_bonus_chained_lightning"});
    // The second strike fires when the interval has run out, and no bolt follows the last.
    Run(std::floor(interval * 100.0f - 0.5f) / 100.0f);
    // The whole frames run above end 0.005 to 0.015 s short of the interval: for 0.25 s,
    // floor(24.5) gives 24 frames. The random length therefore can't make this check miss, and the
    // next 0.02 s is sure to cross the end.
    EXPECT_EQ(effect.mNext, 1u);
    Run(0.02f);
    EXPECT_EQ(effect.mNext, 2u);
    EXPECT_EQ(mField.Movies().mRecords.size(), 1u);
    EXPECT_EQ(BonusSounds().size(), 1u);
    RunUntilIdle();
}

TEST_F(BonusPresentation, AChainedBombPreviewedWhileDrawingFiresTheStrikesChosenThenAfterTheRelease) {
    std::vector<std::string> drawing = Filled('r');
    drawing[0][2] = '#';
    MakeBoard(drawing);
    mBoard->SetBonusValues(BonusSizes(0, 0, {1, 2, 2}));
    Show();
    // Gives the centre of a cell on the screen: (2, 0) is at (220, 80).
    auto screen = [](std::int32_t column, std::int32_t row) {
        return math::Vector2(100.0f + 60.0f * static_cast<float>(column), 80.0f + 60.0f * static_cast<float>(row));
    };
    ASSERT_EQ(mFrames.OnMouseDown(screen(0, 0), 1), BR_OK);
    ASSERT_EQ(mFrames.OnMouseDrag(screen(1, 0)), BR_OK);
    ASSERT_EQ(mFrames.OnMouseDrag(screen(2, 0)), BR_OK);
    TavrinChip* bonus = mBoard->ChipAt(2, 0);
    ASSERT_EQ(bonus->mLinks.mStrikes.size(), 3u) << "previewed once the chain is valid";
    // A copy, since the chip is collected after the release and its own links can't be relied on
    // then.
    const BonusLinks previewed = bonus->mLinks;
    // Another draw from here on would choose other cells.
    math::GetRandomSeed() = 987654321;
    ASSERT_EQ(mFrames.OnMouseUp(screen(2, 0), 1), BR_OK);
    ASSERT_EQ(mBoard->mExecutions.size(), 1u);
    ChainExecution& execution = *mBoard->mExecutions.front();
    // The bonus chip, third, is collected in the third step.
    for (int frame = 0; frame < 40 && execution.mEffects.empty(); ++frame) ASSERT_EQ(mBoard->OnUpdate(0.01f), BR_OK);
    ASSERT_EQ(execution.mEffects.size(), 1u);
    const BonusEffect& effect = *execution.mEffects.front();
    ASSERT_EQ(effect.mStrikes.size(), previewed.mStrikes.size());
    for (std::size_t i = 0; i < previewed.mStrikes.size(); ++i) {
        SCOPED_TRACE(i);
        const BonusStrike& chosen = previewed.mStrikes[i];
        // The first cell of a chosen area is the centre of its strike, so the order within the
        // links carries meaning and only the copies below are sorted.
        EXPECT_EQ(effect.mStrikes[i].mCentre, chosen.mArea.front());
        std::vector<Point> fired;
        // The effect keeps its cells in groups, so they are joined into one list before the
        // comparison.
        for (const auto& group : effect.mStrikes[i].mArea) fired.insert(fired.end(), group.second.begin(), group.second.end());
        std::vector<Point> expected = chosen.mArea;
        // By column and then row; an order that is the same for both lists is enough to compare
        // them as sets.
        auto order = [](const Point& a, const Point& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
        std::sort(fired.begin(), fired.end(), order);
        std::sort(expected.begin(), expected.end(), order);
        EXPECT_EQ(fired, expected);
        EXPECT_EQ(effect.mStrikes[i].mExtent, chosen.mExtent);
    }
    // The ripple ended with the release.
    for (const Point& cell : previewed.mStrikes.front().mArea) {
        // A cell may be empty by now, as the chain and the first strike have begun to collect.
        EXPECT_TRUE(mBoard->ChipAt(cell.x, cell.y) == nullptr || mBoard->ChipAt(cell.x, cell.y)->mPreviewSources.empty());
    }
    RunUntilIdle();
}

TEST_F(BonusEffects, APushMovesTheChipItFindsTwelveUnitsAwayFromTheBlast) {
    const struct {
        const char* name;
        Point cell;
        // The falling chip's offset from the cell, in units, or none for the resting chip.
        bool falling;
        Vector3 offset;
        bool refilling;
        bool pushed;
    } cases[] = {
        {"resting", {4, 3}, false, {}, false, true},
        {"falling, left edge in", {4, 3}, true, {-30.6f, 0.0f, 0.0f}, false, true},
        {"falling, right edge out", {4, 3}, true, {30.6f, 0.0f, 0.0f}, false, false},
        {"falling, top edge in", {4, 3}, true, {0.0f, -30.6f, 0.0f}, false, true},
        {"above the board, refilling", {4, -1}, true, {}, true, true},
        {"above the board, resting top cell", {4, -1}, false, {}, false, true},
        {"outside the columns", {8, 3}, false, {}, false, false},
        {"below the board", {4, 8}, false, {}, false, false},
        {"on the centre", {3, 3}, false, {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBoard(Filled('r'));
        TavrinChip* chip = nullptr;
        if (c.falling) {
            // For a refilling case row 0 is collected, which leaves the new chip alone in the
            // segment. Otherwise the cell below is collected, so that the chips above it start to
            // fall.
            Blasts().CollectCell(Point(c.cell.x, c.refilling ? 0 : c.cell.y + 1), false);
            TavrinFallingChips* segment = SegmentAt(c.cell.x, 0);
            ASSERT_NE(segment, nullptr);
            // The chip from the cell, or the new one a cell above the board.
            chip = c.refilling ? segment->mChips.front() : segment->mChips[static_cast<std::size_t>(c.cell.y)];
            // The chip is placed by hand relative to the cell, so the case doesn't depend on how
            // far it has fallen. The table shows that the search isn't symmetric: 30.6 units to
            // the left is found, 30.6 to the right is not.
            chip->SetPosition(mBoard->GetCell(Point(c.cell.x, std::max(c.cell.y, 0))).mPosition +
                              (c.refilling ? Vector3(0.0f, -60.0f, 0.0f) : c.offset));
        } else if (mBoard->IsInside(Point(c.cell.x, std::max(c.cell.y, 0)))) {
            // The row above the board stands for the top row here: with nothing falling, a push at
            // (4, -1) has to reach the chip resting at (4, 0).
            chip = mBoard->ChipAt(c.cell.x, std::max(c.cell.y, 0));
        }
        mBoard->PopChipAt(Point(3, 3), c.cell);
        // For a cell outside the board there is no chip to look at, and the push only has to
        // return.
        if (chip == nullptr) continue;
        EXPECT_EQ(chip->mPopOn, c.pushed);
        if (!c.pushed) continue;
        // The length is the same for every pushed chip, however far it lies from the blast. The
        // chip on the centre has no direction away from it and isn't pushed.
        EXPECT_NEAR(chip->mPopVector.Length(), 12.0f, 1e-3f);
        EXPECT_FLOAT_EQ(chip->mPopHold, 0.2f);
        EXPECT_TRUE(chip->mPopOut);
        EXPECT_FLOAT_EQ(chip->mPopProgress, 0.0f);
    }
}

TEST_F(BonusEffects, APreviewedAreaRipplesTowardsItsBonusChips) {
    std::vector<std::string> drawing = Filled('r');
    drawing[0][2] = '*';
    drawing[1][3] = '*';
    MakeBoard(drawing);
    mBoard->SetBonusValues(BonusSizes(4, 0));
    Show();
    // A chain of three with the bomb previews ring 1: the chip left of it swings towards it.
    TavrinChip* bomb = mBoard->ChipAt(2, 0);
    mBoard->mPath.Start(0, 0);
    mBoard->mPath.DragTo(1, 0);
    mBoard->mPath.DragTo(2, 0);
    ASSERT_FALSE(bomb->mLinks.IsEmpty());
    TavrinChip* below = mBoard->ChipAt(2, 1);
    EXPECT_TRUE(below->mWaveOn);
    // From (2, 1) to the bomb at (2, 0) is one row up, which is -1 in y.
    EXPECT_NEAR(below->mWaveDirection.y, -1.0f, 1e-5f);
    EXPECT_NEAR(below->mWavePhase, 0.3f, 1e-5f);
    // The bomb itself circles.
    EXPECT_TRUE(bomb->mWaveOn || bomb->mShakeOn);
    // A chip in both bombs' areas swings along the mean of both directions.
    mBoard->ApplyBonus(kBonusBomb, Point(3, 1), true, mBoard->ChipAt(3, 1)->mLinks);
    EXPECT_EQ(below->mPreviewSources.size(), 2u);
    // The bomb at (2, 0) pulls along (0, -1) and the one at (3, 1) along (1, 0); their mean
    // brought to length 1 is (0.7071, -0.7071).
    EXPECT_NEAR(below->mWaveDirection.x, 0.70711f, 1e-4f);
    EXPECT_NEAR(below->mWaveDirection.y, -0.70711f, 1e-4f);
    EXPECT_NEAR(below->mWavePhase, 0.3f, 1e-5f);
    // Backing up to two chips ends the preview.
    mBoard->mPath.DragTo(1, 0);
    EXPECT_TRUE(bomb->mLinks.IsEmpty());
    // The path takes back only the preview it made. The source added by hand for the bomb at (3,
    // 1) is still there.
    EXPECT_EQ(below->mPreviewSources.size(), 1u);
    BonusLinks empty;
    mBoard->RemoveBonusPreview(empty);
}

TEST_F(BonusEffects, TheChainsLightningHasTwoSegmentsALinkLitInOrder) {
    MakeBoard(Filled('r'));
    // Right, right, down: first, straight, turning and last cells.
    const std::vector<Point> cells{{0, 0}, {1, 0}, {2, 0}, {2, 1}};
    PathExecutionLightning lightning;
    ASSERT_EQ(lightning.Build(mBoard.get(), cells.data(), 4), BR_OK);
    // One segment for each end and two for each cell between: 1 + 2 + 2 + 1 = 6, two for each of
    // the three links. Fatal, because the loop below indexes all six.
    ASSERT_EQ(lightning.mSegments.size(), 6u);
    const float pi = 3.14159265f;
    const struct {
        // Centre on the screen, then the source rectangle in the picture. A straight cell has its
        // two halves 15 units either side of its centre (160 gives 145 and 175), while both parts
        // of a turning cell sit on the centre.
        float x, y, sx, sy, sw, sh, rotation;
    } expected[] = {
        {100, 80, 0, 0, 32, 16, 0.0f},
        {145, 80, 32, 0, 16, 16, 0.0f},
        {175, 80, 48, 0, 16, 16, 0.0f},
        {220, 80, 32, 16, 32, 16, std::atan2(-60.0f, 0.0f)},
        {220, 80, 0, 16, 32, 16, std::atan2(-60.0f, 0.0f)},
        {220, 140, 0, 0, 32, 16, pi / 2.0f},
    };
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const LightningSegment& s = lightning.mSegments[i];
        EXPECT_NEAR(s.mPosition.x, expected[i].x, 1e-3f);
        EXPECT_NEAR(s.mPosition.y, expected[i].y, 1e-3f);
        EXPECT_FLOAT_EQ(s.mSource[0], expected[i].sx);
        EXPECT_FLOAT_EQ(s.mSource[1], expected[i].sy);
        EXPECT_FLOAT_EQ(s.mSource[2], expected[i].sw);
        EXPECT_FLOAT_EQ(s.mSource[3], expected[i].sh);
        EXPECT_NEAR(s.mRotation, expected[i].rotation, 1e-5f);
        EXPECT_FLOAT_EQ(s.mScaleX, 120.0f / 64.0f);
        EXPECT_FLOAT_EQ(s.mAlpha, 0.0f);
    }
    // The ends light one segment, the cells between two, the second 0.02 s later.
    lightning.Advance(true, false, 0.02f);
    // The first cell lights segment 0 only, so the next one is 1; a cell between the ends then
    // moves it on by two, to 3.
    EXPECT_EQ(lightning.mNextSegment, 1u);
    lightning.Advance(false, false, 0.02f);
    EXPECT_EQ(lightning.mNextSegment, 3u);
    lightning.Fade(0.05f);
    // 0.05 s gives half the brightness, so a segment takes 0.1 s to light up fully.
    EXPECT_NEAR(lightning.mSegments[0].mAlpha, 0.5f, 1e-5f);
    EXPECT_NEAR(lightning.mSegments[1].mAlpha, 0.5f, 1e-5f);
    // Its wait of 0.02 s runs out within this call, yet the rest of the 0.05 s adds no brightness;
    // it starts to light with a later call.
    EXPECT_FLOAT_EQ(lightning.mSegments[2].mAlpha, 0.0f);
    lightning.Fade(0.05f);
    lightning.Fade(0.05f);
    // Three calls make 0.15 s, past the 0.1 s of lighting up, so segment 0 is already on its way
    // out.
    EXPECT_TRUE(lightning.mSegments[0].mFading);
    EXPECT_GT(lightning.mSegments[2].mAlpha, 0.0f);
    // Segment 3 belongs to a cell that hasn't been advanced to, so no amount of fading lights it.
    EXPECT_FLOAT_EQ(lightning.mSegments[3].mAlpha, 0.0f);
}

}  // namespace
