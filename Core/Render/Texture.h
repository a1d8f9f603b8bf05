#pragma once
// The device-independent texture; the back end derives the device textures from it. Every
// texture is in its renderer's registry from construction to destruction, or until the renderer
// goes first.

#include "Core/Base/Result.h"

#include <cstdint>

namespace render {

class Render;
class ImageData;
class VisibleCells;

class Texture {
public:
    explicit Texture(Render* render);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    virtual BRResultEnum CreateFromImage(const ImageData& image) = 0;
    virtual BRResultEnum CreateRenderTarget(std::int32_t width, std::int32_t height) = 0;
    virtual BRResultEnum CreateDynamic(std::int32_t width, std::int32_t height) = 0;
    // Whether pixel (x, y) is opaque by the alpha mask; false outside or without a mask.
    virtual bool HitTest(std::int32_t x, std::int32_t y) = 0;
    // The complete map of the texels that can show anything, of the texture's own size; null
    // when there is none (render targets, dynamic textures, mipmapped or compressed images).
    virtual const VisibleCells* GetVisibleCells() const { return nullptr; }
    virtual BRResultEnum OnResetDevice() = 0;
    virtual BRResultEnum OnLostDevice() = 0;
    // Dynamic textures only: wordCount 32-bit words at pitch bytes per row.
    virtual BRResultEnum Lock(std::uint32_t& wordCount, std::int32_t& pitch, void*& data) = 0;
    virtual BRResultEnum Unlock() = 0;

    Render* GetRender() const { return mRender; }
    // Pixels; 0 until created.
    std::int32_t GetWidth() const { return mWidth; }
    std::int32_t GetHeight() const { return mHeight; }
    // A layer's cached picture: while it is the target, the alpha channel gathers how much of
    // each pixel the draws cover, so that the picture can later be laid over anything.
    void SetKeepsCoverage(bool keeps) { mKeepsCoverage = keeps; }
    bool KeepsCoverage() const { return mKeepsCoverage; }
    // Changes whenever the texture's pixels become undefined (a render target lost with its
    // device); whoever keeps a picture in it draws it again.
    std::uint64_t GetContentsSerial() const { return mContentsSerial; }

protected:
    // The texture's pixels change (written, made, lost or made again): a frame that shows it is
    // not the frame presented before.
    void NoteWritten();
    // Null once the renderer is gone (it detaches every texture still registered).
    Render* mRender;
    friend class Render;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    bool mKeepsCoverage = false;
    std::uint64_t mContentsSerial = 0;
};

}  // namespace render
