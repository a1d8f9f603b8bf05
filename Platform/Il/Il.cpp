/*
 * Keeps a table of images under integer names, with one of them bound at a time, and sends loaded
 * bytes to the decoder for their format. A caller generates a name, binds it, loads into it and
 * then queries size, origin and pixels, all of which act on the bound image. The table, the
 * binding and the error stack sit in one process-wide state, and each call that touches it holds
 * its mutex from start to end. Failures show up as a false, zero or null result plus a pushed
 * error.
 */
#include "Platform/Il/Il.h"

#include "Platform/Il/Bitmap.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace il {

namespace {

// Errors beyond this many are dropped, oldest kept, as a fixed stack does.
constexpr std::size_t kErrorStackDepth = 32;

// Name 0 is never handed out, so bound == 0 means no image. The images are held by pointer, and
// the helpers that take a State expect the lock to be held already: the mutex is not recursive, so
// they must not take it again.
struct State {
    std::mutex lock;
    std::map<ILuint, std::unique_ptr<Bitmap>> images;
    ILuint nextName = 1;
    ILuint bound = 0;
    ILenum errors[kErrorStackDepth] = {};
    std::size_t errorCount = 0;
};

// Never destroyed: an image released by a static destructor at exit still finds it.
State& GetState() {
    static State* const state = new State;
    return *state;
}

// On a full stack the new error is lost and the 32 earlier ones stay.
void PushError(State& state, ILenum error) {
    if (state.errorCount < kErrorStackDepth) state.errors[state.errorCount++] = error;
}

// The bound image, or null after pushing IL_ILLEGAL_OPERATION.
Bitmap* Bound(State& state) {
    // Also covers bound == 0, which is never a key in the map.
    const auto found = state.images.find(state.bound);
    if (found == state.images.end()) {
        PushError(state, IL_ILLEGAL_OPERATION);
        return nullptr;
    }
    return found->second.get();
}

// The name list of ilGenImages and ilDeleteImages: no negative count, and names for a positive one.
bool NamesUsable(State& state, ILsizei count, const ILuint* names) {
    if (count >= 0 && (count == 0 || names != nullptr)) return true;
    PushError(state, IL_INVALID_VALUE);
    return false;
}

// The length test runs first, so a short buffer is never compared past its end.
bool Starts(const std::uint8_t* bytes, std::size_t size, const char* magic, std::size_t length) {
    return size >= length && std::memcmp(bytes, magic, length) == 0;
}

// A TGA has no signature: a known image type and a pixel size that type can have.
bool LooksLikeTga(const std::uint8_t* bytes, std::size_t size) {
    if (size < 18 || bytes[1] > 1) return false;
    // Clears bit 3, which marks the run-length encoded variants: type 10 becomes 2 and passes the
    // same depth test as plain true colour.
    const std::uint8_t type = bytes[2] & 0xF7;
    const std::uint8_t depth = bytes[16];
    if (type == 1) return bytes[1] == 1 && depth == 8;
    if (type == 2) return depth == 15 || depth == 16 || depth == 24 || depth == 32;
    if (type == 3) return depth == 8 || depth == 16;
    return false;
}

// Each signature tested here has a second byte above 1, which LooksLikeTga rejects, so a file
// carrying one is not mistaken for a TGA.
ILenum Detect(const std::uint8_t* bytes, std::size_t size) {
    if (Starts(bytes, size, "\x89PNG\r\n\x1A\n", 8)) return IL_PNG;
    if (Starts(bytes, size, "\xFF\xD8\xFF", 3)) return IL_JPG;
    if (Starts(bytes, size, "GIF87a", 6) || Starts(bytes, size, "GIF89a", 6)) return IL_GIF;
    if (Starts(bytes, size, "BM", 2)) return IL_BMP;
    if (LooksLikeTga(bytes, size)) return IL_TGA;
    return IL_TYPE_UNKNOWN;
}

}  // namespace

// Shared by the decoders. The size is checked before the multiplication, and width and height are
// set only once the buffer exists. Running out of memory resets the bitmap, while a refused size
// leaves it as it was.
ILenum AllocateBitmap(Bitmap& bitmap, std::uint64_t width, std::uint64_t height) {
    if (!IsSizeAllowed(width, height)) return IL_BAD_DIMENSIONS;
    if (!bitmap.rgba.Allocate(static_cast<std::size_t>(width * height * 4))) {
        bitmap = Bitmap{};
        return IL_OUT_OF_MEMORY;
    }
    bitmap.width = static_cast<std::uint32_t>(width);
    bitmap.height = static_cast<std::uint32_t>(height);
    return IL_NO_ERROR;
}

// Nothing to prepare: GetState builds the state on first use.
void ilInit() {}

void ilShutDown() {
    State& state = GetState();
    const std::lock_guard guard(state.lock);
    // nextName is not reset, so names from before a shutdown are not handed out again straight
    // away. Pointers obtained from ilGetData die here.
    state.images.clear();
    state.bound = 0;
}

void ilGenImages(ILsizei count, ILuint* names) {
    State& state = GetState();
    const std::lock_guard guard(state.lock);
    if (!NamesUsable(state, count, names)) return;
    // The search for a free name steps over 0 when the counter wraps, and over names still in use.
    for (ILsizei i = 0; i < count; ++i) {
        while (state.nextName == 0 || state.images.count(state.nextName) != 0) ++state.nextName;
        names[i] = state.nextName;
        state.images.emplace(state.nextName++, std::make_unique<Bitmap>());
    }
}

