#pragma once
// Collects what the main log's text outputs receive while it is alive. The log would own an
// output left in it: this one takes itself out again when it goes.

#include "Core/Base/Log.h"

#include <cstddef>
#include <string>
#include <vector>

class CapturedLog : public base::LogOutput {
public:
    CapturedLog() {
        base::MainLog::Instance().AddTextOutput(this);
        mText.clear();
    }
    ~CapturedLog() override { std::erase(base::MainLog::Instance().mTextOutputs, this); }
    void Write(const std::wstring& text) override { mText += text; }
    // How often part occurs in what was captured.
    std::size_t Count(const std::wstring& part) const {
        std::size_t count = 0;
        for (std::size_t at = mText.find(part); at != std::wstring::npos; at = mText.find(part, at + part.size()))
            ++count;
        return count;
    }

    std::wstring mText;
};
