// The per-user folder and the profile store: loading every kind of stored file, selecting
// profiles, and saves that never lose the stored progress.
#include "Core/Base/Stream.h"
#include "Core/File/FileInfo.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Platform/Win32/File.h"
#include "Platform/Win32/Process.h"
#include "tests/Core/File/FileLayerFixture.h"
#include "tests/Platform/Win32/SpecialFiles.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <fstream>
#include <sstream>

namespace {

using Strings = std::vector<std::wstring>;

class ProfileStore : public gvtest::FileLayerTest {
protected:
    void SetUp() override {
        gvtest::FileLayerTest::SetUp();
        UseFolder("user/");
    }
    void TearDown() override {
        win32::test::SetFileFault(win32::test::FileFault::kNone);
        Forget();
        gvtest::ForgetArchives(User());
        gvtest::FileLayerTest::TearDown();
    }

    static file::UserDataFileContainer& User() { return file::UserDataFileContainer::Instance(); }
    static file::Profiles& Store() { return file::Profiles::Instance(); }

    void UseFolder(const std::string& folder) {
        mFolder = folder;
        User().SetRootPath(mScratch.Path(folder));
    }
    // Drops the document without the save a destructor would make.
    static void Forget() {
        delete Store().mDocument;
        Store().mDocument = nullptr;
        Store().mRootElement = nullptr;
        Store().mCurrentProfile = nullptr;
    }
    void PutUser(const std::string& name, const std::string& bytes) { Put(mFolder + name, bytes); }
    std::string GetUser(const std::string& name) { return Get(mFolder + name); }
    bool UserHas(const std::string& name) { return mScratch.Exists(mFolder + name); }

    static std::wstring CurrentName() {
        const char* name = Store().mCurrentProfile->Attribute("name");
        return name == nullptr ? L"" : win32::Utf8ToWide(name);
    }
    static std::string Progress() {
        const tinyxml2::XMLElement* game = Store().mCurrentProfile->FirstChildElement("GameProfile");
        return game == nullptr || game->Attribute("stars") == nullptr ? "" : game->Attribute("stars");
    }
    // What the game does before each save: its element rebuilt with the new progress.
    static void SetProgress(const char* stars) {
        if (tinyxml2::XMLElement* old = Store().mCurrentProfile->FirstChildElement("GameProfile"))
            Store().mCurrentProfile->DeleteChild(old);
        tinyxml2::XMLElement* game = Store().mDocument->NewElement("GameProfile");
        game->SetAttribute("stars", stars);
        Store().mCurrentProfile->InsertEndChild(game);
    }

