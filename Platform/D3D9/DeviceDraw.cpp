// The draw half of the device: validation, the GL state a draw needs, and the draw calls.
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GlInternal.h"
#include "Platform/D3D9/GlTables.h"
#include "Platform/D3D9/TestHooks.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace d3d9 {
namespace {

// Turns D3D9 draw calls into OpenGL ones. A draw first checks its arguments and buffer ranges on
// the CPU, then PrepareDraw brings GL in line with the device: framebuffer, vertex layout, program
// and constants, raster state, samplers. Those steps share mGl, a record of what GL was last told,
// and skip calls that would change nothing, so code that alters this GL state elsewhere must
// update the record or forget it. Buffers are uploaded and the GL draw is issued only after
// PrepareDraw has succeeded. mGlCalls keeps a running tally of the GL calls spent.
constexpr DWORD kMaxPrimitiveCount = 0xFFFFF;

// GL mode and vertex (or index) count for a D3D primitive type; false (logged) for an unknown type.
bool PrimitiveMode(D3DPRIMITIVETYPE type, UINT primitives, GLenum& mode, std::uint64_t& count) {
    // The count is the table's vertices per primitive times the primitives, plus a fixed extra: a
    // row with 1 per primitive and 2 extra turns 10 primitives into 12 vertices. It is 64 bits
    // wide because callers compare the primitive number with kMaxPrimitiveCount only after this
    // runs.
    tables::Primitive primitive{};
    if (!tables::Find(tables::kPrimitives, D3DPT_POINTLIST, type, primitive)) {
        LogLine("draw: unknown primitive type " + std::to_string(type));
        return false;
    }
    mode = primitive.mode;
    count = std::uint64_t{primitives} * primitive.perPrimitive + primitive.extra;
    return true;
}

// GL packs D3D's separate min and mip filters into one enum. A min filter of NONE counts as POINT
// and anisotropic counts as linear; a mip filter of NONE falls to the default and gives a filter
// that reads no mip levels.
GLint MinFilter(DWORD min, DWORD mip) {
    const bool linear = min != D3DTEXF_POINT && min != D3DTEXF_NONE;
    switch (mip) {
    case D3DTEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default: return linear ? GL_LINEAR : GL_NEAREST;
    }
}

// What an FVF code says about one vertex. The fields stand in the order the parts have in memory,
// which ApplyVertexAttributes relies on when it adds up offsets; size is the packed vertex in
// bytes.
struct FvfLayout {
    UINT positionFloats = 0;
    bool normal = false;
    bool pointSize = false;
    bool diffuse = false;
    bool specular = false;
    UINT texSets = 0;
    UINT texFloats[kTexCoordSets] = {};
    UINT size = 0;
};

// Decodes an FVF code, or returns false when the position type is not handled or there are too
// many texture sets. Example: XYZ, DIFFUSE and one default texture set (0x142) give 12 + 4 + 8 =
// 24 bytes.
bool ParseFvf(DWORD fvf, FvfLayout& layout) {
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: layout.positionFloats = 3; break;
    case D3DFVF_XYZW:
    case D3DFVF_XYZRHW: layout.positionFloats = 4; break;
    default: return false;
    }
    layout.normal = fvf & D3DFVF_NORMAL;
    layout.pointSize = fvf & D3DFVF_PSIZE;
    layout.diffuse = fvf & D3DFVF_DIFFUSE;
    layout.specular = fvf & D3DFVF_SPECULAR;
    layout.texSets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // Must come before the loop below, which writes texFloats by set number and would run past the
    // array.
    if (layout.texSets > kTexCoordSets) return false;
    // Each texture set has a two-bit size code from bit 16 up, and the codes do not count in
    // order: 0 means two floats, the usual case, and 3 means one.
    static constexpr UINT kFloatsByCode[4] = {2, 3, 4, 1};
    layout.size = 4 * layout.positionFloats + (layout.normal ? 12 : 0) + (layout.pointSize ? 4 : 0) +
                  (layout.diffuse ? 4 : 0) + (layout.specular ? 4 : 0);
    for (UINT i = 0; i < layout.texSets; ++i) {
        layout.texFloats[i] = kFloatsByCode[(fvf >> (16 + 2 * i)) & 3];
        layout.size += 4 * layout.texFloats[i];
    }
    return true;
}

}  // namespace

