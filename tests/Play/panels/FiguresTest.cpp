// Figures: the table of move triples, the search along a chain, the queue the collection steps
// empty, the bonus chips a release earns (decided from the committed quarters), a shape's
// flight, the panel's quarters and sparkles, and the panel deleted while they play.
#include "PanelFixture.h"
#include "tests/Play/FigurePanelElements.h"

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/Render.h"
#include "Core/Render/TextureHandle.h"
#include "Kit/LayoutHelpers.h"
#include "Kit/LevelData.h"
#include "Play/ChipColor.h"
#include "Play/FigureQueue.h"
#include "Play/Figures.h"
#include "Play/QuestPanel.h"
#include "Play/Shape.h"
#include "Play/ShapePanel.h"

#include <cmath>
#include <memory>
#include <vector>

namespace paneltest {
namespace {

// A chain from a start cell and moves: 'l', 'u', 'r', 'd'.
std::vector<math::Point> Chain(math::Point start, const std::string& moves) {
    // The start cell is the first of the chain, so n moves give n + 1 cells and a figure of four
    // cells needs three moves.
    std::vector<math::Point> cells = {start};
    for (char move : moves) {
        math::Point next = cells.back();
        // y grows downwards: 'd' adds one and 'u' takes one away. A letter outside the four would
        // leave x and y as they are and repeat the last cell.
        next.x += move == 'r' ? 1 : (move == 'l' ? -1 : 0);
        next.y += move == 'd' ? 1 : (move == 'u' ? -1 : 0);
        cells.push_back(next);
    }
    return cells;
}

// A controller with the given figures unlocked from the start. The panel adds its effects to the
// level's particles long after Init, so the tests declare the Level before the panel and it is
// destroyed after it.
class Level : public Controller {
public:
    explicit Level(std::vector<std::int32_t> figures) {
        WithFigures(figures);
    }
};

// 36 is 4 x 3 x 3: a free first move, then two moves that may go anywhere but straight back. 'rlr'
// and 'udu' step back onto their own cell, so they are no figure and give 0.
TEST(FigureTable, ThirtySixTriplesOfFourFigures) {
    const auto& table = FigureTable();
    EXPECT_EQ(table.size(), 36u);
    std::map<std::int32_t, int> perFigure;
    for (const auto& [moves, figure] : table) ++perFigure[figure];
    // Comparing the whole map also catches a row with a figure number outside 1 to 4, which the
    // total alone would miss. 16 + 4 + 8 + 8 makes the 36.
    EXPECT_EQ(perFigure, (std::map<std::int32_t, int>{{1, 16}, {2, 4}, {3, 8}, {4, 8}}));
    const struct {
        const char* moves;
        std::int32_t figure;
    } rows[] = {{"rrd", 1}, {"rru", 1}, {"uul", 1}, {"ldd", 1}, {"ddd", 2}, {"lll", 2}, {"rdl", 4},
                {"ulu", 3}, {"drd", 3}, {"urd", 4}, {"rdr", 3}, {"dlu", 4}, {"rlr", 0}, {"udu", 0}};
    // FigureOfCells gets a bare pointer without a length, so every row has exactly three moves and
    // thus four cells. The temporary vector lives to the end of the full expression, which keeps
    // the pointer valid for the call.
    for (const auto& row : rows) EXPECT_EQ(FigureOfCells(Chain({3, 3}, row.moves).data()), row.figure) << row.moves;
}

// The search looks at a window of four cells. A window whose figure is locked moves on by one
// cell; an unlocked one is queued and the search goes on after its four cells, so figures do not
// share cells. Passed cells before a figure are gathered in one entry with figure 0, while those
// after the last figure get no entry.
TEST(FigureSearch, ChainsToQueues) {
    struct Expect {
        // The number of chain cells the entry covers: 4 for a figure, the length of the gap for
        // figure 0. An entry's first cell is therefore the sum of the steps before it, as in the
        // 'drrrr' row, where a gap of 1 puts the line at cell 1.
        std::uint32_t steps;
        std::int32_t figure;
        std::uint32_t first;
    };
    const struct {
        const char* label;
        std::vector<std::int32_t> unlocked;
        math::Point start;
        const char* moves;
        std::vector<Expect> queue;
    } rows[] = {
        {"a locked first window, then a line", {2}, {0, 0}, "drrrr", {{1, 0, 0}, {4, 2, 1}}},
        {"an 8-long line: two figures", {2}, {0, 3}, "rrrrrrr", {{4, 2, 0}, {4, 2, 4}}},
        {"an L", {1}, {0, 0}, "rrd", {{4, 1, 0}}},
        {"a J", {1}, {0, 1}, "rru", {{4, 1, 0}}},
        {"the square", {4}, {2, 2}, "rdl", {{4, 4, 0}}},
        {"a locked figure: the next window one cell later", {1, 3}, {0, 0}, "rrrrdd", {{2, 0, 0}, {4, 1, 2}}},
        {"nothing unlocked", {}, {0, 0}, "rrrrrrr", {}},
        {"three cells", {1, 2, 3, 4}, {0, 0}, "rr", {}},
        {"cells after the last figure are not queued", {2}, {0, 0}, "rrrrr", {{4, 2, 0}}},
        {"a z after skipped cells", {3}, {0, 0}, "uuurdr", {{3, 0, 0}, {4, 3, 3}}},
    };
    // The last row shows a long gap with only figure 3 unlocked. The windows from cells 0, 1 and 2
    // are 'uuu', 'uur' and 'urd', which are figures 2, 1 and 4 and all locked. The window from
    // cell 3 is 'rdr', figure 3, so the queue is a gap of 3 and then a figure at cell 3.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Level level(row.unlocked);
        const std::vector<math::Point> cells = Chain(row.start, row.moves);
        const std::vector<FigureMatch> queue =
            FindFigureMatches(cells.data(), static_cast<std::uint32_t>(cells.size()), level);
        // The sizes must agree before the loop, because it indexes the expected queue with the
        // positions of the found one.
        ASSERT_EQ(queue.size(), row.queue.size());
        for (std::size_t i = 0; i < queue.size(); ++i) {
            EXPECT_EQ(queue[i].steps, row.queue[i].steps) << i;
            EXPECT_EQ(queue[i].figure, row.queue[i].figure) << i;
            EXPECT_EQ(queue[i].firstCell, row.queue[i].first) << i;
        }
    }
    Level all({1, 2, 3, 4});
    // A null chain gives an empty queue even with a count above zero and every figure unlocked.
    EXPECT_TRUE(FindFigureMatches(nullptr, 5, all).empty());
}

// The chain has nine cells. 'drr' from cell 0 is a locked figure, so the queue is a gap of one
// cell and two lines of four.
TEST(FigureSearch, AFigureLeavesTheQueueAtTheStepThatCollectsItsFourthCell) {
    Level level({2});
    const std::vector<math::Point> cells = Chain({0, 0}, "drrrrrrr");
    std::vector<FigureMatch> queue = FindFigureMatches(cells.data(), static_cast<std::uint32_t>(cells.size()), level);
    ASSERT_EQ(queue.size(), 3u);
    // The caller keeps this count and hands the same variable to each call, so progress within the
    // front entry carries over from step to step.
    std::uint32_t steps = 0;
    std::vector<std::pair<int, std::int32_t>> left;
    // Twelve steps are three more than the chain has cells: stepping an empty queue returns false
    // and leaves nothing behind.
    for (int step = 1; step <= 12; ++step) {
        FigureMatch out;
        if (StepFigureQueue(queue, steps, out)) left.push_back({step, out.figure});
    }
    // Cell 0 (no figure) at step 1, cells 1-4 at step 5, cells 5-8 at step 9.
    EXPECT_EQ(left, (std::vector<std::pair<int, std::int32_t>>{{1, 0}, {5, 2}, {9, 2}}));
    EXPECT_TRUE(queue.empty());
}

class FigurePanelTest : public PanelTest {
protected:
    // The base SetUp has to come first, since WriteFigures puts its files into the scratch folder
    // and opens them through the file manager.
    void SetUp() override {
        PanelTest::SetUp();
        mNames = figuretest::FigurePanelElements<Named>(20, 400, 100);
        for (int i = 1; i <= 3; ++i) mNames.push_back({"field/figure_chees_" + std::to_string(i), 0, 0, 56, 56});
        WriteFigures("");
    }
    // Owns its name, unlike Element, which only points to one. The names here are built at run
    // time, so something must hold their characters.
    struct Named {
        std::string name;
        int x, y, width, height;
    };
    // The figure layout, without one element when asked.
    void WriteFigures(const std::string& missing) {
        // These elements point into the strings of mNames, so mNames must not change until the
        // layout and the pictures are written.
        std::vector<Element> elements;
        for (const Named& n : mNames) {
            if (n.name != missing) elements.push_back({n.name.c_str(), n.x, n.y, n.width, n.height});
        }
        // Textures are kept by path: each broken set gets a folder of its own.
        const std::string folder = "data/gui/figures" + (missing.empty() ? "" : std::to_string(++mBroken));
        mScratch.Put(folder + "/layers.xml", gvtest::LayersXml(elements, 100));
        for (const Element& e : elements)
            mScratch.Put(folder + "/" + e.name + ".png", shelltest::SolidPng(e.width, e.height));
        mFigures.reset(file::FileManager::Instance().OpenImageContainer(base::ToWide(folder, base::ENCODING_UTF8)));
        ASSERT_NE(mFigures, nullptr);
    }
    std::unique_ptr<ShapePanel> Panel(Level& level) {
        auto panel = std::make_unique<ShapePanel>();
        EXPECT_EQ(panel->Init(&level, mFigures.get()), BR_OK);
        return panel;
    }
    // Which pieces of the figure show.
    static std::vector<bool> Lit(const ShapePanel& panel, int figure) {
        // A null piece counts as dark. A locked figure, which has no pieces, therefore reads the
        // same as an unlocked one with nothing lit.
        std::vector<bool> lit;
        for (const layer::ImageLayer* piece : panel.mFigures[figure].pieces) lit.push_back(piece != nullptr && piece->mVisible);
        return lit;
    }
    std::size_t Effects(ParticlesController& particles) { return particles.mRecords.size(); }