    std::string mFolder;
};

std::string StoreText(const char* current, const char* name, const char* stars) {
    std::string text = "<Profiles";
    if (current != nullptr) text += std::string(" currentProfile=\"") + current + "\"";
    return text + ">\n    <Profile name=\"" + name + "\">\n        <GameProfile stars=\"" + stars +
           "\"/>\n    </Profile>\n</Profiles>\n";
}

TEST_F(ProfileStore, LoadCases) {
    const std::string valid = StoreText("Ann", "Ann", "main");
    const std::string backup = StoreText("Ann", "Ann", "backup");
    const std::wstring fresh = file::Profiles::kDefaultName;
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        std::optional<std::string> backup;
        BRResultEnum result;
        std::wstring current;
        std::string progress;
        bool keptAsBad;
    };
    const Case cases[] = {
        {"missing", std::nullopt, std::nullopt, BR_OK, fresh, "", false},
        {"valid", valid, std::nullopt, BR_OK, L"Ann", "main", false},
        {"empty", "", std::nullopt, BR_FAIL, fresh, "", true},
        {"NUL-filled", std::string(64, '\0'), std::nullopt, BR_FAIL, fresh, "", true},
        {"truncated", valid.substr(0, valid.size() / 2), std::nullopt, BR_FAIL, fresh, "", true},
        {"no root", "<Other currentProfile=\"Ann\"/>", std::nullopt, BR_FAIL, fresh, "", true},
        {"not XML", "stars=3", std::nullopt, BR_FAIL, fresh, "", true},
        {"empty, good backup", "", backup, BR_FAIL, L"Ann", "backup", true},
        {"truncated, broken backup", valid.substr(0, 20), "<Profiles", BR_FAIL, fresh, "", true},
        // The player removed the file: a fresh store, the backup kept as it is and not read.
        {"missing, good backup", std::nullopt, backup, BR_OK, fresh, "", false},
        {"missing, broken backup", std::nullopt, backup.substr(0, 30), BR_OK, fresh, "", false},
        {"valid over backup", valid, backup, BR_OK, L"Ann", "main", false},
        {"no currentProfile", StoreText(nullptr, "Ann", "main"), std::nullopt, BR_OK, fresh, "", false},
        {"current without element", StoreText("Bob", "Ann", "main"), std::nullopt, BR_OK, L"Bob", "", false},
        {"first of two with one name",
         "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"><GameProfile stars=\"first\"/></Profile>"
         "<Profile name=\"Ann\"><GameProfile stars=\"second\"/></Profile></Profiles>",
         std::nullopt, BR_OK, L"Ann", "first", false},
        {"empty current name, nameless profile",
         "<Profiles currentProfile=\"\"><Profile><GameProfile stars=\"x\"/></Profile></Profiles>",
         std::nullopt, BR_OK, L"", "", false},
    };
    int index = 0;
    for (const Case& c : cases) {
        UseFolder("user" + std::to_string(index++) + "/");
        if (c.stored) PutUser("profiles.xml", *c.stored);
        if (c.backup) PutUser("profiles.xml.bak", *c.backup);
        mLog.clear();
        EXPECT_EQ(Store().Load(), c.result) << c.what;
        ASSERT_NE(Store().mRootElement, nullptr) << c.what;
        ASSERT_NE(Store().mCurrentProfile, nullptr) << c.what;
        EXPECT_EQ(CurrentName(), c.current) << c.what;
        EXPECT_STREQ(Store().mRootElement->Attribute("currentProfile"), win32::WideToUtf8(c.current).c_str());
        EXPECT_EQ(Progress(), c.progress) << c.what;
        EXPECT_EQ(UserHas("profiles.xml.bad"), c.keptAsBad) << c.what;
        if (c.keptAsBad) {
            EXPECT_EQ(GetUser("profiles.xml.bad"), *c.stored) << c.what;
            EXPECT_NE(mLog.find(L"profiles.xml"), std::wstring::npos) << c.what;
        }
        // Loading writes nothing but the moved-aside file.
        EXPECT_EQ(UserHas("profiles.xml"), c.stored.has_value() && !c.keptAsBad) << c.what;
        if (c.backup) {
            ASSERT_TRUE(UserHas("profiles.xml.bak")) << c.what;
            EXPECT_EQ(GetUser("profiles.xml.bak"), *c.backup) << c.what;
        }
    }
}

