#pragma once
// The animation sets of the engine-level content, described for the shared scene writer.

#include "tools/SceneWriter/SceneWriter.h"

#include <string>

namespace contentgen {

// The dialog show and hide sets: one object fading in (out); position and scale stay put.
scenewriter::Scene DialogShowScene();
scenewriter::Scene DialogHideScene();
// The level start's two phases: each object's x runs from 1 at 0 s to 0 at 1 s.
scenewriter::Scene StartLevelScene();

// The set's bytes into the file; false (reported on stderr) when it cannot be written.
bool WriteSceneFile(const std::string& path, const scenewriter::Scene& scene);

}  // namespace contentgen
