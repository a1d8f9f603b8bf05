// libFuzzer entry over the pack-archive directory reader (clang, GV_FUZZ=ON):
//   fuzz_archive_header tests/Core/File/fuzz/archive_seeds
#include "tests/Core/File/fuzz/ArchiveFuzzCase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gvtest::RunArchiveFuzzCase(data, size);
    return 0;
}
