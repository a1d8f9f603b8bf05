#pragma once
// Private to the stand-in's .cpp files: the D3D9 values it accepts and the GL values they map
// to, one table each, indexed by the D3D9 value less the first one. A value outside a table is
// refused where it enters (SetRenderState, SetSamplerState, a draw), with a log line.

#include "Platform/D3D9/GlInternal.h"
#include "Platform/D3D9/Types.h"

#include <array>
#include <cstdint>

namespace d3d9::tables {

// By D3DBLEND_ZERO .. D3DBLEND_SRCALPHASAT.
constexpr std::array<GLenum, 11> kBlendFactors = {
    GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};
static_assert(kBlendFactors.size() == D3DBLEND_SRCALPHASAT - D3DBLEND_ZERO + 1);

// By D3DBLENDOP_ADD .. D3DBLENDOP_MAX.
constexpr std::array<GLenum, 5> kBlendOps = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
static_assert(kBlendOps.size() == D3DBLENDOP_MAX - D3DBLENDOP_ADD + 1);

// By D3DCMP_NEVER .. D3DCMP_ALWAYS.
constexpr std::array<GLenum, 8> kCompareFuncs = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                                 GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
static_assert(kCompareFuncs.size() == D3DCMP_ALWAYS - D3DCMP_NEVER + 1);

// By D3DTADDRESS_WRAP .. D3DTADDRESS_BORDER.
constexpr std::array<GLint, 4> kAddressModes = {GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER};
static_assert(kAddressModes.size() == D3DTADDRESS_BORDER - D3DTADDRESS_WRAP + 1);

// A draw of n primitives gives n x perPrimitive + extra vertices (or indices).
struct Primitive {
    GLenum mode;
    std::uint32_t perPrimitive;
    std::uint32_t extra;
};
// By D3DPT_POINTLIST .. D3DPT_TRIANGLEFAN.
constexpr std::array<Primitive, 6> kPrimitives = {{{GL_POINTS, 1, 0},
                                                   {GL_LINES, 2, 0},
                                                   {GL_LINE_STRIP, 1, 1},
                                                   {GL_TRIANGLES, 3, 0},
                                                   {GL_TRIANGLE_STRIP, 1, 2},
                                                   {GL_TRIANGLE_FAN, 1, 2}}};
static_assert(kPrimitives.size() == D3DPT_TRIANGLEFAN - D3DPT_POINTLIST + 1);

// The compressed formats the device creates. DXT1 takes the RGBA flavour: index 3 with
// colour0 <= colour1 is transparent.
struct CompressedFormat {
    D3DFORMAT format;
    GLenum internalFormat;
};
constexpr std::array<CompressedFormat, 3> kCompressedFormats = {{{D3DFMT_DXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
                                                                 {D3DFMT_DXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT},
                                                                 {D3DFMT_DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT}}};
static_assert(kCompressedFormats.size() == 3);

// The filters D3DTEXF_NONE .. D3DTEXF_ANISOTROPIC are all accepted.
constexpr DWORD kLastFilter = D3DTEXF_ANISOTROPIC;

// The entry for value in a table that starts at first; false when there is none.
template <class Table>
bool Find(const Table& table, DWORD first, DWORD value, typename Table::value_type& out) {
    if (value < first || value - first >= table.size()) return false;
    out = table[value - first];
    return true;
}

// The entry for a value that was checked where it entered; the first entry for one that was not.
template <class Table>
typename Table::value_type At(const Table& table, DWORD first, DWORD value) {
    return value >= first && value - first < table.size() ? table[value - first] : table[0];
}

}  // namespace d3d9::tables
