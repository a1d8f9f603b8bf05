/*
 * Converts PSD colour samples to 32-bit ARGB pixels with alpha in the top byte. PsdConvertMerged
 * lays a set of plane pointers over the merged image's consecutive planes and hands it to
 * PsdConvertChannels, which layers call directly with their own set. That function picks a loop by
 * ctx->colorMode and sends CMYK and Lab samples through the single-colour converters.
 * PsdColorToArgb is a separate entry for one colour given as a space number and four bytes.
 * Nothing is remembered between calls.
 */
#include "Core/File/Psd/PsdColor.h"

#include <cmath>

namespace {

std::uint32_t Clamp255(std::int64_t value) {
    return static_cast<std::uint32_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// Each part is masked, not clamped, so 256 would turn into 0; computed values must be limited to
// 255 first.
std::uint32_t Pack(std::uint32_t alpha, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return ((alpha & 0xFFu) << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}

// Inverse of the CIE Lab curve: a cube for larger values and a straight line near black. For
// lightness 0, f is 16/116 and the line gives exactly 0.
double LabCurve(double f) {
    const double t = f * f * f;
    return t > 0.008856 ? t : (f - 16.0 / 116.0) / 7.787;
}

// The sRGB transfer curve from linear to encoded light. Negative values from out-of-range colours
// take the linear branch, so pow never gets a negative base.
double Companding(double v) { return v > 0.0031308 ? 1.055 * std::pow(v, 1.0 / 2.4) - 0.055 : 12.92 * v; }

// One component as a function of hue in degrees: it climbs from t1 to t2 over 0 to 60, holds t2
// until 180, falls back by 240 and stays at t1.
std::uint32_t HslChannel(std::int32_t hue, double t1, double t2) {
    // The remainder keeps the sign of the hue, so -120 stays -120 and needs 360 added to become
    // 240.
    std::int32_t h = hue % 360;
    if (h < 0) h += 360;
    double v;
    if (h < 60)
        v = t1 + (t2 - t1) * h / 60.0;
    else if (h < 180)
        v = t2;
    else if (h < 240)
        v = t1 + (t2 - t1) * (240 - h) / 60.0;
    else
        v = t1;
    return Clamp255(PsdDoubleToInt(255.0 * v, -1, 256));
}

}  // namespace

// Inks run from 0 for none to 255 for full. The integer formula scales by 256: with k = 0 and ink
// 128 it is (65535 - 32640) >> 8 = 128.
std::uint32_t PsdCmykToArgb(std::uint32_t alpha, std::uint32_t c, std::uint32_t m, std::uint32_t y,
                            std::uint32_t k) {
    // The masks also keep the unsigned subtraction from wrapping: for inputs up to 255 at most
    // 65280 is taken from 65535.
    c &= 0xFFu, m &= 0xFFu, y &= 0xFFu, k &= 0xFFu;
    const auto part = [k](std::uint32_t ink) { return (65535u - (255u - k) * ink - 256u * k) >> 8; };
    return Pack(alpha, part(c), part(m), part(y));
}

// Takes XYZ on a scale where white has y = 100 and applies the linear sRGB matrix before the
// transfer curve.
std::uint32_t PsdXyzToArgb(std::uint32_t alpha, double x, double y, double z) {
    x /= 100.0, y /= 100.0, z /= 100.0;
    const double r = 3.2406 * x - 1.5372 * y - 0.4986 * z;
    const double g = -0.9689 * x + 1.8758 * y + 0.0415 * z;
    const double b = 0.0557 * x - 0.204 * y + 1.057 * z;
    // Scaling by 256 makes a full component overshoot to 256, so the clamp to 255 is needed before
    // packing, where 256 would become 0.
    const auto component = [](double v) { return Clamp255(PsdDoubleToInt(256.0 * Companding(v), -1, 256)); };
    return Pack(alpha, component(r), component(g), component(b));
}

// Expects l from 0 to 100 with a and b centred on zero. The factors are the D65 white point: l =
// 100 with a = b = 0 gives exactly that white.
std::uint32_t PsdLabToArgb(std::uint32_t alpha, std::int32_t l, std::int32_t a, std::int32_t b) {
    const double fy = (l + 16) / 116.0;
    const double fx = fy + a / 500.0;
    const double fz = fy - b / 200.0;
    return PsdXyzToArgb(alpha, 95.047 * LabCurve(fx), 100.0 * LabCurve(fy), 108.883 * LabCurve(fz));
}

// Saturation and lightness run from 0 to 1; the hue may be any angle, as HslChannel wraps it. Hue
// 0, saturation 1, lightness 0.5 gives t2 = 1 and t1 = 0, so red is full and green and blue are 0.
std::uint32_t PsdHslToArgb(std::uint32_t alpha, std::int32_t hue, double saturation, double lightness) {
    if (saturation == 0.0) {
        const std::uint32_t grey = Clamp255(PsdDoubleToInt(255.0 * lightness, -1, 256));
        return Pack(alpha, grey, grey, grey);
    }
    const double t2 = lightness <= 0.5 ? lightness * (1.0 + saturation) : lightness + saturation - lightness * saturation;
    const double t1 = 2.0 * lightness - t2;
    return Pack(alpha, HslChannel(hue + 120, t1, t2), HslChannel(hue, t1, t2), HslChannel(hue - 120, t1, t2));
}

// An unknown space returns kPsdBadColorSpace and still stores transparent white. With a null argb
// just the status is reported.
PsdStatus PsdColorToArgb(std::uint32_t* argb, std::uint32_t space, const std::uint8_t components[4]) {
    std::uint32_t result = kPsdTransparentWhite;
    PsdStatus status = kPsdOk;
    switch (space) {
        case 0:
            result = Pack(255, components[0], components[1], components[2]);
            break;
        case 1:
            result = PsdHslToArgb(255, components[0], components[1] / 100.0, components[2] / 100.0);
            break;
        case 2: {
            const double k = components[3] / 100.0;
            // Ink and black are fractions of full coverage here: 0.5 of each covers 0.5 * 0.5 +
            // 0.5 = 0.75, leaving a quarter of 255.
            const auto part = [k](double ink) {
                return Clamp255(PsdDoubleToInt(255.0 * (1.0 - (ink * (1.0 - k) + k)), -1, 256));
            };
            result = Pack(255, part(components[0] / 100.0), part(components[1] / 100.0), part(components[2] / 100.0));
            break;
        }
        case 7:
            result = PsdLabToArgb(255, components[0], components[1], components[2]);
            break;
        default:
            status = kPsdBadColorSpace;
            break;
    }
    if (argb != nullptr) *argb = result;
    return status;
}

// The number of planes PsdConvertMerged always points at. Multichannel counts 3 because its fourth
// plane is optional and set separately.
std::int32_t PsdModeColorChannels(std::uint32_t mode) {
    switch (mode) {
        case kPsdModeRgb:
        case kPsdModeLab:
        case kPsdModeMultichannel:
            return 3;
        case kPsdModeCmyk:
            return 4;
        default:
            return 1;
    }
}

// Writes width * height pixels to out. The colour planes the mode reads must not be null; for
// 16-bit data the step of 2 picks the high byte of each big-endian sample.
void PsdConvertChannels(const PsdReaderContext* ctx, const PsdChannelSet& set, std::int64_t width,
                        std::int64_t height, std::uint32_t* out) {
    const std::int64_t count = width * height;
    const std::int64_t step = set.depth == 16 ? 2 : 1;
    const auto sample = [step](const std::uint8_t* channel, std::int64_t i) -> std::uint32_t {
        return channel[i * step];
    };
    // Without an alpha plane each pixel is opaque.
    const auto alphaAt = [&](std::int64_t i) -> std::uint32_t { return set.alpha ? set.alpha[i * step] : 255u; };
    switch (ctx->colorMode) {
        case kPsdModeBitmap: {
            // Rows are padded to whole bytes: 10 pixels take 2 bytes, and the last 6 bits are
            // ignored.
            const std::int64_t stride = (width + 7) / 8;
            for (std::int64_t row = 0; row < height; ++row) {
                const std::uint8_t* bits = set.color[0] + row * stride;
                for (std::int64_t column = 0; column < width; ++column) {
                    // The leftmost pixel is the highest bit of its byte, and a set bit means
                    // black.
                    const bool black = (bits[column >> 3] >> (7 - (column & 7))) & 1;
                    *out++ = black ? 0xFF000000u : 0xFFFFFFFFu;
                }
            }
            return;
        }
        case kPsdModeGrayscale:
        case kPsdModeDuotone:
            for (std::int64_t i = 0; i < count; ++i) {
                const std::uint32_t grey = sample(set.color[0], i);
                out[i] = Pack(alphaAt(i), grey, grey, grey);
            }
            return;
        case kPsdModeIndexed: {
            std::int32_t colors = ctx->indexedColorCount;
            // An index must be below both counts before the palette is read; others become
            // transparent white, like the transparent index.
            if (colors > ctx->paletteCount) colors = ctx->paletteCount;
            for (std::int64_t i = 0; i < count; ++i) {
                const std::int32_t index = sample(set.color[0], i);
                out[i] = (index >= colors || index == ctx->transparentIndex) ? kPsdTransparentWhite
                                                                              : (ctx->palette[index] | 0xFF000000u);
            }
            return;
        }
        case kPsdModeRgb:
            for (std::int64_t i = 0; i < count; ++i)
                out[i] = Pack(alphaAt(i), sample(set.color[0], i), sample(set.color[1], i), sample(set.color[2], i));
            return;
        case kPsdModeCmyk:
            // CMYK samples are stored inverted, 255 meaning no ink, so they are flipped before
            // conversion.
            for (std::int64_t i = 0; i < count; ++i)
                out[i] = PsdCmykToArgb(alphaAt(i), 255 - sample(set.color[0], i), 255 - sample(set.color[1], i),
                                       255 - sample(set.color[2], i), 255 - sample(set.color[3], i));
            return;
        case kPsdModeMultichannel:
            // The fourth channel, when there is one, is black ink; the image is always opaque.
            for (std::int64_t i = 0; i < count; ++i) {
                const std::uint32_t k = set.color[3] ? 255 - sample(set.color[3], i) : 0;
                out[i] = PsdCmykToArgb(255, 255 - sample(set.color[0], i), 255 - sample(set.color[1], i),
                                       255 - sample(set.color[2], i), k);
            }
            return;
        case kPsdModeLab: {
            // Three powers a pixel: a run of equal samples reuses the last result.
            std::uint32_t lastKey = 0xFFFFFFFFu;
            // The starting lastKey can never match, since a key has only 24 bits, so the first
            // pixel is always converted.
            std::uint32_t lastColor = 0;
            for (std::int64_t i = 0; i < count; ++i) {
                const std::uint32_t l = sample(set.color[0], i), a = sample(set.color[1], i), b = sample(set.color[2], i);
                const std::uint32_t key = l << 16 | a << 8 | b;
                if (key != lastKey) {
                    // Lightness is scaled from 0..255 to 0..99 (255 * 100 >> 8 = 99), and a and b
                    // are shifted so that 128 is neutral. Alpha is left at 0 because it may differ
                    // between pixels of one colour and is added below.
                    lastColor = PsdLabToArgb(0, static_cast<std::int32_t>(l * 100 >> 8), static_cast<std::int32_t>(a) - 128,
                                             static_cast<std::int32_t>(b) - 128);
                    lastKey = key;
                }
                out[i] = lastColor | alphaAt(i) << 24;
            }
            return;
        }
        default:
            // The header refuses every other mode; clear rather than leave heap bytes.
            for (std::int64_t i = 0; i < count; ++i) out[i] = kPsdTransparentWhite;
            return;
    }
}

// The planes lie channelSize bytes apart, and the buffer must hold at least as many as the mode
// needs.
void PsdConvertMerged(const PsdReaderContext* ctx, const std::uint8_t* channels, std::int64_t channelSize,
                      std::uint32_t* out) {
    PsdChannelSet set{};
    set.depth = ctx->depth;
    const std::int32_t need = PsdModeColorChannels(ctx->colorMode);
    for (std::int32_t i = 0; i < need; ++i) set.color[i] = channels + i * channelSize;
    // One plane beyond the mode's own colours is its alpha, such as the second of two grey planes;
    // with any other count alpha stays null and the image is opaque.
    const std::int32_t colorCount = ctx->colorChannelCount;
    switch (ctx->colorMode) {
        case kPsdModeGrayscale:
        case kPsdModeDuotone:
            if (colorCount == 2) set.alpha = channels + channelSize;
            break;
        case kPsdModeRgb:
        case kPsdModeLab:
            if (colorCount == 4) set.alpha = channels + 3 * channelSize;
            break;
        case kPsdModeCmyk:
            if (colorCount == 5) set.alpha = channels + 4 * channelSize;
            break;
        case kPsdModeMultichannel:
            // Here the fourth plane is black ink, not alpha, matching how PsdConvertChannels reads
            // color[3] in this mode.
            if (colorCount == 4) set.color[3] = channels + 3 * channelSize;
            break;
        default:
            break;
    }
    PsdConvertChannels(ctx, set, ctx->width, ctx->height, out);
}
