/*
 * Turns HLSL text into the packed shader code that the device takes, and lets a caller set the
 * constants of the resulting shader by name. D3DXCompileShader checks its arguments, runs the
 * translator, packs its output into a buffer and moves its constant list into a new table. The
 * table's setters look up the handle, lay the value out as four-float registers and go through
 * Write, which picks the vertex or pixel register file by the shader kind. The table stores no
 * values: they live in the device, so shaders of one kind that use the same registers share them.
 */
#include "Platform/D3D9/D3DX.h"

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/Process.h"

#include <cstring>
#include <string>

namespace d3dx {

using d3d9::D3D_OK;
using d3d9::D3DERR_INVALIDCALL;
using d3d9::ShaderKind;

ID3DXConstantTable::ID3DXConstantTable(ShaderKind kind, std::vector<ConstantInfo> constants)
    : mKind(kind), mConstants(std::move(constants)) {}

// A handle from GetConstantByName is the address of a name in this table, so the first pass can
// match it by pointer alone. The second pass compares the text, which lets a caller pass a plain
// name instead. The result points into mConstants, so it is good as long as the table lives.
const ConstantInfo* ID3DXConstantTable::Find(D3DXHANDLE constant) const {
    if (!constant) return nullptr;
    for (const ConstantInfo& info : mConstants) {
        if (info.name.c_str() == constant) return &info;
    }
    for (const ConstantInfo& info : mConstants) {
        if (info.name == constant) return &info;
    }
    return nullptr;
}

D3DXHANDLE ID3DXConstantTable::GetConstantByName(D3DXHANDLE parent, const char* name) {
    if (parent || !name) return nullptr;
    const ConstantInfo* info = Find(name);
    // The table's own pointer goes back, not the caller's, so the handle does not depend on how
    // long the caller's string lives.
    return info ? info->name.c_str() : nullptr;
}

HRESULT ID3DXConstantTable::GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) {
    const ConstantInfo* info = Find(constant);
    if (!info || !count) return D3DERR_INVALIDCALL;
    // Without a description, or with room for none, the call still succeeds and reports the count.
    if (desc && *count >= 1) {
        // Fields not set below keep their defaults: no struct members and no default value.
        D3DXCONSTANT_DESC d;
        d.Name = info->name.c_str();
        d.RegisterIndex = info->index;
        d.RegisterCount = info->count;
        d.Elements = 1;
        if (info->set == RegisterSet::Sampler) {
            d.RegisterSet = D3DXRS_SAMPLER;
            d.Class = D3DXPC_OBJECT;
            d.Type = D3DXPT_SAMPLER2D;
            d.Rows = d.Columns = 1;
            d.Bytes = 4;
        } else {
            d.RegisterSet = D3DXRS_FLOAT4;
            d.Class = info->matrix ? D3DXPC_MATRIX_COLUMNS : (info->columns == 1 ? D3DXPC_SCALAR : D3DXPC_VECTOR);
            d.Type = D3DXPT_FLOAT;
            d.Rows = info->rows;
            d.Columns = info->columns;
            // Four bytes a float: a 4 by 4 matrix gives 64, one row of three columns gives 12.
            d.Bytes = 4 * info->rows * info->columns;
        }
        *desc = d;
    }
    *count = 1;
    return D3D_OK;
}

// The offset and count are in registers, so data must hold 4 * count floats. Samplers are refused
// because their index is no float register.
HRESULT ID3DXConstantTable::Write(d3d9::IDirect3DDevice9* device, const ConstantInfo& constant, UINT offset,
                                  const float* data, UINT count) {
    if (!device || constant.set != RegisterSet::Float4) return D3DERR_INVALIDCALL;
    return mKind == ShaderKind::Vertex ? device->SetVertexShaderConstantF(constant.index + offset, data, count)
                                       : device->SetPixelShaderConstantF(constant.index + offset, data, count);
}

