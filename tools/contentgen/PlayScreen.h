#pragma once
// The play screen's menu button and banner ribbon (in "data/gui/interface") and its motions:
// "data/scene/l_move.scn" (the panels in from the left), "r_move.scn" (the board in from the
// right), both resting at (0, 0), and "text_move.scn" (a banner in, held at (512, 384), out).

#include "tools/SceneWriter/SceneWriter.h"
#include "tools/contentgen/Layouts.h"

#include <string>

namespace contentgen {

constexpr float kPlayAreaMoveSeconds = 0.8f;
constexpr float kBannerSeconds = 2.0f;

LayoutPainters PlayScreenPainters();
scenewriter::Scene PanelMoveScene();
scenewriter::Scene FieldMoveScene();
scenewriter::Scene BannerMoveScene();
// The three sets into the scene folder (ending in '/'); false when one cannot be written.
bool WritePlayScreenScenes(const std::string& sceneFolder);

}  // namespace contentgen
