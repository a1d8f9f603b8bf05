/*
 * Keeps a shader's variables and moves their values through the command stream. Setting a variable
 * raises one flag shared by the whole shader; WriteVariables then records all the values, not just
 * the changed one, and lowers the flag. At replay ReadVariables passes each value to the variable
 * with the recorded index, so the list must keep its order between recording and replay.
 */
#include "Core/Render/ShaderImpl.h"

#include "Core/Render/CommandBuffer.h"
#include "Core/Render/Render.h"

namespace render {

void ShaderVariable::Flag() {
    if (mOwner != nullptr) mOwner->mVariablesChanged = 1;
}

bool ShaderVariable::IsLiveTexture(const void* texture) const {
    if (texture == nullptr || mOwner == nullptr || mOwner->GetRender() == nullptr) return true;
    return mOwner->GetRender()->IsLiveTexture(texture);
}

bool ShaderVariable::IsLiveProjection(const void* projection) const {
    if (projection == nullptr || mOwner == nullptr || mOwner->GetRender() == nullptr) return true;
    return mOwner->GetRender()->IsLiveProjection(projection);
}

ShaderImpl::ShaderImpl(Render* render) : mRender(render) {
    if (mRender != nullptr) mRender->RegisterShaderImpl(this);
}

ShaderImpl::~ShaderImpl() {
    if (mRender != nullptr) mRender->UnregisterShaderImpl(this);
    for (ShaderVariable* variable : mVariables) delete variable;
}

void ShaderImpl::AddVariable(ShaderVariable* variable) { mVariables.push_back(variable); }

BRResultEnum ShaderImpl::WriteVariables(base::Stream* stream) {
    // The count is one byte: with 300 variables the first 255 are written.
    const auto count = static_cast<std::uint8_t>(mVariables.size() > 255 ? 255 : mVariables.size());
    if (!WriteOperand(stream, count)) return BR_FAIL;
    for (std::uint8_t index = 0; index < count; ++index) {
        if (!WriteOperand(stream, index)) return BR_FAIL;
        const BRResultEnum result = mVariables[index]->Write(stream);
        if (result != BR_OK) return result;
    }
    // Reached only after a complete write, so a failed one leaves the variables still reported as
    // changed.
    mVariablesChanged = 0;
    return BR_OK;
}

BRResultEnum ShaderImpl::ReadVariables(base::Stream* stream) {
    std::uint8_t count = 0;
    if (!ReadOperand(stream, count)) return BR_FAIL;
    for (std::uint8_t entry = 0; entry < count; ++entry) {
        std::uint8_t index = 0;
        if (!ReadOperand(stream, index)) return BR_FAIL;
        // Only this shader's own blocks are replayed into it; an unknown index is a damaged buffer.
        if (index >= mVariables.size()) return BR_FAIL;
        // A variable refuses a texture or projection that no longer lives; the rest of the block
        // is then skipped, while values read earlier stay applied.
        const BRResultEnum result = mVariables[index]->Read(stream);
        if (result != BR_OK) return result;
    }
    return BR_OK;
}

void ShaderImpl::FlagVariables() {
    if (!mVariables.empty()) mVariablesChanged = 1;
}

}  // namespace render
