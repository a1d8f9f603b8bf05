// The log: per-output formatting, decorators, the exact bytes of log.html and the framing of
// the debugger output.
#include "Core/Base/Log.h"
#include "tests/CapturedLog.h"
#include "tests/Platform/Win32/SpecialFiles.h"
#include "tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Collects what one output of a log of the test's own receives, each write on its own (the log
// owns it; tests of the main log use CapturedLog).
class CapturedOutput : public base::LogOutput {
public:
    explicit CapturedOutput(std::shared_ptr<std::vector<std::wstring>> writes)
        : mWrites(std::move(writes)) {}
    void Write(const std::wstring& text) override { mWrites->push_back(text); }

private:
    std::shared_ptr<std::vector<std::wstring>> mWrites;
};

using Writes = std::shared_ptr<std::vector<std::wstring>>;

#define TEST_LOG(log, format) base::LogMessage(log, format, "file.cpp", "stamp", "void f()", 12)

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(Log, HtmlFileBytesOfAScriptedRun) {
    const std::string path = testing::TempDir() + "gleamvale_log_test.html";
    {
        std::ofstream stale(path);
        stale << "from an earlier run";
    }
    {
        base::Log log;
        log.AddHtmlOutput(new base::LogUtf8File(std::wstring(path.begin(), path.end())));
        TEST_LOG(log, L"%s(0): Html log file\n").Decorate(base::LogDecorator(L"")) % L"/home/u/log.html";
        TEST_LOG(log, L"cannot read %s: %s\n").Decorate(base::LogDecorator(L"error"))
            % std::string("data/a<b>&c.xml") % L"missing";
        TEST_LOG(log, L"count %d of %u").Decorate(base::LogDecorator::Block()) % -3 % 7u;
        TEST_LOG(log, L"Caf\u00E9 \U0001F600").Decorate(base::LogDecorator(L""));
        TEST_LOG(log, L"two").Decorate(base::LogDecorator(L"outer")).Decorate(base::LogDecorator(L"inner"));
        // The file is flushed after every entry.
        const std::string sofar = ReadFile(path);
        EXPECT_EQ(sofar.substr(sofar.size() - 6), "</div>");
    }
    // The head as the page always had it, with only the declared charset changed to what is written.
    std::string head =
        "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=windows-1251\"><meta "
        "http-equiv=Content-Language content=ru><style>\nbody {font-family:verdana;}\nhr { "
        "size:1px;color:000000 }\ndiv.error { border-width:0 0 0 "
        "0px;border-style:solid;border-color:FF0000;color:AA0000;background:#CCCCCC;font-weight:bold;"
        "padding-bottom:0px; }\nspan.info { color:000000; }\ndiv.block { "
        "border-width:1px;border-style:solid;border-color:000000;padding:3px;margin-bottom:5px; "
        "}\ndiv.blockhead { border-width:0px;padding:3px; font-weight:bold "
        ";color:000000;background:#DDDDDD;}\n</style></head>\n<body>\n";
    head.replace(head.find("windows-1251"), 12, "utf-8");
    const std::string expected = head +
        "<div class=\"\">/home/u/log.html(0): Html log file\n</div>"
        "<div class=\"error\">cannot read data/a&lt;b&gt;&amp;c.xml: missing\n</div>"
        "<div class=\"block\">count -3 of 7</div>"
        "<div class=\"\">Caf\xC3\xA9 \xF0\x9F\x98\x80</div>"
        "<div class=\"outer\"><div class=\"inner\">two</div></div>"
        "</body></html>";
    EXPECT_EQ(ReadFile(path), expected);
}

