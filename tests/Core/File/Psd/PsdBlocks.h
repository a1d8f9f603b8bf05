/*
 * Builds the byte blocks that tests wrap into small documents and feed to the loader. Data runs
 * from a block builder such as Levels or Pattern, through WithBlocks, PatternDocument or
 * ThumbnailDocument, which embed it, and on to Load. The block and document builders share no
 * state and return their bytes by value. Several take counts or sizes that are written as given
 * instead of being derived from the payload, so a test can make fields disagree with the content.
 */
#pragma once
// Blocks shared by the per-stage tests and the hostile table: descriptor ids, layers carrying
// additional-information blocks, document patterns and JPEG thumbnail resources.

#include "Core/File/Psd/PsdAdjustments.h"
#include "tests/Core/File/Psd/PsdLoad.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace psdtest {

// Ids and keys: four characters after a 0 length, any other text after its length.
inline PsdBuilder& Id(PsdBuilder& b, const std::string& text) {
    if (text.size() == 4) return b.U32(0).Text(text);
    return b.U32(static_cast<std::uint32_t>(text.size())).Text(text);
}
// The zero written first is an empty class name. It lands ahead of the id because the argument
// b.U32(0) is evaluated before Id runs.
inline PsdBuilder& Class(PsdBuilder& b, const std::string& id = "null") { return Id(b.U32(0), id); }
// The length counts UTF-16 units, not characters, so a surrogate pair counts as two. No terminator
// is added.
inline PsdBuilder& Unicode(PsdBuilder& b, const std::u16string& text) {
    b.U32(static_cast<std::uint32_t>(text.size()));
    for (char16_t c : text) b.U16(c);
    return b;
}

// A document whose top layer carries the block, then an "lyid" block to show the walk went on.
inline Bytes WithBlocks(const std::vector<std::pair<std::string, Bytes>>& blocks) {
    LayerPlan layer;
    layer.name = "adjust";
    // Blocks keep the caller's order and duplicates, which matters because a later block can
    // override the layer's kind.
    for (const auto& [key, data] : blocks) {
        const Bytes block = ExtraBlock(key, data);
        layer.extra.insert(layer.extra.end(), block.begin(), block.end());
    }
    const Bytes after = ExtraBlock("lyid", {0, 0, 0, 5});
    layer.extra.insert(layer.extra.end(), after.begin(), after.end());
    LayerPlan bottom;
    bottom.name = "bottom";
    // Layers are listed bottom first, so the one with the blocks loads as layers[1].
    return LayeredDocument(kPsdModeRgb, 2, 2, 3, {bottom, layer});
}
inline Loaded LoadWithBlocks(const std::vector<std::pair<std::string, Bytes>>& blocks) {
    return Load(WithBlocks(blocks));
}

// Returns the first match when a kind occurs more than once, and null when it is absent. The
// pointer refers to the record's own entry, so it must not outlive the loaded document.
inline const PsdLayerItem* Item(const PsdLayerRecord& record, PsdLayerItemKind kind) {
    for (std::int32_t i = 0; i < record.itemCount; ++i)
        if (record.items[i].kind == kind) return &record.items[i];
    return nullptr;
}

inline Bytes Levels(std::size_t padding, bool extra, std::uint16_t count = 31) {
    PsdBuilder b;
    b.U16(2);
    // Each record is five 16-bit values, 10 bytes, and its floor equals its index so that a
    // misplaced record shows up.
    for (int i = 0; i < kPsdLevelRecords; ++i) b.U16(i).U16(255).U16(0).U16(255).U16(100);
    if (extra) {
        b.Text("Lvls").U16(3).U16(count);
        // The count includes the fixed records, so 31 appends 2 more. A count of 29 or less writes
        // the tag and count with nothing behind them.
        for (int i = kPsdLevelRecords; i < count; ++i) b.U16(7).U16(8).U16(9).U16(10).U16(150);
    }
    b.Zeros(padding);
    return b.mBytes;
}

// An old type-tool block: one face with the given design-axis count, one style, one line.
inline Bytes TypeToolBlock(std::uint32_t axes) {
    PsdBuilder b;
    for (int i = 0; i < 6; ++i) b.Double(i + 0.5);
    b.U16(1).U16(7).U32(2).Pascal("Sans", 1).Pascal("Sans Family", 1).Pascal(std::string(255, 's'), 1).U16(0);
    // Two axis values follow whatever count is passed, so only 2 gives a block whose count matches
    // its content.
    b.U32(axes).U32(11).U32(12);
    b.U16(1).U16(3).U16(7).U32(24).U32(0).U32(0).U32(30).U32(0).U8(1).U8(0);
    b.U16(0).U32(1).U32(5).U32(10).U32(20).U32(0).U32(5);
    b.U16(1).U32(5).U16(0).U16(1).U16(0).U16(3);
    b.U16(0).U16(0x1100).U16(0x2200).U16(0x3300).U16(0).U8(1);
    return b.mBytes;
}

struct PatternChannel {
    Bytes data;  // encoded
    std::uint8_t method = 0;
    // False only writes a 0 flag; the length, header and data still follow.
    bool written = true;
};

