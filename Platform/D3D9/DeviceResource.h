#pragma once
// Base of every object a device creates: keeps its device alive and tells the device about
// default-pool objects, which Reset refuses to outlive.

#include "Platform/D3D9/Unknown.h"

namespace d3d9 {

class IDirect3DDevice9;

class DeviceResource : public Unknown {
public:
    D3DPOOL GetPool() const { return mPool; }
    IDirect3DDevice9* Device() const { return mDevice; }

protected:
    DeviceResource(IDirect3DDevice9* device, D3DPOOL pool);
    ~DeviceResource() override;

private:
    IDirect3DDevice9* mDevice;
    D3DPOOL mPool;
};

}  // namespace d3d9