TEST(Log, TextOutputsGetTheBareMessageFramed) {
    auto writes = std::make_shared<std::vector<std::wstring>>();
    {
        base::Log log;
        TEST_LOG(log, L"before any output %d") % 1;  // no outputs: nothing happens
        log.AddTextOutput(new CapturedOutput(writes));
        TEST_LOG(log, L"<b>%s</b> & %d\n").Decorate(base::LogDecorator(L"error")) % L"x" % 5;
        EXPECT_EQ(writes->size(), 2u);
    }
    const std::vector<std::wstring> expected = {L"log initialized\n", L"<b>x</b> & 5\n",
                                                L"log terminated\n"};
    EXPECT_EQ(*writes, expected);
}

TEST(Log, DebugOutputFramingOnStandardError) {
    testing::internal::CaptureStderr();
    {
        base::Log log;
        log.AddTextOutput(new base::LogDebugOutput);
        TEST_LOG(log, L"message \u00E9\n");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "log initialized\nmessage \xC3\xA9\nlog terminated\n");
}

TEST(Log, EveryOutputFormatsItsOwnCopy) {
    auto html = std::make_shared<std::vector<std::wstring>>();
    auto text = std::make_shared<std::vector<std::wstring>>();
    auto text2 = std::make_shared<std::vector<std::wstring>>();
    base::Log log;
    log.AddTextOutput(new CapturedOutput(text));
    log.AddHtmlOutput(new CapturedOutput(html));
    log.AddTextOutput(new CapturedOutput(text2));
    {
        base::LogMessage message(log, std::wstring(L"%5d|%-3s|%x|%s|%d|%s"), "f", "t", "g", 3);
        ASSERT_EQ(message.GetParts().size(), 3u);
        EXPECT_TRUE(message.GetParts()[0]->IsHtml());  // HTML parts first
        EXPECT_FALSE(message.GetParts()[1]->IsHtml());
        message % std::int16_t{-5} % "\xC3\xA9" % std::uint64_t{255} % 2.5 % std::int64_t{-7}
            % static_cast<const wchar_t*>(nullptr) % L"ignored";
        message.Decorate(base::LogDecorator(L""));
    }
    EXPECT_EQ(html->back(), L"<div class=\"\">   -5|\u00E9  |ff|2.5|-7|</div>");
    EXPECT_EQ(text->back(), L"   -5|\u00E9  |ff|2.5|-7|");
    EXPECT_EQ(text2->back(), text->back());
    // Arguments running out: the waiting conversion leaves nothing, later ones stay as written.
    { TEST_LOG(log, L"%d/%d/%d") % 3; }
    EXPECT_EQ(text->back(), L"3//%d");
}

TEST(Log, RecordKeepsTheSourceLocationCut) {
    base::Log log;
    auto writes = std::make_shared<std::vector<std::wstring>>();
    log.AddTextOutput(new CapturedOutput(writes));
    const std::string longName(3000, 'n');
    base::LogMessage message(log, L"x", longName.c_str(), "Fri Dec 18 10:00:00 2026",
                             longName.c_str(), 77);
    const base::LogRecord& record = message.GetParts()[0]->GetRecord();
    EXPECT_EQ(record.mFile.size(), base::LogRecord::kMaxFile);
    EXPECT_EQ(record.mTimestamp, "Fri Dec 18 10:00:00 2026");
    EXPECT_EQ(record.mFunction.size(), base::LogRecord::kMaxFunction);
    EXPECT_EQ(record.mLine, 77u);
}

TEST(Log, DetachHandsTheOutputBack) {
    auto writes = std::make_shared<std::vector<std::wstring>>();
    auto* output = new CapturedOutput(writes);
    {
        base::Log log;
        log.AddTextOutput(output);
        EXPECT_TRUE(log.DetachOutput(output));
        EXPECT_FALSE(log.DetachOutput(output));
        TEST_LOG(log, L"unseen");
    }
    EXPECT_EQ(writes->size(), 1u);  // only "log initialized"
    delete output;
}

