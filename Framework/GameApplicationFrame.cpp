// One frame, the screen layout, the off-screen target and the screen-mode switch.
#include "Core/Base/Log.h"
#include "Core/Input/Win32/InputWin32.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Render.h"
#include "Core/Render/RenderTarget.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameApplication.h"
#include "Framework/GameWindow.h"
#include "Framework/SwitchScreenModeMessage.h"
#include "Platform/Win32/Monitor.h"

#include <algorithm>
#include <optional>

namespace framework {

namespace {

constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// The most one turn counts towards the refit's wait.
constexpr float kRefitLongestTurn = 0.1f;

win32::BOOL AddMonitor(win32::HMONITOR monitor, win32::HDC, win32::RECT*, win32::LPARAM data) {
    auto& state = *reinterpret_cast<std::pair<MonitorList*, bool>*>(data);
    win32::MONITORINFO info;
    info.cbSize = 40;
    if (!win32::GetMonitorInfoA(monitor, &info)) {
        state.second = false;
        return win32::FALSE;
    }
    MonitorInfo record;
    record.mX = info.rcMonitor.left;
    record.mY = info.rcMonitor.top;
    record.mWidth = info.rcMonitor.right - info.rcMonitor.left;
    record.mHeight = info.rcMonitor.bottom - info.rcMonitor.top;
    record.mWorkX = info.rcWork.left;
    record.mWorkY = info.rcWork.top;
    record.mWorkWidth = info.rcWork.right - info.rcWork.left;
    record.mWorkHeight = info.rcWork.bottom - info.rcWork.top;
    record.mPrimary = info.dwFlags == win32::MONITORINFOF_PRIMARY ? 1 : 0;
    state.first->Add(record);
    return win32::TRUE;
}

// Ends a begun scene on every way out of the frame; a frame that failed drops its recording
// instead of presenting and replaying it.
class SceneScope {
public:
    explicit SceneScope(render::Render& render) : mRender(render) {}
    ~SceneScope() {
        if (!mOpen) return;
        mRender.EndScene();
        mRender.DiscardCommands();
    }
    SceneScope(const SceneScope&) = delete;
    SceneScope& operator=(const SceneScope&) = delete;
    void Opened() { mOpen = true; }
    BRResultEnum End() {
        mOpen = false;
        return mRender.EndScene();
    }

private:
    render::Render& mRender;
    bool mOpen = false;
};

}  // namespace

bool GameApplication::EnumerateMonitors(MonitorList& list) {
    list.Clear();
    std::pair<MonitorList*, bool> state(&list, true);
    const bool listed = win32::EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<win32::LPARAM>(&state));
    return listed && state.second;
}

const MonitorInfo* GameApplication::WindowMonitor() const {
    if (mWindow != nullptr && mWindow->GetHandle() != nullptr) {
        const win32::HMONITOR own = win32::MonitorFromWindow(mWindow->GetHandle(), win32::MONITOR_DEFAULTTOPRIMARY);
        win32::MONITORINFO info;
        if (own != nullptr && win32::GetMonitorInfoA(own, &info)) {
            for (std::size_t i = 0; i < mMonitors.Count(); ++i) {
                const MonitorInfo* monitor = mMonitors.Get(i);
                if (monitor->mX == info.rcMonitor.left && monitor->mY == info.rcMonitor.top) return monitor;
            }
        }
    }
    return nullptr;
}

math::Point GameApplication::FramedWindowSize() const {
    return app::WindowWin32::GetWindowSizeForClient(
        math::Point(static_cast<int>(mWideWidth), static_cast<int>(mGameHeight)));
}

math::Point GameApplication::WorkAreaSize() const {
    const MonitorInfo* monitor = WindowMonitor();
    return monitor != nullptr ? math::Point(monitor->mWorkWidth, monitor->mWorkHeight) : math::Point(0, 0);
}

BRResultEnum GameApplication::ComputeScreenLayout(bool windowed, ScreenLayout& out) {
    const DesignSizes sizes{mGameWidth, mGameHeight, mWideWidth};
    // Once the window exists, its own monitor; before, the primary one.
    MonitorList chosen;
    const MonitorList* monitors = &mMonitors;
    if (const MonitorInfo* own = WindowMonitor(); own != nullptr) {
        chosen.Add(*own);
        monitors = &chosen;
    }
    return LayoutScreen(sizes, *monitors, windowed, &app::WindowWin32::GetWindowSizeForClient, mRender, out, mView);
}

BRResultEnum GameApplication::CreateOffscreenTarget(const ScreenLayout& layout) {
    if (!layout.mOffscreen) return BR_OK;
    if (const BRResultEnum result =
            mRender->CreateRenderTarget(static_cast<std::int32_t>(layout.mTargetWidth),
                                        static_cast<std::int32_t>(layout.mTargetHeight), mOffscreenTarget, false);
        result != BR_OK) {
        BR_LOG_ERROR(L"cannot create the %ux%u off-screen target\n") % layout.mTargetWidth % layout.mTargetHeight;
        return result;
    }
    mOffscreenTarget->mProjection = layout.mTargetTransform;
    mOffscreenTarget->mScale = math::Vector2(layout.mTargetScaleX, layout.mTargetScaleY);
    mOffscreenTarget->mOffset = math::Vector2(layout.mTargetOffsetX, layout.mTargetOffsetY);
    return BR_OK;
}