// Entries at the store's names that are not the regular files the store writes: none blocks the
// start, none is written through, and each save afterwards goes on. Outside the per-user folder
// nothing changes.
TEST_F(ProfileStore, SpecialEntriesAreMovedAsideUnreadAndTheSaveGoesOn) {
    namespace fs = std::filesystem;
    const std::string saved = StoreText("Ann", "Ann", "kept");
    struct Case {
        const char* what;
        std::function<void(const fs::path& folder, const fs::path& outside)> plant;
        BRResultEnum result;
        std::string progress;     // read at the start
        const wchar_t* logged;    // a part of the log of the start
        bool linkKeptAsBad;       // the link itself is what "profiles.xml.bad" now is
    };
    // The stored progress as a regular file, and a link at a name the save writes that leads
    // outside the folder.
    const auto beside = [&saved](const char* name, const char* target) {
        return [&saved, name, target](const fs::path& folder, const fs::path& outside) {
            std::ofstream(folder / "profiles.xml", std::ios::binary) << saved;
            fs::create_symlink(outside / target, folder / name);
        };
    };
    const Case cases[] = {
        {"a named pipe", [](const fs::path& folder, const fs::path&) { gvtest::MakeNamedPipe(folder / "profiles.xml"); },
         BR_FAIL, "", L"is not a regular file", false},
        {"a folder", [](const fs::path& folder, const fs::path&) { fs::create_directories(folder / "profiles.xml/inner"); },
         BR_FAIL, "", L"is not a regular file", false},
        {"a dangling link",
         [](const fs::path& folder, const fs::path& outside) { fs::create_symlink(outside / "gone.xml", folder / "profiles.xml"); },
         BR_FAIL, "", L"is a symbolic link that leads to no regular file", true},
        {"a loop of links",
         [](const fs::path& folder, const fs::path&) { fs::create_symlink(folder / "profiles.xml", folder / "profiles.xml"); },
         BR_FAIL, "", L"is a symbolic link that leads to no regular file", true},
        {"a link to a pipe",
         [](const fs::path& folder, const fs::path& outside) {
             gvtest::MakeNamedPipe(outside / "pipe");
             fs::create_symlink(outside / "pipe", folder / "profiles.xml");
         },
         BR_FAIL, "", L"is a symbolic link that leads to no regular file", true},
        // The progress behind a link to a regular file is read; the save writes a file of its own.
        {"a link to a store outside",
         [](const fs::path& folder, const fs::path& outside) { fs::create_symlink(outside / "store.xml", folder / "profiles.xml"); },
         BR_OK, "kept", L"is a symbolic link: its progress is read", true},
        {"a planted temporary link", beside("profiles.xml.tmp", "store.xml"), BR_OK, "kept", L"", false},
        {"a planted dangling temporary link", beside("profiles.xml.tmp", "new.xml"), BR_OK, "kept", L"", false},
        {"a planted backup link", beside("profiles.xml.bak", "store.xml"), BR_OK, "kept", L"", false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseFolder("special" + std::to_string(index) + "/");
        const fs::path folder = mScratch.Root() / mFolder;
        const fs::path outside = mScratch.Root() / ("outside" + std::to_string(index++));
        fs::create_directories(outside);
        std::ofstream(outside / "store.xml", std::ios::binary) << saved;
        c.plant(folder, outside);
        mLog.clear();
        // Run aside: a start that blocks fails the test instead of hanging it.
        auto load = std::async(std::launch::async, [] { return Store().Load(); });
        if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the load blocks";
            for (const fs::path& pipe : {folder / "profiles.xml", outside / "pipe"}) {
                gvtest::KnockOnPipe(pipe);
            }
            load.wait();
        }
        EXPECT_EQ(load.get(), c.result);
        ASSERT_NE(Store().mCurrentProfile, nullptr);
        EXPECT_EQ(Progress(), c.progress);
        if (*c.logged != 0) {
            EXPECT_NE(mLog.find(c.logged), std::wstring::npos) << testing::PrintToString(mLog);
        }
        if (c.linkKeptAsBad) {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "profiles.xml.bad")));
        }

        SetProgress("saved");
        EXPECT_EQ(Store().Save(), BR_OK) << testing::PrintToString(mLog);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "profiles.xml")));
        EXPECT_NE(GetUser("profiles.xml").find("stars=\"saved\""), std::string::npos);
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "profiles.xml.tmp")));
        // Nothing outside the folder was written or made.
        std::stringstream outsideStore;
        outsideStore << std::ifstream(outside / "store.xml", std::ios::binary).rdbuf();
        EXPECT_EQ(outsideStore.str(), saved);
        EXPECT_FALSE(fs::exists(outside / "gone.xml"));
        EXPECT_FALSE(fs::exists(outside / "new.xml"));
        Store().Load();
        EXPECT_EQ(Progress(), "saved");
    }
}

