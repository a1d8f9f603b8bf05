// Interim log: plain substitution of the conversions in order. The formatter-based log
// replaces this file.
#include "Core/Base/Log.h"

#include "Platform/Win32/Process.h"

#include <cstdio>
#include <cwctype>

namespace base {

namespace {
const wchar_t kPageHead[] =
    L"<html><head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\"><meta "
    L"http-equiv=Content-Language content=ru><style>\nbody {font-family:verdana;}\nhr { "
    L"size:1px;color:000000 }\ndiv.error { border-width:0 0 0 "
    L"0px;border-style:solid;border-color:FF0000;color:AA0000;background:#CCCCCC;font-weight:"
    L"bold;padding-bottom:0px; }\nspan.info { color:000000; }\ndiv.block { "
    L"border-width:1px;border-style:solid;border-color:000000;padding:3px;margin-bottom:5px; "
    L"}\ndiv.blockhead { border-width:0px;padding:3px; font-weight:bold "
    L";color:000000;background:#DDDDDD;}\n</style></head>\n<body>\n";
}

void LogDebugOutput::Write(const std::wstring& text) { win32::OutputDebugStringW(text.c_str()); }

LogUtf8File::LogUtf8File(const std::wstring& path) {
    mFile = std::fopen(win32::WideToUtf8(path).c_str(), "wb");
}

LogUtf8File::~LogUtf8File() {
    if (mFile != nullptr) std::fclose(static_cast<FILE*>(mFile));
}

void LogUtf8File::Write(const std::wstring& text) {
    if (mFile == nullptr) return;
    const std::string bytes = win32::WideToUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), static_cast<FILE*>(mFile));
    std::fflush(static_cast<FILE*>(mFile));
}

Log::~Log() {
    for (LogOutput* output : mHtmlOutputs) {
        output->Write(L"</body></html>");
        delete output;
    }
    for (LogOutput* output : mTextOutputs) {
        output->Write(L"log terminated\n");
        delete output;
    }
}

void Log::AddTextOutput(LogOutput* output) {
    output->Write(L"log initialized\n");
    mTextOutputs.push_back(output);
}

void Log::AddHtmlOutput(LogOutput* output) {
    output->Write(kPageHead);
    mHtmlOutputs.push_back(output);
}

LogDecorator::LogDecorator(const std::wstring& className)
    : mPrefix(L"<div class=\"" + className + L"\">"), mSuffix(L"</div>") {}

LogDecorator LogDecorator::Block() { return LogDecorator(L"block"); }

struct LogMessage::Part {
    LogOutput* output;
    bool html;
    std::wstring format;
    std::size_t position = 0;
    std::wstring text;
    std::wstring prefix;
    std::wstring suffix;

    // Copies the format up to the next conversion; false when none is left.
    bool Advance() {
        while (position < format.size()) {
            const wchar_t c = format[position];
            if (c != L'%') {
                text += c;
                ++position;
                continue;
            }
            if (position + 1 < format.size() && format[position + 1] == L'%') {
                text += L'%';
                position += 2;
                continue;
            }
            return true;
        }
        return false;
    }
    void Put(const std::wstring& value) {
        if (!Advance()) return;
        // Skip the conversion specification up to its letter.
        ++position;
        while (position < format.size() && !std::iswalpha(format[position])) ++position;
        if (position < format.size()) ++position;
        text += value;
    }
};

LogMessage::LogMessage(Log& log, const wchar_t* format, const char* file, const char* timestamp,
                       const char* function, unsigned line)
    : LogMessage(log, std::wstring(format), file, timestamp, function, line) {}

LogMessage::LogMessage(Log& log, const std::wstring& format, const char*, const char*, const char*,
                       unsigned) {
    for (LogOutput* output : log.mHtmlOutputs) mParts.push_back(new Part{output, true, format, 0, {}, {}, {}});
    for (LogOutput* output : log.mTextOutputs) mParts.push_back(new Part{output, false, format, 0, {}, {}, {}});
}

LogMessage::~LogMessage() {
    for (Part* part : mParts) {
        while (part->Advance()) part->Put(L"");
        part->output->Write(part->prefix + part->text + part->suffix);
        delete part;
    }
}

LogMessage& LogMessage::operator%(const std::wstring& value) {
    for (Part* part : mParts) part->Put(value);
    return *this;
}
LogMessage& LogMessage::operator%(const wchar_t* value) { return *this % std::wstring(value ? value : L""); }
LogMessage& LogMessage::operator%(const std::string& value) { return *this % win32::Utf8ToWide(value); }
LogMessage& LogMessage::operator%(const char* value) { return *this % std::string(value ? value : ""); }
LogMessage& LogMessage::operator%(std::uint32_t value) { return *this % std::to_wstring(value); }
LogMessage& LogMessage::operator%(std::int32_t value) { return *this % std::to_wstring(value); }
LogMessage& LogMessage::operator%(std::int16_t value) { return *this % std::to_wstring(value); }
LogMessage& LogMessage::operator%(std::uint64_t value) { return *this % std::to_wstring(value); }
LogMessage& LogMessage::operator%(std::int64_t value) { return *this % std::to_wstring(value); }
LogMessage& LogMessage::operator%(double value) { return *this % std::to_wstring(value); }

LogMessage& LogMessage::Decorate(const LogDecorator& decorator) {
    for (Part* part : mParts) {
        if (!part->html) continue;
        part->prefix += decorator.mPrefix;
        part->suffix = decorator.mSuffix + part->suffix;
    }
    return *this;
}

}  // namespace base