// A log file that cannot be made costs its own messages only. Whatever stands at its name, the
// open never blocks, never writes through it and leaves it as it was; standard error says why
// the log is not written; the other outputs of the log still get every message.
TEST(Log, AFileThatCannotBeMadeSaysWhyAndLosesOnlyItsOwnMessages) {
    namespace fs = std::filesystem;
    // The case's own folder: the same case in another copy of the program (the shuffled and the
    // repeated whole runs beside the single case) plants its files elsewhere.
    const gvtest::ScratchFolder scratch;
    const fs::path root = scratch.Root() / "gleamvale-log-special";
    fs::remove_all(root);
    const fs::path outside = root / "outside";
    const struct {
        const char* what;
        const char* name;  // the log file's path under the case's folder
        void (*plant)(const fs::path& path, const fs::path& outside);
        const char* said;
        fs::file_type kind;  // of the entry at the path afterwards
    } cases[] = {
        {"a missing folder", "no-such-folder/log.html", [](const fs::path&, const fs::path&) {},
         "cannot be created", fs::file_type::not_found},
        {"a named pipe", "log.html", [](const fs::path& path, const fs::path&) { gvtest::MakeNamedPipe(path); },
         "is not a regular file", fs::file_type::fifo},
        {"a link to a file outside", "log.html",
         [](const fs::path& path, const fs::path& out) { fs::create_symlink(out / "kept.html", path); },
         "is a symbolic link", fs::file_type::symlink},
        {"a dangling link", "log.html",
         [](const fs::path& path, const fs::path& out) { fs::create_symlink(out / "gone.html", path); },
         "is a symbolic link", fs::file_type::symlink},
        {"a folder", "log.html", [](const fs::path& path, const fs::path&) { fs::create_directories(path / "inner"); },
         "is a folder", fs::file_type::directory},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = root / std::to_string(index++);
        const fs::path path = folder / c.name;
        fs::create_directories(folder);
        fs::create_directories(outside);
        std::ofstream(outside / "kept.html", std::ios::binary) << "the player's page";
        c.plant(path, outside);
        const std::string text = path.string();
        auto writes = std::make_shared<std::vector<std::wstring>>();
        testing::internal::CaptureStderr();
        int reader = -1;
        {
            base::Log log;
            // Made aside: an open that blocks fails the test instead of hanging it.
            auto made = std::async(std::launch::async,
                                   [&text] { return new base::LogUtf8File(std::wstring(text.begin(), text.end())); });
            if (made.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
                ADD_FAILURE() << "the open blocks";
                reader = gvtest::OpenPipeReader(path);
            }
            log.AddHtmlOutput(made.get());
            log.AddTextOutput(new CapturedOutput(writes));
            TEST_LOG(log, L"lost %d\n") % 1;
            TEST_LOG(log, L"lost %d\n") % 2;
        }
        gvtest::ClosePipe(reader);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(text + " " + c.said), std::string::npos) << said;
        EXPECT_NE(said.find("the log is not written"), std::string::npos) << said;
        const std::vector<std::wstring> expected = {L"log initialized\n", L"lost 1\n", L"lost 2\n",
                                                    L"log terminated\n"};
        EXPECT_EQ(*writes, expected);
        EXPECT_EQ(fs::symlink_status(path).type(), c.kind);
        EXPECT_EQ(ReadFile((outside / "kept.html").string()), "the player's page");
        EXPECT_FALSE(fs::exists(outside / "gone.html"));
        EXPECT_FALSE(fs::exists(folder / "no-such-folder"));
        if (c.kind == fs::file_type::directory) {
            EXPECT_TRUE(fs::is_empty(path / "inner"));
        }
    }
    fs::remove_all(root);
}

TEST(Log, MacrosReachTheMainLog) {
    CapturedLog log;
    BR_LOG(L"plain %s %d\n") % L"a" % 1;
    BR_LOG_ERROR(L"error %u\n") % 2u;
    BR_LOG_DECORATED(L"block\n", L"block");
    EXPECT_EQ(log.mText, L"plain a 1\nerror 2\nblock\n");
}

}  // namespace