// Zero stands for an FVF that cannot be parsed; the draw calls refuse a zero stride.
UINT FvfSize(DWORD fvf) {
    FvfLayout layout;
    return ParseFvf(fvf, layout) ? layout.size : 0;
}

void IDirect3DDevice9::MarkFrameEnd() { ++mFrame; }

// Drops what is remembered about GL, so that later draws send their state again. Textures need ~0u
// because 0 is a real wish, an empty unit, and a remembered 0 would make BindTexture skip the
// unbinding.
void IDirect3DDevice9::ForgetGlState() {
    mGl = GlCache{};
    mGl.textures.fill(~0u);
}

// Returns the tally and starts it again from zero. It is partly an estimate: sampler and vertex
// layout updates add a flat number, whatever calls they made.
unsigned IDirect3DDevice9::TakeGlCallCount() {
    const unsigned calls = mGlCalls;
    mGlCalls = 0;
    return calls;
}

void IDirect3DDevice9::BindFramebuffer(unsigned framebuffer) {
    if (mGl.framebuffer == framebuffer) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    mGl.framebuffer = framebuffer;
    ++mGlCalls;
}

void IDirect3DDevice9::BindArrayBuffer(unsigned buffer) {
    if (mGl.arrayBuffer == buffer) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    mGl.arrayBuffer = buffer;
    ++mGlCalls;
}

// Makes the unit active even when the texture is already bound there, so a caller may go on with
// GL calls that act on the active unit.
void IDirect3DDevice9::BindTexture(unsigned unit, unsigned texture) {
    ActiveUnit(unit);
    if (mGl.textures[unit] == texture) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    mGl.textures[unit] = texture;
    ++mGlCalls;
}

void IDirect3DDevice9::ActiveUnit(unsigned unit) {
    if (mGl.activeUnit == unit) return;
    glActiveTexture(GL_TEXTURE0 + unit);
    mGl.activeUnit = unit;
    ++mGlCalls;
}

void IDirect3DDevice9::ForgetArrayBuffer(unsigned buffer) {
    // GL unbinds a deleted buffer, and a new one may get its name.
    if (mGl.arrayBuffer == buffer) mGl.arrayBuffer = ~0u;
    if (mGl.elementBuffer == buffer) mGl.elementBuffer = ~0u;
    // The attribute pointers refer to the buffer too. Without this, a new buffer given the same
    // name could match the remembered layout and its pointers would never be set.
    if (mGl.layoutBuffer == buffer) mGl.layoutKnown = false;
}

// Looks at all units, since one texture may be bound to several at once.
void IDirect3DDevice9::ForgetTexture(unsigned texture) {
    for (unsigned& bound : mGl.textures) {
        if (bound == texture) bound = ~0u;
    }
}

void IDirect3DDevice9::ForgetFramebuffer(unsigned framebuffer) {
    if (mGl.framebuffer == framebuffer) mGl.framebuffer = ~0u;
}

// A result of 0 is ambiguous: it is the window's own framebuffer when the back buffer is drawn
// directly, but also the answer for no surface. PrepareDraw tells them apart with its own window
// test.
unsigned IDirect3DDevice9::FramebufferOf(IDirect3DSurface9* surface) {
    if (!surface) return 0;
    if (surface == mBackBuffer.get()) return mDirect ? 0 : mBackBufferFbo;
    return surface->Framebuffer();
}