// One pattern block entry.
inline Bytes Pattern(std::uint32_t mode, std::uint16_t width, std::uint16_t height,
                     const std::vector<PatternChannel>& channels, const Bytes& palette = {}, std::uint32_t version = 1) {
    PsdBuilder body;
    // Height goes before width here, unlike in the parameter list. The name is a counted UTF-16
    // string, and the id has a one-byte length.
    body.U32(version).U32(mode).U16(height).U16(width).U32(2).U16('p').U16('t').U8(2).Text("id");
    body.Append(palette);
    body.U32(3).U32(0).U32(0).U32(0).U32(height).U32(width).U32(static_cast<std::uint32_t>(channels.size()));
    for (const PatternChannel& channel : channels) {
        // The 23 covers the header between this length and the data: 4 for the depth, 16 for the
        // rectangle, 2 for the second depth and 1 for the method. With 4 data bytes the length is
        // 27.
        body.U32(channel.written ? 1 : 0).U32(static_cast<std::uint32_t>(channel.data.size() + 23));
        body.U32(8).U32(0).U32(0).U32(height).U32(width).U16(8).U8(channel.method).Append(channel.data);
    }
    PsdBuilder b;
    // The length leaves out the padding added below. A 45-byte body is recorded as 45, while the
    // entry grows from 49 to 52 bytes, which keeps the next pattern aligned to 4.
    b.U32(static_cast<std::uint32_t>(body.Size())).Append(body.mBytes);
    while (b.Size() % 4 != 0) b.U8(0);
    return b.mBytes;
}

// A one-layer document whose "Patt" (or "Pat2") block after the layers holds the patterns.
inline Bytes PatternDocument(const std::vector<Bytes>& patterns, const std::string& key = "Patt") {
    PsdBuilder block;
    block.Text("8BIM").Text(key);
    block.Begin();
    for (const Bytes& p : patterns) block.Append(p);
    block.End();
    LayerPlan layer;
    layer.name = "bottom";
    return LayeredDocument(kPsdModeRgb, 2, 2, 3, {layer}, INT32_MIN, block.mBytes);
}
inline Loaded LoadPatterns(const std::vector<Bytes>& patterns, const std::string& key = "Patt") {
    return Load(PatternDocument(patterns, key));
}


struct JpegOptions {
    // Must agree with components: JCS_GRAYSCALE with 1, JCS_RGB with 3, JCS_CMYK with 4.
    J_COLOR_SPACE space = JCS_RGB;
    int components = 3;
    bool adobe = true;  // the APP14 marker libjpeg writes for CMYK
    bool progressive = false;
    unsigned restartRows = 0;
};

// A width x height picture: red across, green down, blue 0x40 (inks for CMYK).
inline Bytes EncodeJpeg(int width, int height, const JpegOptions& options) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error manager has to be in place before the compressor is created, since creation can
    // already report errors. The standard handler ends the process on a fatal one.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one itself and leaves it to the caller to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = options.components;
    info.in_color_space = options.space;
    // The defaults depend on the input colour space, so that must be set first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    if (options.space == JCS_CMYK) {
        jpeg_set_colorspace(&info, JCS_CMYK);
        // Set after jpeg_set_colorspace, which turns the marker on for CMYK and would undo an
        // earlier choice.
        info.write_Adobe_marker = options.adobe ? TRUE : FALSE;
    }
    if (options.progressive) jpeg_simple_progression(&info);
    info.restart_in_rows = static_cast<int>(options.restartRows);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width * options.components));
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = row.data() + x * options.components;
            // Spreads 0 to 255 over the width, so 3 columns give 0, 127 and 255. A single column
            // divides by 1 and gives 0.
            const auto value = static_cast<unsigned char>(x * 255 / (width > 1 ? width - 1 : 1));
            if (options.components == 1) {
                p[0] = value;
            } else {
                p[0] = value;
                p[1] = static_cast<unsigned char>(info.next_scanline * 255 / (height > 1 ? height - 1 : 1));
                p[2] = 0x40;
                if (options.components == 4) p[3] = 0xFF;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        // Advances next_scanline, which drives both the loop and the green ramp.
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copied only after finishing, which flushes the last bytes and sets the final buffer and
    // size. Destroying the compressor does not free this buffer.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

inline Bytes ThumbnailResource(std::uint32_t format, std::uint32_t width, std::uint32_t height, const Bytes& data,
                        std::uint32_t id = 1036, std::int64_t claimedSize = -1) {
    PsdBuilder body;
    body.U32(format).U32(width).U32(height).U32(width * 3).U32(width * height * 3);
    // A negative claimedSize records the real data size. Any other value is written as it is, even
    // when it contradicts the data.
    body.U32(claimedSize < 0 ? static_cast<std::uint32_t>(data.size()) : static_cast<std::uint32_t>(claimedSize));
    body.U16(24).U16(1).Append(data);
    PsdBuilder resource;
    resource.Resource(id, body.mBytes);
    return resource.mBytes;
}

inline Bytes ThumbnailDocument(const Bytes& resources) {
    // The 12 bytes are 2 * 2 pixels in 3 channels of 8 bits.
    return FlatDocument(kPsdModeRgb, 8, 2, 2, 3, Bytes(12, 0x11), 0, {}, resources);
}

}  // namespace psdtest
