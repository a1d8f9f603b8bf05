#pragma once
// The built-in shader texts (HLSL), made from the files of Core/Render/Shaders/DX9 by the build.
// Each starts with a comment line naming it; vertex entries are "vertex_shader" (vs_1_1), pixel
// entries "pixel_shader" (ps_2_0).

namespace render {

extern const char* const gVertexShaderGeomText;
extern const char* const gPixelShaderGeomText;
extern const char* const gVertexShaderTexturedMultText;
extern const char* const gPixelShaderTexturedMultText;
extern const char* const gVertexShaderTexturedTintText;
extern const char* const gPixelShaderTexturedTintText;

}  // namespace render
