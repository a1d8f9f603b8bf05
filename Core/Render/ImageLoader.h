#pragma once
// Picks the decoder for an image stream: raw layer pixels by the layout description, else the
// first four characters of the lower-case extension (".bmp", ".gif", ".jpg", ".png", ".tga"
// through the image library, ".dds" by the engine's own reader).

#include "Core/Base/Singletone.h"
#include "Core/Render/ImageData.h"

namespace base {
class ImageInfo;
class Stream;
}  // namespace base

namespace render {

class ImageLoader : public base::Singletone<ImageLoader> {
public:
    ImageLoader() = default;
    ~ImageLoader() override = default;

    // A new loaded image (the caller deletes it) or null: no extension, an extension outside
    // the list (upper case included), or a decoder that failed. description may be null; with
    // its raw-pixels flag set the stream holds raw pixels whatever the extension.
    ImageData* Load(base::Stream* stream, const wchar_t* extension, const base::ImageInfo* description,
                    const ImageLoadOptions& options = ImageLoadOptions());
};

}  // namespace render
