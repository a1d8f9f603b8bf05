// Replays the pack-archive fuzzer's seed and crash files as ordinary tests, and a seeded
// run of random mutations of the seeds for builds without libFuzzer.
#include "tests/Core/File/fuzz/ArchiveFuzzCase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace {

// Directory iteration has no guaranteed order, so the paths are sorted before the files are read.
// The mutation test picks seeds by index, and only a stable order lets the same random numbers
// select the same files again.
std::vector<std::vector<std::uint8_t>> Seeds() {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(GV_ARCHIVE_SEEDS)) paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}

TEST(ArchiveFuzzSeeds, EverySeedRunsCleanly) {
    const auto seeds = Seeds();
    ASSERT_GE(seeds.size(), 3u);
    for (const auto& seed : seeds) gvtest::RunArchiveFuzzCase(seed.data(), seed.size());
}

TEST(ArchiveFuzzSeeds, SeededMutationsRunCleanly) {
    // The fixed seed makes a failing round repeatable as long as the seed files stay the same.
    std::mt19937 random(20261218);
    const auto seeds = Seeds();
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes = seeds[random() % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        // A cut at position 0 leaves the vector empty. The loop must then stop, because the next
        // position is taken modulo the size.
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0: bytes[at] = static_cast<std::uint8_t>(random()); break;
            case 1: bytes[at] = 0xFF; break;
            case 2: bytes.resize(at); break;
            default: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random()));
            }
        }
        // An empty input can reach this call too, after such a cut.
        gvtest::RunArchiveFuzzCase(bytes.data(), bytes.size());
    }
}

}  // namespace
