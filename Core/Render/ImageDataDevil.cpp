#include "Core/Render/ImageDataDevil.h"

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/Render/AlphaMask.h"
#include "Core/Render/ImageHeader.h"

#include <IL/il.h>

#include <cwchar>
#include <vector>

namespace render {

namespace {

constexpr std::uint32_t kOpaqueFrom = 10;
// DevIL keeps a short error stack; more pops than this would mean it never empties.
constexpr int kMostErrors = 64;

std::int32_t gLiveImages = 0;

void DrainErrors() {
    for (int i = 0; i < kMostErrors && ilGetError() != IL_NO_ERROR; ++i) {
    }
}

// The first error DevIL reports, emptying the stack; IL_NO_ERROR when there is none.
ILenum TakeError() {
    const ILenum error = ilGetError();
    DrainErrors();
    return error;
}

struct FileType {
    const wchar_t* extension;
    ILenum type;
    ImageFileKind kind;
};

// The DDS entry is never used: the loader reads DDS files itself.
const FileType kTypes[] = {{L".bmp", IL_BMP, IMAGE_FILE_BMP}, {L".gif", IL_GIF, IMAGE_FILE_GIF},
                           {L".jpg", IL_JPG, IMAGE_FILE_JPEG}, {L".png", IL_PNG, IMAGE_FILE_PNG},
                           {L".tga", IL_TGA, IMAGE_FILE_TGA}};

// By the extension's first four characters; null when it names none of them.
const FileType* TypeOf(const std::wstring& extension) {
    if (extension.size() < 4) return nullptr;
    for (const FileType& type : kTypes) {
        if (std::wcsncmp(extension.c_str(), type.extension, 4) == 0) return &type;
    }
    return nullptr;
}

}  // namespace

std::int32_t ImageDataDevil::GetLiveImageCount() { return gLiveImages; }

ImageDataDevil::~ImageDataDevil() { Free(); }

void ImageDataDevil::Free() const {
    if (!mHoldsImage) return;
    ILuint name = mImageName;
    ilDeleteImages(1, &name);
    mHoldsImage = false;
    mPixels = nullptr;
    if (--gLiveImages == 0) ilShutDown();
}

BRResultEnum ImageDataDevil::Fail(const wchar_t* what) const {
    BR_LOG_ERROR(L"cannot decode image %s: %s\n") % GetLogName() % what;
    Free();
    return BR_FAIL;
}

BRResultEnum ImageDataDevil::Load(base::Stream* stream, const wchar_t* extension) {
    Free();
    mStream = stream;
    mExtension = extension != nullptr ? extension : L"";
    if (stream == nullptr) return BR_FAIL;

    const std::uint32_t size = stream->GetSize();
    if (size == 0) return Fail(L"empty file");
    std::vector<std::uint8_t> buffer(size);
    stream->Seek(0, base::kSeekBegin);
    if (stream->Read(buffer.data(), size) != size) return Fail(L"the stream ended early");
    const FileType* type = TypeOf(mExtension);
    if (type == nullptr) return Fail(L"unknown file type");
    // DevIL allocates whatever the header says before it reads a pixel: refuse first.
    std::int64_t declaredWidth = 0;
    std::int64_t declaredHeight = 0;
    if (!ReadImageHeaderSize(buffer.data(), buffer.size(), type->kind, declaredWidth, declaredHeight)) {
        return Fail(L"unreadable header");
    }
    if (!IsImageSizeAllowed(declaredWidth, declaredHeight, mOptions.mMaxWidth, mOptions.mMaxHeight)) {
        return Fail(L"declared size out of range");
    }

    if (gLiveImages++ == 0) ilInit();
    mHoldsImage = true;
    ILuint name = 0;
    ilGenImages(1, &name);
    mImageName = name;
    ilBindImage(name);
    // Errors left by an earlier image must not count against this one.
    DrainErrors();

    const ILboolean loaded = ilLoadL(type->type, buffer.data(), size);
    if (TakeError() != IL_NO_ERROR || loaded != IL_TRUE) return Fail(L"damaged or unsupported file");
    const ILboolean converted = ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE);
    if (TakeError() != IL_NO_ERROR || converted != IL_TRUE) return Fail(L"conversion to RGBA failed");

    const ILint width = ilGetInteger(IL_IMAGE_WIDTH);
    const ILint height = ilGetInteger(IL_IMAGE_HEIGHT);
    const ILint bytesPerPixel = ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL);
    const ILint origin = ilGetInteger(IL_IMAGE_ORIGIN);
    mPixels = ilGetData();
    if (TakeError() != IL_NO_ERROR || mPixels == nullptr) return Fail(L"no pixel data");
    if (!IsImageSizeAllowed(width, height, mOptions.mMaxWidth, mOptions.mMaxHeight)) return Fail(L"size out of range");
    if (bytesPerPixel != 3 && bytesPerPixel != 4) return Fail(L"unexpected pixel size");

    mWidth = width;
    mHeight = height;
    mBytesPerPixel = bytesPerPixel;
    mFlip = origin == IL_ORIGIN_LOWER_LEFT;
    return BR_OK;
}

BRResultEnum ImageDataDevil::CopyTo(std::int32_t pitch, void* destination, AlphaMask& mask) const {
    if (mPixels == nullptr || destination == nullptr) return BR_FAIL;
    const auto width = static_cast<std::uint32_t>(mWidth);
    const auto bytesPerPixel = static_cast<std::uint32_t>(mBytesPerPixel);
    if (pitch < 0 || static_cast<std::uint64_t>(pitch) < static_cast<std::uint64_t>(width) * 4) return BR_FAIL;
    auto* rows = static_cast<std::uint8_t*>(destination);
    for (std::int32_t y = 0; y < mHeight; ++y) {
        const std::int32_t sourceRow = mFlip ? mHeight - 1 - y : y;
        const std::uint8_t* source = mPixels + static_cast<std::uint64_t>(sourceRow) * width * bytesPerPixel;
        std::uint8_t* target = rows + static_cast<std::uint64_t>(y) * static_cast<std::uint32_t>(pitch);
        for (std::uint32_t x = 0; x < width; ++x, source += bytesPerPixel, target += 4) {
            const std::uint8_t alpha = bytesPerPixel == 4 ? source[3] : 255;
            // A8R8G8B8 in memory: B, G, R, A.
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
            target[3] = alpha;
            mask.Set(static_cast<std::int32_t>(x), y, alpha >= kOpaqueFrom);
        }
    }
    Free();
    return BR_OK;
}

}  // namespace render
