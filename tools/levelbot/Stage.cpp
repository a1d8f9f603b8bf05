/*
 * Brings the real game up with no window or device, starts levels on it and takes it down again.
 * Init works in a fixed order: folders, renderer, texts and documents, the game, then the play
 * driver and its first frame. StartGame goes through that driver, so it needs an Init that
 * returned true. The globals for the renderer, frame manager and dialog queue point into objects
 * reached from the stage, and TearDown clears them before the renderer goes. A step that fails
 * leaves its reason in mFailure, and the destructor clears up from whatever point Init had
 * reached.
 */
#include "tools/levelbot/Stage.h"

#include "Core/Base/Encoding.h"
#include "Core/Data/Lang.h"
#include "Core/File/FileManager.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Framework/SwitchScreenModeMessage.h"
#include "Kit/DialogQueue.h"
#include "Kit/GameButtons.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Shell/Game.h"
#include "tests/Shell/GameRelease.h"
#include "tests/Support/RecordingRender.h"

#include <tinyxml2.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace levelbot {

namespace {

// A texture of the picture's size and no pixels: layouts, panels and flights see the sizes the
// device would give, and nothing is drawn.
class SizedTexture : public render::test::FakeTexture {
public:
    using FakeTexture::FakeTexture;
    BRResultEnum CreateFromImage(const render::ImageData& image) override {
        // Pixels are decoded only on a RecordingRender whose flag is on; with any other renderer
        // the cast gives null and just the size is kept.
        if (const auto* device = dynamic_cast<render::test::RecordingRender*>(mRender);
            device != nullptr && device->mDecodesImages) {
            return FakeTexture::CreateFromImage(image);
        }
        mWidth = image.GetWidth();
        mHeight = image.GetHeight();
        return BR_OK;
    }
};

class BotRender : public render::test::RecordingRender {
public:
    // The texture is given this renderer, through which CreateFromImage later finds
    // mDecodesImages.
    BRResultEnum CreateTexture(render::Texture*& out) override {
        out = new SizedTexture(this);
        return BR_OK;
    }
};

// The game on the stage has no window: a screen-mode switch is what the frames hear of one.
class StageGame final : public Game {
public:
    static app::Application* Create() { return new StageGame; }
    // The flag is flipped before the broadcast, so listeners are told the new mode and not the one
    // being left.
    BRResultEnum SwitchScreenMode() override {
        mWindowed = !mWindowed;
        framework::SwitchScreenModeMessage message;
        message.mWindowed = mWindowed;
        framework::SwitchScreenModeMessage::Broadcast(message);
        return BR_OK;
    }
};

constexpr const char* kProfiles =
    "<Profiles currentProfile=\"Bot\">\n    <Profile name=\"Bot\">\n        <GameProfile crystals=\"0\" "
    "sounds_volume=\"0.000000\" music_volume=\"0.000000\" is_windowed=\"1\"/>\n    </Profile>\n</Profiles>\n";


}  // namespace

// Absolute: the stage links the content's files into a folder of its own and plays from there.
Stage::Stage(const fs::path& content, const fs::path& levels, bool pictureHits)
    : mContent(fs::absolute(content)), mLevels(levels.empty() ? levels : fs::absolute(levels)), mPictureHits(pictureHits) {}

Stage::~Stage() { TearDown(); }

