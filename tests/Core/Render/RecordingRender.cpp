/*
 * Stands in for a graphics device: the calls a renderer would send to the hardware are written
 * down as text and mirrored in mDevice. The Do and DeviceSet methods pass through Call, which
 * logs, counts and can make one chosen call fail; a successful draw then stores a copy of the
 * device state in mDraws. Shaders, textures and buffers are fakes held in ordinary memory, and
 * shader variables lead back to the device through small setter objects. When a fake is destroyed
 * it tells the renderer, which replaces any binding to it with a marker, so a test can see a draw
 * that uses a dead object.
 */
#include "RecordingRender.h"

#include "Core/Render/VertexFormat.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <utility>

namespace render::test {

namespace {

// Joins numbers for the log, so {4, 0, 2} becomes "4, 0, 2". The separator goes before every value
// but the first.
std::string Join(std::initializer_list<std::uint32_t> values) {
    std::string text;
    for (std::uint32_t value : values) {
        if (!text.empty()) text += ", ";
        text += std::to_string(value);
    }
    return text;
}

class FakeScalarSetter : public ShaderScalarVariableImpl {
public:
    FakeScalarSetter(RecordingRender* device, bool known) : mDevice(device), mKnown(known) {}
    // The matrix is the one scalar constant that reaches the device. The other setters just report
    // success or failure, so they leave nothing in the log and do not advance the call counter.
    BRResultEnum SetMatrix(const math::Matrix4* value) override {
        return mKnown ? mDevice->DeviceSetMatrix(value) : BR_FAIL;
    }
    BRResultEnum SetVector4(const math::Vector4*) override { return mKnown ? BR_OK : BR_FAIL; }
    BRResultEnum SetVector3(const math::Vector3*) override { return mKnown ? BR_OK : BR_FAIL; }
    BRResultEnum SetVector2(const math::Vector2*) override { return mKnown ? BR_OK : BR_FAIL; }
    BRResultEnum SetFloat(float) override { return mKnown ? BR_OK : BR_FAIL; }

private:
    RecordingRender* mDevice;
    bool mKnown;  // a constant the shader lacks fails every set
};

// Needs no flag for unknown names, because CreateTextureVariable returns null for them and makes
// no setter.
class FakeTextureSetter : public ShaderTextureVariableImpl {
public:
    explicit FakeTextureSetter(RecordingRender* device) : mDevice(device) {}
    BRResultEnum SetTexture(Texture* texture) override { return mDevice->DeviceSetTexture(texture); }

private:
    RecordingRender* mDevice;
};

}  // namespace

FakeTexture::FakeTexture(Render* render, std::int32_t width, std::int32_t height) : Texture(render) {
    mWidth = width;
    mHeight = height;
}

FakeTexture::~FakeTexture() {
    // The cast gives null when there is no renderer or it is of another type, and then there is no
    // binding to clear.
    if (auto* device = dynamic_cast<RecordingRender*>(mRender)) device->ForgetDeviceObject(this);
}

// Takes on the size and makes no device call, so it neither appears in the log nor uses up a
// counted call.
BRResultEnum FakeTexture::CreateRenderTarget(std::int32_t width, std::int32_t height) {
    mWidth = width;
    mHeight = height;
    return BR_OK;
}

BRResultEnum FakeTexture::CreateDynamic(std::int32_t width, std::int32_t height) {
    mWidth = width;
    mHeight = height;
    return BR_OK;
}

template <class Base>
FakeBuffer<Base>::~FakeBuffer() {
    if (auto* device = dynamic_cast<RecordingRender*>(this->mRender)) device->ForgetDeviceObject(this);
}

template <class Base>
BRResultEnum FakeBuffer<Base>::Lock() {
    // The order of the tests matters: mFailLock is read and cleared only when the buffer exists
    // and is unlocked, so a lock that fails for another reason does not use up the requested
    // failure. The next valid lock succeeds again.
    if (!mCreated || this->mLocked || std::exchange(mFailLock, false)) return BR_FAIL;
    // Discard: stale vertices must never be read back as if written this frame.
    std::fill(mMemory.begin(), mMemory.end(), 0xCD);
    this->mLocked = 1;
    this->mLockedData = mMemory.data();
    this->mFillPosition = 0;
    return BR_OK;
}

template <class Base>
BRResultEnum FakeBuffer<Base>::Unlock() {
    // Only the pointer is withdrawn; the written bytes stay in mMemory until the next Lock
    // overwrites them.
    if (!mCreated || !this->mLocked) return BR_FAIL;
    this->mLocked = 0;
    this->mLockedData = nullptr;
    this->mFillPosition = 0;
    return BR_OK;
}

// A buffer is created once; a second attempt fails. On a requested failure the sizes are already
// stored but mCreated stays false, so Lock and Unlock refuse the buffer. The request is cleared as
// it is used, so a retry can succeed.
template <class Base>
BRResultEnum FakeBuffer<Base>::MakeMemory(std::uint32_t elementSize, std::uint32_t count) {
    if (mCreated) return BR_FAIL;
    this->mElementSize = elementSize;
    this->mElementCount = count;
    if (std::exchange(mFailCreate, false)) return BR_FAIL;
    // One factor is widened first because a 32-bit product can wrap: 65536 * 65536 would come out
    // as 0.
    mMemory.assign(static_cast<std::size_t>(elementSize) * count, 0);
    mCreated = true;
    return BR_OK;
}

// The template's members are defined in this source file, so the two versions in use have to be
// instantiated here for other sources to link.
template class FakeBuffer<VertexBufferImpl>;
template class FakeBuffer<IndexBufferImpl>;

BRResultEnum FakeVertexBuffer::Create(const VertexFormat& format, std::uint32_t count, bool) {
    mFormatId = format.mId;
    return MakeMemory(format.mStride, count);
}

BRResultEnum FakeIndexBuffer::Create(std::uint32_t indexSize, std::uint32_t count, bool) {
    return MakeMemory(indexSize, count);
}

FakeShaderImpl::FakeShaderImpl(RecordingRender* render, std::vector<std::string> constants)
    : ShaderImpl(render), mDevice(render), mConstants(std::move(constants)) {}

FakeShaderImpl::~FakeShaderImpl() {
    // A shader that outlives its renderer has no device left to tell.
    if (GetRender() != nullptr) mDevice->ForgetDeviceObject(this);
}

BRResultEnum FakeShaderImpl::OnResetDevice() {
    FlagVariables();
    return BR_OK;
}

BRResultEnum FakeShaderImpl::OnUnbind() {
    FlagVariables();
    return BR_OK;
}

// An unknown name still gets a setter, one whose every set fails, whereas an unknown texture name
// gives null. Callers meet the two cases at different moments: here on setting, there on creation.
ShaderScalarVariableImpl* FakeShaderImpl::CreateScalarVariable(const std::string& name, std::uint32_t) {
    const bool known = std::find(mConstants.begin(), mConstants.end(), name) != mConstants.end();
    return new FakeScalarSetter(mDevice, known);
}

ShaderTextureVariableImpl* FakeShaderImpl::CreateTextureVariable(const std::string& name) {
    if (std::find(mConstants.begin(), mConstants.end(), name) == mConstants.end()) return nullptr;
    return new FakeTextureSetter(mDevice);
}

RecordingRender::RecordingRender() {
    // The Direct3D 9 back end's policy: the device resets the scissor on a target change.
    mResendScissorOnTargetChange = 1;
}

// Released here and not left to the base destructor, because the fakes report back through
// ForgetDeviceObject, which needs this class's members still alive.
RecordingRender::~RecordingRender() { ReleaseResources(); }

BRResultEnum RecordingRender::InitDefault() {
    RenderInitParam params;
    params.mWidth = 1024;
    params.mHeight = 768;
    params.mUseOrthoProjection = 1;
    return InitRender(nullptr, params);
}

BRResultEnum RecordingRender::CreateTexture(Texture*& out) {
    out = new FakeTexture(this);
    return BR_OK;
}

// The two strings are ignored, and the shader knows nothing but "Proj", so asking it for a texture
// variable gives null.
BRResultEnum RecordingRender::CreateShader(const std::string&, const std::string&, ShaderImpl*& out) {
    out = new FakeShaderImpl(this, {"Proj"});
    return BR_OK;
}

BRResultEnum RecordingRender::CreateShaderGeom(ShaderImpl*& out) {
    out = new FakeShaderImpl(this, {"Proj"});
    return BR_OK;
}

BRResultEnum RecordingRender::CreateShaderTexturedMult(ShaderImpl*& out) {
    out = new FakeShaderImpl(this, {"Proj", "TextureSampler"});
    return BR_OK;
}

BRResultEnum RecordingRender::CreateShaderTexturedTint(ShaderImpl*& out) {
    out = new FakeShaderImpl(this, {"Proj", "TextureSampler"});
    return BR_OK;
}

BRResultEnum RecordingRender::CreateVertexBuffer(const VertexFormat* format, std::uint32_t count, bool dynamic,
                                                 VertexBufferImpl*& out) {
    auto* buffer = new FakeVertexBuffer(this);
    // Moves the one-time failure into the new buffer, whose Create then fails by the normal path.
    // Vertex and index buffers share the flag, so whichever is created next takes it.
    buffer->mFailCreate = std::exchange(mFailNextBufferCreate, false);
    // Handed out before Create runs, so the caller receives the object even when the result is
    // BR_FAIL.
    out = buffer;
    return buffer->Create(*format, count, dynamic);
}

BRResultEnum RecordingRender::CreateIndexBuffer(std::uint32_t indexSize, std::uint32_t count, bool dynamic,
                                                IndexBufferImpl*& out) {
    auto* buffer = new FakeIndexBuffer(this);
    buffer->mFailCreate = std::exchange(mFailNextBufferCreate, false);
    out = buffer;
    return buffer->Create(indexSize, count, dynamic);
}

namespace {
int gStaleObject = 0;
}

// An address that no real object shares and that differs from null, which means nothing bound. It
// is there to be compared and must not be dereferenced.
void* const RecordingRender::kStale = &gStaleObject;

// Replaces every current binding to the dying object, matched by address. Draws already stored in
// mDraws keep the old pointer, which may still be compared but no longer followed.
void RecordingRender::ForgetDeviceObject(const void* object) {
    // Takes the pointer by reference, so the binding itself is changed, and is generic because
    // each binding has a different type.
    auto forget = [object](auto*& bound) {
        if (bound != nullptr && static_cast<const void*>(bound) == object) bound = static_cast<std::remove_reference_t<decltype(bound)>>(kStale);
    };
    forget(mDevice.mTarget);
    forget(mDevice.mShader);
    forget(mDevice.mVertexBuffer);
    forget(mDevice.mIndexBuffer);
    forget(mDevice.mTexture);
}

// Names make the log readable and independent of addresses: null gives "null", and an object no
// test has named gives "?".
std::string RecordingRender::NameOf(const void* object) const {
    if (object == nullptr) return "null";
    const auto found = mNames.find(object);
    return found == mNames.end() ? "?" : found->second;
}

// Returns a copy cut at the write position, so it stays valid when more commands are recorded.
std::vector<std::uint8_t> RecordingRender::Recorded() {
    const std::uint8_t* data = mCommands.GetData();
    return std::vector<std::uint8_t>(data, data + mCommands.GetPosition());
}

// The text is stored before the outcome is decided, so a failing call is logged too. Counting goes
// on with logging off, and the old count is compared: mFailAtCall = 0 fails the first call and 2
// the third, with the calls after it succeeding.
BRResultEnum RecordingRender::Call(const std::string& text) {
    if (mLogCalls) mCalls.push_back(text);
    return mCallCount++ == mFailAtCall ? BR_FAIL : BR_OK;
}

BRResultEnum RecordingRender::DoClear(std::uint32_t flags, const float* colour, float depth, std::uint32_t stencil) {
    char text[128];
    std::snprintf(text, sizeof(text), "Clear(%u, %g %g %g %g, %g, %u)", flags, colour[0], colour[1], colour[2],
                  colour[3], depth, stencil);
    return Call(text);
}

BRResultEnum RecordingRender::DoBeginScene() {
    // Made before the scene check, so a rejected second begin is still logged and counted. A
    // requested failure leaves the scene closed.
    const BRResultEnum result = Call("BeginScene");
    // Beginning a scene twice is a device error, as on Direct3D.
    if (mDevice.mInScene) return BR_FAIL;
    if (result == BR_OK) mDevice.mInScene = true;
    return result;
}

BRResultEnum RecordingRender::DoEndScene() {
    const BRResultEnum result = Call("EndScene");
    if (!mDevice.mInScene) return BR_FAIL;
    // Cleared whatever Call returned, unlike in DoBeginScene: a failed end still closes the scene,
    // so a later begin is accepted.
    mDevice.mInScene = false;
    return result;
}

BRResultEnum RecordingRender::DoPresent() { return Call("Present"); }

BRResultEnum RecordingRender::DoSetRenderTarget(Texture* target) {
    const BRResultEnum result = Call("SetRenderTarget(" + NameOf(target) + ")");
    if (result != BR_OK) return result;
    mDevice.mTarget = target;
    // The -1 values mark a lost rectangle: a draw recorded before the scissor is sent again shows
    // them in its state.
    if (mResetsScissorOnTarget) std::fill(std::begin(mDevice.mScissorRect), std::end(mDevice.mScissorRect), -1);
    return BR_OK;
}

BRResultEnum RecordingRender::DoSetShader(ShaderImpl* shader) {
    const BRResultEnum result = Call("SetShader(" + NameOf(shader) + ")");
    // As in the setters that follow, the state changes on success alone. After a failed call
    // mDevice keeps the earlier value, and later draws record that one.
    if (result == BR_OK) mDevice.mShader = shader;
    return result;
}

BRResultEnum RecordingRender::DoSetVertexFormat(std::uint32_t id) {
    const BRResultEnum result = Call("SetVertexFormat(" + std::to_string(id) + ")");
    if (result == BR_OK) mDevice.mVertexFormat = id;
    return result;
}

BRResultEnum RecordingRender::DoSetVertexBuffer(VertexBufferImpl* buffer) {
    const BRResultEnum result = Call("SetVertexBuffer(" + NameOf(buffer) + ")");
    if (result == BR_OK) mDevice.mVertexBuffer = buffer;
    return result;
}

BRResultEnum RecordingRender::DoSetIndexBuffer(IndexBufferImpl* buffer) {
    const BRResultEnum result = Call("SetIndexBuffer(" + NameOf(buffer) + ")");
    if (result == BR_OK) mDevice.mIndexBuffer = buffer;
    return result;
}

BRResultEnum RecordingRender::DoSetBlendMode(std::uint32_t mode) {
    const BRResultEnum result = Call("SetBlendMode(" + std::to_string(mode) + ")");
    if (result == BR_OK) mDevice.mBlendMode = mode;
    return result;
}

BRResultEnum RecordingRender::DoSetScissorEnable(std::uint8_t enable) {
    const BRResultEnum result = Call("SetScissorEnable(" + std::to_string(enable) + ")");
    if (result == BR_OK) mDevice.mScissorEnable = enable;
    return result;
}

BRResultEnum RecordingRender::DoSetScissorRect(const std::int32_t* rect) {
    char text[96];
    std::snprintf(text, sizeof(text), "SetScissorRect(%d, %d, %d, %d)", rect[0], rect[1], rect[2], rect[3]);
    const BRResultEnum result = Call(text);
    if (result == BR_OK) std::copy(rect, rect + 4, mDevice.mScissorRect);
    return result;
}

BRResultEnum RecordingRender::DoSetDepth(std::uint8_t enable, std::uint8_t write) {
    const BRResultEnum result = Call("SetDepth(" + Join({enable, write}) + ")");
    if (result != BR_OK) return result;
    mDevice.mDepthEnable = enable;
    // The write flag is taken over only while depth is on: (1, 1) followed by (0, 0) leaves
    // mDepthWrite at 1.
    if (enable) mDevice.mDepthWrite = write;
    return BR_OK;
}

BRResultEnum RecordingRender::DoDrawPrimitive(std::uint32_t type, std::uint32_t startVertex, std::uint32_t count) {
    const BRResultEnum result = Call("Draw(" + Join({type, startVertex, count}) + ")");
    // Stores the device state by value, so later state changes do not alter draws already
    // recorded.
    if (result == BR_OK) mDraws.push_back(DeviceDraw{mDevice, false, type, startVertex, count});
    return result;
}

BRResultEnum RecordingRender::DoDrawIndexedPrimitive(std::uint32_t type, std::uint32_t indexSize,
                                                     std::uint32_t startIndex, std::uint32_t count,
                                                     std::uint32_t lowestVertex, std::uint32_t vertexCount) {
    const BRResultEnum result =
        Call("DrawIndexed(" + Join({type, indexSize, startIndex, count, lowestVertex, vertexCount}) + ")");
    // Index size, lowest vertex and vertex count appear in the log text only; the stored draw
    // keeps the type, first index and count.
    if (result == BR_OK) mDraws.push_back(DeviceDraw{mDevice, true, type, startIndex, count});
    return result;
}

BRResultEnum RecordingRender::DeviceSetTexture(Texture* texture) {
    const BRResultEnum result = Call("SetTexture(" + NameOf(texture) + ")");
    if (result == BR_OK) mDevice.mTexture = texture;
    return result;
}

BRResultEnum RecordingRender::DeviceSetMatrix(const math::Matrix4* matrix) {
    const BRResultEnum result = Call("SetMatrix(" + NameOf(matrix) + ")");
    // Keeps the pointer and not the sixteen values, so a matrix changed later also changes what
    // earlier draws appear to have used.
    if (result == BR_OK) mDevice.mProjection = matrix;
    return result;
}

}  // namespace render::test