// Finds the linked program for a shader pair: first the pair used last, then the map, and only
// then a new link. Both shaders must be non-null, which WithoutShaders checks before a draw gets
// here. On success mLastProgram points at the entry returned; on a failed link the result is 0 and
// nothing is stored, so the next draw with that pair links again.
unsigned IDirect3DDevice9::ProgramFor(IDirect3DVertexShader9* vs, IDirect3DPixelShader9* ps) {
    if (mLastProgram && mLastVs == vs && mLastPs == ps) return mLastProgram->id;
    const auto key = std::make_pair(static_cast<const ShaderObject*>(vs), static_cast<const ShaderObject*>(ps));
    if (auto found = mPrograms.find(key); found != mPrograms.end()) {
        mLastProgram = &found->second;
        mLastVs = vs;
        mLastPs = ps;
        return found->second.id;
    }
    Program program;
    program.id = glCreateProgram();
    glAttachShader(program.id, vs->GlShader());
    glAttachShader(program.id, ps->GlShader());
    glLinkProgram(program.id);
    GLint ok = GL_FALSE;
    glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program.id, GL_INFO_LOG_LENGTH, &length);
        // At least one character, so the buffer is usable even when GL reports an empty log;
        // c_str() then cuts the text at the terminator GL wrote.
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program.id, length, nullptr, log.data());
        LogLine("GLSL link failed: " + std::string(log.c_str()));
        glDeleteProgram(program.id);
        return 0;
    }
    // glUniform1i acts on the program in use, so the new one must be current before the sampler
    // uniforms are set. Recording it in mGl lets PrepareDraw skip a second glUseProgram.
    glUseProgram(program.id);
    mGl.program = program.id;
    // A location is -1 when the linked program has no such active uniform; PrepareDraw checks for
    // that before it sends values.
    program.vertexConstants = glGetUniformLocation(program.id, kGlslVertexConstants);
    program.pixelConstants = glGetUniformLocation(program.id, kGlslPixelConstants);
    program.fix = glGetUniformLocation(program.id, kGlslPixelFix);
    // Each sampler uniform reads the texture unit of its sampler register.
    for (UINT s = 0; s < kSamplerCount; ++s) {
        const std::string name = kGlslSamplerPrefix + std::to_string(s);
        const GLint location = glGetUniformLocation(program.id, name.c_str());
        if (location >= 0) glUniform1i(location, static_cast<GLint>(s));
    }
    auto placed = mPrograms.emplace(key, program).first;
    mLastProgram = &placed->second;
    mLastVs = vs;
    mLastPs = ps;
    return program.id;
}

