#pragma once
// One input of the pack-archive fuzzer, shared by the libFuzzer target and the seed replay
// test: any bytes must give a clean result, never a crash, a leak or a huge allocation.

#include <cstddef>
#include <cstdint>

namespace gvtest {

// Reads the bytes as an archive; a directory that reads back is written again and must
// reproduce itself, and each entry is read through its window.
void RunArchiveFuzzCase(const std::uint8_t* data, std::size_t size);

}  // namespace gvtest
