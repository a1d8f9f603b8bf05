/*
 * Packs a translated shader into a flat array of words and unpacks it again. Both directions rely
 * on the same header order, so a change to one needs the matching change in the other.
 */
#include "Platform/D3D9/ShaderCode.h"

#include <cstring>

namespace d3d9 {

std::vector<DWORD> MakeShaderCode(const ShaderCodeInfo& info) {
    // One byte for the NUL, three to round up: 7 bytes of text take 2 words, 8 take 3.
    const std::size_t textWords = (info.glsl.size() + 1 + 3) / 4;
    std::vector<DWORD> code(kShaderCodeHeaderWords + textWords, 0);
    code[0] = kShaderCodeMagic;
    code[1] = static_cast<DWORD>(info.kind);
    code[2] = info.registers;
    code[3] = info.samplerMask;
    code[4] = static_cast<DWORD>(info.glsl.size());
    std::memcpy(code.data() + kShaderCodeHeaderWords, info.glsl.data(), info.glsl.size());
    return code;
}

bool ParseShaderCode(const DWORD* code, ShaderCodeInfo& info) {
    if (!code || code[0] != kShaderCodeMagic) return false;
    if (code[1] != static_cast<DWORD>(ShaderKind::Vertex) && code[1] != static_cast<DWORD>(ShaderKind::Pixel)) {
        return false;
    }
    info.kind = static_cast<ShaderKind>(code[1]);
    info.registers = code[2];
    info.samplerMask = code[3];
    const char* text = reinterpret_cast<const char*>(code + kShaderCodeHeaderWords);
    if (text[code[4]] != '\0') return false;
    info.glsl.assign(text, code[4]);
    return true;
}

}  // namespace d3d9
