/*
 * Gives the main window its turn: the base update runs first, then a mode switch, a refit of the
 * shown window or one paced frame, all carried out by the global application object. Update uses
 * that pointer unchecked, so it must be set before the first turn, while WindowProc tests both it
 * and the renderer.
 */
#include "Framework/GameWindow.h"

#include "Core/Render/Render.h"
#include "Framework/GameApplication.h"
#include "Platform/Win32/Messages.h"

namespace framework {

GameWindow::GameWindow(input::InputWin32* input) : app::Window(input, false, false, true) {}

BRResultEnum GameWindow::Update(float dt) {
    if (const BRResultEnum result = app::WindowWin32::Update(dt); result != BR_OK) return result;
    // Once the window is gone there is nothing to draw on: the device would present into a
    // window that no longer exists.
    if (mDestroyed || !mCreated) return BR_OK;
    if (mSwitchScreenModeRequested) {
        // Cleared before the call, so a request raised during the switch is kept for the next
        // turn.
        mSwitchScreenModeRequested = false;
        return gGameApplication->SwitchScreenMode();
    }
    bool switched = false;
    if (const BRResultEnum result = gGameApplication->RefitShownWindow(dt, switched); result != BR_OK) return result;
    if (switched) return BR_OK;
    // Read before Frame, which may advance it; PaceFrame gets the old count and runs even when
    // Frame fails.
    const std::uint64_t presented = gGameApplication->mFramesPresented;
    const BRResultEnum result = gGameApplication->Frame(dt);
    gGameApplication->PaceFrame(presented);
    return result;
}

win32::LRESULT GameWindow::WindowProc(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                                      win32::LPARAM lParam) {
    if ((message == win32::WM_PAINT || message == win32::WM_SIZE) && window == mHandle &&
        gGameApplication != nullptr && gGameApplication->mRender != nullptr)
        gGameApplication->mRender->ForgetPresentedFrame();
    return app::Window::WindowProc(window, message, wParam, lParam);
}

void GameWindow::OnActivate() { gGameApplication->OnActivate(); }

void GameWindow::OnDeactivate() { gGameApplication->OnDeactivate(); }

}  // namespace framework