BRResultEnum GameApplication::DrawLetterbox(render::Graphics& graphics) {
    graphics.SetColor(kBlack);
    if (const BRResultEnum result = graphics.DrawRect(mView.mBar1).Draw(); result != BR_OK) return result;
    return graphics.DrawRect(mView.mBar2).Draw();
}

BRResultEnum GameApplication::DrawFrames(render::Graphics& graphics) {
    if (mOffscreenTarget == nullptr) return mFrameManager->Draw(&graphics);
    {
        render::Graphics target(mOffscreenTarget);
        if (const BRResultEnum result = target.Clear(1, kBlack, 1.0f, 0); result != BR_OK) return result;
        if (const BRResultEnum result = mFrameManager->Draw(&target); result != BR_OK) return result;
    }
    auto image = graphics.DrawImage(mOffscreenTarget);
    image->SetAlignment(2, 2);
    auto scaled = image.Scale(mView.mOffscreenScaleX, mView.mOffscreenScaleY);
    scaled.GetTransform().Translate(mView.mOffscreenCentreX, mView.mOffscreenCentreY);
    return scaled.Draw();
}

BRResultEnum GameApplication::Frame(float dt) {
    if (mRender == nullptr || mFrameManager == nullptr) return BR_OK;
    // The device check rewinds the recording itself when the device cannot draw.
    if (!mRender->BeginFrame()) return BR_OK;
    if (const BRResultEnum result = mInput->Update(); result != BR_OK) return result;
    if (const BRResultEnum result = UpdateGame(dt); result != BR_OK) return result;
    if (const BRResultEnum result = mFrameManager->Tick(dt); result != BR_OK) return result;
    base::DeleteAll(*this);
    // The music's next-track step, once a frame.
    if (SoundSystem* sound = SoundSystem::Peek(); sound != nullptr) sound->Update();

    SceneScope scene(*mRender);
    if (const BRResultEnum result = mRender->BeginScene(); result != BR_OK) return result;
    scene.Opened();
    {
        render::Graphics graphics(mRender);
        if (const BRResultEnum result = graphics.Clear(1, kBlack, 1.0f, 0); result != BR_OK) return result;
        if (const BRResultEnum result = DrawFrames(graphics); result != BR_OK) return result;
        if (mView.mLetterboxed) {
            if (const BRResultEnum result = DrawLetterbox(graphics); result != BR_OK) return result;
        }
    }
    if (const BRResultEnum result = scene.End(); result != BR_OK) {
        mRender->DiscardCommands();
        return result;
    }
    if (const BRResultEnum result = mRender->Present(); result != BR_OK) {
        mRender->DiscardCommands();
        return result;
    }
    // A frame that draws what the screen shows already is neither replayed nor presented.
    bool repeated = false;
    const BRResultEnum result = mRender->ExecuteFrame(repeated);
    if (result == BR_OK && !repeated && mFramesPresented++ == 0) {
        const auto elapsed = std::chrono::steady_clock::now() - mStartTime;
        BR_LOG(L"first frame presented %u ms after start\n") %
            static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }
    return result;
}

BRResultEnum GameApplication::RefitShownWindow(float dt, bool& switched) {
    switched = false;
    if (mRefitWaitLeft <= 0.0f) return BR_OK;
    if (mWindow == nullptr || !mWindow->mWindowed) {
        mRefitWaitLeft = 0.0f;
        return BR_OK;
    }
    // The layout for the current mode writes the view the frames draw with; keep the one in use
    // unless the window changes.
    const ViewLayout view = mView;
    ScreenLayout layout;
    const BRResultEnum computed = ComputeScreenLayout(true, layout);
    const math::Point outer(layout.mOuterWidth, layout.mOuterHeight);
    if (computed != BR_OK || (!layout.mForcedFullScreen && outer == mWindow->mSize)) {
        mView = view;
        if (computed != BR_OK) mRefitWaitLeft = 0.0f;
        // The frame the placement counted: none known yet (or a window manager that draws none),
        // or the one remembered from before. A long first turn (the loading) counts as a short
        // one, so the wait lasts some turns whatever the clock says.
        else mRefitWaitLeft = std::max(0.0f, mRefitWaitLeft - std::min(dt, kRefitLongestTurn));
        return BR_OK;
    }
    mRefitWaitLeft = 0.0f;
    const math::Point framed = FramedWindowSize();
    const math::Point work = WorkAreaSize();
    if (layout.mForcedFullScreen) {
        mView = view;
        BR_LOG(L"the %dx%d window with its frame does not fit the %dx%d work area even at half size: full screen\n") %
            framed.x % framed.y % work.x % work.y;
        switched = true;
        // The player's choice stays windowed: a larger screen opens the window again.
        const bool chosen = mWindowed;
        const BRResultEnum result = SwitchScreenMode();
        mWindowed = chosen;
        return result;
    }
    if (static_cast<int>(layout.mParams.mWidth) != mWindow->GetClientWidth() ||
        static_cast<int>(layout.mParams.mHeight) != mWindow->GetClientHeight()) {
        BR_LOG(L"the %dx%d window with its frame does not fit the %dx%d work area: it shrinks to fit\n") % framed.x %
            framed.y % work.x % work.y;
        switched = true;
        return ApplyScreenLayout(layout);
    }
    // The placement counted another frame: centred again with this one, the client unchanged.
    mView = view;
    BR_LOG(L"the %dx%d window with its frame is centred again at %d, %d\n") % outer.x % outer.y % layout.mWindowX %
        layout.mWindowY;
    mWindow->mPosition = math::Point(layout.mWindowX, layout.mWindowY);
    return mWindow->SetWindowedSize(outer);
}

