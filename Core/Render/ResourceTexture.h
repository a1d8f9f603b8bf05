#pragma once
// A texture resource: one image turned into a device texture and shared by name through the
// texture registry. Loaded from the file manager (a loose file or one inside a mounted pack
// archive) or from a layout container; an atlas member shares its atlas's device texture.
//
// It lives beside the renderer rather than with the other resource kinds because loading it
// needs the renderer, the image decoders and the layout containers.

#include "Core/Base/ImageInfo.h"
#include "Core/Base/RefCountedPtr.h"
#include "Core/Resource/Resource.h"

#include <cstdint>
#include <string>

namespace file {
class ImageContainer;
}

namespace render {
class Render;
class Texture;
}  // namespace render

namespace resource {

class ResourceTexture : public Resource, public base::ImageInfo {
public:
    ResourceTexture() = default;
    // Deletes a device texture still held and releases the atlas, so that the last member of
    // an atlas releases the atlas.
    ~ResourceTexture() override;

    void Release() override;
    // Finds the file, then either takes the atlas (a member reads no pixels) or decodes the
    // image into a new device texture.
    BRResultEnum DoLoad() override;
    // Deletes the device texture; the atlas reference stays until destruction.
    BRResultEnum DoUnLoad() override;

    BRResultEnum SetRender(render::Render* render);
    // The layout container the image comes from (null: the file manager) and its name there.
    BRResultEnum SetSource(file::ImageContainer* container, const std::wstring& name);

    // "", ".dds", ".jpg", ".gif", ".png", ".tga": index 0 is the name unchanged.
    static const wchar_t* const* GetExtensions();
    static std::uint32_t GetExtensionCount();

    // The device texture at the end of the atlas references (this one's own without an atlas).
    render::Texture* GetRootTexture() const;

    // The registry key (the resource's name; ImageInfo's name is the layout element's).
    const std::wstring& GetName() const { return Resource::mName; }

    // The atlas this one lies in; empty for a texture with pixels of its own.
    RefCountedPtr<ResourceTexture> mAtlas;
    // Makes the device texture; not owned.
    render::Render* mRender = nullptr;
    // Owned; null while unloaded and always for an atlas member.
    render::Texture* mTexture = nullptr;
    // Read only while loading, then forgotten: callers delete their containers.
    file::ImageContainer* mContainer = nullptr;
    // The image's name inside mContainer.
    std::wstring mSourceName;

private:
    BRResultEnum LoadAtlas();
};

}  // namespace resource
