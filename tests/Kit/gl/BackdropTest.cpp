// The eight chapter backdrops from the generated content, each played by the play screen's
// background widget on the device over the widest screen (1366 x 768, the game area 171 units
// in from the left): at 0 s and after 5 s it covers every pixel, it has moved, and the area
// behind the board stays calm. Each frame goes to content_review/backdrop_<n>_0s.png and
// backdrop_<n>_5s.png in the build folder.

#include "Core/Animation/SceneLWLayer.h"
#include "Core/File/FileManager.h"
#include "Kit/EffectHolders.h"
#include "tests/CairoArt.h"
#include "tests/Core/Widget/gl/DeviceScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1366;
constexpr int kHeight = 768;
// The 1024-wide game area starts this far in on the widest screen.
constexpr int kLeft = 171;
constexpr float kTick = 1.0f / 32.0f;

// The build folder as the working folder with "data/" on data.dat, and a device of the widest
// screen's size.
class BackdropTest : public ::testing::Test {
protected:
    void SetUp() override {
        mPrevious = fs::current_path();
        fs::current_path(GV_BUILD_FOLDER);
        fs::create_directories("content_review");
        file::FileManager::Instance().mMounts[L"data/"] = L"data.dat";
        ASSERT_NO_FATAL_FAILURE(mDevice.Open(L"GleamvaleBackdropTest", kWidth, kHeight));
        gRender = mDevice.Render();
    }
    void TearDown() override {
        gRender = nullptr;
        file::FileManager::Instance().mMounts.clear();
        fs::current_path(mPrevious);
    }

    std::vector<std::uint32_t> Shot(GameMovie& movie, const std::string& name) {
        std::vector<std::uint32_t> pixels;
        EXPECT_NO_FATAL_FAILURE(mDevice.DrawAndRead(
            [&](render::Graphics& graphics) { EXPECT_EQ(movie.GetLayer()->Draw(&graphics), BR_OK); }, pixels));
        EXPECT_TRUE(gvtest::WritePixelsPng("content_review/" + name, pixels, kWidth, kHeight)) << name;
        return pixels;
    }

    fs::path mPrevious;
    gvtest::DeviceScene mDevice;
};

int Brightness(std::uint32_t p) { return static_cast<int>(((p >> 16) & 0xFFu) + ((p >> 8) & 0xFFu) + (p & 0xFFu)); }

int Difference(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (int shift : {0, 8, 16}) sum += std::abs(static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu));
    return sum;
}

TEST_F(BackdropTest, EachChapterCoversTheWidestScreenMovesAndKeepsTheBoardCalm) {
    // Behind the board: the middle of the game area, 560 units square.
    const int boardLeft = kLeft + 512 - 280, boardTop = 384 - 280, boardSize = 560;
    for (int chapter = 0; chapter < 8; ++chapter) {
        SCOPED_TRACE("chapter " + std::to_string(chapter + 1));
        GameMovie movie(nullptr);
        ASSERT_EQ(movie.Init(chapter), BR_OK);
        ASSERT_NE(movie.mScene, nullptr);
        // One draw an object: the landscape and at most six motions.
        EXPECT_LE(movie.mScene->mObjectLayers.size(), 7u);
        EXPECT_GE(movie.mScene->mObjectLayers.size(), 4u);
        movie.GetLayer()->SetPosition(math::Vector3(static_cast<float>(kLeft), 0.0f, 0.0f));
        const std::string name = "backdrop_" + std::to_string(chapter + 1);
        const std::vector<std::uint32_t> start = Shot(movie, name + "_0s.png");
        for (int i = 0; i < 160; ++i) ASSERT_EQ(movie.OnUpdate(kTick), BR_OK);
        EXPECT_FLOAT_EQ(movie.mScene->GetTime(), 5.0f);
        const std::vector<std::uint32_t> later = Shot(movie, name + "_5s.png");
        ASSERT_EQ(start.size(), later.size());

        std::size_t black = 0, moved = 0;
        for (std::size_t i = 0; i < start.size(); ++i) {
            black += Brightness(start[i]) < 12 || Brightness(later[i]) < 12;
            moved += Difference(start[i], later[i]) > 24;
        }
        EXPECT_EQ(black, 0u) << "every pixel of 1366 x 768 is covered";
        EXPECT_GT(moved, start.size() / 200) << "something moves in 5 s";
        double boardChange = 0;
        for (int y = boardTop; y < boardTop + boardSize; ++y)
            for (int x = boardLeft; x < boardLeft + boardSize; ++x)
                boardChange += Difference(start[y * kWidth + x], later[y * kWidth + x]);
        boardChange /= 3.0 * boardSize * boardSize;
        EXPECT_LT(boardChange, 3.0) << "the board's area stays calm";
    }
}

}  // namespace
