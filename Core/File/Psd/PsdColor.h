#pragma once
// Colour conversion into 32-bit ARGB (0xAARRGGBB): colour records and decoded channels.

#include "Core/File/Psd/PsdReader.h"

inline constexpr std::uint32_t kPsdTransparentWhite = 0x00FFFFFFu;

// Colour record: space 0 RGB, 1 HSB, 2 CMYK, 7 Lab; components are 0 to 255. Any other space
// gives transparent white and kPsdBadColorSpace.
PsdStatus PsdColorToArgb(std::uint32_t* argb, std::uint32_t space, const std::uint8_t components[4]);
// Ink amounts 0 (none) to 255 (full).
std::uint32_t PsdCmykToArgb(std::uint32_t alpha, std::uint32_t c, std::uint32_t m, std::uint32_t y,
                            std::uint32_t k);
std::uint32_t PsdLabToArgb(std::uint32_t alpha, std::int32_t l, std::int32_t a, std::int32_t b);
std::uint32_t PsdXyzToArgb(std::uint32_t alpha, double x, double y, double z);
std::uint32_t PsdHslToArgb(std::uint32_t alpha, std::int32_t hue, double saturation, double lightness);

// Where a converter finds its samples: one pointer per channel role, each width x height
// samples (or packed bits at depth 1), bytesPerSample apart, the high byte first.
struct PsdChannelSet {
    const std::uint8_t* color[4];
    const std::uint8_t* alpha;  // null: opaque
    std::int32_t depth;
};

// Writes width x height ARGB values for the colour mode. The caller has checked that the
// mode and depth pair is one the header accepts.
void PsdConvertChannels(const PsdReaderContext* ctx, const PsdChannelSet& set, std::int64_t width,
                        std::int64_t height, std::uint32_t* out);
// The merged image: channels in file order, transparency decided by the colour-channel count.
void PsdConvertMerged(const PsdReaderContext* ctx, const std::uint8_t* channels, std::int64_t channelSize,
                      std::uint32_t* out);
// Colour channels a mode needs (1, 3 or 4).
std::int32_t PsdModeColorChannels(std::uint32_t mode);
