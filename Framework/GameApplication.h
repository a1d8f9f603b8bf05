#pragma once
// The engine's application base for a game: the start-up sequence, the services the game
// uses (screens, textures, fonts), one frame, the screen layout and mode switches, input
// forwarded to the frame manager in game units, and the teardown order.

#include "Core/App/Application.h"
#include "Core/Base/DeferredDelete.h"
#include "Core/Base/RefCountedPtr.h"
#include "Core/Input/CoordConverter.h"
#include "Core/Input/InputListener.h"
#include "Framework/FrameLimiter.h"
#include "Framework/ScreenLayout.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

namespace file {
class ImageContainer;
}

namespace input {
class InputWin32;
}

namespace render {
class Font;
class Graphics;
class Render;
class RenderTarget;
class TextureHandle;
}  // namespace render

namespace widget {
class BaseBoard;
class Frame;
class FrameManager;
}  // namespace widget

namespace framework {

class GameWindow;

class GameApplication : public app::Application,
                        public input::InputListener,
                        public input::CoordConverter,
                        public base::DeferredDeleteManager {
public:
    GameApplication();
    // Deferred deletions, off-screen target, input, frame manager, renderer, window task, the
    // game document and the monitors, in that order.
    ~GameApplication() override;

    // The platform's preparation, then the content folder a start without an option works in
    // (FindContentFolder; "--pack" keeps the program's own folder).
    BRResultEnum InitPlatform() override;
    // The start-up sequence; see the .cpp for its order.
    BRResultEnum Init() override;
    virtual BRResultEnum DrawLetterbox(render::Graphics& graphics);
    // One frame: device check, input, game update, frame manager, deferred deletions, music
    // step, drawing (directly or through the off-screen target), bars, present, replay.
    virtual BRResultEnum Frame(float dt);
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    // Windowed to desktop full screen on the window's monitor and back; one log line says
    // which mode came, or why windowed was refused (subscribers of SwitchScreenModeMessage hear
    // both). A switch that happens is the player's choice (mWindowed).
    virtual BRResultEnum SwitchScreenMode();
    // Whether a switch to windowed would give a window (false where SwitchScreenMode would
    // refuse it: no window fits the work area even at half size). True without a window or
    // renderer, when nothing is known yet.
    bool WindowFits();
    // The window-fit test again, once the window manager reports a frame around the shown
    // window other than the one its placement counted (after the start windowed and after every
    // switch to windowed): a window that does not fit the work area with it shrinks to the
    // largest one that does (full screen below half size, the choice kept), one that fits is
    // centred again with it. switched tells the turn that it drew no frame.
    BRResultEnum RefitShownWindow(float dt, bool& switched);
    // After a turn's frame (presentedBefore: the frame count before it): waits out the rest of
    // the display's refresh period; a minimised window waits for a message instead.
    void PaceFrame(std::uint64_t presentedBefore);
    // The game's hooks: initialisation (shows the first screen), per-frame update, and the
    // pre-initialisation (mounts, language, caption, window mode). The per-frame hook has its
    // own name: Update is the application task's message step.
    virtual BRResultEnum InitGame() = 0;
    virtual BRResultEnum UpdateGame(float dt) = 0;
    virtual BRResultEnum PreInit() { return BR_OK; }

    // Hides the current screen (deleted, deferred), then initialises and shows this one.
    BRResultEnum ShowScreen(widget::BaseBoard* screen);
    // A new texture handle the caller owns, or null when the image is missing.
    render::TextureHandle* GetTexture(const std::wstring& name, file::ImageContainer* container);
    // The bitmap font of that name on this renderer, loaded, with its first-line offset.
    BRResultEnum LoadFont(const std::wstring& name, float verticalOffset, RefCountedPtr<render::Font>& out);
    void ShowSystemCursor(bool show);

    BRResultEnum ComputeScreenLayout(bool windowed, ScreenLayout& out);
    BRResultEnum CreateOffscreenTarget(const ScreenLayout& layout);
    // The displays, their work areas and the primary flag; false when the system cannot list them.
    static bool EnumerateMonitors(MonitorList& list);

    // Input, in game units, to the frame manager.
    BRResultEnum OnMouseDown(const math::Vector2& position, int button) override;
    BRResultEnum OnMouseUp(const math::Vector2& position, int button) override;
    BRResultEnum OnMouseDoubleClick(const math::Vector2& position, int button) override;
    BRResultEnum OnMouseMove(const math::Vector2& position) override;
    BRResultEnum OnMouseDrag(const math::Vector2& position) override;
    BRResultEnum OnMouseWheel(const math::Vector2& position, int delta) override;
    BRResultEnum OnMouseLeave(const math::Vector2& position) override;
    BRResultEnum OnKeyDown(int keyCode) override;
    BRResultEnum OnKeyUp(int keyCode) override;
    BRResultEnum OnChar(char16_t character) override;
    BRResultEnum OnTouchBegin(const input::TouchList& touches, std::uint32_t count) override;
    BRResultEnum OnTouchMove(const input::TouchList& touches, std::uint32_t count) override;
    BRResultEnum OnTouchEnd(const input::TouchList& touches, std::uint32_t count) override;
    BRResultEnum OnTouchCancel(const input::TouchList& touches, std::uint32_t count) override;
    // Window pixels to game units with the layout's mouse mapping.
    math::Vector2& ConvertPoint(math::Vector2& result, const math::Vector2& point) override;
    math::Vector2& ConvertOrientedPoint(math::Vector2& result, const math::Vector2& point, std::int32_t mode) override;

    GameWindow* mWindow = nullptr;
    render::Render* mRender = nullptr;
    widget::FrameManager* mFrameManager = nullptr;
    input::InputWin32* mInput = nullptr;
    std::wstring mMakerFolderName = L"Pellwick Games";
    std::wstring mProductFolderName = L"Gleamvale";
    std::wstring mCaption;
    std::uint32_t mGameWidth = 1024;
    std::uint32_t mGameHeight = 768;
    std::uint32_t mWideWidth = 1366;
    // The mode the player chose (read at start, changed by every switch that happens); the
    // window may be full screen instead where no window fits.
    bool mWindowed = true;
    MonitorList mMonitors;
    // Mouse mapping, view rectangle, letterbox bars, off-screen draw scale and centre.
    ViewLayout mView;
    // "data/game.xml", loaded for the application's lifetime (the game reads it later).
    std::unique_ptr<tinyxml2::XMLDocument> mGameDocument;
    render::RenderTarget* mOffscreenTarget = nullptr;
    // The rectangle every screen gets: the wide width centred on the design area.
    float mScreenRect[4] = {0, 0, 0, 0};
    widget::Frame* mCurrentScreen = nullptr;
    // Frames presented so far.
    std::uint64_t mFramesPresented = 0;
    FrameLimiter mFrameLimiter;
    // Seconds the refit still waits for the window manager's frame; 0 once it is done. Armed
    // again by every switch to windowed.
    static constexpr float kRefitWait = 2.0f;
    float mRefitWaitLeft = 0.0f;

protected:
    // The renderer Init starts on the window (tests count its device calls).
    virtual render::Render* CreateRenderer();
    // The "DialogEffects" element of "data/game.xml", into the dialog-effects manager.
    virtual BRResultEnum LoadDialogEffects(const tinyxml2::XMLElement& element);
    // The "--pack" tool's screen for that folder.
    virtual BRResultEnum ShowPackScreen(const std::wstring& folder);

private:
    BRResultEnum DrawFrames(render::Graphics& graphics);
    // The window and the renderer to the layout's mode, size and place, the off-screen target
    // made anew; one log line.
    BRResultEnum ApplyScreenLayout(const ScreenLayout& layout);
    // The monitor record the window is on (null before the window exists or when none matches).
    const MonitorInfo* WindowMonitor() const;
    // The windowed client's outer size with the frame as known now.
    math::Point FramedWindowSize() const;
    // Which folder the start works in and why, to the log (once it is open).
    void LogWorkingFolder() const;
    // The work area's width and height on the window's monitor (0 x 0 when none matches).
    math::Point WorkAreaSize() const;
    // The frame count and the time since the first frame, to the log (at exit).
    void LogFramesPresented(const wchar_t* when);
    std::chrono::steady_clock::time_point mFirstFrameTime;
    bool mPacedMinimised = false;
    std::chrono::steady_clock::time_point mStartTime;
    // The folders InitPlatform looked at for the content, for the log once it is open; empty
    // after an option.
    std::vector<std::wstring> mContentFoldersTried;
    bool mContentFound = false;
};

// The application object, set by the constructor.
extern GameApplication* gGameApplication;

// Starts the music list of the context from the application's "data/game.xml".
void PlayContextMusic(GameApplication& application, const std::string& context);

}  // namespace framework
