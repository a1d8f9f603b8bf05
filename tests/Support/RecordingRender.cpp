/*
 * Plays the graphics device for tests. The Do functions and the shader setters for matrices and
 * textures turn each request into a line of text and hand it to Call, which logs it and decides
 * whether it fails; a successful setting is then noted in mDevice, the state the device would
 * have. Draws are recorded together with that state and can be measured in pixels from the fake
 * buffers' memory. Fake textures, buffers and shaders report their destruction through
 * ForgetDeviceObject, so a binding to a deleted object becomes kStale instead of a dangling
 * pointer.
 */
#include "tests/Support/RecordingRender.h"

#include "Core/Render/ImageData.h"
#include "Core/Render/VertexFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <type_traits>
#include <utility>

namespace render::test {

namespace {

std::string Join(std::initializer_list<std::uint32_t> values) {
    std::string text;
    for (std::uint32_t value : values) {
        if (!text.empty()) text += ", ";
        text += std::to_string(value);
    }
    return text;
}

// Only SetMatrix reaches the device. The vector and float setters answer without going through
// Call, so they leave no line in the log and do not shift the count that mFailAtCall is compared
// with.
class FakeScalarSetter : public ShaderScalarVariableImpl {
public:
    FakeScalarSetter(RecordingRender* device, bool known) : mDevice(device), mKnown(known) {}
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
    // The cast gives null when mRender is null or another kind of renderer, and then there is no
    // one to tell.
    if (auto* device = dynamic_cast<RecordingRender*>(mRender)) device->ForgetDeviceObject(this);
}

BRResultEnum FakeTexture::CreateFromImage(const ImageData& image) {
    const auto* device = dynamic_cast<RecordingRender*>(mRender);
    if (device == nullptr || !device->mDecodesImages) return BR_OK;
    mWidth = image.GetWidth();
    mHeight = image.GetHeight();
    mMask.Resize(mWidth, mHeight);
    if (mMask.IsEmpty() || image.GetCompression() != IMAGE_UNCOMPRESSED) return BR_OK;
    std::vector<std::uint8_t> pixels(image.GetSize());
    // The copy is made for the mask it fills; the pixels are scratch memory and are dropped on
    // return.
    const BRResultEnum copied = image.CopyTo(mWidth * 4, pixels.data(), mMask);
    // After a failed copy, or for an image with several levels, the mask cells are cleared while
    // the size stays; the result returned is still that of the copy.
    if (copied != BR_OK || image.GetMipLevelCount() != 1) mMask.Cells().Clear();
    return copied;
}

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

// Members of Base are written with this-> here and below, because the compiler does not look up
// plain names in a base class that depends on a template parameter.
template <class Base>
FakeBuffer<Base>::~FakeBuffer() {
    if (auto* device = dynamic_cast<RecordingRender*>(this->mRender)) device->ForgetDeviceObject(this);
}

template <class Base>
BRResultEnum FakeBuffer<Base>::Lock() {
    // mFailLock works once: the exchange resets it as it is read. It is read last, so a lock
    // refused because the buffer is not created or already locked leaves the planned failure for
    // the next attempt.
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
    if (!mCreated || !this->mLocked) return BR_FAIL;
    this->mLocked = 0;
    this->mLockedData = nullptr;
    this->mFillPosition = 0;
    return BR_OK;
}

template <class Base>
BRResultEnum FakeBuffer<Base>::MakeMemory(std::uint32_t elementSize, std::uint32_t count) {
    if (mCreated) return BR_FAIL;
    this->mElementSize = elementSize;
    this->mElementCount = count;
    // A planned failure also works once. The element size and count are already set by then, but
    // mCreated stays false, so Lock refuses the buffer while a second creation may still succeed.
    if (std::exchange(mFailCreate, false)) return BR_FAIL;
    mMemory.assign(static_cast<std::size_t>(elementSize) * count, 0);
    mCreated = true;
    return BR_OK;
}

// The member definitions above are visible in this file only, so the two versions in use are
// instantiated here for the others to link against.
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

// A name the shader lacks still gets a setter, one that fails every call, whereas
// CreateTextureVariable answers with null for it.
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

// Released here, while this object is still whole: once the destructor has gone on to the base
// class, a cast of mRender to RecordingRender fails and mDevice is gone, so a fake destroyed then
// could not report.
RecordingRender::~RecordingRender() { ReleaseResources(); }

BRResultEnum RecordingRender::InitDefault() {
    RenderInitParam params;
    params.mWidth = 1024;
    params.mHeight = 768;
    params.mUseOrthoProjection = 1;
    return InitRender(nullptr, params);
}

BRResultEnum RecordingRender::InitRender(app::Window* window, const RenderInitParam& params) {
    mBackBufferWidth = params.mWidth;
    mBackBufferHeight = params.mHeight;
    return Render::InitRender(window, params);
}

// Filled area in units of the back buffer: at 1024 x 768, 1179648 pixels make 1.5 screens. A back
// buffer without area gives 0 instead of a division by zero.
double RecordingRender::FillScreens() const {
    const double screen = static_cast<double>(mBackBufferWidth) * mBackBufferHeight;
    return screen > 0 ? mFilledPixels / screen : 0.0;
}

namespace {

struct ClipPoint {
    double x, y;
};

// The area of a triangle in pixels, clipped to the target 0..width by 0..height.
double ClippedTriangleArea(const std::array<ClipPoint, 3>& triangle, double width, double height) {
    // Each of the four cuts can add one corner, so the triangle may grow to seven.
    std::vector<ClipPoint> polygon(triangle.begin(), triangle.end());
    // Sutherland-Hodgman against x >= 0, x <= width, y >= 0, y <= height.
    for (int edge = 0; edge < 4 && !polygon.empty(); ++edge) {
        // Edges 0 and 1 are the low and high bounds in x, 2 and 3 those in y. Even edges keep what
        // is at or above 0, odd ones what is at or below the size.
        const double bound = edge % 2 == 0 ? 0.0 : (edge < 2 ? width : height);
        const auto inside = [edge, bound](const ClipPoint& p) {
            const double v = edge < 2 ? p.x : p.y;
            return edge % 2 == 0 ? v >= bound : v <= bound;
        };
        // Called only with one end inside and the other outside, so av and bv differ and the
        // division holds. From x = -10 to x = 30 against 0, t is 0.25.
        const auto cross = [edge, bound](const ClipPoint& a, const ClipPoint& b) {
            const double av = edge < 2 ? a.x : a.y;
            const double bv = edge < 2 ? b.x : b.y;
            const double t = (bound - av) / (bv - av);
            return ClipPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        };
        std::vector<ClipPoint> kept;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const ClipPoint& current = polygon[i];
            const ClipPoint& previous = polygon[(i + polygon.size() - 1) % polygon.size()];
            // When the outline enters, the crossing goes in before the current point; when it
            // leaves, the crossing alone does. This keeps the corners in order, as the area sum
            // needs.
            if (inside(current)) {
                if (!inside(previous)) kept.push_back(cross(previous, current));
                kept.push_back(current);
            } else if (inside(previous)) {
                kept.push_back(cross(previous, current));
            }
        }
        polygon = std::move(kept);
    }
    // The shoelace sum gives twice the signed area, and abs makes both windings count alike.
    // (0,0), (4,0), (0,3) sum to 12, an area of 6.
    double twice = 0.0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const ClipPoint& a = polygon[i];
        const ClipPoint& b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) * 0.5;
}

}  // namespace