// Builds the full raster state the device asks for, compares it with the one GL has, and sends
// only the differences. Settings that have no effect at the moment are copied from the current
// state, so they cause no calls. Needs a non-null mTarget.
void IDirect3DDevice9::ApplyRenderStates() {
    const auto& rs = mRenderStates;
    // On the window, GL's rows run bottom up: rectangles are mirrored, and so is the winding.
    const bool window = mTarget == mBackBuffer.get() && mDirect;
    const LONG targetHeight = static_cast<LONG>(mTarget->Height());
    RasterState want;
    // GL measures the window's y from the bottom. In a window 600 high, a viewport at Y 0 with
    // height 200 starts at 600 - 200 = 400.
    const LONG viewportY = window ? targetHeight - static_cast<LONG>(mViewport.Y + mViewport.Height)
                                  : static_cast<LONG>(mViewport.Y);
    want.viewport = {static_cast<int>(mViewport.X), static_cast<int>(viewportY), static_cast<int>(mViewport.Width),
                     static_cast<int>(mViewport.Height)};
    want.depthNear = mViewport.MinZ;
    want.depthFar = mViewport.MaxZ;
    want.blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    if (want.blend) {
        const bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE];
        // The values were checked by SetRenderState.
        const auto factor = [](DWORD value) { return tables::At(tables::kBlendFactors, D3DBLEND_ZERO, value); };
        const auto op = [](DWORD value) { return tables::At(tables::kBlendOps, D3DBLENDOP_ADD, value); };
        // Without separate alpha blending, the colour factors serve for alpha as well.
        want.blendFunc = {factor(rs[D3DRS_SRCBLEND]), factor(rs[D3DRS_DESTBLEND]),
                          factor(separate ? rs[D3DRS_SRCBLENDALPHA] : rs[D3DRS_SRCBLEND]),
                          factor(separate ? rs[D3DRS_DESTBLENDALPHA] : rs[D3DRS_DESTBLEND])};
        want.blendEquation = {op(rs[D3DRS_BLENDOP]), op(separate ? rs[D3DRS_BLENDOPALPHA] : rs[D3DRS_BLENDOP])};
    } else {
        // Factors do not matter while blending is off: keep what GL has.
        want.blendFunc = mGl.raster.blendFunc;
        want.blendEquation = mGl.raster.blendEquation;
    }
    want.depthTest = rs[D3DRS_ZENABLE] != 0;
    want.depthFunc = want.depthTest ? tables::At(tables::kCompareFuncs, D3DCMP_NEVER, rs[D3DRS_ZFUNC])
                                    : mGl.raster.depthFunc;
    want.depthMask = rs[D3DRS_ZWRITEENABLE] != 0;
    // In a top-down framebuffer, D3D9's on-screen clockwise is GL's counter-clockwise; on the
    // window it is GL's clockwise.
    want.frontFace = window ? GL_CW : GL_CCW;
    // Clockwise on screen is the front face for either kind of target, so culling
    // counter-clockwise triangles means culling GL's back faces. Zero stands for no culling.
    switch (rs[D3DRS_CULLMODE]) {
    case D3DCULL_CCW: want.cull = GL_BACK; break;
    case D3DCULL_CW: want.cull = GL_FRONT; break;
    default: want.cull = 0; break;
    }
    want.scissor = rs[D3DRS_SCISSORTESTENABLE] != 0;
    if (want.scissor) {
        // Mirrored like the viewport: the lower edge in D3D becomes the start row in GL, so a
        // bottom of 200 in a height of 600 gives 400.
        const LONG top = window ? targetHeight - mScissor.bottom : mScissor.top;
        want.scissorRect = {mScissor.left, top, mScissor.right - mScissor.left, mScissor.bottom - mScissor.top};
    } else {
        want.scissorRect = mGl.raster.scissorRect;
    }
    // Bits 1, 2, 4 and 8 are red, green, blue and alpha. A mask of 7 writes colour and leaves the
    // target's alpha alone.
    const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    want.colorMask = {(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0};

    // When GL's state is unknown, comparing with the record means nothing, so the settings are
    // sent whether they differ or not.
    const bool all = !mGl.rasterKnown;
    RasterState& have = mGl.raster;
    if (!all && want == have) return;
    auto toggle = [this](GLenum cap, bool on) {
        if (on) glEnable(cap);
        else glDisable(cap);
        ++mGlCalls;
    };
    // The comparison below does not cover the stencil test, so it is switched off here, whenever
    // the state has to be sent afresh.
    if (all) {
        glDisable(GL_STENCIL_TEST);
        ++mGlCalls;
    }
    if (all || want.viewport != have.viewport) {
        glViewport(want.viewport[0], want.viewport[1], want.viewport[2], want.viewport[3]);
        ++mGlCalls;
    }
    if (all || want.depthNear != have.depthNear || want.depthFar != have.depthFar) {
        glDepthRange(want.depthNear, want.depthFar);
        ++mGlCalls;
    }
    if (all || want.blend != have.blend) toggle(GL_BLEND, want.blend);
    if (all || want.blendFunc != have.blendFunc) {
        glBlendFuncSeparate(want.blendFunc[0], want.blendFunc[1], want.blendFunc[2], want.blendFunc[3]);
        ++mGlCalls;
    }
    if (all || want.blendEquation != have.blendEquation) {
        glBlendEquationSeparate(want.blendEquation[0], want.blendEquation[1]);
        ++mGlCalls;
    }
    if (all || want.depthTest != have.depthTest) toggle(GL_DEPTH_TEST, want.depthTest);
    if (all || want.depthFunc != have.depthFunc) {
        glDepthFunc(want.depthFunc);
        ++mGlCalls;
    }
    if (all || want.depthMask != have.depthMask) {
        glDepthMask(want.depthMask ? GL_TRUE : GL_FALSE);
        ++mGlCalls;
    }
    if (all || (want.cull != 0) != (have.cull != 0)) toggle(GL_CULL_FACE, want.cull != 0);
    // The face is sent only while culling is on. After a spell without culling the recorded value
    // is 0, so turning it back on sends the face again along with the enable.
    if (want.cull != 0 && (all || want.cull != have.cull)) {
        glCullFace(want.cull);
        ++mGlCalls;
    }
    if (all || want.frontFace != have.frontFace) {
        glFrontFace(want.frontFace);
        ++mGlCalls;
    }
    if (all || want.scissor != have.scissor) toggle(GL_SCISSOR_TEST, want.scissor);
    if (all || want.scissorRect != have.scissorRect) {
        glScissor(want.scissorRect[0], want.scissorRect[1], want.scissorRect[2], want.scissorRect[3]);
        ++mGlCalls;
    }
    if (all || want.colorMask != have.colorMask) {
        glColorMask(want.colorMask[0], want.colorMask[1], want.colorMask[2], want.colorMask[3]);
        ++mGlCalls;
    }
    have = want;
    mGl.rasterKnown = true;
}