    std::vector<Named> mNames;
    std::unique_ptr<file::ImageContainer> mFigures;
    int mBroken = 0;
};

// Figures 2 and 4 are unlocked. All four figures get their progress pictures, but only these two
// get a bonus picture and pieces, which is why the later checks are skipped for 1 and 3.
TEST_F(FigurePanelTest, UnlockedFiguresShowTheirPiecesAndBonusLockedOnesOnlyTheirProgress) {
    Level level({2, 4});
    auto panel = Panel(level);
    // 4 x 5 progress pictures, 2 x (outline, bonus, 4 pieces), the frame.
    EXPECT_EQ(panel->GetChildren().size(), 20u + 12u + 1u);
    EXPECT_EQ(panel->GetChildren().back(), panel->mFrameBottom);
    for (int f = 1; f <= 4; ++f) {
        const FigureRecord& record = panel->mFigures[f];
        SCOPED_TRACE(f);
        EXPECT_TRUE(record.progressPictures[0]->mVisible);
        EXPECT_FALSE(record.progressPictures[2]->mVisible);
        EXPECT_TRUE(record.progressPictures[4]->mVisible);
        // The last progress picture is visible but fully transparent, because progress is shown by
        // raising its alpha in Update and not by switching it on.
        EXPECT_EQ(record.progressPictures[4]->mAlpha, 0.0f);
        const bool unlocked = f == 2 || f == 4;
        EXPECT_EQ(record.bonusPicture != nullptr, unlocked);
        EXPECT_EQ(record.pieces[0] != nullptr, unlocked);
        if (!unlocked) continue;
        EXPECT_EQ(Lit(*panel, f), std::vector<bool>(4, false));
        // The 2 x 2 pieces of 20 at (x, 400): their mean centre.
        EXPECT_EQ(record.centre, math::Vector3(20 + (f - 1) * 100 + 20, 420, 0));
        EXPECT_EQ(record.pieceWidth, 20.0f);
    }
    panel->OnShapeArrived(1);
    EXPECT_EQ(Effects(level.mParticles), 0u) << "nothing lights on a locked figure";

    // The names under figure_2 and figure_4 belong to the unlocked figures. The same pictures of a
    // locked figure would not do here, since Init creates no bonus picture or pieces for it.
    for (const char* missing : {"tetris_bonuses/3/3_5", "tetris_bonuses/figure_2/lightning",
                                "tetris_bonuses/figure_4/figure_4_3", "tetris_bonuses/figure_2/teris_empty",
                                "frame/frame_bottom"}) {
        WriteFigures(missing);
        // A new capture for each name, so a message from an earlier round cannot satisfy the
        // count.
        CapturedLog log;
        ShapePanel broken;
        EXPECT_NE(broken.Init(&level, mFigures.get()), BR_OK) << missing;
        EXPECT_GE(log.Count(base::ToWide(missing, base::ENCODING_UTF8)), 1u) << missing;
    }
}

// A release adds one committed quarter for each figure of the chain, and a figure's fourth quarter
// earns its bonus and starts its count again at 0. The bonuses take the last cells of the chain.
TEST_F(FigurePanelTest, ReleasesTurnTheLastChipsIntoTheBonusesOfCompletedSets) {
    Level level({1, 2, 3, 4});
    const auto release = [&](ShapePanel& panel, const std::vector<std::int32_t>& figures, std::uint32_t length) {
        return ReleaseFigures(figures, length, panel);
    };
    using Bonuses = std::vector<std::pair<std::uint32_t, std::int32_t>>;
    const auto pairs = [](const std::vector<FigureBonus>& bonuses) {
        Bonuses out;
        for (const FigureBonus& b : bonuses) out.push_back({b.cell, b.kind});
        return out;
    };
    {
        // Two lines on a panel at two quarters: the last chip becomes a lightning.
        auto panel = Panel(level);
        // The two advances commit two quarters without any shape flying. The chain's two lines are
        // the third and fourth, so the bonus lands on cell 7, the last of eight, and the committed
        // count is back at 0.
        std::uint32_t counter = 0;
        panel->AdvanceFigure(2, counter);
        panel->AdvanceFigure(2, counter);
        EXPECT_EQ(counter, 2u);
        const std::vector<math::Point> cells = Chain({0, 0}, "rrrrrrr");
        std::vector<std::int32_t> figures;
        for (const FigureMatch& m : FindFigureMatches(cells.data(), 8, level)) figures.push_back(m.figure);
        EXPECT_EQ(pairs(release(*panel, figures, 8)), (Bonuses{{7, kBonusLightning}}));
        EXPECT_EQ(panel->mFigures[2].committed, 0u);
    }
    {
        // Two sets in one chain: the last two chips, the set completed first on the earlier one.
        auto panel = Panel(level);
        std::uint32_t counter = 0;
        for (int i = 0; i < 3; ++i) panel->AdvanceFigure(4, counter);
        for (int i = 0; i < 3; ++i) panel->AdvanceFigure(1, counter);
        // The second argument picks one coming quarter, it is not a range. With 3 committed, the
        // 1st to come makes 4 and the 5th makes 8, which both complete a set, while the 2nd makes
        // 5 and does not.
        EXPECT_TRUE(panel->WouldEarn(4, 1));
        EXPECT_FALSE(panel->WouldEarn(4, 2));
        EXPECT_TRUE(panel->WouldEarn(4, 5));
        EXPECT_FALSE(panel->WouldEarn(2, 1));
        EXPECT_FALSE(panel->WouldEarn(4, 0));
        EXPECT_EQ(panel->mFigures[4].committed, 3u) << "asking counts nothing";
        // Figure 4 goes from 3 to 4 before figure 1 does, so its bomb takes cell 14 and the
        // chained lightning cell 15. Figure 3 is left with one quarter, which the three of the
        // next release bring to four.
        EXPECT_EQ(pairs(release(*panel, {3, 4, 2, 1}, 16)), (Bonuses{{14, kBonusBomb}, {15, kBonusChainedLightning}}));
        EXPECT_EQ(pairs(release(*panel, {3, 3, 3}, 12)), (Bonuses{{11, kBonusChainedBomb}}));
    }
    {
        // A chain released while the shapes of the one before still fly: the lit quarters lag,
        // the committed ones decide: the fourth committed quarter earns, once.
        auto panel = Panel(level);
        // Two quarters are committed here and two more by the next release, which earns although
        // no shape has arrived. The four arrivals then only wrap the lit quarters and must not
        // earn again. The next three figures commit 3, and the single one after them is the
        // fourth.
        EXPECT_TRUE(release(*panel, {2, 2}, 8).empty());
        EXPECT_EQ(panel->mFigures[2].quarters, 0u) << "nothing arrived yet";
        EXPECT_EQ(pairs(release(*panel, {2, 2}, 9)), (Bonuses{{8, kBonusLightning}}));
        for (int i = 0; i < 4; ++i) panel->OnShapeArrived(2);
        EXPECT_EQ(panel->mFigures[2].quarters, 0u);
        EXPECT_TRUE(release(*panel, {2, 2, 2}, 12).empty()) << "never early after the arrivals";
        panel->OnShapeArrived(2);
        EXPECT_EQ(pairs(release(*panel, {2}, 4)), (Bonuses{{3, kBonusLightning}})) << "never twice, never late";
    }
    EXPECT_EQ(FigureBonusKind(0), kBonusNone);
}

// The distance is 500 units, so the flight lasts one second. Steps of 1/32 s are exact in binary,
// which lets the test name the very frame on which the flight ends: frame 32.
TEST_F(FigurePanelTest, AShapeFliesAt500UnitsASecondEasedThenFadesAndArrives) {
    render::TextureHandle* texture = nullptr;
    ASSERT_EQ(mRender.GetTexture(L"field/figure_chees_1", mFigures.get(), &texture, nullptr), BR_OK);
    layer::Layer board;
    auto* shape = new Shape;
    board.AddChild(shape);
    shape->Init(2, texture);
    EXPECT_EQ(shape->mHalfSize, math::Vector3(28, 28, 0));
    // A line over cells centred at x 100, 160, 220, 280 on y 300.
    for (std::uint32_t i = 0; i < 4; ++i) shape->AddPiece(i, math::Vector3(100.0f + 60.0f * i, 300.0f, 0.0f));
    // AddPiece takes the centre of a cell but a layer is placed by its corner, so half the picture
    // comes off: 100 - 28 = 72 and 300 - 28 = 272.
    EXPECT_EQ(shape->mPieces[0]->mPosition, math::Vector3(72, 272, 0));
    EXPECT_EQ(shape->mPieces[0]->GetImage(), texture);
    EXPECT_FALSE(shape->mPieces[0]->OwnsImage());

    const math::Vector3 target(190.0f, 800.0f, 0.0f);  // 500 units below the centre
    shape->StartFlight(target, 0.5f);
    EXPECT_EQ(shape->mPosition, math::Vector3(190, 300, 0)) << "the pieces' mean centre";
    // The shape moves its own origin to the centre, (190, 300), and the pieces are made relative
    // to it: 72 - 190 = -118 and 272 - 300 = -28. Without that they would jump as the flight
    // starts.
    EXPECT_EQ(shape->mPieces[0]->mPosition, math::Vector3(-118, -28, 0)) << "nothing moves on screen";
    EXPECT_FLOAT_EQ(shape->mSpeed, 1.0f);

    int frame = 0;
    // The frame count lives outside the lambda, so each run goes on from the last one up to an
    // absolute frame. It returns what the last update said.
    const auto run = [&](int until) {
        bool arrived = false;
        while (frame < until) {
            arrived = shape->UpdateFlight(1.0f / 32);
            ++frame;
        }
        return arrived;
    };
    run(16);
    EXPECT_NEAR(shape->mPosition.y, 550.0f, 1e-3f) << "halfway at half a second, eased";
    // The scale goes from 1 to the 0.5 given to StartFlight with the same easing as the place, so
    // halfway it is 0.75.
    EXPECT_NEAR(shape->mScale.x, 0.75f, 1e-5f);
    EXPECT_EQ(shape->mScale.y, shape->mScale.x);
    EXPECT_EQ(shape->mAlpha, 1.0f);
    run(31);
    EXPECT_LT(shape->mProgress, 1.0f);
    run(32);
    EXPECT_EQ(shape->mPosition, target);
    EXPECT_FLOAT_EQ(shape->mScale.x, 0.5f);
    EXPECT_LT(shape->mAlpha, 1.0f) << "the fade starts as the flight ends";
    // A frame takes (1/32) / 0.2 = 0.15625 off the alpha. The first step is taken on frame 32, so
    // after frame 37 six steps leave 0.0625, and the seventh on frame 38 reaches 0 and reports the
    // arrival.
    EXPECT_FALSE(run(37));
    EXPECT_GT(shape->mAlpha, 0.0f);
    EXPECT_TRUE(run(38)) << "0.2 s of fade";
    EXPECT_EQ(shape->mAlpha, 0.0f);
    EXPECT_FALSE(shape->mFlying);
    delete shape;
    EXPECT_TRUE(board.GetChildren().empty());
    // The pieces do not own the picture, so the test gives it up itself, after the shape that used
    // it is gone.
    texture->Release();
    delete texture;
}

// The quarter count wraps at once on the fourth arrival, but the pieces and the progress stay full
// until the sparkles have ended.
TEST_F(FigurePanelTest, TheFourthArrivalKeepsThePiecesLitUntilTheLastSparkleEnds) {
    Level level({2});
    auto panel = Panel(level);
    panel->OnShapeArrived(2);
    EXPECT_EQ(Lit(*panel, 2), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(panel->mFigures[2].progress, 0.25f);
    ASSERT_EQ(Effects(level.mParticles), 1u);
    const ParticleRecord& sparkle = level.mParticles.mRecords[0];
    EXPECT_TRUE(sparkle.mTimed && sparkle.mRemoveAtEnd);
    EXPECT_EQ(sparkle.mLifetime, 0.5f);
    // On the first piece's centre: (120 + 10, 400 + 10).
    EXPECT_EQ(sparkle.mLayer->mPosition, math::Vector3(130, 410, 0));

    panel->Update(0.0625f);
    EXPECT_FLOAT_EQ(panel->mFigures[2].progressPictures[4]->mAlpha, 0.125f) << "2 a second towards the progress";
    // The arrivals come at 0, 0.25, 0.5 and 0.75 s of the particles' clock, so their sparkles
    // overlap and end one after the other.
    for (int i = 0; i < 3; ++i) {
        level.mParticles.Advance(0.25f);
        panel->OnShapeArrived(2);
    }
    EXPECT_EQ(panel->mFigures[2].quarters, 0u) << "wrapped";
    EXPECT_EQ(Lit(*panel, 2), std::vector<bool>(4, true));
    EXPECT_EQ(panel->mFigures[2].progress, 1.0f);
    // Three sparkles left (the first ended at 0.5 s), and the bonus picture's flash.
    EXPECT_EQ(Effects(level.mParticles), 4u);
    bool flash = false;
    // The flash is searched among all the records instead of at a fixed index. Having no time
    // limit tells it from the sparkles, which are timed.
    for (const ParticleRecord& record : level.mParticles.mRecords) {
        float x = 0, y = 0;
        record.mLayer->GetEmitter()->GetPosition(x, y);
        flash = flash || (x == 185.0f && y == 415.0f && !record.mTimed);
    }
    EXPECT_TRUE(flash) << "the flash stands on the bonus picture's centre";

    level.mParticles.Advance(0.25f);
    EXPECT_EQ(Lit(*panel, 2), std::vector<bool>(4, true)) << "the sparkles of pieces 3 and 4 still play";
    // The fourth sparkle has now played its full 0.5 s and the pieces are still lit; they are
    // expected dark only after the steps that follow.
    level.mParticles.Advance(0.25f);
    EXPECT_EQ(Lit(*panel, 2), std::vector<bool>(4, true));
    level.mParticles.Advance(0.25f);
    level.mParticles.Advance(0.25f);
    EXPECT_EQ(Lit(*panel, 2), std::vector<bool>(4, false)) << "the last one ended: all dark";
    EXPECT_EQ(panel->mFigures[2].progress, 0.0f);
}

TEST_F(FigurePanelTest, ThePanelDeletedWhileItsSparklesPlayTakesThemAlong) {
    Level level({1, 3});
    auto panel = Panel(level);
    panel->OnShapeArrived(1);
    panel->OnShapeArrived(3);
    panel->OnShapeArrived(3);
    ASSERT_EQ(Effects(level.mParticles), 3u);
    level.mParticles.Advance(0.125f);
    // A restart deletes the panel with its sparkles live; the screen particles go on for 0.5 s.
    panel.reset();
    EXPECT_EQ(Effects(level.mParticles), 0u);
    // 0.125 + 8 x 0.0625 = 0.625 s, past the 0.5 s at which the sparkles would have ended. A
    // record left behind would act on the deleted panel's pieces in this loop.
    for (int i = 0; i < 8; ++i) level.mParticles.Advance(0.0625f);
    EXPECT_TRUE(level.mParticles.GetChildren().empty());
}

// The whole path of a figure: Find builds the queue and the shapes, Release commits the quarters
// and gives the bonuses, Step sends a shape off when its fourth cell is collected, and
// UpdateFlights hands each arrival to the panel.
TEST_F(FigurePanelTest, FoundShapesFlyOneByOneAsTheCollectionReachesTheirFourthCellsAndLightThePanel) {
    Level level({2});
    auto panel = Panel(level);
    QuestPanel quests;
    ASSERT_EQ(quests.Init(mInterface.get(), mIcons.get(), {{kQuestAnyFigures, 5}, {kQuestLineFigure, 5}}), BR_OK);
    layer::Layer board;
    // Declared after the board, so the queue is destroyed first and its shapes leave a layer that
    // still exists.
    FigureQueue figures(&board);
    {
        CapturedLog log;
        // The interface layout has no piece pictures, so loading from it fails and logs the name.
        // The same queue can then load from the right layout.
        EXPECT_NE(figures.LoadPieces(mInterface.get()), BR_OK);
        EXPECT_GE(log.Count(L"field/figure_chees_1"), 1u);
    }
    ASSERT_EQ(figures.LoadPieces(mFigures.get()), BR_OK);
    const auto position = [](const math::Point& cell) { return math::Vector3(500.0f + 60 * cell.x, 200.0f + 60 * cell.y, 0); };

    // A drag: every change of the chain finds its figures again.
    const std::vector<math::Point> cells = Chain({0, 0}, "drrrrrrr");
    figures.Find(cells.data(), 4, level, position);
    EXPECT_EQ(board.GetChildren().size(), 0u) << "down, right, right: a locked figure";
    figures.Find(cells.data(), 5, level, position);
    EXPECT_EQ(board.GetChildren().size(), 1u) << "the line from the second cell";
    figures.Find(cells.data(), 9, level, position);
    ASSERT_EQ(figures.mQueue.size(), 3u);
    EXPECT_EQ(board.GetChildren().size(), 2u) << "the earlier shapes are gone";
    // Entry 0 is the gap of the first cell and adds no shape to the board, so the shapes start at
    // entry 1.
    ASSERT_NE(figures.mQueue[1].shape, nullptr);
    // The turn starts again with each Find: the call with five cells had already made a shape, yet
    // the first line here gets picture 0 again.
    EXPECT_EQ(figures.mQueue[1].shape->mTexture, figures.mPieces[0]);
    EXPECT_EQ(figures.mQueue[2].shape->mTexture, figures.mPieces[1]) << "the piece pictures in turn";
    // Piece 0 of the first line over cell (0, 1): its position less half the 56-unit picture.
    EXPECT_EQ(figures.mQueue[1].shape->mPieces[0]->mPosition, math::Vector3(472, 232, 0));

    std::uint32_t counter = 0;
    panel->AdvanceFigure(2, counter);
    panel->AdvanceFigure(2, counter);
    const std::vector<FigureBonus> bonuses = figures.Release(9, *panel);
    ASSERT_EQ(bonuses.size(), 1u);
    EXPECT_EQ(bonuses[0].cell, 8u);
    EXPECT_EQ(bonuses[0].kind, kBonusLightning);

    std::vector<std::pair<int, std::int32_t>> flown;
    for (int step = 1; step <= 9; ++step) {
        // Step returns 0 for a collected cell that sends no shape off, so only the two fourth
        // cells are counted for the quests.
        if (const std::int32_t figure = figures.Step(*panel)) {
            flown.push_back({step, figure});
            quests.CountFigure(static_cast<std::uint32_t>(figure));
        }
    }
    EXPECT_EQ(flown, (std::vector<std::pair<int, std::int32_t>>{{5, 2}, {9, 2}}));
    EXPECT_EQ(quests.mEntries[0].current, 2u);
    EXPECT_EQ(quests.mEntries[1].current, 2u);
    ASSERT_EQ(figures.mFlying.size(), 2u);
    EXPECT_TRUE(figures.mFlying[0]->mFlying);
    EXPECT_TRUE(figures.mQueue.empty());

    int frames = 0;
    // The frame limit, 12.5 s, ends the loop if a shape does not arrive, so the test fails instead
    // of hanging.
    while (!figures.mFlying.empty() && frames < 400) {
        figures.UpdateFlights(1.0f / 32, *panel);
        ++frames;
    }
    EXPECT_TRUE(figures.mFlying.empty());
    EXPECT_TRUE(board.GetChildren().empty()) << "arrived shapes are deleted";
    // Only shapes that arrive light a quarter. The two advanced by hand above were committed but
    // had no shape, so two of the four show.
    EXPECT_EQ(panel->mFigures[2].quarters, 2u);
    EXPECT_EQ(Lit(*panel, 2), (std::vector<bool>{true, true, false, false}));

    // Shapes still queued and in flight go with the queue.
    figures.Find(cells.data(), 9, level, position);
    figures.Release(9, *panel);
    // The first step uses up the gap and the next four the first line, which leaves one shape
    // flying and one queued when the test ends.
    for (int step = 1; step <= 5; ++step) figures.Step(*panel);
    EXPECT_EQ(figures.mFlying.size(), 1u);
    EXPECT_EQ(figures.mQueue.size(), 1u);
}

}  // namespace
}  // namespace paneltest
