#pragma once
// A hidden test window whose procedure records every message, and helpers that feed SDL
// events and take the resulting messages.

#include "Platform/Win32/Keyboard.h"
#include "Platform/Win32/Messages.h"
#include "Platform/Win32/Window.h"
#include "Platform/Win32/WindowObject.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gvtest {

struct Received {
    win32::HWND window;
    win32::UINT message;
    win32::WPARAM wParam;
    win32::LPARAM lParam;
    // The window's user data when the message arrived.
    win32::LONG_PTR userData;
};

class WindowFixture : public ::testing::Test {
public:
    // Every message the test windows' procedure received.
    static std::vector<Received> sReceived;

protected:
    static constexpr const wchar_t* kClassName = L"GleamvaleTestWindow";

    void SetUp() override;
    void TearDown() override;

    win32::HWND MakeWindow(const std::wstring& title, win32::DWORD style = 0x82CA0000u, int x = 100, int y = 50,
                           int width = 320, int height = 200);
    // Takes every waiting message (filter: only those in [first, last]); the rest are dropped.
    std::vector<win32::MSG> Take(win32::UINT first = 0, win32::UINT last = 0);
    void Push(SDL_Event event);
    void PushKey(bool down, SDL_Scancode code, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false);
    void PushText(const char* text);
    void PushMotion(int x, int y);
    void PushButton(bool down, Uint8 button, int x, int y, Uint8 clicks = 1);

    win32::HWND mWindow = nullptr;
    std::uint32_t mWindowId = 0;
};

}  // namespace gvtest
