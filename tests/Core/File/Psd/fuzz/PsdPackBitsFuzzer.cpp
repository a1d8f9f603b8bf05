// libFuzzer entry over the PackBits decoder: the first two bytes give the output size, the
// third the row count, the rest is the channel's data.
#include "Core/File/Psd/PsdReader.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t outputSize = static_cast<std::size_t>(data[0]) << 8 | data[1];
    const std::int64_t rows = data[2];
    // Exact sizes, so that a write past the output or a read past the input is seen.
    std::vector<std::uint8_t> input(data + 3, data + size);
    std::vector<std::uint8_t> output(outputSize);
    PsdDecodePackBits(input.data(), static_cast<std::int64_t>(input.size()), rows, output.data(),
                      static_cast<std::int64_t>(output.size()));
    const std::int64_t written = PsdUnpackBitsRow(input.data(), static_cast<std::int64_t>(input.size()), output.data(),
                                                  static_cast<std::int64_t>(output.size()));
    if (written < 0 || written > static_cast<std::int64_t>(outputSize)) std::abort();
    return 0;
}
