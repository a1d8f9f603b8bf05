/*
 * Turns image file bytes held in memory into 32-bit pixels by way of the image library. Load reads
 * the whole stream, checks the size its header declares, then has the library decode and convert
 * it, keeping a pointer to the library's pixels. CopyTo writes those pixels out and gives the
 * library image back, so one Load serves one successful CopyTo. Failures that need a log line go
 * through Fail, which also releases whatever image is held.
 */
#include "Core/Render/ImageDataDevil.h"

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/Render/AlphaMask.h"
#include "Core/Render/ImageHeader.h"

#include "Platform/Il/Il.h"

#include <cwchar>
#include <vector>

namespace render {

namespace {

// The library keeps a short error stack; more pops than this would mean it never empties.
constexpr int kMostErrors = 64;

// Shared by every ImageDataDevil: Load raises it, Free lowers it, and the steps from and to 0
// start and shut down the library.
std::int32_t gLiveImages = 0;

// The bound is tested before the pop, so at most 64 errors are taken even if the library keeps
// reporting one.
void DrainErrors() {
    for (int i = 0; i < kMostErrors && il::ilGetError() != il::IL_NO_ERROR; ++i) {
    }
}

// The first error the library reports, emptying the stack; il::IL_NO_ERROR when there is none.
il::ILenum TakeError() {
    // Must be read before draining, which throws away whatever it pops.
    const il::ILenum error = il::ilGetError();
    DrainErrors();
    return error;
}

struct FileType {
    const wchar_t* extension;
    il::ILenum type;
    ImageFileKind kind;
};

// The DDS entry is never used: the loader reads DDS files itself.
const FileType kTypes[] = {{L".bmp", il::IL_BMP, IMAGE_FILE_BMP}, {L".gif", il::IL_GIF, IMAGE_FILE_GIF},
                           {L".jpg", il::IL_JPG, IMAGE_FILE_JPEG}, {L".png", il::IL_PNG, IMAGE_FILE_PNG},
                           {L".tga", il::IL_TGA, IMAGE_FILE_TGA}};

// By the extension's first four characters; null when it names none of them.
const FileType* TypeOf(const std::wstring& extension) {
    // Only four characters count: ".bmpx" is taken as BMP, while ".jpeg" gives ".jpe", matches
    // nothing and returns null.
    if (extension.size() < 4) return nullptr;
    for (const FileType& type : kTypes) {
        if (std::wcsncmp(extension.c_str(), type.extension, 4) == 0) return &type;
    }
    return nullptr;
}

}  // namespace

std::int32_t ImageDataDevil::GetLiveImageCount() { return gLiveImages; }

ImageDataDevil::~ImageDataDevil() { Free(); }

// Const because CopyTo, itself const, ends by calling it; the fields it resets are mutable for
// that reason. The flag makes a second call do nothing, such as the destructor's after a finished
// CopyTo.
void ImageDataDevil::Free() const {
    if (!mHoldsImage) return;
    il::ILuint name = mImageName;
    il::ilDeleteImages(1, &name);
    mHoldsImage = false;
    // The pointer leads into the library's image, which has just been deleted.
    mPixels = nullptr;
    if (--gLiveImages == 0) il::ilShutDown();
}

// An error of 0 means the library gave no code, so none is logged. Before Load has made a library
// image, the Free here does nothing.
BRResultEnum ImageDataDevil::Fail(const wchar_t* what, std::uint32_t error) const {
    if (error != 0) {
        BR_LOG_ERROR(L"cannot decode image %s: %s (image library error 0x%04X)\n") % GetLogName() % what % error;
    } else {
        BR_LOG_ERROR(L"cannot decode image %s: %s\n") % GetLogName() % what;
    }
    Free();
    return BR_FAIL;
}

BRResultEnum ImageDataDevil::Load(base::Stream* stream, const wchar_t* extension) {
    // Loading again on the same object first drops the earlier image, so the live count stays
    // right.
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
    // Sizes the device cannot hold are refused before the decoder allocates for them.
    std::int64_t declaredWidth = 0;
    std::int64_t declaredHeight = 0;
    if (!ReadImageHeaderSize(buffer.data(), buffer.size(), type->kind, declaredWidth, declaredHeight)) {
        return Fail(L"unreadable header");
    }
    if (!IsImageSizeAllowed(declaredWidth, declaredHeight, mOptions.mMaxWidth, mOptions.mMaxHeight)) {
        return Fail(L"declared size out of range");
    }

    // Only the image that finds the count at 0 initialises the library. The flag is set at once,
    // so that any later Fail lowers the count again.
    if (gLiveImages++ == 0) il::ilInit();
    mHoldsImage = true;
    il::ILuint name = 0;
    il::ilGenImages(1, &name);
    mImageName = name;
    il::ilBindImage(name);
    // Errors left by an earlier image must not count against this one.
    DrainErrors();

    const il::ILboolean loaded = il::ilLoadL(type->type, buffer.data(), size);
    il::ILenum error = TakeError();
    if (error != il::IL_NO_ERROR || loaded != il::IL_TRUE) return Fail(L"damaged or unsupported file", error);
    // Gives CopyTo one known channel order, R, G, B, whatever the file stored.
    const il::ILboolean converted = il::ilConvertImage(il::IL_RGBA, il::IL_UNSIGNED_BYTE);
    error = TakeError();
    if (error != il::IL_NO_ERROR || converted != il::IL_TRUE) return Fail(L"conversion to RGBA failed", error);

    const il::ILint width = il::ilGetInteger(il::IL_IMAGE_WIDTH);
    const il::ILint height = il::ilGetInteger(il::IL_IMAGE_HEIGHT);
    const il::ILint bytesPerPixel = il::ilGetInteger(il::IL_IMAGE_BYTES_PER_PIXEL);
    const il::ILint origin = il::ilGetInteger(il::IL_IMAGE_ORIGIN);
    mPixels = il::ilGetData();
    if (TakeError() != il::IL_NO_ERROR || mPixels == nullptr) return Fail(L"no pixel data");
    // The header only declared a size. CopyTo computes its offsets from the decoded one, so that
    // is checked as well.
    if (!IsImageSizeAllowed(width, height, mOptions.mMaxWidth, mOptions.mMaxHeight)) return Fail(L"size out of range");
    if (bytesPerPixel != 3 && bytesPerPixel != 4) return Fail(L"unexpected pixel size");

    mWidth = width;
    mHeight = height;
    mBytesPerPixel = bytesPerPixel;
    mFlip = origin == il::IL_ORIGIN_LOWER_LEFT;
    return BR_OK;
}

BRResultEnum ImageDataDevil::CopyTo(std::int32_t pitch, void* destination, AlphaMask& mask) const {
    if (mPixels == nullptr || destination == nullptr) return BR_FAIL;
    const auto width = static_cast<std::uint32_t>(mWidth);
    const auto bytesPerPixel = static_cast<std::uint32_t>(mBytesPerPixel);
    // Compared in 64 bits so that width * 4 cannot wrap. A width of 64 needs a pitch of at least
    // 256; a larger pitch leaves the row's tail untouched.
    if (pitch < 0 || static_cast<std::uint64_t>(pitch) < static_cast<std::uint64_t>(width) * 4) return BR_FAIL;
    auto* rows = static_cast<std::uint8_t*>(destination);
    for (std::int32_t y = 0; y < mHeight; ++y) {
        // For a flipped image of 4 rows, target row 0 reads source row 3 and target row 3 reads
        // source row 0.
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
            mask.SetAlpha(static_cast<std::int32_t>(x), y, alpha);
        }
    }
    // The pixels are gone after this, so another CopyTo without a new Load returns BR_FAIL.
    Free();
    return BR_OK;
}

}  // namespace render
