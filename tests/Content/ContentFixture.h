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

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace gvtest {

namespace fs = std::filesystem;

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
        std::unique_ptr<base::Stream> stream(info->Open());
        if (stream == nullptr) return false;
        bytes.assign(stream->GetSize(), '\0');
        return bytes.empty() || stream->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())) == bytes.size();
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

// An element's picture read through its layout, as the texture code finds it.
inline bool DecodeElement(file::ImageContainer& layout, const std::string& name, Decoded& out) {
    std::unique_ptr<file::ImageFileInfo> info(
        layout.GetImageFileInfo(base::ToWide(name, base::ENCODING_UTF8), file::kTextureExtensions, 6, nullptr));
    if (info == nullptr) return false;
    std::unique_ptr<base::Stream> stream(info->Open());
    if (stream == nullptr) return false;
    std::string bytes(stream->GetSize(), '\0');
    if (!bytes.empty() && stream->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != bytes.size())
        return false;
    return DecodeImage(bytes, out);
}

}  // namespace gvtest
