#pragma once
// The D3DX9 shader compiler: D3DXCompileShader over the HLSL-to-GLSL translator, the buffers it
// returns, and the constant table that sets a shader's constants on the device.

#include "Platform/D3D9/HlslTranslator.h"
#include "Platform/D3D9/Types.h"
#include "Platform/D3D9/Unknown.h"

#include <cstdint>
#include <vector>

namespace d3d9 {
class IDirect3DDevice9;
}

namespace d3dx {

using d3d9::DWORD;
using d3d9::HRESULT;
using d3d9::UINT;

// A handle is a constant's name pointer from the table, or any NUL-terminated name.
using D3DXHANDLE = const char*;

constexpr DWORD D3DXSHADER_DEBUG = 0x00000001;
constexpr DWORD D3DXSHADER_SKIPOPTIMIZATION = 0x00000004;

enum D3DXREGISTER_SET : std::uint32_t { D3DXRS_BOOL = 0, D3DXRS_INT4 = 1, D3DXRS_FLOAT4 = 2, D3DXRS_SAMPLER = 3 };
enum D3DXPARAMETER_CLASS : std::uint32_t {
    D3DXPC_SCALAR = 0,
    D3DXPC_VECTOR = 1,
    D3DXPC_MATRIX_ROWS = 2,
    D3DXPC_MATRIX_COLUMNS = 3,
    D3DXPC_OBJECT = 4,
    D3DXPC_STRUCT = 5,
};
enum D3DXPARAMETER_TYPE : std::uint32_t {
    D3DXPT_VOID = 0,
    D3DXPT_BOOL = 1,
    D3DXPT_INT = 2,
    D3DXPT_FLOAT = 3,
    D3DXPT_TEXTURE = 5,
    D3DXPT_SAMPLER = 10,
    D3DXPT_SAMPLER2D = 12,
};

struct D3DXCONSTANT_DESC {
    const char* Name = nullptr;
    D3DXREGISTER_SET RegisterSet = D3DXRS_FLOAT4;
    UINT RegisterIndex = 0;
    UINT RegisterCount = 0;
    D3DXPARAMETER_CLASS Class = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE Type = D3DXPT_FLOAT;
    UINT Rows = 0;
    UINT Columns = 0;
    UINT Elements = 0;
    UINT StructMembers = 0;
    UINT Bytes = 0;
    const void* DefaultValue = nullptr;
};

struct D3DXMATRIX : d3d9::D3DMATRIX {};

struct D3DXVECTOR4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;
};

struct D3DXMACRO {
    const char* Name;
    const char* Definition;
};

class ID3DXInclude;

class ID3DXBuffer : public d3d9::Unknown {
public:
    explicit ID3DXBuffer(std::vector<std::uint8_t> bytes) : mBytes(std::move(bytes)) {}
    void* GetBufferPointer() { return mBytes.data(); }
    DWORD GetBufferSize() const { return static_cast<DWORD>(mBytes.size()); }

private:
    std::vector<std::uint8_t> mBytes;
};

class ID3DXConstantTable : public d3d9::Unknown {
public:
    ID3DXConstantTable(d3d9::ShaderKind kind, std::vector<ConstantInfo> constants);

    // Top-level constants only: parent must be null. Null for a name the shader lacks.
    D3DXHANDLE GetConstantByName(D3DXHANDLE parent, const char* name);
    // count is in/out: room for descriptions, then the number written (1).
    HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count);
    // Column-major packing: register i of the constant receives column i of the matrix.
    HRESULT SetMatrix(d3d9::IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrix);
    HRESULT SetVector(d3d9::IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vector);
    // Writes the register's x only.
    HRESULT SetFloat(d3d9::IDirect3DDevice9* device, D3DXHANDLE constant, float value);

private:
    const ConstantInfo* Find(D3DXHANDLE constant) const;
    HRESULT Write(d3d9::IDirect3DDevice9* device, const ConstantInfo& constant, UINT offset, const float* data, UINT count);

    d3d9::ShaderKind mKind;
    std::vector<ConstantInfo> mConstants;
};

using LPD3DXBUFFER = ID3DXBuffer*;
using LPD3DXCONSTANTTABLE = ID3DXConstantTable*;
using LPD3DXINCLUDE = ID3DXInclude*;

// Profiles vs_1_1 .. vs_3_0 compile vertex shaders, ps_2_0 .. ps_3_0 pixel shaders. On failure
// the result is negative, errors (when asked for) holds the compiler's NUL-terminated message,
// and the message is also logged. Macros and include handlers are not supported.
HRESULT D3DXCompileShader(const char* source, UINT length, const D3DXMACRO* defines, LPD3DXINCLUDE include,
                          const char* entry, const char* profile, DWORD flags, LPD3DXBUFFER* code,
                          LPD3DXBUFFER* errors, LPD3DXCONSTANTTABLE* table);

}  // namespace d3dx
