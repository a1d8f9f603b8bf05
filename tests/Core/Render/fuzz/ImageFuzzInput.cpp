/*
 * Runs one fuzz input through one of three checks, picked by the input's first byte modulo 3, and
 * traps as soon as a result breaks a rule. The DDS and raw pixel checks copy into rows filled with
 * a marker byte, then look for that marker behind each row and compare the reported count with
 * what the input could hold. The header check only tests the range of the sizes it gets back. No
 * state is kept between calls, so an input behaves the same when replayed alone.
 */
#include "ImageFuzzInput.h"

#include "Core/Render/AlphaMask.h"
#include "Core/Render/DdsReader.h"
#include "Core/Render/ImageHeader.h"
#include "Core/Render/RawPixels.h"

#include <algorithm>
#include <vector>

namespace render::fuzz {

namespace {

// Small limits keep every input's memory small; the size checks are what is being tested.
constexpr std::uint32_t kMaxSize = 256;
constexpr std::uint8_t kFiller = 0xAB;

// Unlike assert, this still stops the process in a build with NDEBUG.
void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// The padding after each row must still be filler.
void CheckPadding(const std::vector<std::uint8_t>& rows, std::size_t pitch, std::size_t rowBytes) {
    // Needs a pitch above 0 and a buffer of whole rows: a pitch of 0 would never advance.
    for (std::size_t start = 0; start < rows.size(); start += pitch) {
        for (std::size_t at = start + rowBytes; at < start + pitch; ++at) Check(rows[at] == kFiller);
    }
}

void FuzzDds(const std::uint8_t* file, std::size_t size) {
    // A file shorter than the header passes on only the bytes it has, and its payload size becomes
    // 0 instead of wrapping around.
    const auto headerBytes = static_cast<std::uint32_t>(std::min<std::size_t>(size, DdsReader::kHeaderSize));
    const std::uint64_t payloadSize = size > DdsReader::kHeaderSize ? size - DdsReader::kHeaderSize : 0;
    DdsReader reader;
    if (reader.ReadHeader(file, headerBytes, payloadSize, kMaxSize, kMaxSize) != DdsReader::DDS_OK) return;
    Check(reader.GetWidth() > 0 && reader.GetWidth() <= static_cast<std::int32_t>(kMaxSize));
    Check(reader.GetHeight() > 0 && reader.GetHeight() <= static_cast<std::int32_t>(kMaxSize));
    Check(reader.GetLevelCount() >= 1);
    const std::uint8_t* payload = file + DdsReader::kHeaderSize;
    for (std::int32_t level = 0; level < reader.GetLevelCount(); ++level) {
        const DdsLevel layout = reader.GetLevel(level);
        Check(layout.mSize > 0);
        // Every level but the first is complete.
        Check(level == 0 || layout.mOffset + layout.mSize <= payloadSize);
        // Three spare bytes per row make a copy that runs past the row's end show up in
        // CheckPadding.
        const std::size_t pitch = layout.mRowBytes + 3;
        std::vector<std::uint8_t> rows(pitch * layout.mRows, kFiller);
        const std::uint64_t copied =
            reader.CopyLevel(level, payload, payloadSize, static_cast<std::int32_t>(pitch), rows.data());
        // May be less than the level's size, since level 0 is allowed to be cut short.
        Check(copied <= layout.mSize);
        CheckPadding(rows, pitch, layout.mRowBytes);
    }
    AlphaMask mask;
    mask.Resize(reader.GetWidth(), reader.GetHeight());
    reader.FillMask(payload, payloadSize, mask);
    Check(mask.GetBitCount() == static_cast<std::uint32_t>(reader.GetWidth() * reader.GetHeight()));
}

void FuzzRaw(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return;
    const std::int32_t width = data[0];
    const std::int32_t height = data[1];
    const std::int32_t padding = data[2] % 8;
    const std::int32_t shrink = data[3] % 3;
    const std::size_t pitch = static_cast<std::size_t>(width) * 4 + static_cast<std::size_t>(padding);
    // At least one byte, so that data() points to real storage when the image has no pixels.
    std::vector<std::uint8_t> rows(std::max<std::size_t>(1, pitch * static_cast<std::size_t>(height)), kFiller);
    AlphaMask mask;
    // The mask size can drop below zero: width 0 with shrink 2 asks for -2.
    mask.Resize(width - shrink, height - shrink);
    const std::uint64_t copied = CopyRawPixels(data + 4, size - 4, width, height, static_cast<std::int32_t>(pitch),
                                               rows.data(), mask);
    Check(copied <= static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height));
    // The count is in pixels of four bytes, so a trailing part of a pixel must not be counted.
    Check(copied <= (size - 4) / 4);
    // Width 0 without padding gives pitch 0, and height 0 leaves a one-byte buffer; CheckPadding
    // can handle neither.
    if (width > 0 && height > 0) CheckPadding(rows, pitch, static_cast<std::size_t>(width) * 4);
    // The pixel index uses the image's width, not the smaller mask's: with width 10, bit (3, 2) is
    // pixel 23 and needs at least 24 copied.
    for (std::int32_t y = 0; y < mask.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < mask.GetWidth(); ++x) {
            // A bit is set only for a pixel that was copied.
            if (mask.Get(x, y)) Check(static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(width) + static_cast<std::uint64_t>(x) < copied);
        }
    }
}

void FuzzHeader(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return;
    std::int64_t width = -1;
    std::int64_t height = -1;
    const auto kind = static_cast<ImageFileKind>(data[0] % 5);
    // A refused header ends the run; an accepted one may carry a negative width but not a negative
    // height.
    if (!ReadImageHeaderSize(data + 1, size - 1, kind, width, height)) return;
    // Every format stores sizes in at most 32 bits.
    Check(width >= -2147483648LL && width <= 4294967295LL && height >= 0 && height <= 4294967295LL);
}

}  // namespace

void FuzzImageDecoders(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size == 0) return;
    switch (data[0] % 3) {
        case 0: FuzzDds(data + 1, size - 1); break;
        case 1: FuzzRaw(data + 1, size - 1); break;
        default: FuzzHeader(data + 1, size - 1); break;
    }
}

}  // namespace render::fuzz
