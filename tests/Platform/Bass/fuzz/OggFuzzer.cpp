// libFuzzer entry over the OGG Vorbis decoder (our callbacks and checks; libvorbis itself is not
// instrumented).
#include "Platform/Bass/VorbisDecoder.h"
#include "tests/Platform/Bass/fuzz/DecoderFuzzCase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gvtest::RunDecoderFuzzCase<bass::VorbisDecoder>(data, size);
    return 0;
}
