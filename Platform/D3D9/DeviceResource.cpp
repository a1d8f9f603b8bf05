#include "Platform/D3D9/DeviceResource.h"

#include "Platform/D3D9/Device.h"

namespace d3d9 {

DeviceResource::DeviceResource(IDirect3DDevice9* device, D3DPOOL pool) : mDevice(device), mPool(pool) {
    mDevice->Bind();
    if (mPool == D3DPOOL_DEFAULT) mDevice->AddDefaultPoolObject(this);
}

DeviceResource::~DeviceResource() {
    if (mPool == D3DPOOL_DEFAULT) mDevice->RemoveDefaultPoolObject(this);
    // Last: the device may go with its last hold.
    mDevice->Unbind();
}

}  // namespace d3d9
