// libFuzzer entry over the image library alone, without the engine's header checks in front:
// byte 0 % 6 picks BMP, GIF, JPEG, PNG, TGA or detection by signature; the rest is the file.
// Traps when a load and its error disagree, or an image's size or data is out of range.
#include "Platform/Il/Il.h"

#include <cstddef>
#include <cstdint>

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

constexpr il::ILenum kTypes[] = {il::IL_BMP, il::IL_GIF, il::IL_JPG, il::IL_PNG, il::IL_TGA, il::IL_TYPE_UNKNOWN};

il::ILenum TakeError() {
    const il::ILenum first = il::ilGetError();
    while (il::ilGetError() != il::IL_NO_ERROR) {
    }
    return first;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    TakeError();
    il::ilInit();
    il::ILuint name = 0;
    il::ilGenImages(1, &name);
    il::ilBindImage(name);
    const il::ILboolean loaded = il::ilLoadL(kTypes[data[0] % 6], data + 1, static_cast<il::ILuint>(size - 1));
    const il::ILenum error = TakeError();
    Check((loaded == il::IL_TRUE) == (error == il::IL_NO_ERROR));
    if (loaded == il::IL_TRUE) {
        Check(il::ilConvertImage(il::IL_RGBA, il::IL_UNSIGNED_BYTE) == il::IL_TRUE);
        const il::ILint width = il::ilGetInteger(il::IL_IMAGE_WIDTH);
        const il::ILint height = il::ilGetInteger(il::IL_IMAGE_HEIGHT);
        Check(width > 0 && height > 0 && width <= static_cast<il::ILint>(il::kMaxImageSide) &&
              height <= static_cast<il::ILint>(il::kMaxImageSide));
        Check(il::ilGetInteger(il::IL_IMAGE_BYTES_PER_PIXEL) == 4);
        const il::ILint origin = il::ilGetInteger(il::IL_IMAGE_ORIGIN);
        Check(origin == static_cast<il::ILint>(il::IL_ORIGIN_LOWER_LEFT) ||
              origin == static_cast<il::ILint>(il::IL_ORIGIN_UPPER_LEFT));
        const il::ILubyte* pixels = il::ilGetData();
        Check(pixels != nullptr);
        // The first and the last byte: the sanitizer checks that the whole image is there.
        const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        volatile il::ILubyte ends = static_cast<il::ILubyte>(pixels[0] ^ pixels[bytes - 1]);
        (void)ends;
        Check(TakeError() == il::IL_NO_ERROR);
    }
    il::ilDeleteImages(1, &name);
    il::ilShutDown();
    return 0;
}
