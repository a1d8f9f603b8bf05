// libFuzzer entry over ZIP and ZIP-with-prediction channel data: the first two bytes give the
// output size, the third the row width, the fourth the depth (odd: 16 bits, even: 8).
#include "Core/File/Psd/PsdReader.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t outputSize = static_cast<std::size_t>(data[0]) << 8 | data[1];
    const std::int32_t rowWidth = data[2];
    const std::int32_t depth = (data[3] & 1) ? 16 : 8;
    std::vector<std::uint8_t> input(data + 4, data + size);
    std::vector<std::uint8_t> output(outputSize);
    const PsdStatus plain = PsdInflate(input.data(), static_cast<std::int64_t>(input.size()), output.data(),
                                       static_cast<std::int64_t>(output.size()));
    const PsdStatus predicted = PsdInflatePredict(input.data(), static_cast<std::int64_t>(input.size()), output.data(),
                                                  static_cast<std::int64_t>(output.size()), rowWidth, depth);
    if ((plain != kPsdOk && plain != kPsdBadZip) || (predicted != kPsdOk && predicted != kPsdBadZip)) std::abort();
    if (plain != kPsdOk && predicted == kPsdOk) std::abort();
    return 0;
}
