// libFuzzer entry over the DDS reader and raw layer pixels.
#include "ImageFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    render::fuzz::FuzzImageDecoders(data, size);
    return 0;
}