// Brings the units the two shaders read up to date. A sampler register s uses texture unit s and
// sampler object s throughout, which matches the sampler uniforms set in ProgramFor.
void IDirect3DDevice9::ApplySamplers() {
    const DWORD used = mPixelShader->SamplerMask() | mVertexShader->SamplerMask();
    for (UINT s = 0; s < kSamplerCount; ++s) {
        if (!(used & (1u << s))) continue;
        const auto& st = mSamplerStates[s];
        const GLuint sampler = mSamplers[s];
        // Filter and wrap settings live in the sampler object, not in the texture, so they stay
        // valid when another texture is bound and are sent only when the D3D states change.
        if (!mGl.samplerKnown[s] || mGl.samplerStates[s] != st) {
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, MinFilter(st[D3DSAMP_MINFILTER], st[D3DSAMP_MIPFILTER]));
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, st[D3DSAMP_MAGFILTER] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
            // The values were checked by SetSamplerState.
            const auto wrap = [](DWORD value) { return tables::At(tables::kAddressModes, D3DTADDRESS_WRAP, value); };
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap(st[D3DSAMP_ADDRESSU]));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap(st[D3DSAMP_ADDRESSV]));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, wrap(st[D3DSAMP_ADDRESSW]));
            // D3D's MAXMIPLEVEL is the index of the most detailed level allowed, which is GL's
            // lowest level of detail. A value of 2 keeps levels 0 and 1 from being sampled.
            glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(st[D3DSAMP_MAXMIPLEVEL]));
            const D3DCOLOR border = st[D3DSAMP_BORDERCOLOR];
            // The colour is packed as ARGB and GL wants RGBA floats: 0x80FF0000 becomes (1, 0, 0,
            // 0.502).
            const float borderColor[4] = {((border >> 16) & 0xFF) / 255.0f, ((border >> 8) & 0xFF) / 255.0f,
                                          (border & 0xFF) / 255.0f, ((border >> 24) & 0xFF) / 255.0f};
            glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, borderColor);
            if (mHasAnisotropy) {
                // D3D9 filters anisotropically only with the ANISOTROPIC filter, at MAXANISOTROPY.
                const bool aniso = st[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || st[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
                // GL rejects an anisotropy below 1, so a state of 0 is raised to 1.
                const float level = aniso ? static_cast<float>(std::max<DWORD>(st[D3DSAMP_MAXANISOTROPY], 1)) : 1.0f;
                glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, level);
            }
            mGl.samplerStates[s] = st;
            mGl.samplerKnown[s] = true;
            mGlCalls += 8;
        }
        const unsigned texture = mTextures[s] ? mTextures[s]->GlTexture() : 0;
        // Tested here as well as in BindTexture, because BindTexture would switch the active unit
        // even when there is nothing to bind.
        if (mGl.textures[s] != texture) BindTexture(s, texture);
        if (!mGl.samplerBound[s]) {
            glBindSampler(s, sampler);
            mGl.samplerBound[s] = true;
            ++mGlCalls;
        }
    }
}

