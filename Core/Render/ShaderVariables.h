#pragma once
// The two kinds of shader variable: a texture, and a pointer to a value (a matrix) that is
// read when the commands are replayed, not when it is set.

#include "Core/Render/CommandBuffer.h"
#include "Core/Render/ShaderImpl.h"

#include <type_traits>

namespace render {

template <int Count>
class ShaderTextureVariable : public ShaderVariable {
public:
    ShaderTextureVariable(ShaderImpl* owner, ShaderTextureVariableImpl* setter)
        : ShaderVariable(owner), mSetter(setter) {}
    ~ShaderTextureVariable() override { delete mSetter; }

    BRResultEnum Write(base::Stream* stream) override {
        return WritePointer(stream, mValue) ? BR_OK : BR_FAIL;
    }
    BRResultEnum Read(base::Stream* stream) override {
        Texture* value = nullptr;
        // A texture freed after the recording must not reach the device.
        if (!ReadPointer(stream, value) || !IsLiveTexture(value)) return BR_FAIL;
        return mSetter->SetTexture(value);
    }
    bool ForgetValue(const void* texture) override {
        if (texture == nullptr || mValue != texture) return false;
        mValue = nullptr;
        Flag();
        return true;
    }

    // Flags the variable only when the texture differs.
    void SetValue(Texture* value) {
        if (value == mValue) return;
        mValue = value;
        Flag();
    }
    Texture* GetValue() const { return mValue; }

private:
    ShaderTextureVariableImpl* mSetter;
    Texture* mValue = nullptr;
};

template <class T, int Count>
class ShaderScalarPointer : public ShaderVariable {
public:
    ShaderScalarPointer(ShaderImpl* owner, ShaderScalarVariableImpl* setter)
        : ShaderVariable(owner), mSetter(setter) {}
    ~ShaderScalarPointer() override { delete mSetter; }

    BRResultEnum Write(base::Stream* stream) override {
        return WritePointer(stream, mValue) ? BR_OK : BR_FAIL;
    }
    BRResultEnum Read(base::Stream* stream) override {
        const T* value = nullptr;
        void* raw = nullptr;
        if (!ReadPointer(stream, raw)) return BR_FAIL;
        value = static_cast<const T*>(raw);
        // A matrix freed after the recording (a render target's projection) must not be read.
        if constexpr (std::is_same_v<T, math::Matrix4>) {
            if (!IsLiveProjection(value)) return BR_FAIL;
        }
        return Apply(value);
    }
    bool ForgetValue(const void* value) override {
        if (value == nullptr || mValue != value) return false;
        mValue = nullptr;
        Flag();
        return true;
    }

    // Flags the variable only when the pointer differs.
    void SetValue(const T* value) {
        if (value == mValue) return;
        mValue = value;
        Flag();
    }
    const T* GetValue() const { return mValue; }

private:
    BRResultEnum Apply(const math::Matrix4* value) { return mSetter->SetMatrix(value); }
    BRResultEnum Apply(const math::Vector4* value) { return mSetter->SetVector4(value); }
    BRResultEnum Apply(const math::Vector3* value) { return mSetter->SetVector3(value); }
    BRResultEnum Apply(const math::Vector2* value) { return mSetter->SetVector2(value); }

    ShaderScalarVariableImpl* mSetter;
    const T* mValue = nullptr;
};

}  // namespace render
