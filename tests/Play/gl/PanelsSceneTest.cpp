// The play screen's panels from the generated content on the Direct3D 9 back end on GL: the
// score, three quests (one done), the figure panel with lit quarters and one locked figure, the
// moves bar with its effect, beside a board of gems with a found figure on it. The back buffer
// is written to play_panels.png in the build folder.

#include "Core/Data/Lang.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/CreateImageLayer.h"
#include "Kit/EffectHolders.h"
#include "Kit/GameButtons.h"
#include "Kit/LayoutHelpers.h"
#include "Kit/LevelData.h"
#include "Kit/QuestCells.h"
#include "Play/GameField.h"
#include "Play/QuestPanel.h"
#include "Play/ScorePanel.h"
#include "Play/Shape.h"
#include "Play/ShapePanel.h"
#include "Play/TimeLine.h"
#include "tests/CairoArt.h"
#include "tests/Core/Widget/gl/DeviceScene.h"
#include "tests/Play/gl/ContentScene.h"
#include "tests/Support/FakeGameField.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Taken from the shared scene so that the pixel lookups below index the back buffer by the same
// width it was captured with.
constexpr int kWidth = playtest::ContentScene::kWidth;
constexpr int kHeight = playtest::ContentScene::kHeight;
// A power of two, so summed ticks stay exact in float: 40 of them make 1.25 and 6 make 0.1875.
constexpr float kTick = 1.0f / 32.0f;

using Level = gvtest::FakeGameField;

// The board behind the panels: a dark glass tray with eight rows of gems on 60-unit cells.
void DrawBoard(const std::string& path) {
    // The side must match the width and height given to the tray layer in layers.xml, or the cell
    // centres no longer fall where the test puts the found figure.
    const int size = 500;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    gvtest::CardShadow(cr, 10, 10, size - 20, size - 20, 26, 8);
    gvtest::RoundedRect(cr, 10, 10, size - 20, size - 20, 26);
    cairo_set_source_rgba(cr, 0.10, 0.05, 0.18, 0.78);
    cairo_fill(cr);
    const double colours[4][3] = {{0.93, 0.24, 0.27}, {0.22, 0.55, 0.97}, {0.30, 0.80, 0.34}, {0.99, 0.79, 0.18}};
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            // Centres run from 40 to 460 in steps of 60. The 56-unit tiles leave a gap of 4, and
            // the outermost ones span 12 to 488, just inside the tray's 10 to 490.
            const double cx = 40 + 60 * column, cy = 40 + 60 * row;
            gvtest::RoundedRect(cr, cx - 28, cy - 28, 56, 56, 10);
            cairo_set_source_rgba(cr, 1, 1, 1, (row + column) % 2 == 0 ? 0.07 : 0.03);
            cairo_fill(cr);
            // A fixed formula instead of random colours keeps the picture the same from run to
            // run. For example, row 2, column 1 gives 6 + 5 + 2 = 13, and 13 % 4 picks colour 1,
            // the blue.
            const double* c = colours[(row * 3 + column * 5 + row * column) % 4];
            gvtest::GlossyGem(cr, cx, cy, 23, c[0], c[1], c[2]);
        }
    }
    // Destroying the context leaves the surface alive, because the surface has its own reference;
    // that one is dropped only after the PNG is written.
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

class PanelsScene : public playtest::ContentScene {
protected:
    // The scratch folder exists before the scene opens, and TearDown goes the other way round,
    // closing the scene before the folder object is dropped.
    void SetUp() override {
        mScratch = std::make_unique<gvtest::ScratchFolder>();
        ASSERT_NO_FATAL_FAILURE(OpenScene(L"GleamvalePanelsTest"));
    }
    void TearDown() override {
        CloseScene();
        mScratch.reset();
    }

    std::unique_ptr<gvtest::ScratchFolder> mScratch;
};