// Points the GL attributes at the current stream, or does nothing if FVF, buffer, offset and
// stride are those of the last call. A stride of 0 is a fair part of that key, because the stride
// used instead follows from the FVF. An FVF that cannot be parsed returns false before GL is
// touched, so the remembered layout still holds.
bool IDirect3DDevice9::ApplyVertexAttributes() {
    const unsigned buffer = mStream->GlBuffer();
    if (mGl.layoutKnown && mGl.layoutFvf == mFvf && mGl.layoutBuffer == buffer && mGl.layoutOffset == mStreamOffset &&
        mGl.layoutStride == mStreamStride) {
        return true;
    }
    FvfLayout layout;
    if (!ParseFvf(mFvf, layout)) {
        LogLine("draw: unsupported FVF " + std::to_string(mFvf));
        return false;
    }
    const GLsizei stride = static_cast<GLsizei>(mStreamStride ? mStreamStride : layout.size);
    // glVertexAttribPointer takes the buffer bound at the time of the call, so the binding has to
    // come first.
    BindArrayBuffer(buffer);
    // Arrays left on by the previous layout would otherwise still be read. The loop ends at
    // kAttribPointSize; an attribute with a higher location would not be switched off.
    for (GLuint i = 0; i <= kAttribPointSize; ++i) glDisableVertexAttribArray(i);
    std::uintptr_t offset = mStreamOffset;
    // Both lambdas move offset on past what they set up, so the calls below must follow the FVF's
    // memory order. For XYZ, DIFFUSE and one two-float texture set from offset 0, position is at
    // 0, colour at 12 and the texture set at 16.
    auto floats = [&](GLuint location, UINT count) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, static_cast<GLint>(count), GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
        offset += 4 * count;
    };
    auto color = [&](GLuint location) {
        // D3DCOLOR is B, G, R, A in memory; the shader sees (r, g, b, a).
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offset));
        offset += 4;
    };
    floats(kAttribPosition, layout.positionFloats);
    if (layout.normal) floats(kAttribNormal, 3);
    if (layout.pointSize) floats(kAttribPointSize, 1);
    // With its array off, an attribute takes one constant value for all vertices: white for a
    // missing diffuse colour, and black with full alpha for a missing specular one.
    if (layout.diffuse) color(kAttribColor0);
    else glVertexAttrib4f(kAttribColor0, 1.0f, 1.0f, 1.0f, 1.0f);
    if (layout.specular) color(kAttribColor1);
    else glVertexAttrib4f(kAttribColor1, 0.0f, 0.0f, 0.0f, 1.0f);
    for (UINT i = 0; i < layout.texSets; ++i) floats(kAttribTexCoord0 + i, layout.texFloats[i]);
    mGlCalls += 16;
    mGl.layoutKnown = true;
    mGl.layoutFvf = mFvf;
    mGl.layoutBuffer = buffer;
    mGl.layoutOffset = mStreamOffset;
    mGl.layoutStride = mStreamStride;
    return true;
}

// True means the draw is to be skipped, and the callers then report D3D_OK. The log line is
// written only while mWarnedNoShader is unset, so repeated draws do not flood the log.
bool IDirect3DDevice9::WithoutShaders(const char* call) {
    if (mVertexShader && mPixelShader) return false;
    // Fixed-function drawing is not emulated; every engine draw has a shader pair.
    if (!mWarnedNoShader) LogLine(std::string(call) + " without a shader pair draws nothing");
    mWarnedNoShader = true;
    return true;
}

