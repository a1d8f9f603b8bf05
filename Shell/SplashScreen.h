#pragma once
// The first frame after start-up: up to five logos, each faded in and out over 2 s, then the
// main menu. The cursor the frame manager draws above every frame.
#include "Core/Base/Result.h"
#include "Core/Widget/CursorWidget.h"
#include "Core/Widget/Frame.h"

#include <string>
#include <vector>

class Game;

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
    explicit SplashScreen(Game* game);
    // Releases the logos it holds.
    ~SplashScreen() override;

    BRResultEnum OnUpdate(float seconds) override;
    BRResultEnum OnPreDraw(render::Graphics* graphics, layer::Layer* layer) override;

    Game* mGame;
    float mTime = 0.0f;
    int mCurrent = 0;
    render::TextureHandle* mLogos[kSplashLogoCount] = {};

private:
    bool mDone = false;
};

class GameCursor : public widget::CursorWidget {
public:
    GameCursor();
    ~GameCursor() override;
    // The picture "data/gui/cursor", its top-left corner at the mouse point; the renderer's
    // result when it cannot be loaded.
    BRResultEnum Load();

    layer::ImageLayer* mImage = nullptr;
};
