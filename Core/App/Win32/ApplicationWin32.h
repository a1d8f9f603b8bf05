#pragma once

#include "Core/App/Win32/ThreadWin32.h"

#include <string>
#include <vector>

namespace app {

// The Win32 half of the application: folders, arguments, the message step, the log outputs.
class ApplicationWin32 : public Thread {
public:
    explicit ApplicationWin32(bool autoFinish);

    // Takes at most one message for any window of the thread.
    BRResultEnum Update(float dt) override;
    // Runs the start-up (its result only decides the exit code), then the run loop.
    virtual void Execute();
    // Module handle, executable folder, debugger output, application-data folder.
    virtual BRResultEnum InitPlatform();
    virtual BRResultEnum InitApplication() { return BR_OK; }
    // Opens "<folder>log.html" as the log's HTML output. Always 0.
    BRResultEnum InitLogFile(const std::wstring& folder);

    // "/" separators, one trailing "/".
    std::wstring mAppDataFolder;
    // Up to and including the last separator of the executable's path: the folder a start
    // without "--data_path" works in. The game application moves it to where the installed
    // content lies when the program's own folder holds none (framework::FindContentFolder).
    std::wstring mExecutableFolder;
    // The executable's file name.
    std::wstring mExecutableName;
    std::wstring mLogFolder;
    // The command-line arguments without the program's own path.
    std::vector<std::wstring> mArguments;
    // Why platform preparation or start-up failed, for the one line on standard error.
    std::string mFailureReason;

protected:
    BRResultEnum InitExecutableFolder();
};

}  // namespace app
