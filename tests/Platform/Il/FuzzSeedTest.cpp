// The image loader fuzz target's seeds and kept findings, replayed through the same code as
// the fuzzer.
#include "fuzz/ImageLoaderFuzzInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

TEST(IlFuzzSeeds, EverySeedRunsCleanly) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(GV_IL_FUZZ_SEEDS)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        il::fuzz::FuzzImageLoader(bytes.data(), bytes.size());
        ++count;
    }
    EXPECT_GE(count, 50u);
}

}  // namespace