bool Stage::Init() {
    std::error_code error;
    // Kept for TearDown to return to. If the folder cannot be read the path stays empty, and
    // TearDown then leaves the working folder alone.
    mPrevious = fs::current_path(error);
    // The process id keeps bots running at the same time out of each other's folders. An earlier
    // process may have had the same id, so anything left under the name is removed first.
    mScratch = fs::temp_directory_path() / ("gleamvale-levelbot-" + std::to_string(getpid()));
    fs::remove_all(mScratch, error);
    fs::create_directories(mScratch / "user", error);
    { std::ofstream(mScratch / "user/profiles.xml") << kProfiles; }
    // The content's own folder, or a copy of its names whose levels are the given file's.
    fs::path work = mContent;
    if (!mLevels.empty()) {
        work = mScratch / "work";
        // Links stand in for the content, which is neither copied nor changed. levels.xml is
        // passed over in the loop because copy_file does not overwrite: a link of that name would
        // make the copy below fail.
        fs::create_directories(work / "data", error);
        fs::create_directory_symlink(mContent / "logo", work / "logo", error);
        for (const fs::directory_entry& entry : fs::directory_iterator(mContent / "data", error)) {
            if (entry.path().filename() == "levels.xml") continue;
            fs::create_symlink(entry.path(), work / "data" / entry.path().filename(), error);
        }
        fs::copy_file(mLevels, work / "data/levels.xml", error);
        if (error) {
            mFailure = "cannot use the levels file " + mLevels.string() + ": " + error.message();
            return false;
        }
    }
    if (!fs::is_directory(work / "data")) {
        mFailure = "no content in " + work.string() + " (build the content first)";
        return false;
    }
    // The game's files are opened by relative names such as data/game.xml, so the working folder
    // must be right before the first of them is read.
    fs::current_path(work, error);
    if (error) {
        mFailure = "cannot enter " + work.string() + ": " + error.message();
        return false;
    }
    file::FileManager::Instance().mMounts.clear();

    auto render = std::make_unique<BotRender>();
    render->mDecodesImages = mPictureHits;
    if (render->InitDefault() != BR_OK) {
        mFailure = "the recording renderer does not start";
        return false;
    }
    mRender = std::move(render);
    gRender = mRender.get();
    lang::Lang::Instance().Load(L"data/lang.xml");
    lang::Lang::Instance().mMissingText.clear();

    mGameDocument = std::make_unique<tinyxml2::XMLDocument>();
    const std::string game = file::ReadTextFile(L"data/game.xml", nullptr);
    // Empty text is a parse error too, so a file that gave no text also ends here.
    if (mGameDocument->Parse(game.c_str()) != tinyxml2::XML_SUCCESS || mGameDocument->RootElement() == nullptr) {
        mFailure = "data/game.xml cannot be read";
        return false;
    }
    mEffects = std::make_unique<widget::DialogEffectsManager>(mSingletons);
    if (const tinyxml2::XMLElement* effects = mGameDocument->RootElement()->FirstChildElement("DialogEffects")) {
        mEffects->Load(*effects);
    }

    // The root must point at the scratch folder before the profiles load, so that the store works
    // on the profile written above.
    file::UserDataFileContainer::Instance().SetRootPath((mScratch / "user/").wstring());
    file::Profiles::Instance().Load();
    // Set before Instance() is first asked for here, so that the application made is a StageGame.
    app::SetApplicationFactory(&StageGame::Create);
    mGame = static_cast<Game*>(&app::Application::Instance());
    // The game's end at exit still reaches the profile store.
    base::SingletoneBase::AddDependency(mGame, &file::Profiles::Instance());
    mGame->UseGameDocument(*mGameDocument);
    mGame->mRender = mRender.get();
    mGame->mFrameManager = &mFrames;
    const float rect[4] = {-171.0f, 0.0f, 1366.0f, 768.0f};
    std::copy(rect, rect + 4, mGame->mScreenRect);
    gFrameManager = &mFrames;
    gDialogQueue = &mGame->mDialogQueue;
    shelltest::UnloadGameFonts();
    // Set before InitGame, not after: a game that fails halfway through its start is then still
    // released by TearDown.
    mInitialised = true;
    if (mGame->InitGame() != BR_OK) {
        mFailure = "the game does not start: " + mGame->mFailureReason;
        return false;
    }
    // Silent: no interface sound and no sound device.
    gGuiSoundPlayer = nullptr;
    // Driver() and StartGame dereference this pointer, which is null until here.
    mDriver = std::make_unique<playtest::PlayDriverCore>(*mGame, mFrames);
    // The splash comes up at the first frame.
    if (mDriver->Step() != BR_OK) {
        mFailure = "the first frame fails";
        return false;
    }
    return true;
}

// Can be called again for another game: upgrades and bought slots are both set anew, so nothing
// bought in the game before carries over. With upgrades 2 every entry of the profile's list
// becomes 2.
bool Stage::StartGame(std::int32_t level, std::uint32_t seed, std::int32_t upgrades) {
    PlayerProfile* profile = gPlayerProfile;
    if (profile == nullptr) {
        mFailure = "no player profile";
        return false;
    }
    for (std::int32_t& upgrade : profile->mUpgradeLevels) upgrade = upgrades;
    profile->mBoughtSlots.clear();
    if (!mDriver->Start(level, seed)) {
        mFailure = "the level does not start: " + base::FromWide(mDriver->mStartLog, base::ENCODING_UTF8);
        return false;
    }
    return true;
}

void Stage::TearDown() {
    // The frames and the game's run are released while the driver, effects and renderer still
    // exist. Clearing the flag makes a second call skip this part.
    if (mInitialised) {
        mFrames.RemoveAllFrames(true, false);
        shelltest::ReleaseGameRun(*mGame);
        gPlayerProfile = nullptr;
        render::ParticleSystem::Instance().ClearAtlases();
        mInitialised = false;
    }
    mDriver.reset();
    gFrameManager = nullptr;
    gDialogQueue = nullptr;
    gRender = nullptr;
    mEffects.reset();
    mRender.reset();
    std::error_code error;
    // The working folder may lie inside the scratch folder, so it is left before that is removed.
    // remove_all deletes links without following them, which spares the content, and the
    // error-code forms keep a failure from throwing out of the destructor.
    if (!mPrevious.empty()) fs::current_path(mPrevious, error);
    if (!mScratch.empty()) fs::remove_all(mScratch, error);
}

}  // namespace levelbot
