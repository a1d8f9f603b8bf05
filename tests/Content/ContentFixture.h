#pragma once
// The build's generated content as the working folder, with "data/" mounted on data.dat, and
// helpers that read and decode through the engine.

#include "Core/Base/Encoding.h"
#include "Core/Base/MemoryStream.h"
#include "Core/File/Archiver.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/AlphaMask.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ImageLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace gvtest {

namespace fs = std::filesystem;

// The whole of a file found by the file manager or a layout; false when it does not read.
inline bool ReadAll(file::FileInfo& file, std::string& bytes) {
    std::unique_ptr<base::Stream> stream(file.Open());
    if (stream == nullptr) return false;
    bytes.assign(stream->GetSize(), '\0');
    return bytes.empty() || stream->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())) == bytes.size();
}

class ContentCheck : public ::testing::Test {
public:
    static file::FileManager& Manager() { return file::FileManager::Instance(); }

    void SetUp() override {
        mPrevious = fs::current_path();
        fs::current_path(GV_BUILD_FOLDER);
        Forget();
        Manager().mMounts[L"data/"] = L"data.dat";
    }
    void TearDown() override {
        Forget();
        fs::current_path(mPrevious);
    }

    static void Forget() {
        Manager().mMounts.clear();
        for (auto& [path, archive] : Manager().mArchives) delete archive;
        Manager().mArchives.clear();
    }

    // The bytes of a file through the file manager; false when it is missing.
    static bool Read(const std::string& path, std::string& bytes, bool* fromArchive = nullptr) {
        std::unique_ptr<file::FileInfo> info(Manager().GetFileInfo(base::ToWide(path, base::ENCODING_UTF8)));
        if (info == nullptr) return false;
        if (fromArchive != nullptr) *fromArchive = info->mIsArchive;
        return ReadAll(*info, bytes);
    }

    static std::string Loose(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path mPrevious;
};

// The decoded image: size and BGRA pixels.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra;
};

inline bool DecodeImage(const std::string& bytes, Decoded& out) {
    base::MemoryStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    std::unique_ptr<render::ImageData> image(render::ImageLoader::Instance().Load(&stream, L".png", nullptr));
    if (image == nullptr) return false;
    out.width = image->GetWidth();
    out.height = image->GetHeight();
    out.bgra.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    render::AlphaMask mask;
    mask.Resize(out.width, out.height);
    return image->CopyTo(out.width * 4, out.bgra.data(), mask) == BR_OK;
}

// An element's picture read through its layout, as the texture code finds it: its own file, or
// for a member of an atlas its rectangle cut from the atlas image the file manager finds.
inline bool DecodeElement(file::ImageContainer& layout, const std::string& name, Decoded& out) {
    std::unique_ptr<file::ImageFileInfo> info(
        layout.GetImageFileInfo(base::ToWide(name, base::ENCODING_UTF8), file::kTextureExtensions, 6, nullptr));
    if (info == nullptr) return false;
    const base::ImageInfo element = info->GetImage();
    if (element.mIsAtlas) {
        info.reset();
        std::unique_ptr<file::FileInfo> sheetFile(
            file::FileManager::Instance().GetFileInfo(element.mAtlasName, file::kTextureExtensions, 6, nullptr));
        std::string bytes;
        Decoded sheet;
        if (sheetFile == nullptr || !ReadAll(*sheetFile, bytes) || !DecodeImage(bytes, sheet)) return false;
        const int left = static_cast<int>(element.mU * sheet.width + 0.5f);
        const int top = static_cast<int>(element.mV * sheet.height + 0.5f);
        out.width = static_cast<int>(element.mDU * sheet.width + 0.5f);
        out.height = static_cast<int>(element.mDV * sheet.height + 0.5f);
        if (left < 0 || top < 0 || out.width <= 0 || out.height <= 0 || left + out.width > sheet.width ||
            top + out.height > sheet.height)
            return false;
        out.bgra.resize(static_cast<std::size_t>(out.width) * out.height * 4);
        for (int y = 0; y < out.height; ++y)
            std::copy_n(&sheet.bgra[(static_cast<std::size_t>(top + y) * sheet.width + left) * 4], out.width * 4,
                        &out.bgra[static_cast<std::size_t>(y) * out.width * 4]);
        return true;
    }
    std::string bytes;
    return ReadAll(*info, bytes) && DecodeImage(bytes, out);
}

}  // namespace gvtest
