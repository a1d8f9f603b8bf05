// The tutorial and the upgrade shop on the device, built from the generated content set over the
// main menu: a one-page and a two-page tutorial, the shop as it opens (lightning selected) and a
// kind bought to its last level. Written to tutorial_level5.png, tutorial_level6_page2.png,
// shop_lightning.png, shop_complete.png and shop_short.png in the build folder.

#include "Core/Base/ImageInfo.h"
#include "Core/Data/Lang.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "Core/Widget/FrameManager.h"
#include "Kit/DialogQueue.h"
#include "Kit/GameButtons.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Shell/MainMenu.h"
#include "Shell/TutorialDialog.h"
#include "Shell/UpgradeDialog.h"
#include "Shell/UpgradeWidget.h"
#include "tests/Core/Widget/gl/DeviceScene.h"
#include "tests/Support/ProfileStore.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr float kTick = 1.0f / 32.0f;

// The device scene is shared by the whole suite, while the frames, queue, profile and level data
// are made anew for each case. The globals the shell code reads are pointed at those members, so
// they hold only between SetUp and TearDown.
class ShopDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sPrevious = fs::current_path();
        // The mount below names data.dat by a relative path, so the build folder has to be current
        // before anything is loaded. The old folder is kept and put back when the suite ends.
        fs::current_path(GV_BUILD_FOLDER);
        file::FileManager::Instance().mMounts[L"data/"] = L"data.dat";
        sScene = new gvtest::DeviceScene;
        ASSERT_NO_FATAL_FAILURE(sScene->Open(L"GleamvaleShopTest", kWidth, kHeight));
        gRender = sScene->Render();
        lang::Lang::Instance().Load(L"data/lang.xml");
        lang::Lang::Instance().mMissingText.clear();
        render::ParticleSystem& particles = render::ParticleSystem::Instance();
        particles.mFolder = "data/fx/";
        particles.Load("fx2.ptc", sScene->Render());
    }
    static void TearDownTestSuite() {
        // The atlases were loaded with the scene's renderer, so they are dropped while it still
        // exists. gRender is cleared before the scene goes, so that it never points at a deleted
        // renderer.
        render::ParticleSystem::Instance().ClearAtlases();
        gRender = nullptr;
        delete sScene;
        sScene = nullptr;
        file::FileManager::Instance().mMounts.clear();
        fs::current_path(sPrevious);
    }

    void SetUp() override {
        mEffects = std::make_unique<widget::DialogEffectsManager>(mSingletons);
        const std::string game = file::ReadTextFile(L"data/game.xml", nullptr);
        ASSERT_EQ(mGameDocument.Parse(game.c_str()), tinyxml2::XML_SUCCESS);
        const tinyxml2::XMLElement* effects = mGameDocument.RootElement()->FirstChildElement("DialogEffects");
        ASSERT_NE(effects, nullptr);
        ASSERT_EQ(mEffects->Load(*effects), BR_OK);
        // The levels are read from the document parsed above, which is handed over by pointer.
        // mGameDocument is declared before mLevelData and is therefore destroyed after it.
        mLevelData = std::make_unique<LevelData>(&mGameDocument);
        ASSERT_EQ(mLevelData->Load(), BR_OK);
        gLevelData = mLevelData.get();
        gDialogQueue = &mQueue;
        gFrameManager = &mFrames;
        gPlayerProfile = &mProfile;
        // The shop's own tutorial is shown on its own picture.
        mProfile.MarkTutorialShown(0);
        // The menu comes last: by now the effects are loaded and the queue, frame manager, profile
        // and level globals are set.
        auto* menu = new MainMenu(OptionsScreen{});
        ASSERT_EQ(menu->Init(), BR_OK);
        ASSERT_EQ(mFrames.ShowFrame(menu, false, true, false), BR_OK);
    }
    void TearDown() override {
        // The frames go first, while the queue, profile and level data are still reachable through
        // the globals. These are then cleared because the members behind them die with the case.
        mFrames.RemoveAllFrames(true, false);
        gDialogQueue = nullptr;
        gFrameManager = nullptr;
        gPlayerProfile = nullptr;
        gLevelData = nullptr;
        mEffects.reset();
    }

    // Advances the frames by count steps of 1/32 s, so 40 ticks are 1.25 s and 8 are a quarter of
    // a second. A failed tick ends only this helper, and the calling test goes on.
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) ASSERT_EQ(mFrames.Tick(kTick), BR_OK);
    }
    // Returns the first frame on the stack that casts to the type, or null, so with two frames of
    // one type the later one is not reached.
    template <class FrameType>
    FrameType* Find() const {
        for (const auto& entry : mFrames.GetStack()) {
            if (auto* frame = dynamic_cast<FrameType*>(entry.mFrame)) return frame;
        }
        return nullptr;
    }
    void Shot(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(sScene->DrawAndCapture(mFrames, fs::path(GV_BUILD_FOLDER) / name, mPixels));
    }

    static fs::path sPrevious;
    static gvtest::DeviceScene* sScene;

    base::SingletoneRegistry mSingletons;
    std::unique_ptr<widget::DialogEffectsManager> mEffects;
    tinyxml2::XMLDocument mGameDocument;
    std::unique_ptr<LevelData> mLevelData;
    widget::FrameManager mFrames;
    DialogQueue mQueue;
    PlayerProfile mProfile;
    std::vector<std::uint32_t> mPixels;
};

