/*
 * Builds formatted messages and sends them to text and HTML outputs. A LogMessage makes one
 * LogPart for each output attached at that moment, feeds the values given with % to all of them,
 * and writes the results in its destructor. The parts keep plain pointers, so an output must
 * outlive the messages begun while it was attached. The Log owns its attached outputs, and its
 * destructor writes a closing text to each before deleting it.
 */
#include "Core/Base/Log.h"

#include "Core/Base/Encoding.h"
#include "Core/Base/NumberText.h"
#include "Core/Base/Win32/FileHandleWin32.h"
#include "Platform/Win32/File.h"
#include "Platform/Win32/Process.h"

#include <algorithm>

namespace base {

// The page declares UTF-8, which is what every output writes.
const wchar_t Log::kHtmlHead[] =
    L"<html><head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">"
    L"<meta http-equiv=Content-Language content=ru><style>\n"
    L"body {font-family:verdana;}\n"
    L"hr { size:1px;color:000000 }\n"
    L"div.error { border-width:0 0 0 0px;border-style:solid;border-color:FF0000;color:AA0000;"
    L"background:#CCCCCC;font-weight:bold;padding-bottom:0px; }\n"
    L"span.info { color:000000; }\n"
    L"div.block { border-width:1px;border-style:solid;border-color:000000;padding:3px;"
    L"margin-bottom:5px; }\n"
    L"div.blockhead { border-width:0px;padding:3px; font-weight:bold ;color:000000;"
    L"background:#DDDDDD;}\n"
    L"</style></head>\n"
    L"<body>\n";
const wchar_t Log::kHtmlEnd[] = L"</body></html>";

namespace {

// Replaces the characters that could start a tag or an entity in element text. The input is walked
// once, so the ampersand of an inserted entity is not escaped again. Quotes pass unchanged, so the
// result suits element text and not attribute values.
std::wstring EscapeHtml(const std::wstring& text) {
    std::wstring escaped;
    escaped.reserve(text.size());
    for (wchar_t c : text) {
        switch (c) {
            case L'&': escaped += L"&amp;"; break;
            case L'<': escaped += L"&lt;"; break;
            case L'>': escaped += L"&gt;"; break;
            default: escaped += c; break;
        }
    }
    return escaped;
}

// Null gives an empty string, and longer text keeps its first limit bytes: a limit of 3 turns
// "abcde" into "abc".
std::string Kept(const char* text, std::size_t limit) {
    if (text == nullptr) return {};
    std::string kept(text);
    if (kept.size() > limit) kept.resize(limit);
    return kept;
}

}  // namespace

void LogDebugOutput::Write(const std::wstring& text) { win32::OutputDebugStringW(text.c_str()); }

namespace {

// Why nothing can be written at a path the log file could not be made at.
std::wstring WhyNotWritten(const std::wstring& path) {
    // Read after the open has failed, so this describes the name as it is now. The link test comes
    // before the folder test because a link to a folder carries both attributes.
    const win32::DWORD attributes = win32::GetFileAttributesW(path.c_str());
    if (attributes == win32::INVALID_FILE_ATTRIBUTES) return L"cannot be created (is its folder missing or read-only?)";
    if ((attributes & win32::FILE_ATTRIBUTE_REPARSE_POINT) != 0) return L"is a symbolic link, which is not written through";
    if ((attributes & win32::FILE_ATTRIBUTE_DIRECTORY) != 0) return L"is a folder";
    if ((attributes & win32::FILE_ATTRIBUTE_NORMAL) == 0) return L"is not a regular file (a named pipe, a socket or a device)";
    return L"cannot be replaced (is its folder read-only?)";
}

}  // namespace

LogUtf8File::LogUtf8File(const std::wstring& path) : mFile(new file::FileHandleWin32) {
    // The earlier run's file goes, and the new one is created exclusively: the create never
    // follows a link and never opens anything but a new regular file, whatever appears at the
    // name meanwhile. Anything else at the name stays untouched.
    if (win32::GetFileAttributesW(path.c_str()) == win32::FILE_ATTRIBUTE_NORMAL) win32::DeleteFileW(path.c_str());
    if (mFile->Open(path, 1, 1) == BR_OK) return;
    // Dropping the handle makes IsOpen false, so later writes do nothing. The reason goes to the
    // debugger output, as there is no file to hold it.
    mFile.reset();
    win32::OutputDebugStringW((L"the log file " + path + L" " + WhyNotWritten(path) +
                               L"; the log is not written to a file in this run\n")
                                  .c_str());
}

LogUtf8File::~LogUtf8File() = default;

// False both when the file could not be created and after a write has failed; neither state is
// left again.
bool LogUtf8File::IsOpen() const { return mFile != nullptr && !mFailed; }

void LogUtf8File::Write(const std::wstring& text) {
    if (!IsOpen()) return;
    const std::string bytes = FromWide(text, ENCODING_UTF8);
    // Compared with the full length below, so a write that reports success but stores fewer bytes
    // also ends the file.
    std::uint32_t written = 0;
    // A failed write (a full disk) ends the file: a later message would follow a gap.
    if (mFile->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written) != BR_OK ||
        written != bytes.size())
        mFailed = true;
}

Log::~Log() {
    for (LogOutput* output : mHtmlOutputs) {
        output->Write(kHtmlEnd);
        delete output;
    }
    for (LogOutput* output : mTextOutputs) {
        output->Write(L"log terminated\n");
        delete output;
    }
}

