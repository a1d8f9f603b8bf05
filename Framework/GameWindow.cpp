#include "Framework/GameWindow.h"

#include "Framework/GameApplication.h"

namespace framework {

GameWindow::GameWindow(input::InputWin32* input) : app::Window(input, false, false, true) {}

BRResultEnum GameWindow::Update(float dt) {
    if (const BRResultEnum result = app::WindowWin32::Update(dt); result != BR_OK) return result;
    // Once the window is gone there is nothing to draw on: the device would present into a
    // window that no longer exists.
    if (mDestroyed || !mCreated) return BR_OK;
    if (mSwitchScreenModeRequested) {
        mSwitchScreenModeRequested = false;
        return gGameApplication->SwitchScreenMode();
    }
    bool switched = false;
    if (const BRResultEnum result = gGameApplication->RefitShownWindow(dt, switched); result != BR_OK) return result;
    if (switched) return BR_OK;
    const std::uint64_t presented = gGameApplication->mFramesPresented;
    const BRResultEnum result = gGameApplication->Frame(dt);
    gGameApplication->PaceFrame(presented);
    return result;
}

void GameWindow::OnActivate() { gGameApplication->OnActivate(); }

void GameWindow::OnDeactivate() { gGameApplication->OnDeactivate(); }

}  // namespace framework