HRESULT ID3DXConstantTable::SetMatrix(d3d9::IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrix) {
    const ConstantInfo* info = Find(constant);
    if (!info || !matrix) return D3DERR_INVALIDCALL;
    float columns[16];
    // The matrix is stored by rows, so this transposes it: m[3][0] lands in columns[3], the w of
    // the first register.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) columns[4 * c + r] = matrix->m[r][c];
    }
    // A constant with fewer registers than four gets just its own, or the write would run into its
    // neighbour. With a count of 3 the fourth column is dropped.
    return Write(device, *info, 0, columns, std::min<UINT>(info->count, 4));
}

HRESULT ID3DXConstantTable::SetVector(d3d9::IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vector) {
    const ConstantInfo* info = Find(constant);
    if (!info || !vector) return D3DERR_INVALIDCALL;
    const float v[4] = {vector->x, vector->y, vector->z, vector->w};
    return Write(device, *info, 0, v, 1);
}

// Registers are written four floats at a time, so the old value is read back first and y, z and w
// go out again unchanged. The device is tested here because the read comes before Write and its
// own test.
HRESULT ID3DXConstantTable::SetFloat(d3d9::IDirect3DDevice9* device, D3DXHANDLE constant, float value) {
    const ConstantInfo* info = Find(constant);
    if (!info || !device || info->set != RegisterSet::Float4) return D3DERR_INVALIDCALL;
    float v[4] = {};
    const HRESULT read = mKind == ShaderKind::Vertex ? device->GetVertexShaderConstantF(info->index, v, 1)
                                                     : device->GetPixelShaderConstantF(info->index, v, 1);
    if (d3d9::FAILED(read)) return read;
    v[0] = value;
    return Write(device, *info, 0, v, 1);
}

namespace {

ID3DXBuffer* TextBuffer(const std::string& text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // The terminator is part of the buffer, so GetBufferSize counts it too.
    bytes.push_back(0);
    return new ID3DXBuffer(std::move(bytes));
}

HRESULT CompileFailure(const std::string& message, LPD3DXBUFFER* errors) {
    // A caller that takes the messages reports them itself; only otherwise are they printed here.
    if (errors) *errors = TextBuffer(message);
    else win32::OutputDebugStringA(("d3dx: " + message).c_str());
    return d3d9::E_FAIL;
}

}  // namespace

HRESULT D3DXCompileShader(const char* source, UINT length, const D3DXMACRO* defines, LPD3DXINCLUDE,
                          const char* entry, const char* profile, DWORD, LPD3DXBUFFER* code, LPD3DXBUFFER* errors,
                          LPD3DXCONSTANTTABLE* table) {
    // The results are cleared before the first check, so code and table are null after any
    // failure.
    if (code) *code = nullptr;
    if (errors) *errors = nullptr;
    if (table) *table = nullptr;
    if (!source || !entry || !profile) return D3DERR_INVALIDCALL;
    if (const HRESULT failure = d3d9::TakeFailure(d3d9::Call::CompileShader); d3d9::FAILED(failure)) {
        return CompileFailure("error: compilation failed (injected)\n", errors);
    }
    // A macro list ends at a null name, so an empty list passes.
    if (defines && defines->Name) return CompileFailure("error: macros are not supported\n", errors);
    const std::string p = profile;
    ShaderKind kind;
    if (p == "vs_1_1" || p == "vs_2_0" || p == "vs_2_a" || p == "vs_3_0") {
        kind = ShaderKind::Vertex;
    } else if (p == "ps_2_0" || p == "ps_2_a" || p == "ps_2_b" || p == "ps_3_0") {
        kind = ShaderKind::Pixel;
    } else {
        return CompileFailure("error: unsupported profile '" + p + "'\n", errors);
    }
    // The length counts the text without a terminating NUL; a NUL inside ends it early.
    const std::string text(source, strnlen(source, length));
    Translation translation = TranslateHlsl(text, entry, kind);
    if (!translation.ok) return CompileFailure(translation.errors, errors);
    if (code) {
        // The buffer holds bytes while the device takes DWORDs, so the words are copied bit for
        // bit, four bytes each.
        const std::vector<DWORD> words = d3d9::MakeShaderCode(translation.code);
        std::vector<std::uint8_t> bytes(words.size() * 4);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        *code = new ID3DXBuffer(std::move(bytes));
    }
    if (table) *table = new ID3DXConstantTable(kind, std::move(translation.constants));
    return D3D_OK;
}

}  // namespace d3dx
