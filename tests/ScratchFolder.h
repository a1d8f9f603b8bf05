#pragma once
// A folder of its own for the running test, under the test's working folder (the build
// folder), so tests running side by side never share files. Removed when the test ends.

#include "Platform/Win32/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace gvtest {

class ScratchFolder {
public:
    ScratchFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        mRoot = std::filesystem::current_path() / "scratch" / name;
        std::filesystem::remove_all(mRoot);
        std::filesystem::create_directories(mRoot);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Root() const { return mRoot; }
    // The wide form of root/name (names are UTF-8, as on disk).
    std::wstring Path(const std::string& name) const { return win32::Utf8ToWide((mRoot / name).string()); }

    // Writes a file (and its folders) below the root.
    void Put(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories((mRoot / name).parent_path());
        std::ofstream(mRoot / name, std::ios::binary) << bytes;
    }
    // The file's bytes; empty when it is missing.
    std::string Get(const std::string& name) const {
        std::ifstream in(mRoot / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(mRoot / name); }

private:
    std::filesystem::path mRoot;
};

}  // namespace gvtest
