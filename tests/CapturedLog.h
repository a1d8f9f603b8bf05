#pragma once
// Collects what the main log's text outputs receive while it is alive. The log would own an
// output left in it: this one takes itself out again when it goes.

#include "Core/Base/Log.h"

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

    std::wstring mText;
};