TEST_F(PanelsScene, ScoreQuestsFiguresAndTheBarBesideTheBoard) {
    // The layer name has to agree with tray.png and with the name asked for in CreateImageLayer.
    // Placing the tray at (454, 134) puts the centre of cell (0, 0) at (494, 174) on the screen.
    mScratch->Put("board/layers.xml",
                  "<Layers><Layer name=\"tray\" x=\"454\" y=\"134\" width=\"500\" height=\"500\" opacity=\"255\" "
                  "ind=\"0\"/></Layers>");
    // Cairo creates no folders, so board must already be there when the picture is written.
    DrawBoard((mScratch->Root() / "board/tray.png").string());
    std::unique_ptr<file::ImageContainer> board(
        file::FileManager::Instance().OpenImageContainer(fs::relative(mScratch->Root() / "board").wstring()));
    ASSERT_NE(board, nullptr);
    file::ImageContainer* const interface = mInterface.get();
    file::ImageContainer* const icons = mIcons.get();
    file::ImageContainer* const menu = mMenu.get();
    // Declared outside the inner block so that it outlives the panels, which are given its
    // address.
    Level level;
    level.WithFigures({1, 2, 4});
    {
        layer::Layer root;
        layer::ImageLayer* sky = nullptr;
        layer::ImageLayer* tray = nullptr;
        ASSERT_EQ(gui::CreateImageLayer(gRender, L"back/back", menu, sky, true, nullptr), BR_OK);
        ASSERT_EQ(gui::CreateImageLayer(gRender, L"tray", board.get(), tray, true, nullptr), BR_OK);
        root.AddChild(sky);
        root.AddChild(tray);

        auto* figures = new ShapePanel;
        ASSERT_EQ(figures->Init(&level, interface), BR_OK);
        root.AddChild(figures);
        auto* bar = new TimeLine;
        // Thirty moves, of which twelve are used below, leave the 18 checked on the counter.
        ASSERT_EQ(bar->InitMoves(&level, 30, interface), BR_OK);
        root.AddChild(bar);
        auto* quests = new QuestPanel;
        ASSERT_EQ(quests->Init(interface, icons,
                               {{kQuestRedChip, 20}, {kQuestAnyFigures, 8}, {kQuestScores, 5000}}),
                  BR_OK);
        root.AddChild(quests);
        auto* score = new ScorePanel;
        ASSERT_EQ(score->Init(interface), BR_OK);
        root.AddChild(score);

        // A found L on the board (cells (2, 3), (2, 4), (2, 5), (3, 5)).
        render::TextureHandle* piece = nullptr;
        // The handle belongs to this test: it is released and deleted at the end, after the shape
        // that was given it.
        ASSERT_EQ(gRender->GetTexture(L"field/figure_chees_1", interface, &piece, nullptr), BR_OK);
        auto* shape = new Shape;
        shape->Init(1, piece);
        const int cells[4][2] = {{2, 3}, {2, 4}, {2, 5}, {3, 5}};
        // The same 60-unit grid as the tray, offset by the screen place of cell (0, 0). Pairs are
        // column, then row, so (2, 3) lands at (614, 354) and the foot of the L, (3, 5), at (674,
        // 474).
        for (std::uint32_t i = 0; i < 4; ++i)
            shape->AddPiece(i, math::Vector3(494.0f + 60 * cells[i][0], 174.0f + 60 * cells[i][1], 0.0f));
        root.AddChild(shape);
        root.AddChild(&level.mParticles);

        // Play: the red quest done, figures on their way, a dozen moves used.
        for (int i = 0; i < 20; ++i) quests->CountChip(1);
        // Three of the eight figures asked for, which leaves the second quest open at 3/8.
        for (int i = 0; i < 3; ++i) quests->CountFigure(2);
        score->AddScore(12345);
        quests->AddScorePoints(1234);
        for (int i = 0; i < 12; ++i) bar->UseMove();
        bar->StartEffect();
        // Figure 1 gets two pieces, figure 2 three and figure 4 one, so none reaches four and the
        // panel shows partly lit figures.
        for (int f : {1, 1, 2, 2, 2, 4}) figures->OnShapeArrived(f);
        for (int tick = 0; tick < 40; ++tick) {
            quests->Update(kTick);
            figures->Update(kTick);
            bar->Update(kTick);
            level.mParticles.Advance(kTick);
        }
        // This arrival comes late on purpose of the count: figure 4 now has two pieces, and the
        // new one is only 6 ticks old in the picture while the earlier ones are 46.
        figures->OnShapeArrived(4);
        for (int tick = 0; tick < 6; ++tick) {
            figures->Update(kTick);
            bar->Update(kTick);
            level.mParticles.Advance(kTick);
        }
        EXPECT_FALSE(quests->mEntries[0].counter->mVisible) << "the done quest shows its mark only";
        EXPECT_EQ(quests->mEntries[1].counter->GetText(), L"3/8");
        // The score panel gets no Update here, so the full total must be in the text as soon as
        // AddScore returns, with a space between the thousands. The 1234 points given to the quest
        // panel are counted apart from it.
        EXPECT_EQ(score->mText->GetText(), L"12 345");
        EXPECT_EQ(bar->mCounterText->GetText(), L"18");

        std::vector<std::uint32_t> pixels;
        ASSERT_NO_FATAL_FAILURE(Shot(root, "play_panels.png", pixels));
        // Pixels are stored row by row from the top, kWidth to a row.
        const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * kWidth + x]; };
        // The first quest's check mark is green; the badge gold; a lit line piece blue.
        const std::uint32_t mark = at(110 + 32, 162 + 32);
        // Shifts 16, 8 and 0 select red, green and blue. The checks compare two channels with a
        // margin instead of an exact colour, so blending and smoothed edges do not upset them.
        EXPECT_GT(gvtest::Channel(mark, 8), gvtest::Channel(mark, 16) + 30);
        // The badge's place is read from the bar, so this sample follows the layout; the mark and
        // the line piece are sampled at fixed points that must be changed if the generated layout
        // moves them.
        const math::Vector3 badge = bar->mCounter->mPosition;
        const std::uint32_t gold = at(static_cast<int>(badge.x) + 10, static_cast<int>(badge.y) + 10);
        EXPECT_GT(gvtest::Channel(gold, 16), gvtest::Channel(gold, 0) + 60);
        const std::uint32_t blue = at(185, 463);
        EXPECT_GT(gvtest::Channel(blue, 0), gvtest::Channel(blue, 16) + 40);

        // The particles are a member of level, so they are detached here and not deleted like the
        // layers made with new.
        root.RemoveChild(&level.mParticles);
        delete shape;
        piece->Release();
        delete piece;
        delete score;
        delete quests;
        delete bar;
        delete figures;
        delete tray;
        delete sky;
    }
}

