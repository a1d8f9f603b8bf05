#pragma once
// The game as the level bot plays it: the real Game on the generated content of a build
// folder, on the recording renderer (no device, no window), silent, with a scratch user folder
// and profile. A game is (level, seed, upgrade level): a profile with every upgrade at that
// level, every tutorial recorded and no bought slot, then the play driver's Start.

#include "Core/Base/Singletone.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "Core/Widget/FrameManager.h"
#include "tests/Play/PlayDriverCore.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tinyxml2 {
class XMLDocument;
}
namespace render {
class Render;
}

namespace levelbot {

class Stage {
public:
    // content: the build folder holding data/ and logo/; levels: a levels.xml to play instead
    // of the content's (empty: the content's own); either may be relative to the working folder.
    // pictureHits: pictures answer the pointer where they are opaque, as on the device (their
    // pixels are decoded; without it only their sizes are kept, which is quicker).
    Stage(const std::filesystem::path& content, const std::filesystem::path& levels, bool pictureHits = false);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // The game's start-up; false with a reason in mFailure.
    bool Init();
    // A scratch profile for the upgrade level, then the level's play screen with the seed.
    bool StartGame(std::int32_t level, std::uint32_t seed, std::int32_t upgrades);

    playtest::PlayDriverCore& Driver() { return *mDriver; }
    // The scratch profile store the game writes.
    std::filesystem::path ProfilesFile() const { return mScratch / "user/profiles.xml"; }
    std::string mFailure;

private:
    void TearDown();

    std::filesystem::path mContent;
    std::filesystem::path mLevels;
    bool mPictureHits = false;
    std::filesystem::path mScratch;
    std::filesystem::path mPrevious;
    std::unique_ptr<render::Render> mRender;
    base::SingletoneRegistry mSingletons;
    std::unique_ptr<widget::DialogEffectsManager> mEffects;
    std::unique_ptr<tinyxml2::XMLDocument> mGameDocument;
    widget::FrameManager mFrames;
    Game* mGame = nullptr;
    std::unique_ptr<playtest::PlayDriverCore> mDriver;
    bool mInitialised = false;
};

}  // namespace levelbot
