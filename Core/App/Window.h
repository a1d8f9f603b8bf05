#pragma once

#include "Core/App/Win32/WindowWin32.h"

namespace app {

class Window : public WindowWin32 {
public:
    using WindowWin32::WindowWin32;

    // The outer window size.
    virtual int GetWidth() const { return mSize.x; }
    virtual int GetHeight() const { return mSize.y; }
};

}  // namespace app
