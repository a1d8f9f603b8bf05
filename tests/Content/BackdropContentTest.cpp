// The chapter backdrops and the chapter pictures of the map. Each backdrop set reads through
// the engine's readers with its mesh library and pictures, covers the widest screen, draws one
// quad an object and only repeats its motions; each chapter picture is drawn at the map's size
// and at half of it into <build>/content_review/.
#include "tests/Content/ContentFixture.h"

#include "Core/Animation/AnimData.h"
#include "Core/Animation/Envelope.h"
#include "Core/LightWave/MeshLibrary.h"
#include "tests/ScratchFolder.h"
#include "tools/contentgen/Backdrops.h"
#include "tools/contentgen/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace gvtest {
namespace {

TEST_F(ContentCheck, BackdropsReadWithTheirLibrariesAndLoopForever) {
    for (int chapter = 1; chapter <= 8; ++chapter) {
        const std::string name = std::to_string(chapter) + "_bg";
        SCOPED_TRACE(name);
        std::string bytes;
        ASSERT_TRUE(Read("data/scene/" + name + ".scn", bytes));
        animation::AnimData set;
        base::MemoryStream sceneStream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        ASSERT_EQ(set.Read(sceneStream), BR_OK);
        ASSERT_TRUE(Read("data/scene/" + name + ".lib", bytes));
        lightwave::MeshLibrary library;
        base::MemoryStream libraryStream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        ASSERT_EQ(library.ReadMeshes(libraryStream), BR_OK);

        // Few objects, each one textured quad of its own library.
        ASSERT_GE(set.GetObjectCount(), 4u);
        EXPECT_LE(set.GetObjectCount(), 7u);
        for (std::uint32_t i = 0; i < set.GetObjectCount(); ++i) {
            const animation::AnimObject& object = *set.GetObject(i);
            SCOPED_TRACE(object.mName);
            EXPECT_EQ(object.mLibraryName, name);
            const lightwave::MeshEntry* mesh = library.FindMesh(object.mMeshName);
            ASSERT_NE(mesh, nullptr);
            EXPECT_EQ(mesh->mMesh.mIndexCount, 6u);
            EXPECT_LT(object.mEnvelopes[animation::kChannelPositionZ].Evaluate(0.0f), 0.0f) << "before the eye";
            // Whatever moves keeps moving: every channel with keys to run through repeats.
            for (const animation::Envelope& envelope : object.mEnvelopes) {
                if (envelope.mKeys.size() < 2) continue;
                EXPECT_TRUE(envelope.mPostBehaviour == animation::kBehaviourRepeat ||
                            envelope.mPostBehaviour == animation::kBehaviourOscillate);
            }
        }
        // The landscape is the farthest object and covers 1366 x 768 around the centre.
        const animation::AnimObject& landscape = *set.GetObject(0);
        for (std::uint32_t i = 1; i < set.GetObjectCount(); ++i)
            EXPECT_LT(landscape.mEnvelopes[animation::kChannelPositionZ].Evaluate(0.0f),
                      set.GetObject(i)->mEnvelopes[animation::kChannelPositionZ].Evaluate(0.0f));
        const lightwave::MeshEntry* ground = library.FindMesh(landscape.mMeshName);
        ASSERT_NE(ground, nullptr);
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (std::uint32_t v = 0; v < ground->mMesh.mVertexCount; ++v) {
            left = std::min(left, ground->mMesh.mVertices[v].x);
            right = std::max(right, ground->mMesh.mVertices[v].x);
            top = std::min(top, ground->mMesh.mVertices[v].y);
            bottom = std::max(bottom, ground->mMesh.mVertices[v].y);
        }
        EXPECT_LE(left, -683.0f);
        EXPECT_GE(right, 683.0f);
        EXPECT_LE(top, -384.0f);
        EXPECT_GE(bottom, 384.0f);

        // Every picture is in the library's texture folder and decodes.
        ASSERT_FALSE(library.mTextures.empty());
        for (const auto& [texture, handle] : library.mTextures) {
            const std::string file = "data/scene/images/" + base::FromWide(texture, base::ENCODING_UTF8);
            ASSERT_TRUE(Read(file, bytes)) << file;
            Decoded image;
            EXPECT_TRUE(DecodeImage(bytes, image)) << file;
        }
    }
}

struct Summary {
    double red = 0, green = 0, blue = 0;
};

TEST(ChapterPictures, EightDistinctLandscapesInARoundedFrameAtAnySize) {
    fs::create_directories(fs::path(GV_BUILD_FOLDER) / "content_review");
    std::vector<Summary> summaries;
    for (int chapter = 1; chapter <= 8; ++chapter) {
        for (const auto& [width, height] : {std::pair{900, 420}, std::pair{450, 210}}) {
            contentgen::Canvas canvas(width, height);
            contentgen::ChapterPicture(canvas.cr(), width, height, chapter);
            const std::string file = (fs::path(GV_BUILD_FOLDER) / "content_review" /
                                      ("chapter_" + std::to_string(chapter) + "_" + std::to_string(width) + ".png"))
                                         .string();
            // Written under a name of this process's own and renamed into place whole: the
            // shuffled run of the program may write the same review picture at the same time.
            const std::string own = file + "." + gvtest::ScratchFolder::ProcessToken();
            ASSERT_TRUE(canvas.Save(own));
            std::string bytes = ContentCheck::Loose(own);
            fs::rename(own, file);
            Decoded image;
            ASSERT_TRUE(DecodeImage(bytes, image));
            auto alpha = [&](int x, int y) { return image.bgra[(static_cast<std::size_t>(y) * width + x) * 4 + 3]; };
            EXPECT_EQ(alpha(0, 0), 0) << "rounded corner";
            EXPECT_EQ(alpha(width - 1, height - 1), 0) << "rounded corner";
            EXPECT_EQ(alpha(width / 2, height / 2), 255);
            EXPECT_EQ(alpha(width / 2, 2), 255) << "the frame reaches the edge";
            if (width != 900) continue;
            Summary summary;
            for (std::size_t i = 0; i < image.bgra.size(); i += 4) {
                summary.blue += image.bgra[i];
                summary.green += image.bgra[i + 1];
                summary.red += image.bgra[i + 2];
            }
            const double pixels = image.bgra.size() / 4.0;
            summaries.push_back({summary.red / pixels, summary.green / pixels, summary.blue / pixels});
        }
    }
    // No two chapters look alike: their mean colours lie apart.
    for (std::size_t a = 0; a < summaries.size(); ++a)
        for (std::size_t b = a + 1; b < summaries.size(); ++b) {
            const double distance = std::fabs(summaries[a].red - summaries[b].red) +
                                    std::fabs(summaries[a].green - summaries[b].green) +
                                    std::fabs(summaries[a].blue - summaries[b].blue);
            EXPECT_GT(distance, 12.0) << "chapters " << a + 1 << " and " << b + 1;
        }
}

}  // namespace
}  // namespace gvtest
