/*
 * Turns an image name into a device texture that several handles can share. Render::GetTexture
 * builds the registry key, gives the resource its renderer and, if there is one, its container,
 * loads it when needed and wraps it in a new handle. DoLoad takes one of two paths: a container
 * image that lies in an atlas only takes a reference to that atlas, while other images are decoded
 * into a texture the resource owns. The renderer must be set before the load, and the container is
 * borrowed for that load alone.
 */
#include "Core/Render/ResourceTexture.h"

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/File/FileManager.h"
#include "Core/File/FilePath.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/ImageLoader.h"
#include "Core/Render/Render.h"
#include "Core/Render/Texture.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Resource/ResourceManager.h"

#include <memory>

namespace resource {

namespace {

// Atlas references never nest in practice; a longer chain is a cycle made by colliding keys.
constexpr int kMostAtlasSteps = 16;

}  // namespace

ResourceTexture::~ResourceTexture() {
    delete mTexture;
    mTexture = nullptr;
    mAtlas.Release();
}

void ResourceTexture::Release() { ResourceManager::ReleaseResource(this); }

const wchar_t* const* ResourceTexture::GetExtensions() { return file::kTextureExtensions; }

std::uint32_t ResourceTexture::GetExtensionCount() { return 6; }

BRResultEnum ResourceTexture::SetRender(render::Render* render) {
    mRender = render;
    return BR_OK;
}

BRResultEnum ResourceTexture::SetSource(file::ImageContainer* container, const std::wstring& name) {
    mContainer = container;
    mSourceName = name;
    return BR_OK;
}

// Follows the atlas references until a texture has none and returns that one's device texture; a
// member of a plain atlas takes one step. If a reference is still left after 16 steps the result
// is null, so a cycle ends too. The result is also null while the last texture is unloaded.
render::Texture* ResourceTexture::GetRootTexture() const {
    const ResourceTexture* texture = this;
    for (int step = 0; texture->mAtlas && step < kMostAtlasSteps; ++step) texture = texture->mAtlas.Get();
    return texture->mAtlas ? nullptr : texture->mTexture;
}

BRResultEnum ResourceTexture::LoadAtlas() {
    // The atlas name is a file manager path already: never prefixed again.
    mAtlas = ResourceManager::GetResource<ResourceTexture>(mAtlasName);
    // A reference to itself would keep this resource's own count above zero, so it is refused like
    // a missing atlas.
    if (!mAtlas || mAtlas.Get() == this) {
        BR_LOG_ERROR(L"texture %s: cannot use atlas %s\n") % GetName() % mAtlasName;
        mAtlas.Release();
        return BR_FAIL;
    }
    mAtlas->SetRender(mRender);
    // The atlas was given the renderer but no container, so its own DoLoad looks in the file
    // manager. A later member finds the atlas loaded and just shares it.
    if (!mAtlas->IsLoaded()) return mAtlas->Load();
    return BR_OK;
}

BRResultEnum ResourceTexture::DoLoad() {
    file::ImageContainer* container = mContainer;
    // Cleared ahead of the early returns, so that a failed load keeps no pointer either.
    mContainer = nullptr;
    const wchar_t* const* extensions = GetExtensions();
    std::uint32_t found = 0;
    std::unique_ptr<file::FileInfo> info;
    if (container == nullptr) {
        info.reset(file::FileManager::Instance().GetFileInfo(GetName(), extensions, GetExtensionCount(), &found));
    } else {
        file::ImageFileInfo* image = container->GetImageFileInfo(mSourceName, extensions, GetExtensionCount(), &found);
        // The atlas test below depends on this copy of the container's image description.
        if (image != nullptr) static_cast<base::ImageInfo&>(*this) = image->GetImage();
        info.reset(image);
    }
    if (!info) {
        BR_LOG_ERROR(L"cannot find texture %s\n") % GetName();
        return BR_FAIL;
    }
    if (container != nullptr && mIsAtlas) return LoadAtlas();

    std::unique_ptr<base::Stream> stream(info->Open());
    if (!stream) {
        BR_LOG_ERROR(L"cannot open texture %s\n") % GetName();
        return BR_FAIL;
    }
    // found is the index of the extension that matched: 4 gives ".png", while 0 means the name
    // matched unchanged, so the extension is taken from the name itself.
    const std::wstring extension =
        found > 0 && found < GetExtensionCount() ? std::wstring(extensions[found]) : file::GetExtension(GetName());
    render::ImageLoadOptions options;
    options.mName = GetName();
    if (mRender != nullptr) {
        // A cap of 0 leaves the loader option at its default.
        if (mRender->mCaps.mMaxTextureWidth > 0) options.mMaxWidth = mRender->mCaps.mMaxTextureWidth;
        if (mRender->mCaps.mMaxTextureHeight > 0) options.mMaxHeight = mRender->mCaps.mMaxTextureHeight;
    }
    std::unique_ptr<render::ImageData> image(render::ImageLoader::Instance().Load(
        stream.get(), extension.c_str(), container != nullptr ? static_cast<base::ImageInfo*>(this) : nullptr,
        options));
    if (!image) return BR_FAIL;
    // An image from the file manager takes its size from the decoded picture; a container image
    // keeps the size its container gave.
    if (container == nullptr) {
        mWidth = image->GetWidth();
        mHeight = image->GetHeight();
    }
    if (mRender == nullptr) {
        BR_LOG_ERROR(L"texture %s: no renderer to create it\n") % GetName();
        return BR_FAIL;
    }
    delete mTexture;
    mTexture = nullptr;
    const BRResultEnum created = mRender->CreateTexture(mTexture);
    if (created != BR_OK || mTexture == nullptr) {
        delete mTexture;
        mTexture = nullptr;
        return created != BR_OK ? created : BR_FAIL;
    }
    const BRResultEnum filled = mTexture->CreateFromImage(*image);
    if (filled != BR_OK) {
        // The resource stays unloaded, so nothing else would ever delete it.
        delete mTexture;
        mTexture = nullptr;
    }
    return filled;
}

BRResultEnum ResourceTexture::DoUnLoad() {
    delete mTexture;
    mTexture = nullptr;
    return BR_OK;
}

}  // namespace resource

namespace render {

// The renderer's one way to a texture by name; kept with the texture resource it drives.
BRResultEnum Render::GetTexture(const std::wstring& name, file::ImageContainer* container, TextureHandle** out,
                                base::ImageInfo* info) {
    if (out == nullptr) return BR_FAIL;
    *out = nullptr;
    // The root path keeps equal names in different containers apart: root "ui/" and name "ok.png"
    // give the key "ui/ok.png".
    const std::wstring key = container != nullptr ? container->GetRootPath() + name : name;
    RefCountedPtr<resource::ResourceTexture> texture = resource::ResourceManager::GetResource<resource::ResourceTexture>(key);
    if (!texture) return BR_FAIL;
    texture->SetRender(this);
    if (container != nullptr) texture->SetSource(container, name);
    // A texture that is already loaded is reused, and the source set above is then not read.
    const BRResultEnum loaded = texture->IsLoaded() ? BR_OK : texture->Load();
    // Callers delete their containers: none is kept past the load.
    texture->mContainer = nullptr;
    if (loaded != BR_OK) return loaded;
    auto* handle = new TextureHandle;
    handle->Attach(texture);
    *out = handle;
    // Copies just the ImageInfo part of the resource.
    if (info != nullptr) *info = *texture;
    return BR_OK;
}

}  // namespace render
