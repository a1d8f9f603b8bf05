// libFuzzer entry over the image loader for BMP, GIF, JPEG, PNG and TGA files.
#include "ImageLoaderFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    il::fuzz::FuzzImageLoader(data, size);
    return 0;
}