// The log takes ownership. An output may be attached only once, over both lists, because the
// destructor deletes each entry it finds.
void Log::AddTextOutput(LogOutput* output) {
    if (output == nullptr) return;
    output->Write(L"log initialized\n");
    mTextOutputs.push_back(output);
}

void Log::AddHtmlOutput(LogOutput* output) {
    if (output == nullptr) return;
    // The page head goes out at once, ahead of the first message; the destructor's closing tags
    // complete the page.
    output->Write(kHtmlHead);
    mHtmlOutputs.push_back(output);
}

bool Log::DetachOutput(LogOutput* output) {
    // The sum makes both erasures run, where a logical or would skip the second after a hit. A
    // detached output gets no closing text, and deleting it falls to the caller.
    return std::erase(mHtmlOutputs, output) + std::erase(mTextOutputs, output) > 0;
}

// The class name goes into the opening tag unescaped and should match a div rule in the page head,
// as "block" does.
LogDecorator::LogDecorator(const std::wstring& className) : mSuffix(L"</div>") {
    TextFormat prefix(L"<div class=\"%s\">");
    prefix % className;
    mPrefix = prefix.GetText();
}

LogDecorator LogDecorator::Block() { return LogDecorator(L"block"); }

LogPart::LogPart(LogOutput* output, bool html, const std::wstring& format, const LogRecord& record)
    : mRecord(record), mHtml(html) {
    mRecord.mOutput = output;
    // The formatter is given the address of mText, so a part must stay where it was built;
    // LogMessage holds its parts by pointer.
    mFormat.Attach(&mText, format);
    mFormat.Start();
}

// Decorators nest: after A and then B, the output is A's prefix, B's prefix, the text, B's suffix,
// A's suffix.
void LogPart::Decorate(const LogDecorator& decorator) {
    mRecord.mPrefix += decorator.mPrefix;
    mRecord.mSuffix = decorator.mSuffix + mRecord.mSuffix;
}

void LogPart::Write() {
    // Must come before mText is read, so that the formatter has finished its output.
    mFormat.Flush();
    // Only the message text is escaped. The prefix and suffix are markup and go out as they stand.
    mRecord.mOutput->Write(mRecord.mPrefix + (mHtml ? EscapeHtml(mText) : mText) + mRecord.mSuffix);
}

LogMessage::LogMessage(Log& log, const wchar_t* format, const char* file, const char* timestamp,
                       const char* function, unsigned line)
    : LogMessage(log, std::wstring(format != nullptr ? format : L""), file, timestamp, function,
                 line) {}

LogMessage::LogMessage(Log& log, const std::wstring& format, const char* file,
                       const char* timestamp, const char* function, unsigned line) {
    LogRecord record;
    record.mFile = Kept(file, LogRecord::kMaxFile);
    record.mTimestamp = Kept(timestamp, LogRecord::kMaxTimestamp);
    record.mFunction = Kept(function, LogRecord::kMaxFunction);
    record.mLine = line;
    mParts.reserve(log.mHtmlOutputs.size() + log.mTextOutputs.size());
    // Each part gets its own copy of the record, so decorating one leaves the others alone. HTML
    // parts come first and are therefore written first.
    for (LogOutput* output : log.mHtmlOutputs) mParts.push_back(new LogPart(output, true, format, record));
    for (LogOutput* output : log.mTextOutputs) mParts.push_back(new LogPart(output, false, format, record));
}

// A temporary message is written at the end of its full expression, once the whole chain of % has
// supplied its values.
LogMessage::~LogMessage() {
    for (LogPart* part : mParts) {
        part->Write();
        delete part;
    }
}

template <class Value>
LogMessage& LogMessage::Feed(const Value& value) {
    for (LogPart* part : mParts) part->Format() % value;
    return *this;
}

LogMessage& LogMessage::operator%(const std::wstring& value) { return Feed(value); }
// Null counts as empty text, since building a string from a null pointer is undefined.
LogMessage& LogMessage::operator%(const wchar_t* value) { return Feed(std::wstring(value != nullptr ? value : L"")); }
// Narrow text is read as UTF-8, so malformed bytes show up as U+FFFD.
LogMessage& LogMessage::operator%(const std::string& value) { return Feed(ToWide(value, ENCODING_UTF8)); }
LogMessage& LogMessage::operator%(const char* value) { return *this % std::string(value != nullptr ? value : ""); }
LogMessage& LogMessage::operator%(std::uint32_t value) { return Feed(value); }
LogMessage& LogMessage::operator%(std::int32_t value) { return Feed(value); }
LogMessage& LogMessage::operator%(std::int16_t value) { return Feed(std::int32_t{value}); }
LogMessage& LogMessage::operator%(std::uint64_t value) { return Feed(value); }
LogMessage& LogMessage::operator%(std::int64_t value) { return Feed(value); }
// Converted to text first, so the formatter receives a string here and not a number.
LogMessage& LogMessage::operator%(double value) { return Feed(ToWide(FloatToText(value), ENCODING_UTF8)); }

// Text outputs are skipped. The prefix and suffix are joined on only in Write, so a decorator
// wraps the whole message wherever it stands in the chain.
LogMessage& LogMessage::Decorate(const LogDecorator& decorator) {
    for (LogPart* part : mParts) {
        if (part->IsHtml()) part->Decorate(decorator);
    }
    return *this;
}

}  // namespace base