fs::path ShopDeviceTest::sPrevious;
gvtest::DeviceScene* ShopDeviceTest::sScene = nullptr;

TEST_F(ShopDeviceTest, TutorialPagesFromTheGeneratedContent) {
    // The argument counts levels from zero: 4 is the tutorial whose picture is named for level 5.
    ASSERT_NE(TutorialDialog::ShowForLevel(4, nullptr), nullptr);
    Ticks(40);
    auto* dialog = Find<TutorialDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->mInitResult, BR_OK);
    EXPECT_NE(dialog->mPicture.layer, nullptr);
    EXPECT_EQ(static_cast<layer::TextLayer*>(dialog->mStepText.layer)->GetText(), L"Step 3/6");
    Shot("tutorial_level5.png");
    // Find returns the first match, so this dialog has to leave the stack before the next tutorial
    // is looked up.
    mFrames.HideFrame(dialog, true, false);
    Ticks(1);

    ASSERT_NE(TutorialDialog::ShowForLevel(5, nullptr), nullptr);
    Ticks(40);
    dialog = Find<TutorialDialog>();
    ASSERT_NE(dialog, nullptr);
    // The click handler is called directly with the next button, without any mouse input. The back
    // button showing afterwards is the sign that the second page is up.
    dialog->OnButtonClick(static_cast<widget::Button*>(dialog->mNextButton.get()));
    Ticks(4);
    EXPECT_TRUE(dialog->mBackButton->GetControlLayer()->mVisible);
    Shot("tutorial_level6_page2.png");
}

TEST_F(ShopDeviceTest, TheShopOpensOnLightningAndAFullKindHidesItsPriceAndPlus) {
    // The strip steps by a quarter of "tale": it must be 1024 wide at the origin, and the five
    // pips 29 apart must stay on their bar.
    std::unique_ptr<file::ImageContainer> layout(file::FileManager::Instance().OpenImageContainer(L"data/gui/upgrade"));
    ASSERT_NE(layout, nullptr);
    const base::ImageInfo* tale = layout->FindImageInfo(L"tale");
    ASSERT_NE(tale, nullptr);
    EXPECT_EQ(tale->mWidth, 1024);
    EXPECT_EQ(tale->mX, 0);
    EXPECT_EQ(tale->mY, 0);
    const base::ImageInfo* bar = layout->FindImageInfo(L"level/level_back");
    const base::ImageInfo* pip = layout->FindImageInfo(L"level/full");
    ASSERT_TRUE(bar != nullptr && pip != nullptr);
    EXPECT_GE(pip->mX, bar->mX);
    // The fifth pip starts 4 * 29 = 116 to the right of the first, so its right edge is the first
    // pip's x plus 116 plus its width.
    EXPECT_LE(pip->mX + 4 * 29 + pip->mWidth, bar->mX + bar->mWidth);

    gvtest::SetCrystals(mProfile, 60);
    ASSERT_EQ(UpgradeDialog::ShowFromMap(nullptr), BR_OK);
    Ticks(40);
    auto* shop = Find<UpgradeDialog>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->mSelected, kUpgradeLightning);
    Shot("shop_lightning.png");
    // The active icon stands in the middle of the strip.
    const UpgradeItem& lightning = *shop->mStrip->mItems[kUpgradeLightning];
    EXPECT_EQ(lightning.mActiveGroup->mPosition.x, 512.0f);
    EXPECT_TRUE(lightning.mActiveIcon.layer->mVisible);

    // Level 5 fills all five pips. With nothing left to buy, both the plus button and the price
    // are expected to be hidden.
    gvtest::RaiseUpgradeTo(mProfile, kUpgradeBomb, 5);
    // Kind i is in the middle when the strip rests at 512 - i * 256, where 512 is half the strip's
    // width and 256 a quarter of it. For the bomb, kind 3, that is -256. The ticks that follow let
    // the shop take up the new position before the selection is read.
    shop->mStrip->RestAt(512 - 3 * 256);
    Ticks(8);
    EXPECT_EQ(shop->mSelected, kUpgradeBomb);
    EXPECT_FALSE(shop->mPlusButton->GetControlLayer()->mVisible);
    EXPECT_FALSE(shop->mPriceIcon.layer->mVisible);
    for (const LayoutItem& pip : shop->mLevelPips) EXPECT_TRUE(pip.layer->mVisible);
    Shot("shop_complete.png");

    // Too few crystals: no plus button, the price in red says why.
    gvtest::SetCrystals(mProfile, 5);
    // Kind 4 rests at 512 - 1024 = -512. It was not raised above, so its price still shows, unlike
    // that of the full kind.
    shop->mStrip->RestAt(512 - 4 * 256);
    Ticks(8);
    EXPECT_EQ(shop->mSelected, 4);
    EXPECT_FALSE(shop->mPlusButton->GetControlLayer()->mVisible);
    EXPECT_TRUE(shop->mPriceIcon.layer->mVisible);
    Shot("shop_short.png");
}

}  // namespace
