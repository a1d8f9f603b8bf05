#pragma once
// The GUI kit's fixture: a layer-folder layout of a button, a switch, a slider and a caption
// box written into a scratch working folder with solid pictures, a renderer that keeps
// textures in memory (pixel hit tests work), a particle file of known effects, a frame manager
// with one full-screen frame, and the interface sounds recorded.

#include "Core/Base/Singletone.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/Render.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Kit/GameButtons.h"
#include "tests/CapturedLog.h"
#include "tests/Core/File/FileLayerFixture.h"
#include "tests/ScratchFolder.h"
#include "tests/Support/ImageFixtures.h"
#include "tests/Support/RecordingRender.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {

// Layout pixels; the button's images overlap, the knob stands at the bar's left end.
inline const char* const kKitLayout = R"(<Layers>
    <Layer name="btn/sh" x="102" y="104" width="80" height="40" opacity="255" ind="0"/>
    <Layer name="btn/in" x="100" y="100" width="80" height="40" opacity="255" ind="1"/>
    <Layer name="btn/ac" x="98" y="98" width="84" height="44" opacity="255" ind="2"/>
    <Layer name="sw/sh" x="301" y="102" width="60" height="30" opacity="255" ind="3"/>
    <Layer name="sw/in" x="300" y="100" width="60" height="30" opacity="255" ind="4"/>
    <Layer name="sw/nonsel" x="300" y="100" width="60" height="30" opacity="255" ind="5"/>
    <Layer name="sw/ac" x="300" y="100" width="60" height="30" opacity="255" ind="6"/>
    <Layer name="sl/bar" x="100" y="300" width="200" height="20" opacity="255" ind="7"/>
    <Layer name="sl/frame" x="96" y="296" width="208" height="28" opacity="255" ind="8"/>
    <Layer name="sl/knob" x="100" y="290" width="21" height="41" opacity="255" ind="9"/>
    <Layer name="caption" x="51" y="21" width="101" height="33" opacity="255" ind="10"/>
</Layers>)";

// "pulse" ends by itself after 0.25 s; "steady" runs until stopped. No atlas is loaded: the
// singleton particle system outlives each test's renderer.
inline const char* const kEffects = R"(<Particles version="1">
  <Atlas file="no_atlas.png"/>
  <Emitter name="pulse" duration="0.25" step_ms="10" interpolation="1"><Type rate="100" life="0.1"/></Emitter>
  <Emitter name="steady" duration="1" step_ms="10" interpolation="1"><Type rate="100" life="0.2"/></Emitter>
  <Emitter name="scroll" duration="1" step_ms="10" interpolation="1"><Type rate="50" life="0.2"/></Emitter>
</Particles>)";

class ImageRender : public render::test::RecordingRender {
public:
    BRResultEnum CreateTexture(render::Texture*& out) override {
        out = new render::test::MemoryTexture(this);
        return BR_OK;
    }
};

inline std::string SolidPng(int width, int height) {
    render::test::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<std::size_t>(width * height), render::test::Rgba{200, 120, 60, 255});
    const render::test::Bytes8 png = render::test::MakePng(picture);
    return std::string(png.begin(), png.end());
}

// A solid border of the given thickness around a transparent middle.
inline std::string RingPng(int width, int height, int border) {
    render::test::Picture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool edge = x < border || y < border || x >= width - border || y >= height - border;
            picture.pixels.push_back(edge ? render::test::Rgba{90, 60, 140, 255} : render::test::Rgba{0, 0, 0, 0});
        }
    }
    const render::test::Bytes8 png = render::test::MakePng(picture);
    return std::string(png.begin(), png.end());
}

inline std::vector<std::wstring>& RecordedSounds() {
    static std::vector<std::wstring> sounds;
    return sounds;
}

inline void RecordSound(const std::wstring& name) { RecordedSounds().push_back(name); }

class GuiKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(mScratch.Root());
        file::FileManager::Instance().mMounts.clear();
        gvtest::ForgetArchives(file::FileManager::Instance());
        ASSERT_EQ(mRender.InitDefault(), BR_OK);
        gRender = &mRender;
        mScratch.Put("gui/kit/layers.xml", kKitLayout);
        const struct {
            const char* name;
            int width, height;
        } images[] = {{"btn/sh", 80, 40}, {"btn/in", 80, 40},   {"btn/ac", 84, 44},    {"sw/sh", 60, 30},
                      {"sw/in", 60, 30},  {"sw/nonsel", 60, 30}, {"sw/ac", 60, 30},    {"sl/bar", 200, 20},
                      {"sl/frame", 208, 28}, {"sl/knob", 21, 41}, {"caption", 101, 33}};
        for (const auto& image : images) {
            mScratch.Put(std::string("gui/kit/") + image.name + ".png", SolidPng(image.width, image.height));
        }
        // Presses inside the slider's frame reach the bar below it.
        mScratch.Put("gui/kit/sl/frame.png", RingPng(208, 28, 4));
        mScratch.Put("data/fx/kit.ptc", kEffects);
        // A particle system of the case's own: templates and atlases loaded by an earlier case
        // (its renderer gone) would otherwise answer this one's names.
        mParticles = std::make_unique<render::ParticleSystem>(mParticleRegistry);
        render::ParticleSystem& particles = *mParticles;
        particles.mFolder = "data/fx/";
        particles.Load("kit", &mRender);
        mLayout.reset(file::FileManager::Instance().OpenImageContainer(L"gui/kit"));
        ASSERT_NE(mLayout, nullptr);
        mFrame = new widget::BaseBoard;
        mFrame->SetRect(math::Vector4(0, 0, 1024, 768));
        ASSERT_EQ(mFrames.ShowFrame(mFrame, false, true, false), BR_OK);
        RecordedSounds().clear();
        gGuiSoundPlayer = &RecordSound;
        gButtonHoverSpeed = 7.0f;
        gButtonPressSpeed = 10.0f;
    }
    void TearDown() override {
        mFrames.RemoveAllFrames(false, false);
        mFrame->ClearChildren(true, true);
        delete mFrame;
        mLayout.reset();
        if (mParticles != nullptr) mParticles->ClearAtlases();
        mParticles.reset();
        gGuiSoundPlayer = nullptr;
        gRender = nullptr;
        std::filesystem::current_path(mPrevious);
    }
    // Adds the widget to the frame (its root layer under the frame's).
    void Add(widget::Widget* widget) { ASSERT_EQ(mFrame->AddChild(widget, nullptr), BR_OK); }
    void Tick(float seconds) { ASSERT_EQ(mFrames.Tick(seconds), BR_OK); }
    std::vector<std::wstring> Sounds() const { return RecordedSounds(); }

    gvtest::ScratchFolder mScratch;
    std::filesystem::path mPrevious;
    CapturedLog mLog;
    ImageRender mRender;
    base::SingletoneRegistry mParticleRegistry;
    std::unique_ptr<render::ParticleSystem> mParticles;
    std::unique_ptr<file::ImageContainer> mLayout;
    widget::FrameManager mFrames;
    widget::BaseBoard* mFrame = nullptr;
};

}  // namespace shelltest
