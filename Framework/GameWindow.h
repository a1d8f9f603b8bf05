#pragma once
// The game's main window as a task of the application: each turn takes one message and then
// draws one frame, paced to the display's refresh period, or switches the screen mode when
// Alt+Enter was pressed.

#include "Core/App/Window.h"

namespace framework {

class GameWindow : public app::Window {
public:
    // Not deleted when finished, not finishing by itself, keeping its parent alive.
    explicit GameWindow(input::InputWin32* input);

    BRResultEnum Update(float dt) override;
    // An expose or a size change: the picture on the window is gone, so the next frame is
    // presented even when it draws what the last one did.
    win32::LRESULT WindowProc(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                              win32::LPARAM lParam) override;
    void OnActivate() override;
    void OnDeactivate() override;
    int GetClientWidth() const { return mClientSize.x; }
    int GetClientHeight() const { return mClientSize.y; }
};

}  // namespace framework
