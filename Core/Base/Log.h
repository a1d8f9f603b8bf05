#pragma once
// The log: text outputs (the debugger output) and HTML outputs ("log.html").
//
// A statement:   BR_LOG(L"cannot open %s\n") % path;
//                BR_LOG_ERROR(L"bad size %u in %s\n") % size % name;
//
// Each statement is formatted once per output with base::TextFormat and written when it ends.
// HTML outputs get the message text HTML-escaped inside the tags of its decorators; text
// outputs get the bare text. No line break is added.

#include "Core/Base/Singletone.h"
#include "Core/Base/TextFormat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace file {
class FileHandleWin32;
}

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

// A UTF-8 file, started empty when opened, each write handed to the system at once. Only a
// regular file is written: an earlier run's file at the name is replaced by a new one, while a
// link, a folder, a named pipe, a socket or a device there is left as it is and never opened
// through, so the open never blocks and never writes outside the name. A file that cannot be
// made says why on standard error and loses its messages; a failed write loses the messages
// after it.
class LogUtf8File : public LogOutput {
public:
    explicit LogUtf8File(const std::wstring& path);
    ~LogUtf8File() override;
    void Write(const std::wstring& text) override;

private:
    bool IsOpen() const;

    std::unique_ptr<file::FileHandleWin32> mFile;
    bool mFailed = false;
};

class Log {
public:
    // The page head every HTML output starts with, and its last line.
    static const wchar_t kHtmlHead[];
    static const wchar_t kHtmlEnd[];

    Log() = default;
    // HTML outputs first: each gets "</body></html>"; then each text output gets
    // "log terminated\n"; every output is deleted.
    virtual ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Takes ownership; writes "log initialized\n" to it at once.
    void AddTextOutput(LogOutput* output);
    // Takes ownership; writes the page head to it at once.
    void AddHtmlOutput(LogOutput* output);
    // Takes an output back out of the log without writing to it: the caller owns it again.
    // False when the log does not hold it.
    bool DetachOutput(LogOutput* output);

    // The outputs in the order they were added; the log owns them.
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

// Where a statement came from, and the tags around its text. The source location travels
// with the statement; no output writes it.
struct LogRecord {
    static constexpr std::size_t kMaxFile = 255;
    static constexpr std::size_t kMaxTimestamp = 255;
    static constexpr std::size_t kMaxFunction = 2047;

    LogOutput* mOutput = nullptr;
    std::wstring mPrefix;
    std::wstring mSuffix;
    std::string mFile;
    std::string mTimestamp;
    std::string mFunction;
    std::uint32_t mLine = 0;
};

// One output's copy of a statement: its own formatter writing into its own text.
class LogPart : public NoCopy {
public:
    LogPart(LogOutput* output, bool html, const std::wstring& format, const LogRecord& record);

    TextFormat& Format() { return mFormat; }
    // Wraps the tags of the decorator around the ones already applied.
    void Decorate(const LogDecorator& decorator);
    // Copies the rest of the format and writes prefix + text + suffix as one write.
    void Write();

    bool IsHtml() const { return mHtml; }
    const LogRecord& GetRecord() const { return mRecord; }

private:
    TextFormat mFormat;
    std::wstring mText;
    LogRecord mRecord;
    bool mHtml;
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

    // Each feeds one conversion of every part; arguments beyond the conversions are ignored.
    LogMessage& operator%(const std::wstring& value);
    LogMessage& operator%(const wchar_t* value);
    LogMessage& operator%(const std::string& value);  // UTF-8
    LogMessage& operator%(const char* value);         // UTF-8
    LogMessage& operator%(std::uint32_t value);
    LogMessage& operator%(std::int32_t value);
    LogMessage& operator%(std::int16_t value);
    LogMessage& operator%(std::uint64_t value);
    LogMessage& operator%(std::int64_t value);
    LogMessage& operator%(double value);  // shortest form, "." as the decimal point

    // Applies to HTML outputs only; the first decorator applied is the outermost.
    LogMessage& Decorate(const LogDecorator& decorator);

    // HTML parts first, then text parts, each in the order of the outputs.
    const std::vector<LogPart*>& GetParts() const { return mParts; }

private:
    template <class Value>
    LogMessage& Feed(const Value& value);

    std::vector<LogPart*> mParts;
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
