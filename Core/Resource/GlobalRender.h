#pragma once
// The application's renderer, published by the game before any animation set is loaded; null
// until then. Defined in the engine so that the engine never depends on the game.

namespace render {
class Render;
}

extern render::Render* gRender;
