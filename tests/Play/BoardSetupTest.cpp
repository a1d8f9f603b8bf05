/*
 * Checks the state a board has straight after Init, and the ways Init refuses bad input; no frame
 * is ever run. The fixture writes the layout and pictures to the scratch folder and opens them as
 * mLayout, and Init turns them into cell positions, child layers, textures and chips, which the
 * tests read straight from the board's members. The colour list has to be set before Init, since
 * Init checks it and draws the first chips from it.
 */
#include "Core/Base/Random.h"
#include "Core/Layer/ImageLayer.h"
#include "Play/PathArrows.h"
#include "tests/Play/BoardFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using boardtest::Element;
using math::Point;
using math::Vector3;

class BoardSetup : public boardtest::BoardTest {};

// The corner elements give the centres of the first and last cells, so a cell is (520 - 100) / 7 =
// 60 units wide and (500 - 80) / 7 = 60 high. Cell (3, 1) then lies at 100 + 3 * 60 = 280 and 80 +
// 60 = 140.
TEST_F(BoardSetup, GeometryPicturesAndLayerOrder) {
    DrawnBoard& board = MakeBoard(Filled('r'));
    EXPECT_FLOAT_EQ(board.mCellWidth, 60.0f);
    EXPECT_FLOAT_EQ(board.mCellHeight, 60.0f);
    EXPECT_EQ(board.GetCell(Point(0, 0)).mPosition, Vector3(100, 80, 0));
    EXPECT_EQ(board.GetCell(Point(7, 7)).mPosition, Vector3(520, 500, 0));
    EXPECT_EQ(board.GetCell(Point(3, 1)).mPosition, Vector3(280, 140, 0));
    // One cell of margin on every side of the grid.
    EXPECT_EQ(board.mHitLayer.mPosition, Vector3(10, -10, 0));
    // Eight cells and two of margin make 10 * 60 = 600 a side. The layer starts 1.5 cells before
    // the first centre: 100 - 90 = 10 and 80 - 90 = -10.
    EXPECT_EQ(board.mHitLayer.GetRect(), math::Vector4(0, 0, 600, 600));
    EXPECT_EQ(board.mHitLayer.mHitTestListener, static_cast<layer::HitTestListener*>(&board));
    EXPECT_EQ(board.GetLayer(), static_cast<layer::Layer*>(&board));
    // The order of the children counts in this comparison, not just their presence. The board is
    // both a widget and a layer, and the qualified call picks the layer's list.
    const layer::Layer::ChildList expected = {&board.mHitLayer, &board.mShapeManager, &board.mChipsLayer,
                                              board.GetPathArrows()};
    EXPECT_EQ(board.layer::Layer::GetChildren(), expected);
    EXPECT_EQ(board.GetPathArrows()->mPoints.size(), 64u);

    // Pictures are drawn at (image - centre) from the chip; entry 0 is never loaded.
    EXPECT_EQ(board.mChipTextures[0], nullptr);
    EXPECT_EQ(board.mBonusTextures[0], nullptr);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_NE(board.mChipTextures[i], nullptr);
        EXPECT_NE(board.mBonusTextures[i], nullptr);
        EXPECT_EQ(board.mChipOffsets[i], Vector3(-28, -28, 0));
    }
    // The bomb's centre element sits 30 units in where the others have 28, so one offset shared by
    // all pictures would fail here.
    EXPECT_EQ(board.mBonusOffsets[kBonusBomb], Vector3(-30, -28, 0));
    for (const auto& scene : board.mLineScenes) {
        ASSERT_TRUE(scene);
        EXPECT_TRUE(scene->IsLoaded());
    }
    EXPECT_TRUE(board.mShuffle.mDone);
    EXPECT_EQ(board.mShuffle.mEntries.size(), 64u);
}

// The board is built by size instead of from a drawing, and keeps the colour list it is
// constructed with.
TEST_F(BoardSetup, RandomChipsAreInvisibleUntilTheyAppear) {
    mBoard = std::make_unique<DrawnBoard>(8, 8);
    ASSERT_EQ(mBoard->Init(mLayout.get(), &mField), BR_OK);
    ASSERT_EQ(mBoard->mChips.size(), 64u);
    EXPECT_EQ(mBoard->mChipsLayer.GetChildren().size(), 64u);
    for (std::int32_t column = 0; column < 8; ++column) {
        for (std::int32_t row = 0; row < 8; ++row) {
            const TavrinChip* chip = mBoard->ChipAt(column, row);
            ASSERT_NE(chip, nullptr);
            EXPECT_EQ(chip->mPosition, mBoard->GetCell(Point(column, row)).mPosition);
            EXPECT_EQ(chip->mAlpha, 0.0f);
            EXPECT_EQ(chip->mKind, KindOfColor(chip->mColour));
            EXPECT_EQ(chip->mImage->GetImage(), mBoard->mChipTextures[chip->mColour]);
            EXPECT_EQ(chip->mImage->mPosition, Vector3(-28, -28, 0));
        }
    }
    EXPECT_TRUE(mBoard->HasMove() || !mBoard->mGroups.empty());
}

