#include "Shell/Game.h"

#include "Core/App/Win32/WindowWin32.h"
#include "Core/Base/Encoding.h"
#include "Core/Base/Log.h"
#include "Core/Data/Lang.h"
#include "Core/File/Archiver.h"
#include "Core/File/FileManager.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/Render.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Sound/SoundTable.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameWindow.h"
#include "Kit/GameButtons.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Play/GameScreen.h"
#include "Play/PlayScreens.h"
#include "Shell/GameCursor.h"
#include "Shell/IngameDialog.h"
#include "Shell/LevelDialogParts.h"
#include "Shell/LevelSummaryDialog.h"
#include "Shell/MainMenu.h"
#include "Shell/OptionsDialog.h"
#include "Shell/SplashScreen.h"
#include "Shell/TutorialDialog.h"

#include <tinyxml2.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <vector>
#include <sstream>

Game* gGame = nullptr;
framework::GameWindow* gWindow = nullptr;
input::InputWin32* gInput = nullptr;

namespace {

constexpr float kClockLimit = 100.0f;

// Keeps the first message logged while start-up runs: the failure line repeats the cause.
class FirstMessage : public base::LogOutput {
public:
    FirstMessage() { base::MainLog::Instance().AddTextOutput(this); }
    ~FirstMessage() override { std::erase(base::MainLog::Instance().mTextOutputs, this); }
    void Write(const std::wstring& text) override {
        if (mText.empty()) mText = text;
    }
    std::wstring mText;
};

FirstMessage* gStartLog = nullptr;

// Holds the log's text outputs aside: what is read before the log file opens is read again
// after it, and reported then.
class QuietLog {
public:
    QuietLog() { mOutputs.swap(base::MainLog::Instance().mTextOutputs); }
    ~QuietLog() { mOutputs.swap(base::MainLog::Instance().mTextOutputs); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    std::vector<base::LogOutput*> mOutputs;
};

// A step that can fail reports what it logs itself.
void StartStep() {
    if (gStartLog != nullptr) gStartLog->mText.clear();
}

}  // namespace

const tinyxml2::XMLElement* FindGameProfile(const file::Profiles& profiles) {
    if (profiles.mCurrentProfile == nullptr) return nullptr;
    return profiles.mCurrentProfile->FirstChildElement("GameProfile");
}

bool ReadWindowedFlag(const file::Profiles& profiles) {
    const tinyxml2::XMLElement* game = FindGameProfile(profiles);
    if (game == nullptr) return false;
    const char* value = game->Attribute("is_windowed");
    return value != nullptr && std::string(value) == "1";
}

float ReadVolume(const tinyxml2::XMLElement* gameProfile, const char* attribute, float fallback) {
    const char* text = gameProfile != nullptr ? gameProfile->Attribute(attribute) : nullptr;
    if (text == nullptr) return fallback;
    double read = 0.0;
    if (!ParseDecimalNumber(text, read)) {
        BR_LOG_ERROR(L"profile: GameProfile \"%s\" is \"%s\", not a number; it counts as missing (%f)\n") %
            attribute % text % fallback;
        return fallback;
    }
    return float(std::clamp(read, 0.0, 1.0));
}

void AdvanceSoundClock(SoundTable& table, float dt) {
    table.mClock += dt;
    if (table.mClock > kClockLimit) {
        for (auto& [name, time] : table.mLastPlayed) time -= table.mClock;
        table.mClock = 0.0f;
    }
}

Game::Game() {
    mGameWidth = 1024;
    mGameHeight = 768;
    mWideWidth = 1366;
    mMakerFolderName = L"Pellwick Games";
    mProductFolderName = L"Gleamvale";
    gGame = this;
    gDialogQueue = &mDialogQueue;
    // A window refused by Alt+Enter is said on screen.
    WindowRefusedNotice::Subscribe();
    // The exit's save lets go of the store's document, and the particle atlases go with the
    // game: both must still be there when the game goes, whichever was made first.
    base::SingletoneBase::AddDependency(this, &file::Profiles::Instance());
    base::SingletoneBase::AddDependency(this, &render::ParticleSystem::Instance());
}

Game::~Game() {
    WindowRefusedNotice::Unsubscribe();
    SoundTable& sounds = SoundTable::Instance();
    // The map goes with the sounds: nothing may find a deleted sound afterwards.
    sounds.DeleteSounds();
    // The one save of the exit. A run that never read the progress ("--pack", a failed
    // start-up) leaves the stored file as it is. Either way the store lets go of its document,
    // so that its destructor writes nothing more.
    if (mPlayerProfile != nullptr && mProfileLoaded) mPlayerProfile->Save();
    file::Profiles& store = file::Profiles::Instance();
    delete store.mDocument;
    store.mDocument = nullptr;
    store.mRootElement = nullptr;
    store.mCurrentProfile = nullptr;
    if (mFrameManager != nullptr) mFrameManager->RemoveAllFrames(true, false);
    mCurrentScreen = nullptr;
    render::ParticleSystem::Instance().ClearAtlases();
    ReleaseRun();
    gDialogQueue = nullptr;
    gWindow = nullptr;
    gPlayerProfile = nullptr;
}

app::Application* Game::CreateInstance() { return new Game; }

void Game::UseGameDocument(const tinyxml2::XMLDocument& document) {
    mGameDocument = std::make_unique<tinyxml2::XMLDocument>();
    document.DeepCopy(mGameDocument.get());
}

void Game::ReleaseRun() {
    mProfileLoaded = false;
    mEndRun = false;
    mFont24 = RefCountedPtr<render::Font>();
    mFont32 = RefCountedPtr<render::Font>();
    mFont42 = RefCountedPtr<render::Font>();
    mLevelData.reset();
    gLevelData = nullptr;
    if (gPlayerProfile == mPlayerProfile.get()) gPlayerProfile = nullptr;
    mPlayerProfile.reset();
    // A replacement waiting for a dialog that will now never finish hiding goes with the rest.
    mDialogQueue = DialogQueue();
}

BRResultEnum Game::Init() {
    // A wrong option count is the framework's to refuse.
    const bool option = !mArguments.empty() && (mArguments[0] == L"--data_path" || mArguments[0] == L"--pack");
    if (option && mArguments.size() != 2) return GameApplication::Init();
    file::FileManager& files = file::FileManager::Instance();
    const bool given = option && mArguments[0] == L"--data_path";
    const std::wstring folder = given ? mArguments[1] : mExecutableFolder;
    if (files.SetCurrentFolder(folder) != BR_OK) {
        mFailureReason = std::string(given ? "--data_path " : "the program's folder ") +
                         base::FromWide(folder, base::ENCODING_UTF8) +
                         (files.DoFileExists(folder, nullptr, 0, nullptr) ? " is a file, not a folder"
                                                                          : " cannot be entered: no such folder, or no permission");
        return BR_FAIL;
    }
    {
        // Read once more after the log has opened, where its messages then go.
        QuietLog quiet;
        ReadCaption();
    }
    if (app::WindowWin32::RaiseRunningInstance(mCaption)) {
        mHandedOverToRunningInstance = true;
        return BR_OK;
    }
    files.CloseArchives();
    const std::wstring userFolder =
        file::UserDataFileContainer::MakeRootPath(mAppDataFolder, mMakerFolderName, mProductFolderName);
    if (file::CreateFolder(userFolder) != BR_OK) {
        mFailureReason = "cannot make the per-user folder " + base::FromWide(userFolder, base::ENCODING_UTF8);
        return BR_FAIL;
    }
    return GameApplication::Init();
}

void Game::ReadCaption() {
    file::FileManager::Instance().mMounts[L"data/"] = L"data.dat";
    lang::Lang::Instance().Load(L"data/lang.xml");
    mCaption = lang::GetText(L"Window", L"Caption");
}

BRResultEnum Game::PreInit() {
    ReadCaption();
    file::Profiles& profiles = file::Profiles::Instance();
    profiles.Load();
    mWindowed = ReadWindowedFlag(profiles);
    return BR_OK;
}

BRResultEnum Game::Fail(int step, const std::wstring& failedFile, BRResultEnum result) {
    std::wstring file = failedFile;
    std::wstring cause = gStartLog != nullptr ? gStartLog->mText : std::wstring();
    // A damaged archive is the reason whatever file of it failed first.
    file::FileManager& files = file::FileManager::Instance();
    bool fromArchive = false;
    for (const auto& [path, archive] : files.mArchives) {
        if (archive != nullptr && !archive->mProblem.empty()) {
            file = path;
            cause = archive->mProblem;
            fromArchive = true;
            break;
        }
    }
    // A file of a mounted folder comes from its archive (a folder or nothing at the archive's
    // name leaves it nowhere to come from): the archive is named with the file.
    for (const auto& [prefix, archivePath] : files.mMounts) {
        if (fromArchive || failedFile.compare(0, prefix.size(), prefix) != 0) continue;
        file += L" in " + archivePath;
        if (files.DoFolderExists(archivePath)) file += L", which is a folder, not a pack archive";
        else if (!files.DoFileExists(archivePath, nullptr, 0, nullptr)) file += L", which is missing";
        break;
    }
    while (!cause.empty() && (cause.back() == L'\n' || cause.back() == L'\r')) cause.pop_back();
    std::wstring line = L"start-up failed at step " + std::to_wstring(step) + L" (" + file + L"), code " +
                        std::to_wstring(static_cast<int>(result));
    if (!cause.empty()) line += L": " + cause;
    // The framework prints it as the run's one failure line.
    mFailureReason = base::FromWide(line, base::ENCODING_UTF8);
    // The run ends at the first frame: no splash, no menu, never a window left without a screen.
    mExitCode = 1;
    mEndRun = true;
    // Progress read before the failure is not written back.
    mProfileLoaded = false;
    return result;
}

namespace {

BRResultEnum ShowMainMenuOfGame() {
    if (gGame == nullptr) {
        BR_LOG_ERROR(L"no game to show the main menu\n");
        return BR_FAIL;
    }
    return gGame->ShowMainMenu(true);
}

// Play and the level dialogs reach the screens and the game through these; each asks for the
// game when it runs, so that they answer as without a game once it has gone.
void ConnectScreens() {
    PlayScreens& screens = GetPlayScreens();
    screens.showMainMenu = [] { return gGame != nullptr ? gGame->ShowMainMenu(true) : BR_OK; };
    screens.showScreen = [](widget::BaseBoard* screen) {
        if (gGame != nullptr) return gGame->ShowScreen(screen);
        delete screen;
        return BR_FAIL;
    };
    screens.openIngameMenu = [](IngameDialogListener* listener) -> IngameDialog* {
        if (gDialogQueue == nullptr) return nullptr;
        // The queue deletes a menu it cannot show.
        auto* menu = new IngameDialog(listener);
        return gDialogQueue->Show(menu, nullptr) == BR_OK ? menu : nullptr;
    };
    screens.closeIngameMenu = [](IngameDialog* menu) {
        menu->LetGo();
        if (menu->GetFrameManager() != nullptr) menu->Hide(true);
    };
    screens.showTutorial = [](std::int32_t levelIndex, TutorialListener* listener) {
        return TutorialDialog::ShowForLevel(levelIndex, listener);
    };
    screens.closeTutorial = [](TutorialDialog* tutorial) { tutorial->Dismiss(); };
    screens.showSummary = [](std::int32_t level, const LevelResult& result, LevelSummaryDialogListener* listener) {
        return LevelSummaryDialog::Show(level, result, listener);
    };

    LevelDialogActions actions;
    actions.inMainMenu = [] { return gGame == nullptr || gGame->mInMainMenu; };
    actions.leaveMainMenu = [] {
        if (gGame != nullptr) gGame->LeaveMainMenu();
    };
    actions.playMusic = [](const std::string& context) {
        if (gGame != nullptr) framework::PlayContextMusic(*gGame, context);
    };
    actions.openPlayScreen = [](std::int32_t level) { return GameScreen::Open(level); };
    actions.showMainMenu = &ShowMainMenuOfGame;
    SetGameLevelDialogActions(actions);
}

}  // namespace

BRResultEnum Game::InitGame() {
    ConnectScreens();
    FirstMessage startLog;
    gStartLog = &startLog;
    const BRResultEnum result = RunInitSteps();
    gStartLog = nullptr;
    return result;
}

BRResultEnum Game::RunInitSteps() {
    // 1
    gRender = mRender;
    gButtonHoverSpeed = 7.0f;
    gInput = mInput;
    gButtonPressSpeed = 10.0f;
    gFrameManager = mFrameManager;
    gWindow = mWindow;

    // 2
    StartStep();
    BRResultEnum result = LoadFont(L"data/font/24", -2.0f, mFont24);
    if (result != BR_OK) return Fail(2, L"data/font/24", result);
    result = LoadFont(L"data/font/32", -3.0f, mFont32);
    if (result != BR_OK) return Fail(2, L"data/font/32", result);
    result = LoadFont(L"data/font/42", -4.0f, mFont42);
    if (result != BR_OK) return Fail(2, L"data/font/42", result);

    // 3
    lang::Lang::Instance().mMissingText.clear();

    // 4
    render::ParticleSystem& particles = render::ParticleSystem::Instance();
    particles.mFolder = "data/fx/";
    particles.Load("fx2.ptc", mRender);

    // 5
    StartStep();
    mLevelData = std::make_unique<LevelData>(mGameDocument.get());
    result = mLevelData->Load();
    if (result != BR_OK) return Fail(5, L"data/levels.xml", result);
    gLevelData = mLevelData.get();

    // 6
    StartStep();
    mPlayerProfile = std::make_unique<PlayerProfile>();
    // The mode saved is the one the player chose, Alt+Enter included, not a full screen that
    // a small screen forced.
    mPlayerProfile->mIsWindowed = [this] { return mWindowed; };
    result = mPlayerProfile->Load();
    if (result != BR_OK) return Fail(6, L"profiles.xml", result);
    mProfileLoaded = true;
    gPlayerProfile = mPlayerProfile.get();

    // 7
    SoundTable::Instance().Load();

    // 8
    const tinyxml2::XMLElement* stored = FindGameProfile(file::Profiles::Instance());
    SoundSystem& soundSystem = SoundSystem::Instance();
    soundSystem.SetSoundVolume(ReadVolume(stored, "sounds_volume", 0.5f));
    soundSystem.SetMusicVolume(ReadVolume(stored, "music_volume", 0.5f));

    // 9
    StartStep();
    auto* cursor = new GameCursor;
    result = cursor->Load();
    if (result != BR_OK) {
        delete cursor;
        return Fail(9, L"data/gui/cursor", result);
    }

    // 10
    if (mWindow != nullptr) {
        math::Vector2 point;
        ConvertPoint(point, mWindow->GetCursorPosition());
        cursor->GetLayer()->SetX(point.x);
        cursor->GetLayer()->SetY(point.y);
    }

    // 11
    mFrameManager->SetCursorWidget(cursor, true);
    ShowSystemCursor(false);

    // 12
    return mFrameManager->ShowFrame(new SplashScreen([this] { return ShowMainMenu(false); }), true, true, true);
}

BRResultEnum Game::UpdateGame(float dt) {
    if (mEndRun) {
        mEndRun = false;
        Finish();
        return BR_OK;
    }
    AdvanceSoundClock(SoundTable::Instance(), dt);
    return BR_OK;
}

BRResultEnum Game::ShowMainMenu(bool openLevels) {
    mInMainMenu = true;
    auto* menu = new MainMenu(OptionsScreen{this, mWindow});
    std::wstring name;
    menu->GetName(name);
    framework::PlayContextMusic(*this, base::FromWide(name, base::ENCODING_UTF8));
    if (openLevels) menu->StartWithLevelSelect();
    if (const BRResultEnum result = ShowScreen(menu); result != BR_OK) {
        // Without a menu there is nothing to show: the run ends rather than keep a black window.
        mFailureReason = "the main menu cannot be built (see log.html)";
        BR_LOG_ERROR(L"the main menu cannot be built; the run ends\n");
        mExitCode = 1;
        mEndRun = true;
        return BR_OK;
    }
    BR_LOG(L"the main menu opens\n");
    return BR_OK;
}
