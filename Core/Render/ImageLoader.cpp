/*
 * Chooses a decoder for a stream, hands it the options and loads it, returning the object only
 * when the load succeeds. The pixels are copied out later by the caller through the returned
 * image.
 */
#include "Core/Render/ImageLoader.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Render/ImageDataDDS.h"
#include "Core/Render/ImageDataDevil.h"
#include "Core/Render/ImageDataRaw.h"

#include <cwchar>
#include <memory>

namespace render {

namespace {

bool StartsWith(const wchar_t* extension, const wchar_t* start) { return std::wcsncmp(extension, start, 4) == 0; }

ImageData* MakeDecoder(const wchar_t* extension) {
    if (std::wcslen(extension) < 4) return nullptr;
    // Keep in step with the type table in ImageDataDevil.cpp: an extension listed only here gets a
    // decoder whose Load then refuses it.
    for (const wchar_t* devil : {L".bmp", L".gif", L".jpg", L".png", L".tga"}) {
        if (StartsWith(extension, devil)) return new ImageDataDevil;
    }
    if (StartsWith(extension, L".dds")) return new ImageDataDDS;
    return nullptr;
}

}  // namespace

ImageData* ImageLoader::Load(base::Stream* stream, const wchar_t* extension, const base::ImageInfo* description,
                             const ImageLoadOptions& options) {
    if (extension == nullptr) return nullptr;
    std::unique_ptr<ImageData> image(description != nullptr && description->mRawPixels
                                         ? new ImageDataRaw(*description)
                                         : MakeDecoder(extension));
    if (!image) {
        BR_LOG_ERROR(L"cannot decode image %s: no decoder for extension \"%s\"\n") % options.mName % extension;
        return nullptr;
    }
    // Must precede Load, which checks the size against the limits in these options. If Load fails,
    // the unique_ptr deletes the decoder.
    image->SetOptions(options);
    if (image->Load(stream, extension) != BR_OK) return nullptr;
    return image.release();
}

}  // namespace render
