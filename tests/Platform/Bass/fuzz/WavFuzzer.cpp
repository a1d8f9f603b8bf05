// libFuzzer entry over the WAV decoder.
#include "Platform/Bass/WavDecoder.h"
#include "tests/Platform/Bass/fuzz/DecoderFuzzCase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gvtest::RunDecoderFuzzCase<bass::WavDecoder>(data, size);
    return 0;
}