// Adds up the visible pixels of a draw's triangles. Whatever cannot be worked out, such as a
// missing binding, counts as 0 and is not reported as an error.
double RecordingRender::DrawnArea(bool indexed, std::uint32_t type, std::uint32_t start, std::uint32_t count) const {
    if (type <= 2 || count == 0) return 0.0;
    // kStale points at a plain int, so it has to be ruled out before dynamic_cast treats the
    // pointer as a buffer.
    if (mDevice.mProjection == nullptr || mDevice.mVertexBuffer == nullptr ||
        static_cast<void*>(mDevice.mVertexBuffer) == kStale)
        return 0.0;
    const auto* vertices = dynamic_cast<const FakeVertexBuffer*>(mDevice.mVertexBuffer);
    const std::vector<VertexFormat>& formats = GetVertexFormats();
    if (vertices == nullptr || mDevice.mVertexFormat >= formats.size()) return 0.0;
    const VertexFormat& format = formats[mDevice.mVertexFormat];
    const FakeIndexBuffer* indices = nullptr;
    if (indexed) {
        if (mDevice.mIndexBuffer == nullptr || static_cast<void*>(mDevice.mIndexBuffer) == kStale) return 0.0;
        indices = dynamic_cast<const FakeIndexBuffer*>(mDevice.mIndexBuffer);
        if (indices == nullptr) return 0.0;
    }
    std::uint32_t width = mBackBufferWidth, height = mBackBufferHeight;
    if (mDevice.mTarget != nullptr && static_cast<void*>(mDevice.mTarget) != kStale) {
        width = static_cast<std::uint32_t>(mDevice.mTarget->GetWidth());
        height = static_cast<std::uint32_t>(mDevice.mTarget->GetHeight());
    }
    // Read through the pointer last set, so the matrix must still be alive at the draw, and its
    // values at this moment are the ones that count.
    const math::Matrix4& m = *mDevice.mProjection;
    // The n-th vertex of the draw in target pixels, where the device puts it: the engine's
    // half-pixel offset is undone, as the device's pixel centres lie on half pixels.
    // False past the buffers' ends.
    const auto point = [&](std::uint32_t n, ClipPoint& out) {
        std::uint32_t vertex = n;
        if (indices != nullptr) {
            const std::vector<unsigned char>& memory = indices->Memory();
            const std::size_t size = indices->GetElementSize();
            // start counts indices here, not vertices, and the end of the wanted index must lie
            // within the buffer. Sizes other than 2 are read as 4 bytes.
            if ((start + n + 1) * size > memory.size()) return false;
            if (size == 2) {
                std::uint16_t value = 0;
                std::memcpy(&value, memory.data() + (start + n) * size, 2);
                vertex = value;
            } else {
                std::memcpy(&vertex, memory.data() + (start + n) * size, 4);
            }
        } else {
            vertex = start + n;
        }
        const std::vector<unsigned char>& memory = vertices->Memory();
        const std::size_t at = static_cast<std::size_t>(vertex) * format.mStride + format.mPosition.mOffset;
        // A position with fewer than four components keeps z = 0 and w = 1 for the rest.
        float p[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        const std::uint32_t components = std::min<std::uint32_t>(format.mPosition.mComponents, 4);
        if (at + components * sizeof(float) > memory.size()) return false;
        std::memcpy(p, memory.data() + at, components * sizeof(float));
        double clip[4];
        // A row vector times the matrix: row r, column c is element 4 * r + c, so a translation
        // sits in elements 12 to 14.
        for (int column = 0; column < 4; ++column)
            clip[column] = p[0] * m[column] + p[1] * m[4 + column] + p[2] * m[8 + column] + p[3] * m[12 + column];
        if (clip[3] == 0.0) return false;
        // Clip space runs from -1 to 1 with y upwards, pixels from 0 with y downwards. Clip x = 0
        // on a target 1024 wide becomes 512.5.
        out = ClipPoint{(clip[0] / clip[3] + 1.0) * 0.5 * width + 0.5, (1.0 - clip[1] / clip[3]) * 0.5 * height + 0.5};
        return true;
    };
    double area = 0.0;
    for (std::uint32_t primitive = 0; primitive < count; ++primitive) {
        // The third triangle (primitive 2) uses vertices 2, 3, 4 in a strip, 0, 3, 4 in a fan and
        // 6, 7, 8 in a list. A strip's alternating winding needs no care, as the area has no sign.
        std::array<std::uint32_t, 3> corner;
        if (type == PT_TRIANGLESTRIP) corner = {primitive, primitive + 1, primitive + 2};
        else if (type == PT_TRIANGLEFAN) corner = {0, primitive + 1, primitive + 2};
        else corner = {primitive * 3, primitive * 3 + 1, primitive * 3 + 2};
        std::array<ClipPoint, 3> triangle;
        bool known = true;
        for (int i = 0; i < 3 && known; ++i) known = point(corner[i], triangle[i]);
        // A triangle with an unreadable corner is left out while the others still count.
        // Overlapping triangles are each added in full, so overdraw shows in the sum.
        if (known) area += ClippedTriangleArea(triangle, width, height);
    }
    return area;
}

// Creating objects does not go through Call, so it is neither logged nor counted and mFailAtCall
// cannot hit it. Buffers have mFailNextBufferCreate for that.
BRResultEnum RecordingRender::CreateTexture(Texture*& out) {
    out = new FakeTexture(this);
    return BR_OK;
}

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
    // The flag is handed on and reset, so it fails one buffer, vertex or index, whichever is
    // created first. out is set before Create runs, so the caller holds the object even then.
    buffer->mFailCreate = std::exchange(mFailNextBufferCreate, false);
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

void* const RecordingRender::kStale = &gStaleObject;

// Replaces each binding to the object with kStale. Left alone, the old address could be given to a
// new object, which would then seem bound already; null would look like a deliberate unbinding.
void RecordingRender::ForgetDeviceObject(const void* object) {
    auto forget = [object](auto*& bound) {
        if (bound != nullptr && static_cast<const void*>(bound) == object) bound = static_cast<std::remove_reference_t<decltype(bound)>>(kStale);
    };
    forget(mDevice.mTarget);
    forget(mDevice.mShader);
    forget(mDevice.mVertexBuffer);
    forget(mDevice.mIndexBuffer);
    forget(mDevice.mTexture);
}

std::string RecordingRender::NameOf(const void* object) const {
    if (object == nullptr) return "null";
    const auto found = mNames.find(object);
    return found == mNames.end() ? "?" : found->second;
}

std::vector<std::uint8_t> RecordingRender::Recorded() {
    const std::uint8_t* data = mCommands.GetData();
    return std::vector<std::uint8_t>(data, data + mCommands.GetPosition());
}

// Calls count from 0 whether or not they are logged, and mFailAtCall names the one to fail: 2
// fails the third call and no other. The failing call is logged too.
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
    const BRResultEnum result = Call("BeginScene");
    // Beginning a scene twice is a device error, as on Direct3D.
    if (mDevice.mInScene) return BR_FAIL;
    if (result == BR_OK) mDevice.mInScene = true;
    return result;
}

