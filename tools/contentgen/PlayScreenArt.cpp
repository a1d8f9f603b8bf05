// The play screen's own pieces: the in-game menu button, the banner ribbon behind the level's
// messages, and the motions of the play area and of the banners.
#include "tools/contentgen/PlayScreen.h"
#include "tools/contentgen/Paint.h"
#include "tools/contentgen/Scene.h"

#include <utility>
#include <vector>

namespace contentgen {

namespace {

void PaintBannerBack(cairo_t* cr, int width, int height) {
    // The ribbon's tails fold outside its body: leave them room on both sides.
    PaintBanner(cr, width * 0.1, width * 0.9, height * 0.18, height * 0.82);
}

// x from `from` to 0 with a soft landing: most of the way in the first half.
scenewriter::Envelope SlideIn(float from, float duration) {
    return scenewriter::Linear({{0.0f, from},
                                {duration * 0.35f, from * 0.30f},
                                {duration * 0.6f, from * 0.08f},
                                {duration * 0.8f, from * 0.015f},
                                {duration, 0.0f}});
}

scenewriter::Scene MoveScene(const char* name, float from) {
    scenewriter::Scene scene;
    scene.header = name;
    scene.endTime = kPlayAreaMoveSeconds;
    scenewriter::Object root;
    root.name = name;
    root.channels[scenewriter::kPositionX] = SlideIn(from, kPlayAreaMoveSeconds);
    root.channels[scenewriter::kPositionY] = scenewriter::Constant(0.0f);
    scene.objects.push_back(root);
    return scene;
}

}  // namespace

LayoutPainters PlayScreenPainters() {
    const Colour body = Mix(palette::kHoney, palette::kDusk, 0.25);
    return {
        {"menu/in", [body](cairo_t* cr, int w, int h) { GlossyButton(cr, w, h, 6, body, false); }},
        {"menu/ac", [body](cairo_t* cr, int w, int h) { GlossyButton(cr, w, h, 6, body, true); }},
        {"menu/sh", ButtonShadow},
        {"start_end/start_txt_back", PaintBannerBack},
    };
}

// Out of the widest screen (design x -171..1195): the panel root's right-most piece is the menu
// button's shadow (right edge 824), the field root's left-most the figure panel (x 48).
scenewriter::Scene PanelMoveScene() { return MoveScene("panel_root", -1100.0f); }

scenewriter::Scene FieldMoveScene() { return MoveScene("field_root", 1240.0f); }

scenewriter::Scene BannerMoveScene() {
    scenewriter::Scene scene;
    scene.header = "banner";
    scene.endTime = kBannerSeconds;
    scenewriter::Object banner;
    banner.name = "banner";
    // In from the left, a hold at the centre of the design area, out to the right.
    banner.channels[scenewriter::kPositionX] = scenewriter::Linear({{0.0f, -500.0f},
                                                                    {0.25f, 380.0f},
                                                                    {0.45f, 500.0f},
                                                                    {0.55f, 512.0f},
                                                                    {1.45f, 524.0f},
                                                                    {1.6f, 650.0f},
                                                                    {kBannerSeconds, 1600.0f}});
    banner.channels[scenewriter::kPositionY] = scenewriter::Constant(384.0f);
    banner.channels[scenewriter::kDissolve] =
        scenewriter::Linear({{0.0f, 1.0f}, {0.3f, 0.0f}, {1.6f, 0.0f}, {kBannerSeconds, 1.0f}});
    scene.objects.push_back(banner);
    return scene;
}

bool WritePlayScreenScenes(const std::string& sceneFolder) {
    return WriteSceneFile(sceneFolder + "l_move.scn", PanelMoveScene()) &&
           WriteSceneFile(sceneFolder + "r_move.scn", FieldMoveScene()) &&
           WriteSceneFile(sceneFolder + "text_move.scn", BannerMoveScene());
}

}  // namespace contentgen