// Readies GL for one draw with the current device state. The context is made current before any GL
// call, and the program is in use before its uniforms are set. A failure can come after some state
// has already been sent; that does no harm to later draws, since mGl records each change as it is
// made.
HRESULT IDirect3DDevice9::PrepareDraw(const char* call) {
    if (!mStream) {
        LogLine(std::string(call) + ": no vertex stream");
        return D3DERR_INVALIDCALL;
    }
    if (mStream->Locked()) {
        LogLine(std::string(call) + ": the vertex buffer is locked");
        return D3DERR_INVALIDCALL;
    }
    MakeCurrent();
    if (!mTarget) return D3DERR_INVALIDCALL;
    const bool window = mTarget == mBackBuffer.get() && mDirect;
    const unsigned fbo = FramebufferOf(mTarget);
    // Framebuffer 0 is right only when drawing straight to the window; for any other target it
    // means there is nothing to draw into.
    if (!fbo && !window) return D3DERR_INVALIDCALL;
    if (window) mPresentedFrameKept = mFlipped = false;
    BindFramebuffer(fbo);
    if (!ApplyVertexAttributes()) return D3DERR_INVALIDCALL;
    const GLuint program = ProgramFor(mVertexShader, mPixelShader);
    if (!program) return D3DERR_INVALIDCALL;
    // ProgramFor sets mLastProgram on each path that returns a program, so after the check above
    // it is this draw's entry.
    Program& info = *mLastProgram;
    if (mGl.program != program) {
        glUseProgram(program);
        mGl.program = program;
        ++mGlCalls;
    }
    // Uniform values belong to the program, so each program remembers the serial of the constants
    // it was last given. Switching back to a program sends them again only if the device's serial
    // has changed since. Only the registers the shader declares are sent, starting at register 0.
    if (info.vertexConstants >= 0 && mVertexShader->Registers() > 0 && info.vertexSerial != mVertexSerial) {
        glUniform4fv(info.vertexConstants, static_cast<GLsizei>(std::min<UINT>(mVertexShader->Registers(), kVertexShaderConstants)),
                     mVertexConstants[0].data());
        info.vertexSerial = mVertexSerial;
        ++mGlCalls;
    }
    if (info.pixelConstants >= 0 && mPixelShader->Registers() > 0 && info.pixelSerial != mPixelSerial) {
        glUniform4fv(info.pixelConstants, static_cast<GLsizei>(std::min<UINT>(mPixelShader->Registers(), kPixelShaderConstants)),
                     mPixelConstants[0].data());
        info.pixelSerial = mPixelSerial;
        ++mGlCalls;
    }
    if (info.fix >= 0) {
        // The half pixel, and the y direction of the target's rows (-1: bottom up, the window).
        const std::array<float, 4> fix = {1.0f / static_cast<float>(mViewport.Width),
                                          1.0f / static_cast<float>(mViewport.Height), window ? -1.0f : 1.0f, 0.0f};
        if (!info.fixKnown || info.fixValue != fix) {
            glUniform4f(info.fix, fix[0], fix[1], fix[2], fix[3]);
            info.fixValue = fix;
            info.fixKnown = true;
            ++mGlCalls;
        }
    }
    ApplyRenderStates();
    ApplySamplers();
    return D3D_OK;
}

// Checks the call, then prepares and draws. Range errors are found before the shader check, so a
// bad call fails even when no shaders are set.
HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    if (const HRESULT failure = TakeFailure(Call::DrawPrimitive); FAILED(failure)) return failure;
    GLenum mode = 0;
    std::uint64_t count = 0;
    if (!PrimitiveMode(type, primitiveCount, mode, count) || primitiveCount > kMaxPrimitiveCount) return D3DERR_INVALIDCALL;
    // Comes before the stream checks, so an empty draw succeeds even with no stream set.
    if (primitiveCount == 0) return D3D_OK;
    if (!mStream || mStream->Locked()) return D3DERR_INVALIDCALL;
    const UINT stride = mStreamStride ? mStreamStride : FvfSize(mFvf);
    // Tests the end of the last vertex in bytes. Starting at vertex 4 with 6 vertices of 24 bytes
    // and no offset, the end is 240, which a 240-byte buffer just allows. The vertex sum is
    // widened first so that a large startVertex does not wrap at 32 bits.
    if (stride == 0 || mStreamOffset + (std::uint64_t(startVertex) + count) * stride > mStream->Length()) {
        LogLine("DrawPrimitive: vertices past the end of the buffer");
        return D3DERR_INVALIDCALL;
    }
    if (WithoutShaders("DrawPrimitive")) return D3D_OK;
    if (const HRESULT result = PrepareDraw("DrawPrimitive"); FAILED(result)) return result;
    mStream->UploadThrough(static_cast<UINT>(mStreamOffset + (std::uint64_t(startVertex) + count) * stride));
    ++mGlCalls;
    glDrawArrays(mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(count));
    return D3D_OK;
}