// Leftovers that are no regular file at the names the store writes itself: each is moved aside,
// unread and whole, to the first free "profiles.xml.bad.N", the log says where, and every save
// of this run and of the next goes on.
TEST_F(ProfileStore, LeftoversAtTheStoresOwnNamesAreMovedAsideAndEverySaveGoesOn) {
    namespace fs = std::filesystem;
    const std::string saved = StoreText("Ann", "Ann", "kept");
    const auto folderAt = [](const fs::path& at) {
        fs::create_directories(at);
        std::ofstream(at / "inner.txt", std::ios::binary) << "inner";
    };
    struct Case {
        const char* what;
        const char* stored;  // at profiles.xml: the good store, or damaged bytes
        std::function<void(const fs::path& folder)> plant;
        BRResultEnum result;
        const char* movedTo;  // where the leftover is now
    };
    const Case cases[] = {
        {"a folder at the damaged file's name, with a damaged store", "<Profiles",
         [&](const fs::path& folder) { folderAt(folder / "profiles.xml.bad"); }, BR_FAIL, "profiles.xml.bad.1"},
        {"a folder at the damaged file's name, the first free name taken", "<Profiles",
         [&](const fs::path& folder) {
             folderAt(folder / "profiles.xml.bad");
             std::ofstream(folder / "profiles.xml.bad.1", std::ios::binary) << "earlier";
         },
         BR_FAIL, "profiles.xml.bad.2"},
        {"a folder at the temporary name", saved.c_str(),
         [&](const fs::path& folder) { folderAt(folder / "profiles.xml.tmp"); }, BR_OK, "profiles.xml.bad.1"},
        {"a link to a folder at the temporary name", saved.c_str(),
         [&](const fs::path& folder) {
             folderAt(folder / "elsewhere");
             fs::create_directory_symlink(folder / "elsewhere", folder / "profiles.xml.tmp");
         },
         BR_OK, "profiles.xml.bad.1"},
        {"a folder at the backup's name", saved.c_str(),
         [&](const fs::path& folder) { folderAt(folder / "profiles.xml.bak"); }, BR_OK, "profiles.xml.bad.1"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseFolder("leftover" + std::to_string(index++) + "/");
        const fs::path folder = mScratch.Root() / mFolder;
        PutUser("profiles.xml", c.stored);
        c.plant(folder);
        mLog.clear();
        EXPECT_EQ(Store().Load(), c.result);
        ASSERT_NE(Store().mCurrentProfile, nullptr);
        if (c.result == BR_FAIL) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "profiles.xml.bad")));
            EXPECT_EQ(GetUser("profiles.xml.bad"), c.stored) << "the damaged store is kept";
        }
        for (const char* progress : {"first", "second"}) {
            SetProgress(progress);
            EXPECT_EQ(Store().Save(), BR_OK) << testing::PrintToString(mLog);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "profiles.xml")));
            EXPECT_NE(GetUser("profiles.xml").find(std::string("stars=\"") + progress + "\""), std::string::npos);
        }
        // The leftover, moved whole; the name it stood at serves the store again.
        EXPECT_EQ(GetUser(std::string(c.movedTo) + "/inner.txt"), "inner");
        EXPECT_NE(mLog.find(L"moved aside, unread, to " + win32::Utf8ToWide((folder / c.movedTo).string())),
                  std::wstring::npos)
            << testing::PrintToString(mLog);
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "profiles.xml.tmp")));
        if (UserHas("profiles.xml.bak")) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "profiles.xml.bak")));
        }
        if (UserHas("profiles.xml.bad.1") && std::string(c.movedTo) != "profiles.xml.bad.1") {
            EXPECT_EQ(GetUser("profiles.xml.bad.1"), "earlier");
        }
        // The next run reads what this one saved, and saves again.
        mLog.clear();
        EXPECT_EQ(Store().Load(), BR_OK);
        EXPECT_EQ(Progress(), "second");
        SetProgress("third");
        EXPECT_EQ(Store().Save(), BR_OK) << testing::PrintToString(mLog);
        Store().Load();
        EXPECT_EQ(Progress(), "third");
    }
}

TEST_F(ProfileStore, SelectingProfiles) {
    PutUser("profiles.xml", "<Profiles/>");
    // A store of its own that has never loaded, whatever earlier tests did with the shared one.
    base::SingletoneRegistry registry;
    file::Profiles store(registry);
    const auto current = [&store] { return win32::Utf8ToWide(store.mCurrentProfile->Attribute("name")); };
    store.SetCurrentProfile(L"Zo\u00eb");  // before any Load: loads first, once
    ASSERT_NE(store.mCurrentProfile, nullptr);
    EXPECT_EQ(current(), L"Zo\u00eb");
    EXPECT_STREQ(store.mRootElement->Attribute("currentProfile"), "Zo\xc3\xab");
    store.SetCurrentProfile(file::Profiles::kDefaultName);
    store.SetCurrentProfile(L"Zo\u00eb");
    int profiles = 0;
    for (auto* p = store.mRootElement->FirstChildElement("Profile"); p; p = p->NextSiblingElement("Profile"))
        ++profiles;
    EXPECT_EQ(profiles, 2);  // the default (from the missing attribute) and the new one

    // Once loaded, selecting never reads the file again, even without a root.
    PutUser("profiles.xml", "<Profiles currentProfile=\"Other\"/>");
    tinyxml2::XMLElement* root = store.mRootElement;
    store.mRootElement = nullptr;
    store.SetCurrentProfile(L"Other");
    EXPECT_EQ(current(), L"Zo\u00eb");
    store.mRootElement = root;
    EXPECT_EQ(std::wstring(file::Profiles::kDefaultName).size(), 26u);
    // Dropped without the save its destructor would make.
    delete store.mDocument;
    store.mDocument = nullptr;
}

