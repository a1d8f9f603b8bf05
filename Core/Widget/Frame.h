#pragma once
// A top-level widget (a screen, a dialog, a veil) whose owned root layer is a rectangle layer:
// the frame's area. A frame is shown while the frame manager holds it; it tracks whether it is
// active (receives keys) and which of its widgets the pointer is over.

#include "Core/Base/Vector.h"
#include "Core/Widget/Widget.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"

#include <cstdint>
#include <string>

namespace layer {
class RectHitLayer;
}

namespace widget {

class FrameManager;

class Frame : public Widget {
public:
    Frame();
    ~Frame() override;

    const WidgetClassId& GetClassId() const override;
    static WidgetClassId& StaticClassId();
    virtual BRResultEnum OnActivate();
    virtual BRResultEnum OnDeactivate();

    // x, y, width, height of the rectangle layer; the hit area follows at the next hit test.
    math::Vector4 GetRect() const;
    void SetRect(const math::Vector4& rect);
    // Calls OnActivate or OnDeactivate when the value changes.
    BRResultEnum SetActive(bool active);
    bool IsActive() const { return mActive; }
    // Moves hover to another widget of this frame: the old one and its own ancestors lose it,
    // then the new one and its own ancestors gain it; shared ancestors hear nothing.
    BRResultEnum SetMouseOverWidget(Widget* widget);
    Widget* GetMouseOverWidget() const { return mHoveredWidget; }
    // Forgets the hovered widget without telling anybody (it is going away).
    void ForgetMouseOverWidget() { mHoveredWidget = nullptr; }

    // To the key target's listener.
    BRResultEnum OnKeyDown(int keyCode);
    BRResultEnum OnKeyUp(int keyCode);
    BRResultEnum OnChar(char16_t character);

    BRResultEnum Draw(render::Graphics* graphics);
    // Hit-test the frame's layer tree at (x, y, 0).
    BRResultEnum HitTestMouseDown(const math::Vector2& position, std::uint32_t button, bool& handled);
    BRResultEnum HitTestMouseUp(const math::Vector2& position, std::uint32_t button, bool& handled);
    BRResultEnum HitTestMouseMove(const math::Vector2& position, bool& handled);
    BRResultEnum HitTestMouseDrag(const math::Vector2& position, bool& handled);
    BRResultEnum HitTestMouseWheel(const math::Vector2& position, std::int16_t delta, bool& handled);

    FrameManager* GetFrameManager() const { return mFrameManager; }
    void SetFrameManager(FrameManager* manager) { mFrameManager = manager; }
    layer::RectHitLayer* GetRectLayer() const { return mRectLayer; }

    // Whose listener receives key and character events; the frame itself at first.
    Widget* mKeyTarget = nullptr;
    // False for a frame that never takes keys (a veil such as the dimming): even made active by
    // a click, it passes them on as if no frame were active.
    bool mTakesKeys = true;

private:
    FrameManager* mFrameManager = nullptr;
    layer::RectHitLayer* mRectLayer = nullptr;
    bool mActive = false;
    Widget* mHoveredWidget = nullptr;
};

// A frame that is its own widget listener and the hit-test listener of its root layer; screens
// build themselves in Init.
class BaseBoard : public Frame, public WidgetListener, public WidgetHitTestListener {
public:
    BaseBoard();
    ~BaseBoard() override;

    virtual BRResultEnum Init();
    // The screen's name; empty here.
    virtual void GetName(std::wstring& name) const;

    // The key handlers of the listener part (the frame's own ones route to the key target).
    using WidgetListener::OnChar;
    using WidgetListener::OnKeyDown;
    using WidgetListener::OnKeyUp;
};

}  // namespace widget