BRResultEnum GameApplication::ApplyScreenLayout(const ScreenLayout& layout) {
    // A new mode or size: the next frame is drawn and presented whatever it draws.
    mRender->ForgetPresentedFrame();
    delete mOffscreenTarget;
    mOffscreenTarget = nullptr;
    const math::Point outer(layout.mOuterWidth, layout.mOuterHeight);
    if (const BRResultEnum result = mRender->PrepareSwitchScreenMode(); result != BR_OK) return result;
    if (layout.mParams.mWindowed != 0) {
        // Centred on the work area of the window's monitor, whatever place it had before.
        mWindow->mPosition = math::Point(layout.mWindowX, layout.mWindowY);
        mWindow->SetWindowedSize(outer);
        if (const BRResultEnum result = mRender->SwitchScreenMode(layout.mParams); result != BR_OK) return result;
        // Nothing to do for a window that only changes its size.
        mWindow->SwitchWindowMode(outer, true);
        BR_LOG(L"windowed: a %ux%u picture in a %dx%d window at %d, %d\n") % layout.mParams.mWidth %
            layout.mParams.mHeight % outer.x % outer.y % layout.mWindowX % layout.mWindowY;
        // The frame the placement counted may not be the one the window manager puts around it
        // (also after a resize made before the frame was known).
        mRefitWaitLeft = kRefitWait;
    } else {
        if (const BRResultEnum result = mWindow->SwitchWindowMode(outer, false); result != BR_OK) return result;
        if (const BRResultEnum result = mRender->SwitchScreenMode(layout.mParams); result != BR_OK) return result;
        BR_LOG(L"full screen: %ux%u\n") % layout.mParams.mWidth % layout.mParams.mHeight;
    }
    return CreateOffscreenTarget(layout);
}

bool GameApplication::WindowFits() {
    if (mWindow == nullptr || mRender == nullptr) return true;
    // The layout writes the view as it goes: the one in use is kept.
    const ViewLayout view = mView;
    ScreenLayout layout;
    const bool fits = ComputeScreenLayout(true, layout) != BR_OK || !layout.mForcedFullScreen;
    mView = view;
    return fits;
}

BRResultEnum GameApplication::SwitchScreenMode() {
    if (mWindow == nullptr || mRender == nullptr) {
        BR_LOG_ERROR(L"the screen mode cannot switch: there is no window yet\n");
        return BR_FAIL;
    }
    const bool wasWindowed = mWindow->mWindowed;
    ScreenLayout layout;
    if (const BRResultEnum result = ComputeScreenLayout(!wasWindowed, layout); result != BR_OK) return result;
    if (layout.mForcedFullScreen) {
        // A window that would not fit the work area even at half size: the switch is refused,
        // and the subscribers hear why.
        const math::Point outer = FramedWindowSize();
        const math::Point work = WorkAreaSize();
        BR_LOG(L"windowed mode refused: the %dx%d window with its frame does not fit the %dx%d work area even at half "
               L"size\n") %
            outer.x % outer.y % work.x % work.y;
        SwitchScreenModeMessage message;
        message.mWindowed = false;
        message.mRefused = true;
        message.mWorkWidth = work.x;
        message.mWorkHeight = work.y;
        SwitchScreenModeMessage::Broadcast(message);
        return BR_OK;
    }
    if (const BRResultEnum result = ApplyScreenLayout(layout); result != BR_OK) return result;
    if (mWindow->mWindowed != wasWindowed) {
        // The player's choice, which the profile keeps.
        mWindowed = mWindow->mWindowed;
        SwitchScreenModeMessage message;
        message.mWindowed = mWindow->mWindowed;
        SwitchScreenModeMessage::Broadcast(message);
    }
    return BR_OK;
}

}  // namespace framework
