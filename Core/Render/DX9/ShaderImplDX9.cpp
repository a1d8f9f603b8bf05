/*
 * Compiles a vertex and a pixel text with D3DX, creates the Direct3D 9 shaders from the byte code
 * and sets their constants and textures by name. Init has to succeed before variables are created,
 * because a variable looks its name up in a constant table that compilation leaves in the shader.
 * A scalar variable then writes to the device through that table, while a texture variable needs
 * the table only for the sampler's register and sets the texture on the device itself. Variables
 * keep plain pointers to the shader and its tables without adding references, so they must not be
 * used once the shader is gone.
 */
#include "Core/Render/DX9/ShaderImplDX9.h"

#include "Core/Base/Encoding.h"
#include "Core/Base/Log.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/DX9/TextureDX9.h"

#include <cstring>

namespace render {

using namespace d3d9;
using namespace d3dx;

namespace {

// The compiler's message as wide text (narrow text is in the ANSI code page); releases it.
std::wstring TakeMessage(ID3DXBuffer*& errors) {
    if (errors == nullptr) return std::wstring();
    const auto* text = static_cast<const char*>(errors->GetBufferPointer());
    // The length is bounded by the buffer size, so a message without a terminating zero is not
    // read past its end.
    const std::size_t length = text != nullptr ? strnlen(text, errors->GetBufferSize()) : 0;
    std::wstring message = base::ToWide(std::string(text != nullptr ? text : "", length), base::ENCODING_ANSI);
    errors->Release();
    errors = nullptr;
    return message;
}

// The first line of a text: the built-in texts name themselves there.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

ShaderScalarVariableImplDX9::ShaderScalarVariableImplDX9(ShaderImplDX9* owner, std::uint32_t table,
                                                         const std::string& name)
    : mOwner(owner), mTableIndex(table), mName(name) {
    // Any other table number leaves mTable and mHandle null.
    if (table == 0) mTable = owner->GetVertexTable();
    if (table == 1) mTable = owner->GetPixelTable();
    // A non-null mHandle implies a non-null mTable, which is why the setters test only the handle.
    if (mTable != nullptr) mHandle = mTable->GetConstantByName(nullptr, mName.c_str());
}

BRResultEnum ShaderScalarVariableImplDX9::SetMatrix(const math::Matrix4* value) {
    if (mHandle == nullptr || value == nullptr) return BR_FAIL;
    D3DXMATRIX matrix;
    for (int row = 0; row < 4; ++row) {
        // The source is 16 values in row order: element 4 lands in m[1][0]. Nothing is transposed
        // here, since the table's SetMatrix arranges the values for the layout the constant was
        // declared with.
        for (int column = 0; column < 4; ++column) matrix.m[row][column] = (*value)[row * 4 + column];
    }
    return mTable->SetMatrix(mOwner->GetBackEnd()->GetDevice(), mHandle, &matrix) == D3D_OK ? BR_OK : BR_FAIL;
}

BRResultEnum ShaderScalarVariableImplDX9::SetVector(float x, float y, float z, float w) {
    if (mHandle == nullptr) return BR_FAIL;
    D3DXVECTOR4 vector;
    vector.x = x;
    vector.y = y;
    vector.z = z;
    vector.w = w;
    return mTable->SetVector(mOwner->GetBackEnd()->GetDevice(), mHandle, &vector) == D3D_OK ? BR_OK : BR_FAIL;
}

BRResultEnum ShaderScalarVariableImplDX9::SetVector4(const math::Vector4* value) {
    return value != nullptr ? SetVector(value->r, value->g, value->b, value->a) : BR_FAIL;
}

BRResultEnum ShaderScalarVariableImplDX9::SetVector3(const math::Vector3* value) {
    // The constant has four components; w is filled with 1, so a position can go through a
    // projection unchanged.
    return value != nullptr ? SetVector(value->x, value->y, value->z, 1.0f) : BR_FAIL;
}

BRResultEnum ShaderScalarVariableImplDX9::SetVector2(const math::Vector2* value) {
    // The point (3, 5) arrives in the shader as (3, 5, 0, 1).
    return value != nullptr ? SetVector(value->x, value->y, 0.0f, 1.0f) : BR_FAIL;
}

BRResultEnum ShaderScalarVariableImplDX9::SetFloat(float value) {
    if (mHandle == nullptr) return BR_FAIL;
    return mTable->SetFloat(mOwner->GetBackEnd()->GetDevice(), mHandle, value) == D3D_OK ? BR_OK : BR_FAIL;
}

ShaderTextureVariableImplDX9::ShaderTextureVariableImplDX9(ShaderImplDX9* owner, const std::string& name)
    : mTable(owner->GetPixelTable()), mOwner(owner), mName(name) {}

// Must succeed before SetTexture is called, because it fills the mDesc from which the register is
// read.
BRResultEnum ShaderTextureVariableImplDX9::Init() {
    if (mTable == nullptr) return BR_FAIL;
    mHandle = mTable->GetConstantByName(nullptr, mName.c_str());
    // In and out value: on entry it says that mDesc has room for one descriptor.
    UINT count = 1;
    return mTable->GetConstantDesc(mHandle, &mDesc, &count) == D3D_OK ? BR_OK : BR_FAIL;
}

BRResultEnum ShaderTextureVariableImplDX9::SetTexture(Texture* texture) {
    // The cast is unchecked, so the texture must come from this back end. Null, or a texture whose
    // Direct3D object is currently released, unbinds the stage.
    IDirect3DTexture9* d3dTexture = texture != nullptr ? static_cast<TextureDX9*>(texture)->GetD3DTexture() : nullptr;
    return mOwner->GetBackEnd()->GetDevice()->SetTexture(mDesc.RegisterIndex, d3dTexture) == D3D_OK ? BR_OK
                                                                                                    : BR_FAIL;
}

ShaderImplDX9::ShaderImplDX9(RenderDX9* render) : ShaderImpl(render), mBackEnd(render) {}

// Each pointer is tested on its own because Init can stop halfway: a pixel text that fails to
// compile leaves the vertex shader and its table to be released here.
ShaderImplDX9::~ShaderImplDX9() {
    if (mVertexShader != nullptr) mVertexShader->Release();
    if (mPixelShader != nullptr) mPixelShader->Release();
    if (mVertexTable != nullptr) mVertexTable->Release();
    if (mPixelTable != nullptr) mPixelTable->Release();
    mVertexShader = nullptr;
    mPixelShader = nullptr;
    mVertexTable = nullptr;
    mPixelTable = nullptr;
}

BRResultEnum ShaderImplDX9::Init(const std::string& vertexText, const std::string& pixelText) {
    if (mBackEnd == nullptr || mBackEnd->GetDevice() == nullptr) return BR_FAIL;
    mVertexSource = vertexText;
    mPixelSource = pixelText;
    // The vertex half comes first; if it fails, the pixel shader and its table stay null.
    const BRResultEnum result = CreateVertexShader(mVertexSource);
    if (result != BR_OK) return result;
    return CreatePixelShader(mPixelSource);
}

// On success the caller owns code and must release it; table goes straight into a member that the
// destructor releases. On failure code is null again.
BRResultEnum ShaderImplDX9::Compile(const std::string& text, const char* entry, const char* profile,
                                    ID3DXBuffer*& code, ID3DXConstantTable*& table) {
    ID3DXBuffer* errors = nullptr;
    const HRESULT compiled = D3DXCompileShader(text.c_str(), static_cast<UINT>(text.size()), nullptr, nullptr, entry,
                                               profile, D3DXSHADER_DEBUG, &code, &errors, &table);
    // Taken before the result is checked, so the message buffer is released on success and on
    // failure alike.
    const std::wstring message = TakeMessage(errors);
    if (compiled != D3D_OK) {
        BR_LOG_ERROR(L"cannot compile %s (%s %s): %s\n") % FirstLine(text) % entry % profile % message;
        if (code != nullptr) code->Release();
        code = nullptr;
        return BR_FAIL;
    }
    // A successful compile can still produce warnings.
    if (!message.empty()) BR_LOG(L"%s\n") % message;
    return BR_OK;
}

BRResultEnum ShaderImplDX9::CreateVertexShader(const std::string& text) {
    ID3DXBuffer* code = nullptr;
    if (Compile(text, "vertex_shader", "vs_1_1", code, mVertexTable) != BR_OK) return BR_FAIL;
    const HRESULT created =
        mBackEnd->GetDevice()->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &mVertexShader);
    // The device does not need the byte code after the call, so it is released before the result
    // is looked at and neither path leaks it.
    code->Release();
    if (created != D3D_OK) {
        mVertexShader = nullptr;
        return BR_FAIL;
    }
    return BR_OK;
}

BRResultEnum ShaderImplDX9::CreatePixelShader(const std::string& text) {
    ID3DXBuffer* code = nullptr;
    if (Compile(text, "pixel_shader", "ps_2_0", code, mPixelTable) != BR_OK) return BR_FAIL;
    const HRESULT created =
        mBackEnd->GetDevice()->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &mPixelShader);
    // Released ahead of the check for the same reason as in CreateVertexShader.
    code->Release();
    if (created != D3D_OK) {
        mPixelShader = nullptr;
        return BR_FAIL;
    }
    return BR_OK;
}

