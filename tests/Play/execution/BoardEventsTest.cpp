// The board against a level that only listens: what a played chain reports, in order, and where
// its effects go, with no level controller behind the events.

#include "Kit/EffectHolders.h"
#include "Play/BoardEvents.h"
#include "tests/Play/execution/ExecutionFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using math::Point;

class ListeningLevel : public BoardEvents {
public:
    void AddChipScore(std::uint32_t colour) override { mJournal.push_back("score " + std::to_string(colour)); }
    void CountBonus(std::uint32_t bonusKind) override { mJournal.push_back("bonus " + std::to_string(bonusKind)); }
    void CountFigure(std::uint32_t figure) override { mJournal.push_back("figure " + std::to_string(figure)); }
    void OnChainPlayed() override { mJournal.push_back("chain played"); }
    ParticlesController* GetEffectHolder(BoardEffectLayer layer) override {
        return layer == BoardEffectLayer::UnderBoard ? &mUnder : &mOver;
    }
    MoviesController* GetMovies() override { return &mMovies; }
    void ShowStartText() override { mJournal.push_back("appeared"); }
    void OnShuffleDone() override { mJournal.push_back("shuffled"); }
    LevelEndDecision CheckLevelEnd() override {
        mJournal.push_back("end check");
        return {BR_OK, BoardInputLock::Free};
    }
    bool IsInPlay() const override { return true; }
    bool IsFigureUnlocked(std::int32_t) const override { return false; }
    bool HasFigurePanel() const override { return false; }
    std::int32_t AdvanceFigure(std::int32_t, std::uint32_t&) override { return 0; }
    bool GetFlightTarget(std::int32_t, const Shape&, math::Vector3&, float&) const override { return false; }
    void OnShapeArrived(std::int32_t) override {}

    std::vector<std::string> mJournal;
    ParticlesController mUnder;
    ParticlesController mOver;
    MoviesController mMovies;
};

class BoardEventsTest : public executiontest::ExecutionTest {
protected:
    void TearDown() override {
        mBoard.reset();
        ExecutionTest::TearDown();
    }
    // A new board over a new level plays the cells to the end. The old board goes first: its
    // chips' sparkles stop in the old level's holders.
    void Play(const std::vector<std::string>& drawing, const std::vector<Point>& cells) {
        mBoard.reset();
        mLevel = std::make_unique<ListeningLevel>();
        mBoard = std::make_unique<DrawnBoard>(drawing);
        ASSERT_EQ(mBoard->Init(mLayout.get(), mLevel.get()), BR_OK);
        mBoard->SetBonusValues(BonusSizes(4, 0));
        Execute(cells);
        RunUntilIdle();
    }

    std::unique_ptr<ListeningLevel> mLevel;
};

TEST_F(BoardEventsTest, AChainReportsEachCollectionAndTheEndCheckToTheLevel) {
    std::vector<std::string> bombRow = Filled('r');
    bombRow[7][2] = '*';
    const struct {
        const char* name;
        std::vector<std::string> drawing;
        std::vector<Point> cells;
        std::vector<std::string> journal;
        // Effects under the board (one crust per coloured chip) and over it (the other crust
        // of each, and the blast's).
        std::size_t under, over;
    } cases[] = {
        {"three reds score three times, then the level decides",
         Filled('r'),
         {{0, 0}, {1, 0}, {2, 0}},
         {"score 1", "score 1", "score 1", "end check"},
         3, 3},
        // The blast of ring 1 takes the chip fallen above the bomb and its right neighbour.
        {"a bomb counts for the quests, not the score, and its blast's chips score",
         bombRow,
         {{0, 7}, {1, 7}, {2, 7}},
         {"score 1", "score 1", "bonus 1", "score 1", "score 1", "end check"},
         4, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Play(c.drawing, c.cells);
        EXPECT_EQ(mLevel->mJournal, c.journal);
        EXPECT_EQ(mLevel->mUnder.mRecords.size(), c.under);
        EXPECT_EQ(mLevel->mOver.mRecords.size(), c.over);
    }
}

}  // namespace
