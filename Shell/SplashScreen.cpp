/*
 * Shows a row of logos one after another and then hands over to the main menu. The constructor
 * reads the list beside the data archive and loads the textures into mLogos; OnUpdate moves mTime
 * and mCurrent on, and OnPreDraw draws from the same two. An empty slot marks the end, so with no
 * logos the first update goes straight to the menu.
 */
#include "Shell/SplashScreen.h"

#include "Core/Base/Encoding.h"
#include "Core/Base/Log.h"
#include "Core/Base/MathUtil.h"
#include "Core/Base/TextTokenizer.h"
#include "Core/File/FileManager.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Render.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Widget/FrameManager.h"

#include <utility>

namespace {

constexpr float kLogoSeconds = 2.0f;

std::string StripLineBreaks(std::string piece) {
    while (!piece.empty() && (piece.back() == '\r' || piece.back() == '\n')) piece.pop_back();
    return piece;
}

}  // namespace

// "LogoList;a,b;c" gives {c, b}: the second field starts again at entry 0 and leaves b alone. The
// index test stops at five entries, which is what lets the constructor use the positions directly
// in mLogos.
std::vector<std::string> ParseLogoList(const std::string& text) {
    std::vector<std::string> logos;
    base::TextTokenizer fields(text.c_str(), ';', false);
    std::string field;
    while (fields.Next(&field)) {
        if (field == "LogoList") continue;
        base::TextTokenizer pieces(field.c_str(), ',', false);
        std::string piece;
        std::size_t index = 0;
        while (index < kSplashLogoCount && pieces.Next(&piece)) {
            if (index < logos.size()) {
                logos[index] = StripLineBreaks(piece);
            } else {
                logos.push_back(StripLineBreaks(piece));
            }
            ++index;
        }
    }
    return logos;
}

// At 0.25 s and again at 1.75 s the alpha is 0.5; it is back at 0 at 2 s, when the next logo takes
// over.
float SplashLogoAlpha(float t) {
    if (t < 0.5f) return 2.0f * t;
    if (t <= 1.5f) return 1.0f;
    return 1.0f - 2.0f * (t - 1.5f);
}

std::wstring LogoFolder() {
    // An archive at "games/x/data.pak" gives "games/x/logo/". With no "data/" mount, or an archive
    // path without a slash, the folder is the relative "logo/".
    const auto& mounts = file::FileManager::Instance().mMounts;
    const auto found = mounts.find(L"data/");
    if (found == mounts.end()) return L"logo/";
    const std::wstring& archive = found->second;
    const std::size_t slash = archive.find_last_of(L"/\\");
    if (slash == std::wstring::npos) return L"logo/";
    return archive.substr(0, slash + 1) + L"logo/";
}

SplashScreen::SplashScreen(std::function<BRResultEnum()> showMainMenu) : mShowMainMenu(std::move(showMainMenu)) {
    const std::wstring folder = LogoFolder();
    const std::string text = file::ReadTextFile(folder + L"logo.ini", nullptr);
    if (text.empty()) {
        BR_LOG(L"no logo list in %slogo.ini: the splash has no logo\n") % folder;
        return;
    }
    const std::vector<std::string> names = ParseLogoList(text);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A later field replaces what an earlier one loaded.
        if (mLogos[i] != nullptr) {
            mLogos[i]->Release();
            delete mLogos[i];
            mLogos[i] = nullptr;
        }
        // A skipped or failed entry leaves its slot null, and OnUpdate stops at the first null
        // slot, so logos after it are not shown.
        if (names[i].empty() || gRender == nullptr) continue;
        const std::wstring path = folder + base::ToWide(names[i], base::ENCODING_UTF8);
        render::TextureHandle* handle = nullptr;
        if (gRender->GetTexture(path, nullptr, &handle, nullptr) == BR_OK) {
            mLogos[i] = handle;
        } else {
            BR_LOG_ERROR(L"logo %s cannot be loaded: the splash ends before it\n") % path;
        }
    }
}

SplashScreen::~SplashScreen() {
    for (render::TextureHandle*& logo : mLogos) {
        if (logo == nullptr) continue;
        logo->Release();
        delete logo;
        logo = nullptr;
    }
}

BRResultEnum SplashScreen::OnUpdate(float seconds) {
    if (mDone) return BR_OK;
    if (mCurrent >= kSplashLogoCount || mLogos[mCurrent] == nullptr) {
        // Set before the hide and the callback, so that a further update cannot open the menu a
        // second time.
        mDone = true;
        if (GetFrameManager() != nullptr) GetFrameManager()->HideFrame(this, true, true);
        if (mShowMainMenu) return mShowMainMenu();
        return BR_OK;
    }
    if (math::Approach(mTime, seconds, kLogoSeconds)) {
        ++mCurrent;
        mTime = 0.0f;
    }
    return BR_OK;
}

BRResultEnum SplashScreen::OnPreDraw(render::Graphics* graphics, layer::Layer* /*layer*/) {
    if (graphics == nullptr || mCurrent >= kSplashLogoCount || mLogos[mCurrent] == nullptr) return BR_OK;
    graphics->SetColor(math::Vector4(1.0f, 1.0f, 1.0f, SplashLogoAlpha(mTime)));
    graphics->DrawImage(mLogos[mCurrent]);
    // Puts full white back, so the logo's alpha does not carry over to later drawing.
    graphics->SetColor(math::Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    return BR_OK;
}