void ilDeleteImages(ILsizei count, const ILuint* names) {
    State& state = GetState();
    const std::lock_guard guard(state.lock);
    if (!NamesUsable(state, count, names)) return;
    for (ILsizei i = 0; i < count; ++i) {
        // Erasing an unknown or repeated name does nothing and pushes no error.
        state.images.erase(names[i]);
        if (state.bound == names[i]) state.bound = 0;
    }
}

void ilBindImage(ILuint name) {
    State& state = GetState();
    const std::lock_guard guard(state.lock);
    // A failed bind keeps the previous binding.
    if (name != 0 && state.images.count(name) == 0) {
        PushError(state, IL_ILLEGAL_OPERATION);
        return;
    }
    state.bound = name;
}

// The lock is held through the whole decode, so other calls wait for it. The bound image is
// emptied before the arguments are checked, so a failed load leaves it empty rather than with its
// old pixels.
ILboolean ilLoadL(ILenum type, const void* lump, ILuint size) {
    State& state = GetState();
    const std::lock_guard guard(state.lock);
    Bitmap* image = Bound(state);
    if (image == nullptr) return IL_FALSE;
    *image = Bitmap{};
    if (lump == nullptr || size == 0) {
        PushError(state, IL_INVALID_PARAM);
        return IL_FALSE;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(lump);
    // Only an unknown type is detected; a type the caller names goes to that decoder, whatever the
    // bytes look like.
    if (type == IL_TYPE_UNKNOWN) type = Detect(bytes, size);
    ILenum error = IL_FORMAT_NOT_SUPPORTED;
    switch (type) {
        case IL_BMP: error = DecodeBmp(bytes, size, *image); break;
        case IL_GIF: error = DecodeGif(bytes, size, *image); break;
        case IL_JPG: error = DecodeJpeg(bytes, size, *image); break;
        case IL_PNG: error = DecodePng(bytes, size, *image); break;
        case IL_TGA: error = DecodeTga(bytes, size, *image); break;
        // Reached when detection recognised nothing.
        case IL_TYPE_UNKNOWN: error = IL_INVALID_FILE_HEADER; break;
        case IL_DDS: error = IL_FORMAT_NOT_SUPPORTED; break;
        default: error = IL_INVALID_ENUM; break;
    }
    // Later readers trust width x height x 4 bytes, so a decoder's result must match: a 2 x 3
    // image has to hold 24.
    if (error == IL_NO_ERROR &&
        image->rgba.size() != static_cast<std::size_t>(image->width) * image->height * 4) {
        error = IL_INTERNAL_ERROR;
    }
    if (error != IL_NO_ERROR) {
        *image = Bitmap{};
        PushError(state, error);
        return IL_FALSE;
    }
    return IL_TRUE;
}

// Changes no pixels; it only checks that the request matches the stored layout and that something
// has been loaded.
ILboolean ilConvertImage(ILenum format, ILenum channelType) {
    State& state = GetState();
    const std::lock_guard guard(state.lock);
    const Bitmap* image = Bound(state);
    if (image == nullptr) return IL_FALSE;
    if (format != IL_RGBA || channelType != IL_UNSIGNED_BYTE) {
        PushError(state, IL_INVALID_CONVERSION);
        return IL_FALSE;
    }
    if (image->rgba.empty()) {
        PushError(state, IL_ILLEGAL_OPERATION);
        return IL_FALSE;
    }
    return IL_TRUE;
}

// A result of 0 may be a failure, which ilGetError tells apart.
ILint ilGetInteger(ILenum query) {
    State& state = GetState();
    const std::lock_guard guard(state.lock);
    const Bitmap* image = Bound(state);
    if (image == nullptr) return 0;
    switch (query) {
        case IL_IMAGE_WIDTH: return static_cast<ILint>(image->width);
        case IL_IMAGE_HEIGHT: return static_cast<ILint>(image->height);
        case IL_IMAGE_BYTES_PER_PIXEL: return image->rgba.empty() ? 0 : 4;
        case IL_IMAGE_ORIGIN:
            return static_cast<ILint>(image->lowerLeft ? IL_ORIGIN_LOWER_LEFT : IL_ORIGIN_UPPER_LEFT);
        default: PushError(state, IL_INVALID_ENUM); return 0;
    }
}

// The pointer leads into the image itself and is used after the lock is released. It stays good
// until that image is loaded again or deleted, or the library is shut down.
ILubyte* ilGetData() {
    State& state = GetState();
    const std::lock_guard guard(state.lock);
    Bitmap* image = Bound(state);
    if (image == nullptr) return nullptr;
    if (image->rgba.empty()) {
        PushError(state, IL_ILLEGAL_OPERATION);
        return nullptr;
    }
    return image->rgba.data();
}

ILenum ilGetError() {
    State& state = GetState();
    const std::lock_guard guard(state.lock);
    if (state.errorCount == 0) return IL_NO_ERROR;
    // With errors A then B pushed, successive calls give B, A and then IL_NO_ERROR.
    return state.errors[--state.errorCount];
}

}  // namespace il