// A removed "profiles.xml" is the player's wish for a new start; the backup is not brought back
// but survives the first save, which has no file to turn into a backup.
TEST_F(ProfileStore, ARemovedFileStartsFreshAndTheFirstSaveKeepsTheBackup) {
    UseFolder("removed/");
    const std::string backup = StoreText("Ann", "Ann", "backup");
    PutUser("profiles.xml.bak", backup);
    EXPECT_EQ(Store().Load(), BR_OK);
    EXPECT_EQ(CurrentName(), file::Profiles::kDefaultName);
    EXPECT_NE(mLog.find(L"profiles.xml.bak is kept unread"), std::wstring::npos) << testing::PrintToString(mLog);
    SetProgress("1");
    ASSERT_EQ(Store().Save(), BR_OK);
    EXPECT_NE(GetUser("profiles.xml").find("stars=\"1\""), std::string::npos);
    EXPECT_EQ(GetUser("profiles.xml.bak"), backup);
}

// tinyxml2 takes text beside the root element that it prints back in a form it then refuses
// (found by the fuzzer): the store keeps only its element, so that what it saves loads again.
TEST_F(ProfileStore, StrayTextBesideTheStoreIsDroppedSoThatTheSaveLoadsAgain) {
    UseFolder("stray/");
    PutUser("profiles.xml", StoreText("Ann", "Ann", "main") + "\xce\xd0Profile></Profilis>");
    ASSERT_EQ(Store().Load(), BR_OK);
    EXPECT_EQ(Progress(), "main");
    ASSERT_EQ(Store().Save(), BR_OK);
    EXPECT_EQ(GetUser("profiles.xml").find("Profile&gt;"), std::string::npos);
    EXPECT_EQ(Store().Load(), BR_OK);
    EXPECT_EQ(Progress(), "main");
    EXPECT_FALSE(UserHas("profiles.xml.bad"));
    EXPECT_EQ(mLog, L"");
}

TEST_F(ProfileStore, SavesKeepThePreviousFileAsTheBackupAndEqualBytesRotateNothing) {
    UseFolder("Jos\xc3\xa9 \xe6\x97\xa5/");
    Store().Load();
    SetProgress("1");
    ASSERT_EQ(Store().Save(), BR_OK);
    const std::string first = GetUser("profiles.xml");
    EXPECT_NE(first.find("stars=\"1\""), std::string::npos);
    EXPECT_FALSE(UserHas("profiles.xml.bak"));
    EXPECT_FALSE(UserHas("profiles.xml.tmp"));
    ASSERT_EQ(Store().Save(), BR_OK);
    EXPECT_EQ(GetUser("profiles.xml"), first);
    EXPECT_FALSE(UserHas("profiles.xml.bak")) << "the same bytes again rotate nothing";
    SetProgress("2");
    ASSERT_EQ(Store().Save(), BR_OK);
    EXPECT_EQ(GetUser("profiles.xml.bak"), first);
    EXPECT_TRUE(User().FileExists(L"profiles.xml"));

    Store().Load();
    EXPECT_EQ(Progress(), "2");
    EXPECT_EQ(mLog, L"");

    // A session that saves its last state twice keeps the file it started from as the backup.
    UseFolder("session/");
    const std::string before = StoreText("Ann", "Ann", "before");
    PutUser("profiles.xml", before);
    Store().Load();
    SetProgress("after");
    ASSERT_EQ(Store().Save(), BR_OK);
    ASSERT_EQ(Store().Save(), BR_OK);
    EXPECT_EQ(GetUser("profiles.xml.bak"), before);
    EXPECT_NE(GetUser("profiles.xml").find("stars=\"after\""), std::string::npos);
}

