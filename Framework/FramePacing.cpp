// The pace of the window's turns: one frame per refresh period of the window's monitor, none
// while the window is minimised, and the frame count in the log.
#include "Core/Base/Log.h"
#include "Core/Render/Render.h"
#include "Framework/GameApplication.h"
#include "Framework/GameWindow.h"

namespace framework {

void GameApplication::PaceFrame(std::uint64_t presentedBefore) {
    if (presentedBefore == 0 && mFramesPresented != 0) mFirstFrameTime = std::chrono::steady_clock::now();
    // A minimised window draws nothing; without a wait its turns would spin.
    const bool minimised = mWindow != nullptr && mWindow->mWindowed && mWindow->mMinimised;
    if (minimised != mPacedMinimised) {
        mPacedMinimised = minimised;
        LogFramesPresented(minimised ? L"window minimised" : L"window restored");
    }
    if (minimised) {
        mFrameLimiter.WaitForMessage();
        return;
    }
    // The monitor the window is on now: after a move or a mode switch too.
    if (mRender != nullptr) mFrameLimiter.SetRefreshRate(mRender->GetRefreshRate());
    mFrameLimiter.EndFrame();
}

void GameApplication::LogFramesPresented(const wchar_t* when) {
    const auto now = std::chrono::steady_clock::now();
    const auto sinceStart = std::chrono::duration_cast<std::chrono::milliseconds>(now - mStartTime).count();
    const auto sinceFirst = mFramesPresented == 0
                                ? 0
                                : std::chrono::duration_cast<std::chrono::milliseconds>(now - mFirstFrameTime).count();
    // Frames that drew what the screen showed already were not presented again.
    const std::uint64_t repeated = mRender != nullptr ? mRender->GetFrameCounts().mRepeated : 0;
    BR_LOG(L"%s: %u frames presented, %u ms after start, %u ms after the first frame, paced at %u Hz, %u frames "
           L"unchanged and not presented again\n") %
        when % static_cast<unsigned>(mFramesPresented) % static_cast<unsigned>(sinceStart) %
        static_cast<unsigned>(sinceFirst) % mFrameLimiter.Rate() % static_cast<unsigned>(repeated);
}

}  // namespace framework
