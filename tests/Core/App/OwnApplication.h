#pragma once

#include "Core/App/Application.h"
#include "Core/Base/Log.h"

#include <cstddef>
#include <vector>

namespace apptest {

// A case that starts an application gets one of its own, made on its first Instance(), and
// leaves none behind: a case after it would otherwise find that one already started. The log
// outputs that application added to the process's log (its debugger output, its log file) go
// with it, or a later case would find them still writing (a log file of a case now gone).
class OwnApplication {
public:
    OwnApplication()
        : mHtml(base::MainLog::Instance().mHtmlOutputs.size()), mText(base::MainLog::Instance().mTextOutputs.size()) {
        Forgetter::Forget();
    }
    ~OwnApplication() {
        Forgetter::Forget();
        base::MainLog& log = base::MainLog::Instance();
        const auto drop = [&](std::vector<base::LogOutput*>& outputs, std::size_t kept) {
            while (outputs.size() > kept) {
                base::LogOutput* output = outputs.back();
                log.DetachOutput(output);
                delete output;
            }
        };
        drop(log.mHtmlOutputs, mHtml);
        drop(log.mTextOutputs, mText);
    }
    OwnApplication(const OwnApplication&) = delete;
    OwnApplication& operator=(const OwnApplication&) = delete;

private:
    // Never made: it reaches the process's application pointer.
    struct Forgetter : app::Application {
        // Drops the process's application object, so that the next Instance() makes a new one
        // through the factory then set; the dropped one is deleted at exit with the other
        // singletons.
        static void Forget() { SetInstance(nullptr); }
    };

    std::size_t mHtml, mText;
};

}  // namespace apptest
