// The pictures that must stay the same pixels when the way they are drawn changes: the chapter
// map (an open first and third chapter, a locked second one, a button under the pointer, a page
// change half-way and at rest, the map at rest after 1 s and after 10 s of frames), the dialogs
// over the map (the exit confirmation, the shop and the level start, each half-way and at rest,
// the figure lesson) and over the main menu (the options, the exit confirmation), on the device
// from the generated content at 1366 x 768, 1920 x 1080 and 1024 x 768 laid out as the game's
// full screens. Each is written as <scene>_<width>x<height>.png into $GV_PICTURES_DIR (the build
// folder's "pictures" when unset): tools/compare_pictures.sh compares two such sets byte for byte.

#include "Core/Base/AABB.h"
#include "Core/Base/ImageInfo.h"
#include "Core/Layer/TextLayer.h"
#include "Kit/LayoutHelpers.h"
#include "Shell/LevelStartDialog.h"
#include "Shell/OptionsDialog.h"
#include "Shell/TutorialDialog.h"
#include "Shell/UpgradeDialog.h"
#include "tests/Shell/gl/MenuDeviceFixture.h"

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

template <int Width, int Height>
class MapPictures : public shelltest::LevelScreensTest {
protected:
    static void SetUpTestSuite() { OpenFullScreen(Width, Height); }
    void SetUp() override {
        LevelScreensTest::SetUp();
        // The shop opens on its own picture, not on its tutorial.
        mProfile.MarkTutorialShown(0);
    }

    static fs::path Folder() {
        const char* set = std::getenv("GV_PICTURES_DIR");
        fs::path folder = set != nullptr && *set != '\0' ? fs::path(set) : fs::path(GV_BUILD_FOLDER) / "pictures";
        fs::create_directories(folder);
        return folder;
    }
    // The frame as it stands, written as the scene's picture.
    void Picture(const std::string& scene) {
        ASSERT_NO_FATAL_FAILURE(Read(mPixels));
        const std::string name = scene + "_" + std::to_string(Width) + "x" + std::to_string(Height) + ".png";
        EXPECT_TRUE(gvtest::WritePixelsPng((Folder() / name).string(), mPixels, sWidth, sHeight)) << name;
    }
    // Frames as the game runs them: each updated and drawn.
    void Frames(int count) {
        for (int i = 0; i < count && !HasFatalFailure(); ++i) {
            Ticks(1);
            DrawFrame();
        }
    }
    // Levels 1 to won won with three stars each.
    void Won(int won) {
        LoadProfile({.stars = std::vector<int>(static_cast<std::size_t>(won), 3), .tutorials = {{0, true}}});
    }
    LevelSelectDialog* ShowMap(std::int32_t chapter) {
        mProfile.SetLastCluster(chapter);
        ShowMenu();
        Ticks(2);
        EXPECT_EQ(mQueue.Show(new LevelSelectDialog, nullptr), BR_OK);
        Ticks(48);
        return Find<LevelSelectDialog>();
    }
    template <class DialogType>
    void HideDialog() {
        auto* dialog = Find<DialogType>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->Hide(true), BR_OK);
        Ticks(48);
        EXPECT_EQ(Find<DialogType>(), nullptr);
    }

    void TheMap() {
        Won(12);
        LevelSelectDialog* map = ShowMap(0);
        ASSERT_NE(map, nullptr);
        ASSERT_NO_FATAL_FAILURE(Picture("map_chapter1_open"));
        // At rest: the picture after 10 s of frames is the one after 1 s.
        Frames(32);
        ASSERT_NO_FATAL_FAILURE(Picture("map_idle_1s"));
        const std::vector<std::uint32_t> early = mPixels;
        Frames(288);
        ASSERT_NO_FATAL_FAILURE(Picture("map_idle_10s"));
        EXPECT_TRUE(early == mPixels) << "the map at rest changed between 1 s and 10 s";
        // Level 5 under the pointer, then left again.
        const math::Vector3 at = map->mButtons[4]->GetControlLayer()->mPosition;
        ASSERT_EQ(mFrames.OnMouseMove(math::Vector2(at.x, at.y)), BR_OK);
        Frames(12);
        ASSERT_NO_FATAL_FAILURE(Picture("map_hover_level5"));
        ASSERT_EQ(mFrames.OnMouseMove(math::Vector2(0.0f, 0.0f)), BR_OK);
        Frames(12);
        ASSERT_NO_FATAL_FAILURE(Picture("map_hover_left"));
        // The page to the locked second chapter.
        ASSERT_EQ(map->OnButtonClick(map->mRightArrow), BR_OK);
        Frames(4);
        ASSERT_NO_FATAL_FAILURE(Picture("map_page_halfway"));
        Frames(40);
        EXPECT_EQ(map->mChapter, 1);
        ASSERT_NO_FATAL_FAILURE(Picture("map_chapter2_locked"));
    }

    void ALaterChapter() {
        Won(50);
        ASSERT_NE(ShowMap(2), nullptr);
        ASSERT_NO_FATAL_FAILURE(Picture("map_chapter3_open"));
    }

    void DialogsOverTheMap() {
        Won(12);
        LevelSelectDialog* map = ShowMap(0);
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(ShowExitConfirmation(), BR_OK);
        Ticks(6);
        ASSERT_NO_FATAL_FAILURE(Picture("map_exit_confirmation_halfway"));
        Ticks(40);
        ASSERT_NO_FATAL_FAILURE(Picture("map_exit_confirmation"));
        ASSERT_NO_FATAL_FAILURE(HideDialog<CommonDialog>());
        ASSERT_EQ(map->OnButtonClick(map->mUpgradesButton), BR_OK);
        Ticks(6);
        ASSERT_NO_FATAL_FAILURE(Picture("map_shop_halfway"));
        Ticks(80);
        ASSERT_NE(Find<UpgradeDialog>(), nullptr);
        ASSERT_NO_FATAL_FAILURE(Picture("map_shop"));
    }

    void LevelStartOverTheMap() {
        Won(12);
        LevelSelectDialog* map = ShowMap(0);
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->mButtons[2]->Click(), BR_OK);
        Ticks(6);
        ASSERT_NO_FATAL_FAILURE(Picture("map_level_start_halfway"));
        Ticks(120);
        ASSERT_NE(Find<LevelStartDialog>(), nullptr);
        ASSERT_NO_FATAL_FAILURE(Picture("map_level_start"));
    }

    // The figure lesson (level 5's tutorial) over the map: its words stay inside their box.
    void TheFigureLesson() {
        Won(4);
        ASSERT_NE(ShowMap(0), nullptr);
        ASSERT_NE(TutorialDialog::ShowForLevel(4, nullptr), nullptr);
        Ticks(40);
        auto* dialog = Find<TutorialDialog>();
        ASSERT_NE(dialog, nullptr);
        const auto* words = static_cast<const layer::TextLayer*>(dialog->mDescriptionText.layer);
        ASSERT_EQ(words->GetText(), GetGuiText(L"TutorialDescription_5"));
        math::AABB box;
        ASSERT_TRUE(words->MeasureBox(box));
        const base::ImageInfo& room = *dialog->mDescriptionText.info;
        EXPECT_LE(box.max.x - box.min.x, static_cast<float>(room.mWidth));
        EXPECT_LE(box.max.y - box.min.y, static_cast<float>(room.mHeight));
        ASSERT_NO_FATAL_FAILURE(Picture("tutorial_figures"));
    }

    void DialogsOverTheMenu() {
        ShowMenu();
        Ticks(8);
        ASSERT_NO_FATAL_FAILURE(Picture("menu"));
        ASSERT_EQ(mQueue.Show(new OptionsDialog(OptionsScreen{}), nullptr), BR_OK);
        Ticks(6);
        ASSERT_NO_FATAL_FAILURE(Picture("menu_options_halfway"));
        Ticks(42);
        ASSERT_NO_FATAL_FAILURE(Picture("menu_options"));
        ASSERT_NO_FATAL_FAILURE(HideDialog<OptionsDialog>());
        ASSERT_EQ(ShowExitConfirmation(), BR_OK);
        Ticks(40);
        ASSERT_NO_FATAL_FAILURE(Picture("menu_exit_confirmation"));
    }
};

