#pragma once
// The first frame after start-up: up to five logos, each faded in and out over 2 s, then the
// main menu.
#include "Core/Base/Result.h"
#include "Core/Widget/Frame.h"

#include <functional>
#include <string>
#include <vector>

namespace layer {
class ImageLayer;
}
namespace render {
class TextureHandle;
}

constexpr int kSplashLogoCount = 5;

// The logo names of a "logo/logo.ini" text: every field but "LogoList", split at ",", up to
// five pieces each with their trailing line breaks removed; a later field overwrites from the
// first logo on. Entry i of the result is logo i (the list ends at the last one written).
std::vector<std::string> ParseLogoList(const std::string& text);
// 2t while t < 0.5, 1 up to 1.5, then 1 - 2(t - 1.5).
float SplashLogoAlpha(float t);
// The logo folder: "logo/" beside the archive that "data/" is mounted on.
std::wstring LogoFolder();

class SplashScreen : public widget::BaseBoard {
public:
    // showMainMenu (may be empty) follows the last logo.
    explicit SplashScreen(std::function<BRResultEnum()> showMainMenu);
    // Releases the logos it holds.
    ~SplashScreen() override;

    BRResultEnum OnUpdate(float seconds) override;
    BRResultEnum OnPreDraw(render::Graphics* graphics, layer::Layer* layer) override;

    std::function<BRResultEnum()> mShowMainMenu;
    float mTime = 0.0f;
    int mCurrent = 0;
    render::TextureHandle* mLogos[kSplashLogoCount] = {};

private:
    bool mDone = false;
};