TEST_F(ProfileStore, CrashBetweenWriteAndRenameKeepsThePreviousProgress) {
    PutUser("profiles.xml", StoreText("Ann", "Ann", "saved"));
    Store().Load();
    SetProgress("unsaved");
    win32::test::SetFileFault(win32::test::FileFault::kRenameFails);
    EXPECT_EQ(Store().Save(), BR_FAIL);
    EXPECT_NE(mLog.find(L"cannot save"), std::wstring::npos);
    EXPECT_NE(mLog.find(L"(error 5)"), std::wstring::npos) << testing::PrintToString(mLog);
    EXPECT_EQ(GetUser("profiles.xml"), StoreText("Ann", "Ann", "saved"));
    win32::test::SetFileFault(win32::test::FileFault::kNone);

    // The next start finds a half-written temporary file beside the intact store.
    PutUser("profiles.xml.tmp", "<Profiles currentProfile=\"Ann\"><Prof");
    Store().Load();
    EXPECT_EQ(Progress(), "saved");
    SetProgress("later");
    EXPECT_EQ(Store().Save(), BR_OK);
    Store().Load();
    EXPECT_EQ(Progress(), "later");
    EXPECT_FALSE(UserHas("profiles.xml.tmp"));
}

TEST_F(ProfileStore, FailedWriteLeavesTheStoredFile) {
    PutUser("profiles.xml", StoreText("Ann", "Ann", "saved"));
    Store().Load();
    SetProgress("unsaved");
    win32::test::SetFileFault(win32::test::FileFault::kDiskFull);
    EXPECT_EQ(Store().Save(), BR_FAIL);
    EXPECT_NE(mLog.find(L"profiles.xml.tmp"), std::wstring::npos);
    EXPECT_EQ(GetUser("profiles.xml"), StoreText("Ann", "Ann", "saved"));
    EXPECT_FALSE(UserHas("profiles.xml.tmp"));

    win32::test::SetFileFault(win32::test::FileFault::kNone);
    std::filesystem::remove_all(mScratch.Root() / mFolder);  // the folder went away
    EXPECT_EQ(Store().Save(), BR_FAIL);
}

TEST_F(ProfileStore, DamagedFileIsNeverSavedOver) {
    const std::string damaged = "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"><GameProf";
    PutUser("profiles.xml", damaged);
    win32::test::SetFileFault(win32::test::FileFault::kRenameFails);  // it cannot be moved aside
    EXPECT_EQ(Store().Load(), BR_FAIL);
    win32::test::SetFileFault(win32::test::FileFault::kNone);
    EXPECT_EQ(Store().Save(), BR_FAIL);
    EXPECT_EQ(GetUser("profiles.xml"), damaged);

    Forget();
    EXPECT_EQ(Store().Load(), BR_FAIL);  // now it moves aside
    EXPECT_EQ(GetUser("profiles.xml.bad"), damaged);
    SetProgress("fresh");
    EXPECT_EQ(Store().Save(), BR_OK);
    EXPECT_EQ(GetUser("profiles.xml.bad"), damaged);
    EXPECT_FALSE(UserHas("profiles.xml.bak"));
}

TEST_F(ProfileStore, UserFolderContainer) {
    EXPECT_EQ(file::UserDataFileContainerWin32::MakeRootPath(L"/home/a/.local/share", L"Pellwick Games", L"Gleamvale"),
              L"/home/a/.local/share/Pellwick Games/Gleamvale/");
    EXPECT_EQ(file::UserDataFileContainerWin32::MakeRootPath(L"/x\\", L"M", L"P"), L"/x/M/P/");
    UseFolder("made/by/set/");
    EXPECT_TRUE(std::filesystem::is_directory(mScratch.Root() / "made/by/set"));
    EXPECT_EQ(User().GetRootPath(), mScratch.Path("made/by/set/"));
    PutUser("profiles.xml", "x");
    PutUser("logs/a.txt", "y");
    EXPECT_TRUE(User().FileExists(L"profiles.xml"));
    EXPECT_TRUE(User().FolderExists(L"logs"));
    std::unique_ptr<file::FileInfo> info(User().GetFileInfo(L"profiles.xml"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->mContainer, &User());
    std::unique_ptr<base::Stream> stream(info->Open());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetSize(), 1u);
    Strings files;
    User().ListFiles(L"", true, files, true);
    EXPECT_EQ(files, (Strings{L"logs/a.txt", L"profiles.xml"}));
}

}  // namespace
