/*
 * Builds the play screen of one level and passes frames and the Escape key on to the level
 * controller. Open creates the screen and hands it to the game's showScreen callback, while Init
 * opens the layouts, adds the background and starts the controller, stopping at the first step
 * that fails. Until the controller exists, updates and keys do nothing and answer BR_OK.
 */
#include "Play/GameScreen.h"

#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Input/InputListener.h"
#include "Kit/EffectHolders.h"
#include "Kit/GameButtons.h"
#include "Kit/Progression.h"
#include "Play/GameField.h"
#include "Play/PlayScreens.h"

namespace {

file::ImageContainer* OpenLayout(const wchar_t* name) {
    file::ImageContainer* layout = file::FileManager::Instance().OpenImageContainer(name);
    if (layout == nullptr) BR_LOG_ERROR(L"the play screen's layout %s does not open\n") % name;
    return layout;
}

}  // namespace

GameScreen::GameScreen(std::int32_t level) : mLevel(level) {}

// The background is a child of this screen through a raw pointer, so it leaves the child list
// before it is deleted. The controller goes next, ahead of the layouts its level was built from.
GameScreen::~GameScreen() {
    if (mMovie != nullptr) {
        RemoveChild(mMovie.get());
        mMovie.reset();
    }
    mController.reset();
    mInterfaceLayout.reset();
    mQuestIconLayout.reset();
}

BRResultEnum GameScreen::Init() {
    if (const BRResultEnum result = widget::BaseBoard::Init(); result != BR_OK) return result;
    mInterfaceLayout.reset(OpenLayout(L"data/gui/interface"));
    if (mInterfaceLayout == nullptr) return BR_FAIL;
    mQuestIconLayout.reset(OpenLayout(L"data/gui/quest_icons"));
    if (mQuestIconLayout == nullptr) return BR_FAIL;
    mMovie = std::make_unique<GameMovie>(this);
    // Integer division turns the 0-based level into a 0-based chapter, so the levels of one
    // chapter share a background; the log adds 1 to count chapters from 1.
    if (const BRResultEnum result = mMovie->Init(mLevel / kLevelsPerChapter); result != BR_OK) {
        BR_LOG_ERROR(L"the background of chapter %d does not open\n") % (mLevel / kLevelsPerChapter + 1);
        return result;
    }
    if (const BRResultEnum result = AddChild(mMovie.get(), nullptr); result != BR_OK) return result;
    mController = std::make_unique<GameField>();
    if (const BRResultEnum result = mController->Init(this); result != BR_OK) return result;
    return mController->StartLevel(mLevel);
}

void GameScreen::GetName(std::wstring& name) const { name = L"Game"; }

BRResultEnum GameScreen::OnKeyDown(int keyCode) {
    if (keyCode != input::kKeyEscape || mController == nullptr) return BR_OK;
    return mController->PressMenuButton();
}

BRResultEnum GameScreen::OnUpdate(float seconds) {
    return mController != nullptr ? mController->Update(seconds) : BR_OK;
}

BRResultEnum GameScreen::Open(std::int32_t level) {
    const PlayScreens& screens = GetPlayScreens();
    if (!screens.showScreen) {
        BR_LOG_ERROR(L"the play screen of level %d needs the game\n") % (level + 1);
        return BR_FAIL;
    }
    if (screens.showScreen(new GameScreen(level)) == BR_OK) return BR_OK;
    BR_LOG_ERROR(L"the play screen of level %d cannot be built: back to the main menu\n") % (level + 1);
    return ShowMainMenuScreen();
}
