#pragma once
// The device side of a shader pair: its variables, the block of values recorded with opcode 7
// and read back at replay. The back end derives the compiled implementation from it.

#include "Core/Base/Matrix4.h"
#include "Core/Base/Result.h"
#include "Core/Base/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace base {
class Stream;
}

namespace render {

class Render;
class Texture;
class ShaderImpl;

// Device setter of one scalar, vector or matrix constant.
class ShaderScalarVariableImpl {
public:
    virtual ~ShaderScalarVariableImpl() = default;
    virtual BRResultEnum SetMatrix(const math::Matrix4* value) = 0;
    virtual BRResultEnum SetVector4(const math::Vector4* value) = 0;
    virtual BRResultEnum SetVector3(const math::Vector3* value) = 0;
    virtual BRResultEnum SetVector2(const math::Vector2* value) = 0;
    virtual BRResultEnum SetFloat(float value) = 0;
};

// Device setter of one texture sampler.
class ShaderTextureVariableImpl {
public:
    virtual ~ShaderTextureVariableImpl() = default;
    virtual BRResultEnum SetTexture(Texture* texture) = 0;
};

// One value of a shader as the drawing code sees it; owned by its implementation's list.
class ShaderVariable {
public:
    explicit ShaderVariable(ShaderImpl* owner) : mOwner(owner) {}
    virtual ~ShaderVariable() = default;
    ShaderVariable(const ShaderVariable&) = delete;
    ShaderVariable& operator=(const ShaderVariable&) = delete;

    // Records the value (a pointer operand).
    virtual BRResultEnum Write(base::Stream* stream) = 0;
    // Reads a recorded value and hands it to the device setter.
    virtual BRResultEnum Read(base::Stream* stream) = 0;
    // Drops a value that names a departing object (a texture, a projection); true when it did.
    virtual bool ForgetValue(const void*) { return false; }

    ShaderImpl* GetOwner() const { return mOwner; }

protected:
    // Whether a recorded texture still lives (null counts as live: no texture).
    bool IsLiveTexture(const void* texture) const;
    // Whether a recorded projection still lives (null counts as live: nothing to set).
    bool IsLiveProjection(const void* projection) const;
    // Marks the variable for writing: the owner then reports changed variables.
    void Flag();

    ShaderImpl* mOwner;
};

class ShaderImpl {
public:
    explicit ShaderImpl(Render* render);
    virtual ~ShaderImpl();
    ShaderImpl(const ShaderImpl&) = delete;
    ShaderImpl& operator=(const ShaderImpl&) = delete;

    virtual BRResultEnum OnResetDevice() = 0;
    virtual BRResultEnum OnLostDevice() = 0;
    // Told at record time when the recorded commands bind it and when they bind another one.
    virtual BRResultEnum OnBind() = 0;
    virtual BRResultEnum OnUnbind() = 0;
    // table: 0 the vertex shader's constants, 1 the pixel shader's.
    virtual ShaderScalarVariableImpl* CreateScalarVariable(const std::string& name, std::uint32_t table) = 0;
    virtual ShaderTextureVariableImpl* CreateTextureVariable(const std::string& name) = 0;

    // Takes ownership; the variable's index is its position (at most 255 are addressable).
    void AddVariable(ShaderVariable* variable);
    // The variable block: u8 count, then count x (u8 index, value); clears the changed report.
    BRResultEnum WriteVariables(base::Stream* stream);
    // Reads a block and applies each value to its device variable.
    BRResultEnum ReadVariables(base::Stream* stream);
    // Flags every variable for writing (nothing to write without variables).
    void FlagVariables();

    // True when the variable block must be recorded before the next draw.
    bool HasChangedVariables() const { return mVariablesChanged != 0; }
    const std::vector<ShaderVariable*>& GetVariables() const { return mVariables; }
    Render* GetRender() const { return mRender; }

private:
    friend class ShaderVariable;

    std::vector<ShaderVariable*> mVariables;
    // Null once the renderer is gone (it detaches every shader still registered).
    Render* mRender;
    friend class Render;
    std::uint8_t mVariablesChanged = 1;
};

}  // namespace render
