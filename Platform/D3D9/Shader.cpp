/*
 * Ties a compiled GL shader stage to the lifetime of its device object.
 */
#include "Platform/D3D9/Shader.h"

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GlInternal.h"

namespace d3d9 {

ShaderObject::ShaderObject(IDirect3DDevice9* device, unsigned glShader, const ShaderCodeInfo& info)
    : DeviceResource(device, D3DPOOL_MANAGED), mGlShader(glShader), mRegisters(info.registers),
      mSamplerMask(info.samplerMask) {}

ShaderObject::~ShaderObject() {
    // Told before deletion, because GL may give the freed name to a new shader.
    Device()->ForgetShader(this);
    glDeleteShader(mGlShader);
}

}  // namespace d3d9