// The shader objects survive a reset, but the constant values held by the device do not.
BRResultEnum ShaderImplDX9::OnResetDevice() {
    FlagVariables();
    return BR_OK;
}

// Constant registers belong to the device, not to the shader: whatever is bound next may overwrite
// them.
BRResultEnum ShaderImplDX9::OnUnbind() {
    FlagVariables();
    return BR_OK;
}

// Shaders and constant tables are outside the default pool and survive a reset.
BRResultEnum ShaderImplDX9::OnLostDevice() { return BR_OK; }

BRResultEnum ShaderImplDX9::OnBind() { return BR_OK; }

ShaderScalarVariableImpl* ShaderImplDX9::CreateScalarVariable(const std::string& name, std::uint32_t table) {
    auto* variable = new ShaderScalarVariableImplDX9(this, table, name);
    // The constructor does the lookup but cannot return a status, so a missing name shows only as
    // a null handle.
    if (variable->GetHandle() == nullptr) {
        BR_LOG_ERROR(L"shader constant '%s' is not in the %s shader\n") % name % (table == 0 ? L"vertex" : L"pixel");
        delete variable;
        return nullptr;
    }
    return variable;
}

ShaderTextureVariableImpl* ShaderImplDX9::CreateTextureVariable(const std::string& name) {
    auto* variable = new ShaderTextureVariableImplDX9(this, name);
    // Here the lookup is a separate step with a result; a variable that failed it has no valid
    // register and is deleted.
    if (variable->Init() != BR_OK) {
        BR_LOG_ERROR(L"sampler '%s' is not in the pixel shader\n") % name;
        delete variable;
        return nullptr;
    }
    return variable;
}

}  // namespace render
