#pragma once
// Builds Photoshop documents byte by byte for the reader's tests: big-endian fields, length
// fields filled in when their block ends (and patchable afterwards), and the four channel
// encoders (raw, PackBits, ZIP, ZIP with prediction).

#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace psdtest {

using Bytes = std::vector<std::uint8_t>;

class PsdBuilder {
public:
    // Room for a small document from the start: GCC 12 at -O3 misreads the first pushes and
    // inserts into an empty vector as overflows.
    PsdBuilder() { mBytes.reserve(4096); }
    PsdBuilder& U8(std::uint32_t v) {
        mBytes.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    PsdBuilder& U16(std::uint32_t v) { return U8(v >> 8).U8(v); }
    PsdBuilder& U32(std::uint32_t v) { return U16(v >> 16).U16(v); }
    PsdBuilder& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    PsdBuilder& Double(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof(bits));
        return U32(static_cast<std::uint32_t>(bits >> 32)).U32(static_cast<std::uint32_t>(bits));
    }
    PsdBuilder& Append(const Bytes& bytes) {
        mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    PsdBuilder& Text(const std::string& text) {
        mBytes.insert(mBytes.end(), text.begin(), text.end());
        return *this;
    }
    PsdBuilder& Zeros(std::size_t count) {
        mBytes.insert(mBytes.end(), count, 0);
        return *this;
    }
    // A length byte and the text, padded with zeros so that both together are a multiple of pad.
    PsdBuilder& Pascal(const std::string& text, std::size_t pad) {
        U8(static_cast<std::uint32_t>(text.size())).Text(text);
        for (std::size_t n = text.size() + 1; n % pad != 0; ++n) U8(0);
        return *this;
    }

    // A u32 length field whose value is the byte count written until the matching End.
    std::size_t Begin() {
        mOpen.push_back(mBytes.size());
        U32(0);
        return mOpen.back();
    }
    PsdBuilder& End() {
        const std::size_t at = mOpen.back();
        mOpen.pop_back();
        Patch32(at, static_cast<std::uint32_t>(mBytes.size() - at - 4));
        return *this;
    }
    PsdBuilder& Patch16(std::size_t at, std::uint32_t v) {
        mBytes[at] = static_cast<std::uint8_t>(v >> 8);
        mBytes[at + 1] = static_cast<std::uint8_t>(v);
        return *this;
    }
    PsdBuilder& Patch32(std::size_t at, std::uint32_t v) {
        Patch16(at, v >> 16);
        return Patch16(at + 2, v);
    }
    std::size_t Size() const { return mBytes.size(); }

    PsdBuilder& Header(std::uint32_t channels, std::uint32_t height, std::uint32_t width, std::uint32_t depth,
                       std::uint32_t mode, std::uint32_t version = 1) {
        return Text("8BPS").U16(version).Zeros(6).U16(channels).U32(height).U32(width).U16(depth).U16(mode);
    }
    // An image resource block with an empty name, padded to even.
    PsdBuilder& Resource(std::uint32_t id, const Bytes& data, const std::string& name = "") {
        Text("8BIM").U16(id).Pascal(name, 2).U32(static_cast<std::uint32_t>(data.size())).Append(data);
        if (data.size() % 2 != 0) U8(0);
        return *this;
    }

    Bytes mBytes;
    std::vector<std::size_t> mOpen;
};

// Encoders of one channel: rows of rowBytes bytes.
inline Bytes PackBitsRow(const std::uint8_t* row, std::size_t size) {
    Bytes out;
    std::size_t i = 0;
    while (i < size) {
        std::size_t run = 1;
        while (i + run < size && run < 128 && row[i + run] == row[i]) ++run;
        if (run >= 2) {
            out.push_back(static_cast<std::uint8_t>(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        std::size_t literal = 1;
        while (i + literal < size && literal < 128 &&
               !(i + literal + 1 < size && row[i + literal] == row[i + literal + 1]))
            ++literal;
        out.push_back(static_cast<std::uint8_t>(literal - 1));
        out.insert(out.end(), row + i, row + i + literal);
        i += literal;
    }
    return out;
}

// The row byte counts of every row first, then the rows.
inline Bytes PackBits(const Bytes& data, std::size_t rows, std::size_t rowBytes) {
    Bytes counts;
    Bytes body;
    for (std::size_t r = 0; r < rows; ++r) {
        const Bytes row = PackBitsRow(data.data() + r * rowBytes, rowBytes);
        counts.push_back(static_cast<std::uint8_t>(row.size() >> 8));
        counts.push_back(static_cast<std::uint8_t>(row.size()));
        body.insert(body.end(), row.begin(), row.end());
    }
    counts.insert(counts.end(), body.begin(), body.end());
    return counts;
}

inline Bytes Zip(const Bytes& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9);
    out.resize(size);
    return out;
}

// Differences to the left neighbour in each row (16-bit samples big-endian), then ZIP.
inline Bytes ZipPredict(Bytes data, std::size_t rowWidth, std::uint32_t depth) {
    const std::size_t step = depth == 16 ? 2 : 1;
    const std::size_t rowBytes = rowWidth * step;
    for (std::size_t row = 0; row + rowBytes <= data.size(); row += rowBytes) {
        for (std::size_t i = rowBytes; i >= 2 * step; i -= step) {
            std::uint8_t* p = data.data() + row + i - step;
            if (depth == 16) {
                const std::uint32_t value = p[0] << 8 | p[1];
                const std::uint32_t left = p[-2] << 8 | p[-1];
                const std::uint32_t delta = (value - left) & 0xFFFF;
                p[0] = static_cast<std::uint8_t>(delta >> 8);
                p[1] = static_cast<std::uint8_t>(delta);
            } else {
                p[0] = static_cast<std::uint8_t>(p[0] - p[-1]);
            }
        }
    }
    return Zip(data);
}

// Merged image data of planar channels (each channelBytes long) under one method.
inline Bytes MergedData(const Bytes& planes, std::size_t channels, std::size_t height, std::size_t rowBytes,
                        std::uint32_t method, std::uint32_t depth = 8) {
    Bytes out{0, static_cast<std::uint8_t>(method)};
    Bytes body;
    switch (method) {
        case 0:
            body = planes;
            break;
        case 1:
            body = PackBits(planes, channels * height, rowBytes);
            break;
        case 2:
            body = Zip(planes);
            break;
        default:
            body = ZipPredict(planes, depth == 16 ? rowBytes / 2 : rowBytes, depth);
            break;
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A whole flat document: header, optional colour mode data and resources, an empty layer
// section, then the merged image.
inline Bytes FlatDocument(std::uint32_t mode, std::uint32_t depth, std::uint32_t width, std::uint32_t height,
                          std::uint32_t channels, const Bytes& planes, std::uint32_t method,
                          const Bytes& colorModeData = {}, const Bytes& resources = {}) {
    PsdBuilder b;
    b.Header(channels, height, width, depth, mode);
    b.U32(static_cast<std::uint32_t>(colorModeData.size())).Append(colorModeData);
    b.U32(static_cast<std::uint32_t>(resources.size())).Append(resources);
    b.U32(0);
    const std::size_t rowBytes = depth == 1 ? (width + 7) / 8 : width * (depth == 16 ? 2 : 1);
    b.Append(MergedData(planes, channels, height, rowBytes, method, depth));
    return b.mBytes;
}

// One layer record and its channel data.
struct LayerPlan {
    std::string name;
    std::int32_t top = 0, left = 0, bottom = 0, right = 0;
    // Each channel: id and its data after the method field, written raw unless method is given.
    struct Channel {
        std::int16_t id;
        Bytes data;
        std::uint16_t method = 0;
    };
    std::vector<Channel> channels;
    std::uint8_t opacity = 255;
    std::uint8_t flags = 0;
    std::string blendKey = "norm";
    Bytes mask;            // the mask block's data (its length is written before it)
    Bytes blendingRanges;  // the blending-range block's data
    std::int64_t blendingRangesLength = -1;  // the length written before it; -1 for its size
    Bytes extra;           // additional-information blocks after the name
    std::size_t namePad = 4;
};

// An additional-information block: "8BIM", key, length, data.
inline Bytes ExtraBlock(const std::string& key, const Bytes& data, const std::string& signature = "8BIM") {
    PsdBuilder b;
    b.Text(signature).Text(key).U32(static_cast<std::uint32_t>(data.size())).Append(data);
    if (data.size() % 2 != 0) b.U8(0);  // the length stays odd; the block is padded to even
    return b.mBytes;
}

inline Bytes SectionDivider(std::uint32_t type) {
    PsdBuilder b;
    b.U32(type);
    return ExtraBlock("lsct", b.mBytes);
}

// Raw pixels of one layer channel: every sample the same value.
inline LayerPlan::Channel Filled(std::int16_t id, std::size_t count, std::uint8_t value) {
    return {id, Bytes(count, value)};
}

// The layer info block (its length, the count, records, then channel data).
inline Bytes LayerInfo(const std::vector<LayerPlan>& layers, std::int32_t count) {
    PsdBuilder b;
    b.Begin();
    b.U16(static_cast<std::uint32_t>(count) & 0xFFFF);
    for (const LayerPlan& layer : layers) {
        b.I32(layer.top).I32(layer.left).I32(layer.bottom).I32(layer.right);
        b.U16(static_cast<std::uint32_t>(layer.channels.size()));
        for (const auto& channel : layer.channels)
            b.U16(static_cast<std::uint16_t>(channel.id)).U32(static_cast<std::uint32_t>(channel.data.size() + 2));
        b.Text("8BIM").Text(layer.blendKey).U8(layer.opacity).U8(0).U8(layer.flags).U8(0);
        b.Begin();
        b.U32(static_cast<std::uint32_t>(layer.mask.size())).Append(layer.mask);
        b.U32(static_cast<std::uint32_t>(layer.blendingRangesLength >= 0 ? layer.blendingRangesLength
                                                                        : static_cast<std::int64_t>(
                                                                              layer.blendingRanges.size())))
            .Append(layer.blendingRanges);
        b.Pascal(layer.name, layer.namePad);
        b.Append(layer.extra);
        b.End();
    }
    for (const LayerPlan& layer : layers)
        for (const auto& channel : layer.channels) b.U16(channel.method).Append(channel.data);
    if (b.Size() % 2 != 0) b.U8(0);
    b.End();
    return b.mBytes;
}

// A document with layers, written bottom layer first, over a raw merged image of one value.
inline Bytes LayeredDocument(std::uint32_t mode, std::uint32_t width, std::uint32_t height,
                             std::uint32_t channels, const std::vector<LayerPlan>& layers,
                             std::int32_t count = INT32_MIN, const Bytes& afterLayers = {}) {
    PsdBuilder b;
    b.Header(channels, height, width, 8, mode).U32(0).U32(0);
    b.Begin();
    b.Append(LayerInfo(layers, count == INT32_MIN ? static_cast<std::int32_t>(layers.size()) : count));
    b.U32(0);  // no global mask
    b.Append(afterLayers);
    b.End();
    b.U16(0).Zeros(static_cast<std::size_t>(width) * height * channels);
    return b.mBytes;
}

}  // namespace psdtest
