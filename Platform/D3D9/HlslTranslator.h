#pragma once
// Translates the HLSL subset the engine's shaders are written in to GLSL 330 core.
//
// The subset: struct declarations with member semantics; global constants of the float types
// (float, float2, float3, float4, float4x4); `texture` globals; samplers with an optional
// sampler_state block (kept for effects, ignored here); one entry function whose parameters and
// result carry semantics; local variables, assignments and return; arithmetic (+ - * /),
// constructors, swizzles and member access, mul, tex2D, and a few intrinsics (dot, saturate,
// lerp, min, max, abs). Anything else is refused with a compiler-style message.
//
// Constants are packed into float4 registers in declaration order, unused ones left out;
// matrices take four registers, one column each.

#include "Platform/D3D9/ShaderCode.h"

#include <string>
#include <vector>

namespace d3dx {

enum class RegisterSet { Float4, Sampler };

struct ConstantInfo {
    std::string name;
    RegisterSet set = RegisterSet::Float4;
    unsigned index = 0;   // first register
    unsigned count = 0;   // registers used
    unsigned rows = 1;
    unsigned columns = 1;
    bool matrix = false;
};

struct Translation {
    bool ok = false;
    std::string errors;  // one "memory(line,col): error: ..." per line
    d3d9::ShaderCodeInfo code;
    std::vector<ConstantInfo> constants;
};

// kind picks the stage; entry names the entry function.
Translation TranslateHlsl(const std::string& source, const std::string& entry, d3d9::ShaderKind kind);

}  // namespace d3dx