using MapPictures1366x768 = MapPictures<1366, 768>;
using MapPictures1920x1080 = MapPictures<1920, 1080>;
using MapPictures1024x768 = MapPictures<1024, 768>;

TEST_F(MapPictures1366x768, TheMap) { TheMap(); }
TEST_F(MapPictures1366x768, ALaterChapter) { ALaterChapter(); }
TEST_F(MapPictures1366x768, DialogsOverTheMap) { DialogsOverTheMap(); }
TEST_F(MapPictures1366x768, LevelStartOverTheMap) { LevelStartOverTheMap(); }
TEST_F(MapPictures1366x768, DialogsOverTheMenu) { DialogsOverTheMenu(); }
TEST_F(MapPictures1366x768, TheFigureLesson) { TheFigureLesson(); }
TEST_F(MapPictures1920x1080, TheMap) { TheMap(); }
TEST_F(MapPictures1920x1080, ALaterChapter) { ALaterChapter(); }
TEST_F(MapPictures1920x1080, DialogsOverTheMap) { DialogsOverTheMap(); }
TEST_F(MapPictures1920x1080, LevelStartOverTheMap) { LevelStartOverTheMap(); }
TEST_F(MapPictures1920x1080, DialogsOverTheMenu) { DialogsOverTheMenu(); }
TEST_F(MapPictures1920x1080, TheFigureLesson) { TheFigureLesson(); }
TEST_F(MapPictures1024x768, TheMap) { TheMap(); }
TEST_F(MapPictures1024x768, ALaterChapter) { ALaterChapter(); }
TEST_F(MapPictures1024x768, DialogsOverTheMap) { DialogsOverTheMap(); }
TEST_F(MapPictures1024x768, LevelStartOverTheMap) { LevelStartOverTheMap(); }
TEST_F(MapPictures1024x768, DialogsOverTheMenu) { DialogsOverTheMenu(); }
TEST_F(MapPictures1024x768, TheFigureLesson) { TheFigureLesson(); }

}  // namespace
