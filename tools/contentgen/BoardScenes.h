#pragma once
// The board's animation sets: the lightning of 1 to 6 cells, "2_la.scn" to "7_la.scn", with
// their mesh library "lightning.lib" and its picture "images/bolt.png".

#include "tools/SceneWriter/SceneWriter.h"

#include <cstdint>
#include <string>

namespace contentgen {

// Cells along +x from the set's origin, 60 units each.
constexpr float kLightningCell = 60.0f;

// Set "<cells + 1>_la": a flickering bolt of that many cells that fades out over one second.
scenewriter::Scene LightningScene(std::uint32_t cells);
// The one-cell bolt segment every set draws, a quad from x = 0 to one cell.
scenewriter::Library LightningLibrary();

// Writes the sets, the library and its picture into the scene folder (ending in '/'); false
// (reported on stderr) when a file cannot be written.
bool WriteLightningSets(const std::string& sceneFolder);

}  // namespace contentgen
