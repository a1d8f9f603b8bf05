/*
 * Holds one compiled GL shader stage with the register count and sampler mask its code declared.
 * The two derived types add no behaviour; they keep the stages apart in the type system.
 */
#pragma once
// Vertex and pixel shader objects: one compiled GL shader stage each.

#include "Platform/D3D9/DeviceResource.h"
#include "Platform/D3D9/ShaderCode.h"

namespace d3d9 {

class ShaderObject : public DeviceResource {
public:
    unsigned GlShader() const { return mGlShader; }
    UINT Registers() const { return mRegisters; }
    DWORD SamplerMask() const { return mSamplerMask; }

protected:
    ShaderObject(IDirect3DDevice9* device, unsigned glShader, const ShaderCodeInfo& info);
    ~ShaderObject() override;

private:
    unsigned mGlShader;
    UINT mRegisters;
    DWORD mSamplerMask;
};

class IDirect3DVertexShader9 : public ShaderObject {
private:
    // Inherited constructors keep the protected access they have in ShaderObject; the device gets
    // in as a friend.
    friend class IDirect3DDevice9;
    using ShaderObject::ShaderObject;
};

class IDirect3DPixelShader9 : public ShaderObject {
private:
    friend class IDirect3DDevice9;
    using ShaderObject::ShaderObject;
};

}  // namespace d3d9
