#pragma once
// A scratch folder as the working directory, an empty mount table and no cached archives, and
// the log's text captured, for tests of the file layer.

#include "Core/Base/FileStream.h"
#include "Core/File/Archiver.h"
#include "Core/File/FileManager.h"
#include "tests/CapturedLog.h"
#include "tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gvtest {

inline void ForgetArchives(file::FileContainer& container) { container.CloseArchives(); }

// Packs every file below folder the way the pack tool does: sizes, offsets after the header in
// name order, the header, then the contents in the same order.
inline void PackFolder(const std::wstring& folder, const std::wstring& archivePath) {
    file::FileManager& manager = file::FileManager::Instance();
    std::vector<std::wstring> names;
    manager.ListFiles(folder, true, names, true);
    file::ArchiveHeader header;
    for (const std::wstring& name : names) {
        std::unique_ptr<base::Stream> stream(manager.OpenFile(file::NormalizeFolderPath(folder) + name));
        ASSERT_NE(stream, nullptr);
        header.mEntries[name].mSize = stream->GetSize();
    }
    header.AssignOffsets();
    base::FileStream out;
    ASSERT_EQ(out.GetFile().Open(archivePath, 1, 0), BR_OK);
    ASSERT_EQ(header.Write(out), BR_OK);
    for (const auto& [name, entry] : header.mEntries) {
        std::unique_ptr<base::Stream> stream(manager.OpenFile(file::NormalizeFolderPath(folder) + name));
        out.CopyFrom(*stream, 0xFFFFFFFFu);
    }
}

class FileLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(mScratch.Root());
        Manager().mMounts.clear();
        ForgetArchives(Manager());
        mLog.clear();
    }
    void TearDown() override {
        Manager().mMounts.clear();
        ForgetArchives(Manager());
        std::filesystem::current_path(mPrevious);
    }

    static file::FileManager& Manager() { return file::FileManager::Instance(); }

    // Relative to the working directory (the scratch folder).
    void Put(const std::string& name, const std::string& bytes) const { mScratch.Put(name, bytes); }
    std::string Get(const std::string& name) const { return mScratch.Get(name); }
    void MakeFolder(const std::string& name) const {
        std::filesystem::create_directories(mScratch.Root() / name);
    }
    void Remove(const std::string& name) const { std::filesystem::remove_all(mScratch.Root() / name); }

    ScratchFolder mScratch;
    CapturedLog mCaptured;
    // What the main log printed since SetUp.
    std::wstring& mLog = mCaptured.mText;

private:
    std::filesystem::path mPrevious;
};

}  // namespace gvtest