TEST_F(PanelsScene, TheQuestIconsAndTheDialogsQuestCells) {
    layer::Layer root;
    layer::ImageLayer* sky = nullptr;
    ASSERT_EQ(gui::CreateImageLayer(gRender, L"back/back", mMenu.get(), sky, true, nullptr), BR_OK);
    root.AddChild(sky);
    // Every kind's icon, in kind order, on a 6 x 3 grid.
    std::vector<LayoutItem> icons;
    for (int kind = 0; kind < kQuestKindCount; ++kind) {
        LayoutItem icon = QuestIcons::Instance().CreateIcon(static_cast<QuestKind>(kind));
        ASSERT_NE(icon.layer, nullptr) << kind;
        // Kind 7, for example, goes to column 1 of row 1, at (260, 150).
        icon.layer->SetPosition(math::Vector3(120.0f + 140.0f * (kind % 6), 60.0f + 90.0f * (kind / 6), 0.0f));
        root.AddChild(icon.layer);
        // The items are kept because each is handed to LayoutItem::Release at the end.
        icons.push_back(std::move(icon));
    }
    // The level start's cells and the summary's, two of them done.
    std::vector<std::unique_ptr<QuestCell>> cells;
    const QuestKind kinds[4] = {kQuestRedChip, kQuestLineFigure, kQuestScores, kQuestChainBomb};
    // Each kind adds a plain cell at an even index and a summary cell at the odd index after it.
    // Kinds 0 and 2 have 20 of 20 and are done; kinds 1 and 3 stop at 7.
    for (int i = 0; i < 4; ++i) {
        cells.push_back(std::make_unique<QuestCell>(&root, kinds[i]));
        const std::uint32_t current = i % 2 == 0 ? 20u : 7u;
        cells.push_back(std::make_unique<SummaryQuestCell>(QuestResult{20, current, 1.0f, kinds[i]}, &root));
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        layer::Layer* cell = cells[i]->mCell.layer;
        // Nothing is animated in this test, so full opacity is set by hand.
        cell->mAlpha = 1.0f;
        // One column per kind, the plain cell above its summary cell: index 5 goes to (522, 520).
        cell->SetPosition(math::Vector3(82.0f + 220.0f * static_cast<float>(i / 2), i % 2 == 0 ? 340.0f : 520.0f, 0.0f));
        // The same amounts as above, worked out from the cell index: 0, 1, 4 and 5 belong to the
        // done kinds.
        const std::uint32_t current = i % 4 < 2 ? 20u : 7u;
        static_cast<layer::TextLayer*>(cells[i]->mCounter.layer)->SetText(std::to_wstring(current) + L"/20");
    }
    // The downcasts hold because odd indices are summary cells. Cell 1 is done and has a mark,
    // while cell 3, at 7 of 20, must have none.
    EXPECT_NE(static_cast<SummaryQuestCell*>(cells[1].get())->mCompleteMark.layer, nullptr);
    EXPECT_EQ(static_cast<SummaryQuestCell*>(cells[3].get())->mCompleteMark.layer, nullptr);
    std::vector<std::uint32_t> pixels;
    ASSERT_NO_FATAL_FAILURE(Shot(root, "quest_cells.png", pixels));
    // The cells were built on root, so they go while it still exists.
    cells.clear();
    for (LayoutItem& icon : icons) LayoutItem::Release(icon);
    delete sky;
}

}  // namespace