// Like DrawPrimitive, but both the range the caller states and the indices themselves are checked.
// The scan reads all indices of the draw on the CPU, so its cost grows with the index count.
HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertexIndex, UINT minIndex,
                                               UINT numVertices, UINT startIndex, UINT primitiveCount) {
    if (const HRESULT failure = TakeFailure(Call::DrawIndexedPrimitive); FAILED(failure)) return failure;
    GLenum mode = 0;
    std::uint64_t count = 0;
    if (!PrimitiveMode(type, primitiveCount, mode, count) || primitiveCount > kMaxPrimitiveCount) return D3DERR_INVALIDCALL;
    if (primitiveCount == 0) return D3D_OK;
    if (!mStream || mStream->Locked() || !mIndices || mIndices->Locked()) return D3DERR_INVALIDCALL;
    const UINT indexSize = mIndices->IndexSize();
    if ((std::uint64_t(startIndex) + count) * indexSize > mIndices->Length()) {
        LogLine("DrawIndexedPrimitive: indices past the end of the buffer");
        return D3DERR_INVALIDCALL;
    }
    const UINT stride = mStreamStride ? mStreamStride : FvfSize(mFvf);
    // An offset past the end would make the unsigned subtraction below wrap to a huge vertex
    // count.
    if (stride == 0 || mStreamOffset > mStream->Length()) return D3DERR_INVALIDCALL;
    // Whole vertices after the stream offset; a partial one at the end is rounded away. 250 bytes
    // with a stride of 24 hold 10.
    const std::int64_t vertices = (mStream->Length() - mStreamOffset) / stride;
    // Signed and 64 bits wide because the base may be negative: base -4 with minIndex 4 starts at
    // vertex 0 and is valid, while minIndex 3 gives -1 and is refused.
    const std::int64_t first = std::int64_t(baseVertexIndex) + minIndex;
    if (first < 0 || first + std::int64_t(numVertices) > vertices) {
        LogLine("DrawIndexedPrimitive: vertex range past the end of the buffer");
        return D3DERR_INVALIDCALL;
    }
    // Every index must name a vertex inside the buffer (the GPU would read past it).
    const std::uint8_t* indices = mIndices->Shadow() + std::size_t(startIndex) * indexSize;
    std::int64_t maxIndexSeen = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint32_t index = 0;
        if (indexSize == 2) {
            std::uint16_t short16 = 0;
            std::memcpy(&short16, indices + i * 2, 2);
            index = short16;
        } else {
            std::memcpy(&index, indices + i * 4, 4);
        }
        maxIndexSeen = std::max<std::int64_t>(maxIndexSeen, index);
        const std::int64_t vertex = std::int64_t(baseVertexIndex) + index;
        if (vertex < 0 || vertex >= vertices) {
            LogLine("DrawIndexedPrimitive: index " + std::to_string(index) + " outside the vertex buffer");
            return D3DERR_INVALIDCALL;
        }
    }
    if (WithoutShaders("DrawIndexedPrimitive")) return D3D_OK;
    if (const HRESULT result = PrepareDraw("DrawIndexedPrimitive"); FAILED(result)) return result;
    // Indices may reach below the lowest vertex named; the whole used range is made current.
    std::uint64_t highest = first + numVertices;
    // Takes the larger of the stated end and the end the indices really reach. With base 100,
    // minIndex 0 and 4 vertices the stated end is 104, but a largest index of 9 moves it to 110.
    if (maxIndexSeen + 1 + std::int64_t(baseVertexIndex) > std::int64_t(highest)) highest = maxIndexSeen + 1 + baseVertexIndex;
    mStream->UploadThrough(static_cast<UINT>(mStreamOffset + highest * stride));
    mIndices->UploadThrough(static_cast<UINT>((std::uint64_t(startIndex) + count) * indexSize));
    if (mGl.elementBuffer != mIndices->GlBuffer()) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndices->GlBuffer());
        mGl.elementBuffer = mIndices->GlBuffer();
        ++mGlCalls;
    }
    ++mGlCalls;
    const GLenum indexType = indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    // The range is given before the base is added, and its end is inclusive. With numVertices 0
    // the max keeps the end at minIndex instead of one below it. The pointer argument is a byte
    // offset into the bound index buffer: startIndex 6 with 16-bit indices is 12.
    glDrawRangeElementsBaseVertex(mode, minIndex, minIndex + std::max<UINT>(numVertices, 1) - 1,
                                  static_cast<GLsizei>(count), indexType,
                                  reinterpret_cast<const void*>(std::uintptr_t(startIndex) * indexSize), baseVertexIndex);
    return D3D_OK;
}

}  // namespace d3d9