BRResultEnum RecordingRender::DoEndScene() {
    // Logged even when no scene is open. Unlike DoBeginScene, a failure planned through Call still
    // changes the state: the scene is closed.
    const BRResultEnum result = Call("EndScene");
    if (!mDevice.mInScene) return BR_FAIL;
    mDevice.mInScene = false;
    return result;
}

BRResultEnum RecordingRender::DoPresent() { return Call("Present"); }

BRResultEnum RecordingRender::DoSetRenderTarget(Texture* target) {
    const BRResultEnum result = Call("SetRenderTarget(" + NameOf(target) + ")");
    if (result != BR_OK) return result;
    mDevice.mTarget = target;
    // The -1 values mark the rectangle as lost, so a draw made before the scissor is sent again
    // shows them in its recorded state.
    if (mResetsScissorOnTarget) std::fill(std::begin(mDevice.mScissorRect), std::end(mDevice.mScissorRect), -1);
    return BR_OK;
}

// A failed call leaves the earlier binding in mDevice, as in the other setters below.
BRResultEnum RecordingRender::DoSetShader(ShaderImpl* shader) {
    const BRResultEnum result = Call("SetShader(" + NameOf(shader) + ")");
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
    // With depth off the write flag keeps its old value: (1, 0) followed by (0, 1) leaves
    // mDepthWrite at 0.
    if (enable) mDevice.mDepthWrite = write;
    return BR_OK;
}

