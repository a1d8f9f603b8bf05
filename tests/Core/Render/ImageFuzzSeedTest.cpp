// The image fuzz target's seed and crash files, replayed through the same code as the fuzzer.
#include "fuzz/ImageFuzzInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

TEST(ImageFuzzSeeds, EverySeedRunsCleanly) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(GV_IMAGE_FUZZ_SEEDS)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        render::fuzz::FuzzImageDecoders(bytes.data(), bytes.size());
        ++count;
    }
    EXPECT_GE(count, 6u);
}

}  // namespace
