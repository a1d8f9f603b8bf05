#pragma once
// The "compiled code" a shader compiles to here: a small header and GLSL 330 text.
// Layout in 32-bit words: magic, kind, float4 registers used, sampler mask, text bytes
// (without the terminating NUL), then the NUL-terminated text padded to whole words.

#include "Platform/D3D9/Types.h"

#include <string>
#include <vector>

namespace d3d9 {

enum class ShaderKind : DWORD { Vertex = 1, Pixel = 2 };

struct ShaderCodeInfo {
    ShaderKind kind = ShaderKind::Vertex;
    UINT registers = 0;      // constants c0 .. c(registers-1) are read
    DWORD samplerMask = 0;   // bit s: sampler register s is read
    std::string glsl;
};

constexpr DWORD kShaderCodeMagic = MakeFourCC('G', 'L', 'S', 'L');
constexpr UINT kShaderCodeHeaderWords = 5;

std::vector<DWORD> MakeShaderCode(const ShaderCodeInfo& info);
// False when code is null or not such a blob.
bool ParseShaderCode(const DWORD* code, ShaderCodeInfo& info);

// GLSL names shared by the translator and the device.
inline constexpr const char* kGlslVertexConstants = "gvVC";
inline constexpr const char* kGlslPixelConstants = "gvPC";
inline constexpr const char* kGlslPixelFix = "gvFix";  // (1/viewport width, 1/viewport height, y direction, 0)
inline constexpr const char* kGlslSamplerPrefix = "gvS";  // gvS0 is sampler register 0

// Vertex attribute locations by input semantic.
constexpr UINT kAttribPosition = 0;
constexpr UINT kAttribColor0 = 1;
constexpr UINT kAttribColor1 = 2;
constexpr UINT kAttribTexCoord0 = 3;  // TEXCOORD0..7 at 3..10
constexpr UINT kAttribNormal = 11;
constexpr UINT kAttribPointSize = 12;
constexpr UINT kTexCoordSets = 8;

}  // namespace d3d9
