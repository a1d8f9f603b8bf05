/*
 * Supplies the platform steps around the run loop. InitPlatform comes first and fills in the
 * folders; Execute then runs the start-up and the loop, in which Update dispatches window
 * messages. Failures leave their text in mFailureReason, which the process entry prints.
 */
#include "Core/App/Win32/ApplicationWin32.h"

#include "Core/App/Application.h"
#include "Core/Base/Log.h"
#include "Core/File/FilePath.h"
#include "Platform/Win32/Messages.h"
#include "Platform/Win32/Process.h"

namespace app {

ApplicationWin32::ApplicationWin32(bool autoFinish) : Thread(false, autoFinish, true, true) {}

BRResultEnum ApplicationWin32::Update(float) {
    // Quit messages get no special treatment.
    win32::MSG message;
    // One message per call, not a loop: a burst of messages is spread over several ticks instead
    // of holding up one frame.
    if (win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
        win32::TranslateMessage(&message);
        win32::DispatchMessageW(&message);
    }
    return BR_OK;
}

void ApplicationWin32::Execute() {
    Application& application = Application::Instance();
    const BRResultEnum result = application.Init();
    // Init is the task's Init as well; it has run, so the first tick must not run it again.
    mInitialised = true;
    // A failed start-up still enters Run, which ends once the stop flag is set and no children
    // remain. A reason that Init has already given is kept.
    if (result != BR_OK) {
        application.mExitCode = 1;
        if (mFailureReason.empty())
            mFailureReason = "start-up failed with result " + std::to_string(result) + " (see log.html)";
    }
    Run();
}

BRResultEnum ApplicationWin32::InitExecutableFolder() {
    // The path is not limited to MAX_PATH: a deep build folder is a normal place to run from.
    std::vector<wchar_t> buffer(win32::MAX_PATH);
    // Grows the buffer fourfold until the path fits. From a MAX_PATH of 260 the sizes are 1040,
    // 4160, 16640 and 66560; the last is past the limit of 65536, so a path too long for it fails.
    for (;;) {
        // A successful call need not reset the last error, so an old value would be read below as
        // a failure.
        win32::SetLastError(0);
        const win32::DWORD length = win32::GetModuleFileNameW(
            win32::GetModuleHandleW(nullptr), buffer.data(), static_cast<win32::DWORD>(buffer.size()));
        const win32::DWORD error = win32::GetLastError();
        if (error == win32::ERROR_INSUFFICIENT_BUFFER && buffer.size() < (1u << 16)) {
            buffer.assign(buffer.size() * 4, L'\0');
            continue;
        }
        if (error != 0 || length == 0) return BR_FAIL;
        const std::wstring path(buffer.data(), length);
        mExecutableFolder = file::GetFolder(path);
        mExecutableName = file::GetFileName(path);
        return BR_OK;
    }
}

BRResultEnum ApplicationWin32::InitPlatform() {
    // This is a module handle, not a thread. mOwnsThread stays false, so the destructor does not
    // close it.
    mHandle = win32::GetModuleHandleA(nullptr);
    if (InitExecutableFolder() != BR_OK) {
        mFailureReason = "cannot find the program's own path";
        return BR_FAIL;
    }
    base::MainLog::Instance().AddTextOutput(new base::LogDebugOutput);

    std::wstring folder;
    win32::SetLastError(0);
    win32::HRESULT result = win32::GetKnownFolderPath(win32::CSIDL_APPDATA, folder);
    // Only E_FAIL leads to the second folder; any other error goes straight to the failure below.
    if (result == win32::E_FAIL) result = win32::GetKnownFolderPath(win32::CSIDL_PERSONAL, folder);
    if (result != win32::S_OK) {
        mFailureReason = "cannot find or create the application-data folder (XDG_DATA_HOME or HOME)";
        return BR_FAIL;
    }
    mAppDataFolder = file::NormalizeFolderPath(folder);
    return BR_OK;
}

BRResultEnum ApplicationWin32::InitLogFile(const std::wstring& folder) {
    mLogFolder = folder;
    const std::wstring path = folder + L"log.html";
    BR_LOG(L"%s(0): Html log file\n") % path;
    base::MainLog::Instance().AddHtmlOutput(new base::LogUtf8File(path));
    return BR_OK;
}

}  // namespace app
