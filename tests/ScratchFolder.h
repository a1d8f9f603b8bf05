#pragma once
// A folder of its own for the running test, under the test's working folder (the build
// folder), so tests running side by side never share files. Removed when the test ends.

#include "Platform/Win32/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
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
        // The process's own token as well: the same case run by another program copy (the
        // offscreen twin, the shuffled whole run, a second suite on the same build folder) in
        // the same working folder never meets this one's files.
        mRoot = std::filesystem::current_path() / "scratch" / (name + "." + ProcessToken());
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

    // Writes a file of a 250-byte name so deep below root/folder that its whole path passes
    // PATH_MAX (4096 bytes) while its folder's path does not: the folder lists it, yet it cannot
    // be examined by its path. The file is made from inside its folder. Returns that folder.
    std::filesystem::path PutBeyondPathMax(const std::string& folder) const {
        std::filesystem::path deep = mRoot / folder;
        while (deep.string().size() < 3900) {
            const std::size_t room = 3900 - deep.string().size();
            deep /= std::string(std::min<std::size_t>(200, room > 1 ? room - 1 : 1), 'd');
        }
        std::filesystem::create_directories(deep);
        InFolder(deep, [] { std::ofstream(kDeepName) << "deep"; });
        return deep;
    }
    // Removes what PutBeyondPathMax wrote (the folders go with the scratch folder).
    void RemoveBeyondPathMax(const std::filesystem::path& deep) const {
        InFolder(deep, [] { std::filesystem::remove(kDeepName); });
    }

    // A random token of this process, for names that two copies of one test (the shuffled whole
    // run beside the single case) must not share.
    static const std::string& ProcessToken() {
        static const std::string token = [] {
            std::random_device device;
            std::ostringstream text;
            text << std::hex << device() << device();
            return text.str();
        }();
        return token;
    }

private:
    static inline const std::string kDeepName = std::string(250, 'f');
    template <class F>
    static void InFolder(const std::filesystem::path& folder, F f) {
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        f();
        std::filesystem::current_path(previous);
    }

    std::filesystem::path mRoot;
};

}  // namespace gvtest
