#pragma once
// The log: text outputs (the debugger output) and HTML outputs ("log.html").
//
// A statement:   BR_LOG(L"cannot open %s\n") % path;
//                BR_LOG_ERROR(L"bad size %u in %s\n") % size % name;

#include "Core/Base/Singletone.h"

#include <cstdint>
#include <string>
#include <vector>

namespace base {

class LogOutput {
public:
    virtual ~LogOutput() = default;
    virtual void Write(const std::wstring& text) = 0;
};

// The debugger output (standard error here).
class LogDebugOutput : public LogOutput {
public:
    void Write(const std::wstring& text) override;
};

// A UTF-8 file, truncated when opened, flushed after every write.
class LogUtf8File : public LogOutput {
public:
    explicit LogUtf8File(const std::wstring& path);
    ~LogUtf8File() override;
    void Write(const std::wstring& text) override;

private:
    void* mFile = nullptr;
};

class Log {
public:
    Log() = default;
    virtual ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Takes ownership; writes "log initialized\n" to it at once.
    void AddTextOutput(LogOutput* output);
    // Takes ownership; writes the page head to it at once.
    void AddHtmlOutput(LogOutput* output);

    std::vector<LogOutput*> mHtmlOutputs;
    std::vector<LogOutput*> mTextOutputs;
};

class MainLog : public Singletone<MainLog>, public Log {};

// Wraps a message in HTML outputs: "<div class=\"name\">" ... "</div>".
class LogDecorator {
public:
    explicit LogDecorator(const std::wstring& className);
    // "<div class=\"block\">" ... "</div>".
    static LogDecorator Block();

    std::wstring mPrefix;
    std::wstring mSuffix;
};

// One statement: formatted once per output and written when it ends.
class LogMessage {
public:
    LogMessage(Log& log, const wchar_t* format, const char* file, const char* timestamp,
               const char* function, unsigned line);
    LogMessage(Log& log, const std::wstring& format, const char* file, const char* timestamp,
               const char* function, unsigned line);
    ~LogMessage();
    LogMessage(const LogMessage&) = delete;
    LogMessage& operator=(const LogMessage&) = delete;

    LogMessage& operator%(const std::wstring& value);
    LogMessage& operator%(const wchar_t* value);
    LogMessage& operator%(const std::string& value);  // UTF-8
    LogMessage& operator%(const char* value);         // UTF-8
    LogMessage& operator%(std::uint32_t value);
    LogMessage& operator%(std::int32_t value);
    LogMessage& operator%(std::int16_t value);
    LogMessage& operator%(std::uint64_t value);
    LogMessage& operator%(std::int64_t value);
    LogMessage& operator%(double value);

    // The first decorator applied is the outermost.
    LogMessage& Decorate(const LogDecorator& decorator);

private:
    struct Part;
    std::vector<Part*> mParts;
};

}  // namespace base

#define BR_LOG_DECORATED(format, className)                                                  \
    ::base::LogMessage(::base::MainLog::Instance(), format, __FILE__, __TIMESTAMP__,          \
                       __PRETTY_FUNCTION__, __LINE__)                                         \
        .Decorate(::base::LogDecorator(className))

// An ordinary message (class-name decorator with the empty class name).
#define BR_LOG(format) BR_LOG_DECORATED(format, L"")
// A failure, shown in the error style in log.html.
#define BR_LOG_ERROR(format) BR_LOG_DECORATED(format, L"error")
