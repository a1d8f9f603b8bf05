/*
 * Builds the game's services step by step, passes input on to the frame manager and takes
 * everything down again. InitPlatform settles the working folder; Init then goes through files,
 * log, window, renderer, off-screen target and frame manager, and ends in either the pack screen
 * or the game's own InitGame. The members it fills stay null until their step is reached, which is
 * why the input handlers, GetTexture and ShowSystemCursor test them first. A failing step comes
 * back as a result code, in some cases with a text in mFailureReason.
 */
#include "Framework/GameApplication.h"

#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Input/Win32/InputWin32.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/RenderTarget.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/SoundTable.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Core/Widget/PackScreen.h"
#include "Framework/ContentFolder.h"
#include "Framework/GameWindow.h"
#include "Platform/Win32/Process.h"

#include <tinyxml2.h>

namespace framework {

// Does not own the object: the constructor sets it and the destructor clears it.
GameApplication* gGameApplication = nullptr;

namespace {

// "--data_path <folder>" and "--pack <path>" take exactly one value.
bool BadOptionCount(const std::vector<std::wstring>& arguments, std::string& reason) {
    // The size counts the option itself, so one value means a size of 2. "--pack a b" has size 3
    // and is reported as "got 2", "--pack" alone as "got 0".
    if (arguments.empty()) return false;
    for (const wchar_t* option : {L"--data_path", L"--pack"}) {
        if (arguments[0] == option && arguments.size() != 2) {
            reason = (arguments[0] == L"--pack" ? std::string("--pack takes exactly one file name")
                                                : std::string("--data_path takes exactly one folder")) +
                     " (got " + std::to_string(arguments.size() - 1) + ")";
            return true;
        }
    }
    return false;
}

}  // namespace

// The start time is taken here, before any start-up step, so the "after start" times in the log
// include the whole of Init.
GameApplication::GameApplication()
    : app::Application(true, false), mGameDocument(std::make_unique<tinyxml2::XMLDocument>()),
      mStartTime(std::chrono::steady_clock::now()) {
    // The application goes before the resources it holds, and the resources (whose unloading
    // logs) before the log.
    base::SingletoneBase::AddDependency(this, &resource::ResourceManager::Instance());
    base::SingletoneBase::AddDependency(&resource::ResourceManager::Instance(), &base::MainLog::Instance());
    gGameApplication = this;
}

GameApplication::~GameApplication() {
    // Comes first because the line also reports the renderer's count of repeated frames, and
    // mRender is deleted further down.
    if (mFramesPresented != 0) LogFramesPresented(L"exit");
    // The application is the first singleton to go: the game's sounds go before the sound system.
    SoundTable::Instance().DeleteSounds();
    // Frame runs this queue once a turn; what was queued since is deleted here, while the frame
    // manager and the renderer still exist.
    base::DeleteAll(*this);
    // The renderer made this target, so it goes before the renderer does.
    delete mOffscreenTarget;
    mOffscreenTarget = nullptr;
    delete mInput;
    mInput = nullptr;
    // The screens still shown go with the frame manager, which does not own them.
    if (mFrameManager != nullptr) mFrameManager->RemoveAllFrames(true, true);
    mCurrentScreen = nullptr;
    delete mFrameManager;
    mFrameManager = nullptr;
    // The renderer was started on the window and therefore goes before it.
    delete mRender;
    mRender = nullptr;
    delete mWindow;
    mWindow = nullptr;
    mGameDocument.reset();
    mMonitors.Clear();
    // An application constructed later has put itself here; its entry must survive the end of this
    // one.
    if (gGameApplication == this) gGameApplication = nullptr;
}

BRResultEnum GameApplication::InitPlatform() {
    if (const BRResultEnum result = app::Application::InitPlatform(); result != BR_OK) return result;
    // Only the first argument is looked at, and its number of values is not checked yet: Init does
    // that before it reads mArguments[1].
    const bool option = !mArguments.empty() && (mArguments[0] == L"--data_path" || mArguments[0] == L"--pack");
    if (option) return BR_OK;
    std::wstring dataDirs;
    win32::ReadEnvironmentVariable(L"XDG_DATA_DIRS", dataDirs);
    const ContentFolder content = FindContentFolder(mExecutableFolder, mExecutableName, dataDirs);
    mContentFoldersTried = content.mTried;
    mContentFound = content.mFound;
    // Init works in mExecutableFolder whether or not the search moved it. When nothing is found it
    // stays the program's own folder, and LogWorkingFolder reports the folders tried.
    if (content.mFound) mExecutableFolder = content.mFolder;
    return BR_OK;
}

// Tells the cases apart by what InitPlatform left behind. With folders A and B tried and the
// content found in B, mExecutableFolder is B and the front of the list is A, the program's folder.
// After "--pack" the list is empty, which gives the plain program's folder line.
void GameApplication::LogWorkingFolder() const {
    if (!mArguments.empty() && mArguments[0] == L"--data_path") {
        BR_LOG(L"working folder %s (--data_path)\n") % mArguments[1];
    } else if (mContentFoldersTried.size() <= 1) {
        BR_LOG(L"working folder %s (the program's folder)\n") % mExecutableFolder;
    } else if (mContentFound) {
        BR_LOG(L"working folder %s (installed content: the program's folder %s holds none)\n") % mExecutableFolder %
            mContentFoldersTried.front();
    } else {
        std::wstring tried;
        for (const std::wstring& folder : mContentFoldersTried) tried += (tried.empty() ? L"" : L", ") + folder;
        BR_LOG_ERROR(L"no data.dat or data/ in %s; working in the program's folder %s\n") % tried % mExecutableFolder;
    }
}

// A step that fails returns at once and leaves what was already made in the members, where the
// destructor deletes it.
BRResultEnum GameApplication::Init() {
    // A wrong option count ends the start-up before anything is made, window included.
    if (BadOptionCount(mArguments, mFailureReason)) return BR_FAIL;
    file::FileManager& files = file::FileManager::Instance();
    // Set before the first read, because paths such as data/game.xml below are relative.
    if (!mArguments.empty() && mArguments[0] == L"--data_path") files.SetCurrentFolder(mArguments[1]);
    else files.SetCurrentFolder(mExecutableFolder);

    file::UserDataFileContainer& userData = file::UserDataFileContainer::Instance();
    // The log file goes under this root, so the root comes first, and the working folder can be
    // logged only once the file is open.
    userData.SetRootPath(file::UserDataFileContainer::MakeRootPath(mAppDataFolder, mMakerFolderName, mProductFolderName));
    InitLogFile(userData.GetRootPath());
    LogWorkingFolder();
    // The base start-up, called explicitly: Init serves as both.
    app::Application::Init();
    // The game's last chance to change the sizes, mWindowed and mCaption: the screen rectangle,
    // the layout and the window below are made from them.
    if (const BRResultEnum result = PreInit(); result != BR_OK) return result;

    // With the default sizes this is (1024 - 1366) * 0.5 = -171, so screens span -171 to 1195
    // around the 1024 wide design area. The casts come before the subtraction because the unsigned
    // difference would wrap around.
    mScreenRect[0] = (static_cast<float>(mGameWidth) - static_cast<float>(mWideWidth)) * 0.5f;
    mScreenRect[1] = 0.0f;
    mScreenRect[2] = static_cast<float>(mWideWidth);
    mScreenRect[3] = static_cast<float>(mGameHeight);

    // Passed twice because the application is both the listener for the events and the converter
    // of their coordinates.
    mInput = new input::InputWin32(this, this);
    mWindow = new GameWindow(mInput);
    EnumerateMonitors(mMonitors);
    ScreenLayout layout;
    // Only the object is made here, since the layout calculation takes it as an argument. Starting
    // it has to wait for InitRender, which needs the created window.
    mRender = CreateRenderer();
    if (const BRResultEnum result = ComputeScreenLayout(mWindowed, layout); result != BR_OK) {
        BR_LOG_ERROR(L"no screen layout for %u monitor(s)\n") % static_cast<unsigned>(mMonitors.Count());
        return result;
    }
    if (const BRResultEnum result =
            mWindow->Create(math::Point(layout.mWindowX, layout.mWindowY),
                            math::Point(layout.mOuterWidth, layout.mOuterHeight),
                            math::Point(static_cast<int>(layout.mParams.mWidth), static_cast<int>(layout.mParams.mHeight)),
                            layout.mParams.mWindowed != 0, mCaption);
        result != BR_OK) {
        // A running instance also arrives as a failed Create, so this is tested before a failure
        // text is set. BR_OK is returned with mFrameManager still null, and Frame does nothing in
        // that state.
        if (mWindow->mFoundRunningInstance) {
            // A second start: the running window was raised; this process ends normally, and
            // its exit says so (one line on standard error).
            mHandedOverToRunningInstance = true;
            return BR_OK;
        }
        mFailureReason = "cannot open the window";
        return result;
    }
    if (const BRResultEnum result = mRender->InitRender(mWindow, layout.mParams); result != BR_OK) {
        mFailureReason = "cannot start the renderer (see log.html)";
        return result;
    }
    if (const BRResultEnum result = CreateOffscreenTarget(layout); result != BR_OK) return result;
    // The fit test above could not count the frame: the window manager tells it only once the
    // window is on screen.
    if (layout.mParams.mWindowed != 0) mRefitWaitLeft = kRefitWait;
    AddChild(mWindow);
    // ShowScreen uses the frame manager without a null test, so it must exist before the pack
    // screen or InitGame shows anything.
    mFrameManager = new widget::FrameManager;

    // This way out skips data/game.xml and InitGame, so mGameDocument stays empty.
    if (!mArguments.empty() && mArguments[0] == L"--pack") return ShowPackScreen(mArguments[1]);

    const std::string text = file::ReadTextFile(L"data/game.xml", nullptr);
    // Text that does not parse, or a root not named "Game", only skips the dialog effects;
    // InitGame still runs. Effects that are present but fail to load end the start-up.
    mGameDocument->Parse(text.c_str(), text.size());
    if (const tinyxml2::XMLElement* root = mGameDocument->RootElement();
        root != nullptr && std::string(root->Name()) == "Game") {
        if (const tinyxml2::XMLElement* effects = root->FirstChildElement("DialogEffects"); effects != nullptr) {
            if (const BRResultEnum result = LoadDialogEffects(*effects); result != BR_OK) return result;
        }
    }
    return InitGame();
}

// The caller owns the result: Init keeps it in mRender and the destructor deletes it, so an
// override must return an object made with new.
render::Render* GameApplication::CreateRenderer() { return new render::RenderDX9; }

BRResultEnum GameApplication::LoadDialogEffects(const tinyxml2::XMLElement& element) {
    const BRResultEnum result = widget::DialogEffectsManager::Instance().Load(element);
    if (result != BR_OK) BR_LOG_ERROR(L"cannot read the DialogEffects of data/game.xml\n");
    return result;
}

BRResultEnum GameApplication::ShowPackScreen(const std::wstring& folder) {
    // No screen is current yet, so nothing is hidden first. ShowScreen deletes the new screen
    // itself if its Init fails.
    if (const BRResultEnum result = ShowScreen(new gui::PackScreen(folder)); result != BR_OK) {
        mFailureReason = "packing failed (see log.html)";
        return result;
    }
    return BR_OK;
}

// The old screen is hidden before the new one is initialised, so a new screen whose Init fails
// leaves no current screen at all.
BRResultEnum GameApplication::ShowScreen(widget::BaseBoard* screen) {
    if (mCurrentScreen != nullptr) {
        if (const BRResultEnum result = mFrameManager->HideFrame(mCurrentScreen, true, true); result != BR_OK)
            return result;
    }
    mCurrentScreen = screen;
    // Set ahead of Init, so that the screen can already lay itself out by its rectangle there.
    screen->SetRect(math::Vector4(mScreenRect[0], mScreenRect[1], mScreenRect[2], mScreenRect[3]));
    if (const BRResultEnum result = screen->Init(); result != BR_OK) {
        // Never shown, so nothing else would delete it.
        mCurrentScreen = nullptr;
        delete screen;
        return result;
    }
    return mFrameManager->ShowFrame(screen, false, true, true);
}

// Null is also the answer while there is no renderer; a caller cannot tell that from a missing
// image.
render::TextureHandle* GameApplication::GetTexture(const std::wstring& name, file::ImageContainer* container) {
    render::TextureHandle* texture = nullptr;
    if (mRender == nullptr || mRender->GetTexture(name, container, &texture, nullptr) != BR_OK) return nullptr;
    return texture;
}

// The resource manager may hand back a font that is loaded already; then only the renderer and the
// offset are set again. out is written on success only.
BRResultEnum GameApplication::LoadFont(const std::wstring& name, float verticalOffset,
                                       RefCountedPtr<render::Font>& out) {
    RefCountedPtr<render::BMFont> font = resource::ResourceManager::GetResource<render::BMFont>(name);
    if (!font) return BR_FAIL;
    font->SetRenderer(mRender);
    if (!font->IsLoaded()) {
        if (const BRResultEnum result = font->Load(); result != BR_OK) {
            font.Release();
            return result;
        }
    }
    font->SetFirstLineOffset(verticalOffset);
    out = RefCountedPtr<render::Font>(font);
    return BR_OK;
}

void GameApplication::ShowSystemCursor(bool show) {
    if (mWindow != nullptr) mWindow->ShowSystemCursor(show);
}

// Like the handlers below, reports BR_OK without a frame manager, so an event during start-up or
// teardown is dropped and not taken for a failure.
BRResultEnum GameApplication::OnMouseDown(const math::Vector2& position, int button) {
    return mFrameManager != nullptr ? mFrameManager->OnMouseDown(position, static_cast<std::uint32_t>(button)) : BR_OK;
}

BRResultEnum GameApplication::OnMouseUp(const math::Vector2& position, int button) {
    return mFrameManager != nullptr ? mFrameManager->OnMouseUp(position, static_cast<std::uint32_t>(button)) : BR_OK;
}

BRResultEnum GameApplication::OnMouseDoubleClick(const math::Vector2& position, int button) {
    return mFrameManager != nullptr
               ? mFrameManager->OnMouseDoubleClick(position, static_cast<std::uint32_t>(button))
               : BR_OK;
}

BRResultEnum GameApplication::OnMouseMove(const math::Vector2& position) {
    return mFrameManager != nullptr ? mFrameManager->OnMouseMove(position) : BR_OK;
}

BRResultEnum GameApplication::OnMouseDrag(const math::Vector2& position) {
    return mFrameManager != nullptr ? mFrameManager->OnMouseDrag(position) : BR_OK;
}

BRResultEnum GameApplication::OnMouseWheel(const math::Vector2& position, int delta) {
    // The frame manager takes 16 bits. One wheel notch on Windows is 120, well inside
    // -32768..32767.
    return mFrameManager != nullptr ? mFrameManager->OnMouseWheel(position, static_cast<std::int16_t>(delta)) : BR_OK;
}

// Accepted but not passed on: the frame manager is not told that the pointer left.
BRResultEnum GameApplication::OnMouseLeave(const math::Vector2&) { return BR_OK; }

BRResultEnum GameApplication::OnKeyDown(int keyCode) {
    return mFrameManager != nullptr ? mFrameManager->OnKeyDown(keyCode) : BR_OK;
}

BRResultEnum GameApplication::OnKeyUp(int keyCode) {
    return mFrameManager != nullptr ? mFrameManager->OnKeyUp(keyCode) : BR_OK;
}

BRResultEnum GameApplication::OnChar(char16_t character) {
    return mFrameManager != nullptr ? mFrameManager->OnChar(character) : BR_OK;
}

BRResultEnum GameApplication::OnTouchBegin(const input::TouchList& touches, std::uint32_t count) {
    return mFrameManager != nullptr ? mFrameManager->OnTouchBegin(touches, count) : BR_OK;
}

BRResultEnum GameApplication::OnTouchMove(const input::TouchList& touches, std::uint32_t count) {
    return mFrameManager != nullptr ? mFrameManager->OnTouchMove(touches, count) : BR_OK;
}

BRResultEnum GameApplication::OnTouchEnd(const input::TouchList& touches, std::uint32_t count) {
    return mFrameManager != nullptr ? mFrameManager->OnTouchEnd(touches, count) : BR_OK;
}

BRResultEnum GameApplication::OnTouchCancel(const input::TouchList& touches, std::uint32_t count) {
    // A cancelled touch is handled as an ended one, so whatever holds it is released.
    return mFrameManager != nullptr ? mFrameManager->OnTouchEnd(touches, count) : BR_OK;
}

// The offset is in window pixels and is added before scaling: with offset -100 and scale 0.5, x =
// 300 becomes 100. ComputeScreenLayout rewrites mView, so trial layouts must put the old view back
// or the mouse mapping shifts.
math::Vector2& GameApplication::ConvertPoint(math::Vector2& result, const math::Vector2& point) {
    result.x = mView.mMouseScaleX * (mView.mMouseOffsetX + point.x);
    result.y = mView.mMouseScaleY * (mView.mMouseOffsetY + point.y);
    return result;
}

// Modes 1 and 3 turn the point by a quarter within the client area; other modes leave it as it is.
// In an 800x600 client, (100, 50) becomes (750, 100) in mode 1 and (50, 500) in mode 3. The result
// is still in window pixels.
math::Vector2& GameApplication::ConvertOrientedPoint(math::Vector2& result, const math::Vector2& point,
                                                     std::int32_t mode) {
    const float width = mWindow != nullptr ? static_cast<float>(mWindow->GetClientWidth()) : 0.0f;
    const float height = mWindow != nullptr ? static_cast<float>(mWindow->GetClientHeight()) : 0.0f;
    if (mode == 1) result = math::Vector2(width - point.y, point.x);
    else if (mode == 3) result = math::Vector2(point.y, height - point.x);
    else result = point;
    return result;
}

void PlayContextMusic(GameApplication& application, const std::string& context) {
    // The leading :: is needed: inside this namespace the plain name finds the function being
    // defined, which does not take a document. The document is null only once the destructor has
    // reset it.
    if (application.mGameDocument) ::PlayContextMusic(*application.mGameDocument, context);
}

}  // namespace framework
