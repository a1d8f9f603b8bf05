// Where a start without "--data_path" finds its content: the program's own folder as built, the
// share folder of an installed (or moved) prefix, then the system's data folders in order.

#include "Framework/ContentFolder.h"

#include "tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* why;
    std::vector<std::string> files;   // below the scratch root; a name ending in '/' is a folder
    std::string program;              // the program's folder, below the root
    std::vector<std::string> dataDirs;  // "@" stands for the root, "~" for the root relative to the test's folder
    const char* expected;             // below the root; null: nothing found
};

const Case kCases[] = {
    {"as built: data.dat beside the program", {"bin/data.dat", "usr/share/gleamvale/data.dat"}, "bin",
     {}, "bin"},
    {"as built: a loose data/ beside the program", {"bin/data/lang.xml", "usr/share/gleamvale/data.dat"},
     "bin", {}, "bin"},
    {"an installed prefix: share/gleamvale beside bin", {"usr/bin/", "usr/share/gleamvale/data.dat"},
     "usr/bin", {"@/xdg"}, "usr/share/gleamvale"},
    {"a folder named data.dat or a file named data is no content",
     {"usr/bin/data.dat/", "usr/bin/data", "usr/share/gleamvale/data/"}, "usr/bin", {}, "usr/share/gleamvale"},
    {"the prefix goes before the data folders", {"usr/bin/", "usr/share/gleamvale/data.dat", "xdg/gleamvale/data.dat"},
     "usr/bin", {"@/xdg"}, "usr/share/gleamvale"},
    {"data folders in their order; empty and relative entries skipped",
     {"opt/bin/", "rel/gleamvale/data.dat", "one/", "two/gleamvale/data.dat", "three/gleamvale/data.dat"},
     "opt/bin", {"~/rel", "", "@/one", "@/two/", "@/three"}, "two/gleamvale"},
    {"the folders are named after the program", {"usr/bin/", "usr/share/other/data.dat", "xdg/other/data.dat"},
     "usr/bin", {"@/xdg"}, nullptr},
};

TEST(ContentFolder, FirstCandidateWithContentWins) {
    for (const Case& row : kCases) {
        SCOPED_TRACE(row.why);
        gvtest::ScratchFolder scratch;
        for (const std::string& file : row.files) {
            if (file.back() == '/') std::filesystem::create_directories(scratch.Root() / file);
            else scratch.Put(file, "x");
        }
        const std::string root = scratch.Root().string();
        const std::string relativeRoot = std::filesystem::relative(scratch.Root()).string();
        std::string dataDirs;
        for (std::size_t i = 0; i < row.dataDirs.size(); ++i) {
            std::string path = row.dataDirs[i];
            if (path.rfind('@', 0) == 0) path = root + path.substr(1);
            if (path.rfind('~', 0) == 0) path = relativeRoot + path.substr(1);
            dataDirs += (i == 0 ? "" : ":") + path;
        }
        const framework::ContentFolder found =
            framework::FindContentFolder(scratch.Path(row.program) + L"/", L"gleamvale", win32::Utf8ToWide(dataDirs));
        if (row.expected != nullptr) {
            EXPECT_TRUE(found.mFound);
            EXPECT_EQ(found.mFolder, scratch.Path(row.expected) + L"/");
            EXPECT_EQ(found.mTried.back(), found.mFolder);
        } else {
            EXPECT_FALSE(found.mFound);
            EXPECT_EQ(found.mFolder, scratch.Path(row.program) + L"/");
        }
    }
}

TEST(ContentFolder, WithoutContentTheProgramsFolderStaysAndEveryCandidateIsNamed) {
    gvtest::ScratchFolder scratch;
    std::filesystem::create_directories(scratch.Root() / "usr/bin");
    const std::wstring program = scratch.Path("usr/bin") + L"/";
    const std::wstring name = L"gv-content-folder-test";
    // An empty list means the system's defaults.
    const framework::ContentFolder found = framework::FindContentFolder(program, name, L"");
    EXPECT_FALSE(found.mFound);
    EXPECT_EQ(found.mFolder, program);
    EXPECT_EQ(found.mTried, (std::vector<std::wstring>{program, scratch.Path("usr/share/") + name + L"/",
                                                       L"/usr/local/share/" + name + L"/",
                                                       L"/usr/share/" + name + L"/"}));
    // A program in the root folder has no folder beside its own; the root stays a folder, as
    // a program's folder and as a data folder.
    const framework::ContentFolder atRoot = framework::FindContentFolder(L"/", name, L"/:/nowhere//");
    EXPECT_EQ(atRoot.mTried, (std::vector<std::wstring>{L"/", L"/" + name + L"/", L"/nowhere/" + name + L"/"}));
    // A program folder that is not known stays unknown: never the root folder.
    const framework::ContentFolder unknown = framework::FindContentFolder(L"", name, L"/nowhere");
    EXPECT_EQ(unknown.mTried, (std::vector<std::wstring>{L"", L"/nowhere/" + name + L"/"}));
}

}  // namespace
