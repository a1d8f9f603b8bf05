#pragma once
// A scratch folder as the working directory, with the renderer published for animation sets
// and the log captured: what loading sets and mesh libraries through the file manager needs.
// Each case has a resource manager of its own, so that what one case's loads noted (a problem
// said once a run) is not found by the next.

#include "Core/Base/Singletone.h"
#include "Core/Render/Render.h"
#include "Core/Resource/ResourceManager.h"
#include "tests/CapturedLog.h"
#include "tests/Support/ImageFixtures.h"
#include "tests/Support/RecordingRender.h"
#include "tests/ScratchFolder.h"
#include "tools/SceneWriter/SceneWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace gvtest {

// Textures keep their pixels in memory.
class MeshRender : public render::test::RecordingRender {
public:
    BRResultEnum CreateTexture(render::Texture*& out) override {
        out = new render::test::MemoryTexture(this);
        return BR_OK;
    }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(mScratch.Root());
        ASSERT_EQ(mRender.InitDefault(), BR_OK);
        gRender = &mRender;
    }
    void TearDown() override {
        gRender = nullptr;
        std::filesystem::current_path(mPrevious);
    }

    void Put(const std::string& name, const std::string& bytes) const { mScratch.Put(name, bytes); }
    // A 2 x 2 PNG texture of one colour.
    void PutTexture(const std::string& name, render::test::Rgba colour = {255, 255, 255, 255}) const {
        const render::test::Bytes8 png = render::test::MakePng({2, 2, std::vector<render::test::Rgba>(4, colour)});
        Put(name, std::string(png.begin(), png.end()));
    }

    base::SingletoneRegistry mSingletons;
    resource::ResourceManager mResources{mSingletons};
    ScratchFolder mScratch;
    std::filesystem::path mPrevious;
    MeshRender mRender;
    CapturedLog mLog;
};

}  // namespace gvtest