BRResultEnum RecordingRender::DoDrawPrimitive(std::uint32_t type, std::uint32_t startVertex, std::uint32_t count) {
    const BRResultEnum result = Call("Draw(" + Join({type, startVertex, count}) + ")");
    if (result == BR_OK) {
        mDraws.push_back(DeviceDraw{mDevice, false, type, startVertex, count});
        if (mMeasuresFill) mFilledPixels += DrawnArea(false, type, startVertex, count);
    }
    return result;
}

// indexSize, lowestVertex and vertexCount are only logged; the area is measured with the index
// size of the bound buffer. A failed draw is logged but neither recorded nor measured.
BRResultEnum RecordingRender::DoDrawIndexedPrimitive(std::uint32_t type, std::uint32_t indexSize,
                                                     std::uint32_t startIndex, std::uint32_t count,
                                                     std::uint32_t lowestVertex, std::uint32_t vertexCount) {
    const BRResultEnum result =
        Call("DrawIndexed(" + Join({type, indexSize, startIndex, count, lowestVertex, vertexCount}) + ")");
    if (result == BR_OK) {
        mDraws.push_back(DeviceDraw{mDevice, true, type, startIndex, count});
        if (mMeasuresFill) mFilledPixels += DrawnArea(true, type, startIndex, count);
    }
    return result;
}

BRResultEnum RecordingRender::DeviceSetTexture(Texture* texture) {
    const BRResultEnum result = Call("SetTexture(" + NameOf(texture) + ")");
    if (result == BR_OK) mDevice.mTexture = texture;
    return result;
}

// Reached through FakeScalarSetter::SetMatrix. The pointer is kept, not the values, and the log
// shows the name registered for it, or "?" without one.
BRResultEnum RecordingRender::DeviceSetMatrix(const math::Matrix4* matrix) {
    const BRResultEnum result = Call("SetMatrix(" + NameOf(matrix) + ")");
    if (result == BR_OK) mDevice.mProjection = matrix;
    return result;
}

}  // namespace render::test