// With red listed twice and blue once, about 2000 of the 3000 draws should be red and 1000 blue.
// The fixture sets the random seed to 0, so the test does not vary from run to run.
TEST_F(BoardSetup, RepeatedColoursAreDrawnMoreOften) {
    mBoard = std::make_unique<DrawnBoard>(8, 8);
    mBoard->mColourList = {kColorRed, kColorRed, kColorBlue};
    ASSERT_EQ(mBoard->Init(mLayout.get(), &mField), BR_OK);
    std::map<std::int32_t, int> counts;
    for (int i = 0; i < 3000; ++i) {
        TavrinChip* chip = nullptr;
        ASSERT_EQ(mBoard->CreateRandomChip(chip), BR_OK);
        ++counts[chip->mColour];
    }
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_NEAR(static_cast<double>(counts[kColorRed]) / counts[kColorBlue], 2.0, 0.15);
}

// Each case spoils one input, and Init must fail with exactly one log line that names it. The
// missing yellow centre fails even though the level uses colours 1 to 3, because the pictures of
// all four colours are required.
TEST_F(BoardSetup, BadInputFailsWithALogLineNamingIt) {
    const auto without = [](const std::string& name) {
        std::vector<Element> elements;
        for (const Element& e : boardtest::BoardElements())
            if (e.name != name) elements.push_back(e);
        return elements;
    };
    // The last column's centre at x = 90 lies left of the first one's at 100, which leaves a
    // negative cell width.
    std::vector<Element> leftOfTopLeft = boardtest::BoardElements();
    for (Element& e : leftOfTopLeft)
        if (e.name == "field/chips/r_b") e.x = 90;
    const struct {
        const char* name;
        std::vector<Element> elements;
        std::vector<std::int32_t> colours;
        const char* missingFile;
        const wchar_t* log;
    } cases[] = {
        {"no colours", boardtest::BoardElements(), {}, nullptr, L"no chip colours"},
        {"a colour past yellow", boardtest::BoardElements(), {1, 5}, nullptr, L"chips of colour 5"},
        {"colour 0", boardtest::BoardElements(), {0, 1}, nullptr, L"chips of colour 0"},
        {"no yellow centre on three colours", without("field/chips/yellow_c"), {1, 2, 3}, nullptr,
         L"field/chips/yellow_c is missing"},
        {"no lightning picture", without("field/lightning"), {1, 2}, nullptr, L"field/lightning is missing"},
        {"no top-left corner", without("field/chips/l_t"), {1, 2}, nullptr, L"field/chips/l_t is missing"},
        {"corners crossed", leftOfTopLeft, {1, 2}, nullptr, L"span no 8 by 8 grid"},
        {"no arrow", without("field/arrow/arrow"), {1, 2}, nullptr, L"field/arrow/arrow is missing"},
        {"no lightning set", boardtest::BoardElements(), {1, 2}, "data/scene/5_la.scn", L"data/scene/5_la.scn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The board was set up on the container that OpenLayout is about to replace, so it goes
        // first.
        mBoard.reset();
        // Pictures written for an earlier case would otherwise stay on disk beside the new
        // layers.xml.
        std::filesystem::remove_all(mScratch.Root() / "gui/interface");
        WriteLayout(c.elements);
        OpenLayout();
        // The loop does not write the lightning sets again, so a set removed here stays missing
        // for later cases. That is why this case comes last.
        if (c.missingFile != nullptr) std::filesystem::remove(mScratch.Root() / c.missingFile);
        mLog.mText.clear();
        mBoard = std::make_unique<DrawnBoard>(8, 8);
        mBoard->mColourList = c.colours;
        // Every failure here is a missing or unusable name: 1.
        EXPECT_EQ(mBoard->Init(mLayout.get(), &mField), BR_FAIL);
        EXPECT_EQ(mLog.Count(c.log), 1u) << std::string(mLog.mText.begin(), mLog.mText.end());
    }
}

}  // namespace
