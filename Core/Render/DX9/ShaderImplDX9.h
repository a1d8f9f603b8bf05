#pragma once
// A shader pair compiled by the D3DX compiler, with its two constant tables, and the device
// setters of its variables.

#include "Core/Render/ShaderImpl.h"
#include "Platform/D3D9/D3DX.h"
#include "Platform/D3D9/Shader.h"

#include <string>

namespace render {

class RenderDX9;
class ShaderImplDX9;

class ShaderScalarVariableImplDX9 : public ShaderScalarVariableImpl {
public:
    // table: 0 the vertex constants, 1 the pixel constants; any other value none.
    ShaderScalarVariableImplDX9(ShaderImplDX9* owner, std::uint32_t table, const std::string& name);

    BRResultEnum SetMatrix(const math::Matrix4* value) override;
    BRResultEnum SetVector4(const math::Vector4* value) override;
    BRResultEnum SetVector3(const math::Vector3* value) override;
    BRResultEnum SetVector2(const math::Vector2* value) override;
    BRResultEnum SetFloat(float value) override;

    // Null when the table lacks the name.
    d3dx::D3DXHANDLE GetHandle() const { return mHandle; }

private:
    BRResultEnum SetVector(float x, float y, float z, float w);

    d3dx::ID3DXConstantTable* mTable = nullptr;
    d3dx::D3DXHANDLE mHandle = nullptr;
    ShaderImplDX9* mOwner;
    std::uint32_t mTableIndex;
    std::string mName;
};

class ShaderTextureVariableImplDX9 : public ShaderTextureVariableImpl {
public:
    ShaderTextureVariableImplDX9(ShaderImplDX9* owner, const std::string& name);

    // Looks the sampler up in the pixel table; 1 when it is not there.
    BRResultEnum Init();
    BRResultEnum SetTexture(Texture* texture) override;

    const d3dx::D3DXCONSTANT_DESC& GetDesc() const { return mDesc; }

private:
    d3dx::ID3DXConstantTable* mTable = nullptr;
    d3dx::D3DXHANDLE mHandle = nullptr;
    d3dx::D3DXCONSTANT_DESC mDesc;
    ShaderImplDX9* mOwner;
    std::string mName;
};

class ShaderImplDX9 : public ShaderImpl {
public:
    explicit ShaderImplDX9(RenderDX9* render);
    ~ShaderImplDX9() override;

    BRResultEnum Init(const std::string& vertexText, const std::string& pixelText);
    BRResultEnum CreateVertexShader(const std::string& text);
    BRResultEnum CreatePixelShader(const std::string& text);

    BRResultEnum OnResetDevice() override;
    BRResultEnum OnLostDevice() override;
    BRResultEnum OnBind() override;
    BRResultEnum OnUnbind() override;
    // Null when the vertex table (0) or pixel table (1) lacks the name: a shader without its
    // projection would fail every replayed frame.
    ShaderScalarVariableImpl* CreateScalarVariable(const std::string& name, std::uint32_t table) override;
    ShaderTextureVariableImpl* CreateTextureVariable(const std::string& name) override;

    RenderDX9* GetBackEnd() const { return mBackEnd; }
    d3d9::IDirect3DVertexShader9* GetVertexShader() const { return mVertexShader; }
    d3d9::IDirect3DPixelShader9* GetPixelShader() const { return mPixelShader; }
    d3dx::ID3DXConstantTable* GetVertexTable() const { return mVertexTable; }
    d3dx::ID3DXConstantTable* GetPixelTable() const { return mPixelTable; }

private:
    // Compiles text; code and table are the compiler's, errors logged under the shader kind.
    BRResultEnum Compile(const std::string& text, const char* entry, const char* profile,
                         d3dx::ID3DXBuffer*& code, d3dx::ID3DXConstantTable*& table);

    RenderDX9* mBackEnd;
    d3d9::IDirect3DVertexShader9* mVertexShader = nullptr;
    d3d9::IDirect3DPixelShader9* mPixelShader = nullptr;
    d3dx::ID3DXConstantTable* mVertexTable = nullptr;
    d3dx::ID3DXConstantTable* mPixelTable = nullptr;
    std::string mVertexSource;
    std::string mPixelSource;
};

}  // namespace render
