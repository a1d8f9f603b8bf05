// The table of small valid images: every format and variant, written here, with the pixels
// each must decode to.
#include "ValidImages.h"

#include <jpeglib.h>
#include <png.h>

namespace il::test {

namespace {

// Expected where a file paints nothing: outside a GIF frame, at a GIF's transparent index, or
// where BMP run-length data skips pixels. The colour is zero as well as the alpha.
constexpr Rgba kClear{0, 0, 0, 0};

// 5 x 3 indices 0..3, so that rows differ and a 4-bit row ends inside a byte.
std::vector<std::uint8_t> Indices5x3() {
    std::vector<std::uint8_t> indices;
    // Adding i / 5 shifts the pattern from row to row: 0 1 2 3 0, then 2 3 0 1 2, then 0 1 2 3 0.
    for (std::uint32_t i = 0; i < 15; ++i) indices.push_back(static_cast<std::uint8_t>((i + i / 5) % 4));
    return indices;
}

// Expected picture for opaque grey files; levels are 8-bit, top row first, and must number width *
// height.
Picture Grey(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& levels) {
    Picture picture{width, height, {}};
    for (const std::uint8_t level : levels) picture.pixels.push_back({level, level, level, 255});
    return picture;
}

// A 9 x 9 picture whose every pixel differs, for the interlaced passes.
Picture Gradient9() {
    Picture picture{9, 9, {}};
    for (std::uint8_t y = 0; y < 9; ++y) {
        for (std::uint8_t x = 0; x < 9; ++x) {
            // Red and green alone identify the position. With x and y up to 8 the products stay
            // within a byte (8 * 28 = 224), and alpha runs from 255 down to 239.
            picture.pixels.push_back({static_cast<std::uint8_t>(x * 28), static_cast<std::uint8_t>(y * 28),
                                      static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(255 - x - y)});
        }
    }
    return picture;
}

// Flattens a picture into the sample list PngSpec wants. Without alpha the fourth channel is left
// out, as an RGB file has no room for it.
std::vector<std::uint32_t> Channels(const Picture& picture, bool alpha) {
    std::vector<std::uint32_t> samples;
    for (const Rgba& p : picture.pixels) {
        samples.insert(samples.end(), {p.r, p.g, p.b});
        if (alpha) samples.push_back(p.a);
    }
    return samples;
}

void AddPngCases(std::vector<ValidCase>& cases) {
    const std::vector<std::uint8_t> indices = Indices5x3();
    const Picture p = FromIndices(5, 3, kPalette4, indices);
    const auto upright = IL_ORIGIN_UPPER_LEFT;
    cases.push_back({"png rgb 8", IL_PNG, WritePng({5, 3, PNG_COLOR_TYPE_RGB, 8, false, Channels(p, false)}), p, upright});
    // The first pixel has alpha 0 but a colour of its own, which must come back unchanged;
    // multiplying the colour by alpha would fail here.
    const Picture alpha{3, 2, {{10, 20, 30, 0}, {40, 50, 60, 10}, {70, 80, 90, 128}, {100, 110, 120, 255}, {1, 2, 3, 4},
                               {250, 251, 252, 253}}};
    cases.push_back({"png rgba 8", IL_PNG, WritePng({3, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, Channels(alpha, true)}),
                     alpha, upright});
    for (const int depth : {1, 2, 4, 8}) {
        // The largest sample of the depth: 1, 3, 15 or 255.
        const std::uint32_t most = (1u << depth) - 1;
        std::vector<std::uint32_t> samples;
        std::vector<std::uint8_t> levels;
        for (std::uint32_t i = 0; i < 15; ++i) {
            // Steps of 7 wrap within the depth's range, so neighbours differ: at depth 2 the
            // samples run 0 3 2 1, at depth 4 they start 0 7 14 5.
            samples.push_back((i * 7) % (most + 1));
            // A low-depth sample is stretched to the full range. 255 divides evenly by each most,
            // so nothing is rounded: at depth 4, 7 becomes 7 * 255 / 15 = 119.
            levels.push_back(static_cast<std::uint8_t>(samples.back() * 255 / most));
        }
        // Indexed by depth; the empty strings fill the depths the loop does not visit.
        static const char* const names[] = {"", "png grey 1", "png grey 2", "", "png grey 4", "", "", "", "png grey 8"};
        cases.push_back({names[depth], IL_PNG, WritePng({5, 3, PNG_COLOR_TYPE_GRAY, depth, false, samples}),
                         Grey(5, 3, levels), upright});
    }
    // 16-bit samples are rounded to 8 bits: 0x00FF is 1 and 0xFF00 is 254, where cutting would
    // give 0 and 255.
    cases.push_back({"png grey 16 rounds", IL_PNG,
                     WritePng({2, 2, PNG_COLOR_TYPE_GRAY, 16, false, {0, 0x00FF, 0xFF00, 0xFFFF}}),
                     Grey(2, 2, {0, 1, 254, 255}), upright});
    // Each expected byte is the sample divided by 257 and rounded: 0x8080 gives exactly 128, and
    // 0x1234 is 4660 / 257 = 18.1, so 18. Alpha is rounded in the same way, 0xFF00 to 254.
    cases.push_back({"png rgba 16 rounds", IL_PNG,
                     WritePng({2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, false,
                               {0x00FF, 0xFF00, 0xFFFF, 0x8080, 0, 0x7F7F, 0x1234, 0xFF00}}),
                     Picture{2, 1, {{1, 254, 255, 128}, {0, 127, 18, 254}}}, upright});
    // Samples alternate grey and alpha. The grey of the clear pixel is kept, so the first one is
    // 30, 30, 30, 0.
    cases.push_back({"png grey alpha 8", IL_PNG,
                     WritePng({2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {30, 0, 200, 99}}),
                     Picture{2, 1, {{30, 30, 30, 0}, {200, 200, 200, 99}}}, upright});
    for (const int depth : {1, 2, 4, 8}) {
        // One bit can address only two entries, so that depth gets a palette of its own.
        const std::vector<Rgba> palette = depth == 1 ? std::vector<Rgba>{kRed, kGreen} : kPalette4;
        std::vector<std::uint8_t> used = indices;
        // Brings the indices within the palette: with two entries, 2 becomes 0 and 3 becomes 1.
        // Samples and expected picture both use the wrapped list.
        for (std::uint8_t& index : used) index = static_cast<std::uint8_t>(index % palette.size());
        std::vector<std::uint32_t> samples(used.begin(), used.end());
        // tRNS: entry 0 clear, entry 1 half, the rest opaque.
        std::vector<Rgba> seen = palette;
        // Only the alpha changes, so entry 0 is expected as red with alpha 0 and not as kClear.
        seen[0].a = 0;
        seen[1].a = 128;
        static const char* const names[] = {"", "png palette 1 trns", "png palette 2 trns", "", "png palette 4 trns",
                                            "", "", "", "png palette 8 trns"};
        // The palette goes in with opaque colours, since a PNG palette stores no alpha; the two
        // alphas travel separately and cover only the first two entries.
        PngSpec spec{5, 3, PNG_COLOR_TYPE_PALETTE, depth, false, samples, palette, {0, 128}};
        cases.push_back({names[depth], IL_PNG, WritePng(spec), FromIndices(5, 3, seen, used), upright});
    }
    // A pixel equal to the key becomes clear but keeps its level: both 64s come back as 64, 64,
    // 64, 0.
    cases.push_back({"png grey trns key", IL_PNG,
                     WritePng({4, 1, PNG_COLOR_TYPE_GRAY, 8, false, {0, 64, 128, 64}, {}, {64}}),
                     Picture{4, 1, {{0, 0, 0, 255}, {64, 64, 64, 0}, {128, 128, 128, 255}, {64, 64, 64, 0}}}, upright});
    Picture keyed = p;
    for (Rgba& pixel : keyed.pixels) {
        // The key below is 0, 255, 0, which among the four palette colours only green matches; as
        // with the grey key, its colour stays.
        if (pixel == kGreen) pixel.a = 0;
    }
    cases.push_back({"png rgb trns key", IL_PNG,
                     WritePng({5, 3, PNG_COLOR_TYPE_RGB, 8, false, Channels(p, false), {}, {0, 255, 0}}), keyed,
                     upright});
    const Picture gradient = Gradient9();
    // At 9 x 9 the image reaches one pixel past the 8 x 8 Adam7 tile, so even the first pass has
    // more than one pixel in each direction.
    cases.push_back({"png rgba interlaced", IL_PNG,
                     WritePng({9, 9, PNG_COLOR_TYPE_RGB_ALPHA, 8, true, Channels(gradient, true)}), gradient, upright});
    std::vector<std::uint8_t> many;
    // Each row starts two steps on from the one above: 0 1 2 3 ..., then 2 3 0 1 .... A row put in
    // its neighbour's place therefore shows.
    for (std::uint32_t i = 0; i < 81; ++i) many.push_back(static_cast<std::uint8_t>((i * 5 + i / 9) % 4));
    // At 2 bits a pixel the passes end inside a byte: the first has two pixels to a row, which is
    // 4 bits.
    cases.push_back({"png palette 2 interlaced", IL_PNG,
                     WritePng({9, 9, PNG_COLOR_TYPE_PALETTE, 2, true, {many.begin(), many.end()}, kPalette4}),
                     FromIndices(9, 9, kPalette4, many), upright});
}

// 16 x 16 in four flat 8 x 8 quadrants, one per block, so that the quality-100 file comes
// back within a few steps.
template <typename Sample>
std::vector<std::uint8_t> Quadrants(const Sample (&quadrant)[4], int components) {
    std::vector<std::uint8_t> samples;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Quadrants are numbered top left, top right, bottom left, bottom right: x = 9, y = 3
            // gives 0 * 2 + 1 = 1. WriteJpeg keeps every component at full resolution, so chroma
            // blocks line up with the quadrants too and no block mixes two colours.
            const auto& value = quadrant[(y / 8) * 2 + x / 8];
            for (int c = 0; c < components; ++c) samples.push_back(value[c]);
        }
    }
    return samples;
}

// Numbers the quadrants just as Quadrants does, so entry n of the samples and entry n of the
// expected colours fall on the same pixels.
Picture QuadrantPicture(const Rgba (&quadrant)[4]) {
    Picture picture{16, 16, {}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) picture.pixels.push_back(quadrant[(y / 8) * 2 + x / 8]);
    }
    return picture;
}

void AddJpegCases(std::vector<ValidCase>& cases) {
    const auto upright = IL_ORIGIN_UPPER_LEFT;
    // The same colours as in rgb below, with alpha added; the two lists must be changed together.
    const Rgba colours[4] = {{200, 30, 30, 255}, {30, 200, 30, 255}, {30, 30, 200, 255}, {128, 128, 128, 255}};
    const std::uint8_t rgb[4][3] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {128, 128, 128}};
    // A file space of 0 leaves the choice to libjpeg, which stores RGB input as YCbCr, so the
    // colour conversion is exercised as well.
    JpegSpec baseline{16, 16, 3, JCS_RGB, 0, false, true, Quadrants(rgb, 3)};
    cases.push_back({"jpeg baseline", IL_JPG, WriteJpeg(baseline), QuadrantPicture(colours), upright, 4});
    JpegSpec progressive = baseline;
    progressive.progressive = true;
    cases.push_back({"jpeg progressive", IL_JPG, WriteJpeg(progressive), QuadrantPicture(colours), upright, 4});
    const std::uint8_t grey[4][1] = {{20}, {90}, {160}, {240}};
    const Rgba greys[4] = {{20, 20, 20, 255}, {90, 90, 90, 255}, {160, 160, 160, 255}, {240, 240, 240, 255}};
    // One component in and one stored; the decoder must spread it over red, green and blue.
    cases.push_back({"jpeg grey", IL_JPG, WriteJpeg({16, 16, 1, JCS_GRAYSCALE, 0, false, true, Quadrants(grey, 1)}),
                     QuadrantPicture(greys), upright, 2});
    // Adobe's form stores ink inverted (255 is no ink): red, green, blue and half black.
    const std::uint8_t inverted[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 127}};
    // With inverted ink a channel is its ink value times the black value over 255. The last
    // quadrant gives 255 * 127 / 255 = 127, and the others have 255 for black and keep their ink
    // values.
    const Rgba inked[4] = {kRed, kGreen, kBlue, {127, 127, 127, 255}};
    cases.push_back({"jpeg adobe cmyk", IL_JPG,
                     WriteJpeg({16, 16, 4, JCS_CMYK, 0, false, true, Quadrants(inverted, 4)}), QuadrantPicture(inked),
                     upright, 4});
    // The samples are the same CMYK values, but libjpeg turns them into YCCK for storage. The
    // decoder has to undo that, and the expected picture does not change.
    cases.push_back({"jpeg adobe ycck", IL_JPG,
                     WriteJpeg({16, 16, 4, JCS_CMYK, JCS_YCCK, false, true, Quadrants(inverted, 4)}),
                     QuadrantPicture(inked), upright, 4});
    // Without the Adobe marker the ink is stored as it is.
    const std::uint8_t ink[4][4] = {{0, 255, 255, 0}, {255, 0, 255, 0}, {255, 255, 0, 0}, {0, 0, 0, 128}};
    // Here a channel is (255 - ink) * (255 - black) / 255: no ink and a black of 128 give 127. The
    // samples are the complement of the Adobe ones, so the same picture is expected.
    cases.push_back({"jpeg plain cmyk", IL_JPG, WriteJpeg({16, 16, 4, JCS_CMYK, 0, false, false, Quadrants(ink, 4)}),
                     QuadrantPicture(inked), upright, 4});
}

void AddGifCases(std::vector<ValidCase>& cases) {
    const auto upright = IL_ORIGIN_UPPER_LEFT;
    const std::vector<std::uint8_t> indices = Indices5x3();
    const Picture p = FromIndices(5, 3, kPalette4, indices);
    // The frame covers the whole screen and uses the global palette; -1 means no transparent
    // index, so no graphics control extension is written.
    GifSpec plain{true, 5, 3, kPalette4, 0, 0, 5, 3, {}, false, -1, indices};
    cases.push_back({"gif 89a", IL_GIF, WriteGif(plain), p, upright});
    GifSpec old = plain;
    old.version89 = false;
    cases.push_back({"gif 87a", IL_GIF, WriteGif(old), p, upright});
    GifSpec transparent = plain;
    transparent.transparent = 3;
    std::vector<Rgba> clearWhite = kPalette4;
    // Index 3 is expected as kClear with its colour zeroed too, unlike the PNG cases, where a
    // clear pixel keeps its colour.
    clearWhite[3] = kClear;
    cases.push_back({"gif transparent index", IL_GIF, WriteGif(transparent), FromIndices(5, 3, clearWhite, indices),
                     upright});
    std::vector<std::uint8_t> tall;
    for (std::uint32_t i = 0; i < 30; ++i) tall.push_back(static_cast<std::uint8_t>((i / 3 + i) % 4));
    cases.push_back({"gif interlaced", IL_GIF, WriteGif({true, 3, 10, kPalette4, 0, 0, 3, 10, {}, true, -1, tall}),
                     FromIndices(3, 10, kPalette4, tall), upright});
    // A frame inside the screen with its own palette: the rest of the screen is clear.
    Picture inside{6, 5, std::vector<Rgba>(30, kClear)};
    const std::vector<std::uint8_t> small = {0, 1, 2, 3, 0, 1};
    // The frame lies at left 2, top 1 and is 3 wide in a screen 6 wide. For i = 4 this is row 2,
    // column 3, so pixel 2 * 6 + 3 = 15.
    for (std::uint32_t i = 0; i < 6; ++i) inside.pixels[(1 + i / 3) * 6 + 2 + i % 3] = kPalette4[small[i]];
    // The global palette holds only white, so the expected colours can come only from the frame's
    // own palette.
    cases.push_back({"gif frame inside the screen", IL_GIF,
                     WriteGif({true, 6, 5, {kWhite, kWhite}, 2, 1, 3, 2, kPalette4, false, -1, small}), inside,
                     upright});
    // A frame reaching past the screen is cut at its edges.
    Picture clipped{4, 3, std::vector<Rgba>(12, kClear)};
    std::vector<std::uint8_t> big;
    for (std::uint32_t i = 0; i < 16; ++i) big.push_back(static_cast<std::uint8_t>(i % 4));
    for (std::uint32_t y = 1; y < 3; ++y) {
        // The first 4 is the screen's width and the second the frame's; they only happen to be
        // equal. Of the 4 x 4 frame at (2, 1) just its top left 2 x 2 pixels are visible: screen
        // pixel (3, 2) is big[1 * 4 + 1], index 1.
        for (std::uint32_t x = 2; x < 4; ++x) clipped.pixels[y * 4 + x] = kPalette4[big[(y - 1) * 4 + (x - 2)]];
    }
    cases.push_back({"gif frame past the screen", IL_GIF,
                     WriteGif({true, 4, 3, kPalette4, 2, 1, 4, 4, {}, false, -1, big}), clipped, upright});
    // The four frame rows are stored in the order 0 2 1 3. Row 2 already falls below the screen
    // while row 1, stored after it, is visible, so a decoder must go on past the first line that
    // lies outside.
    GifSpec interlacedPast{true, 4, 3, kPalette4, 2, 1, 4, 4, {}, true, -1, big};
    cases.push_back({"gif interlaced frame past the screen", IL_GIF, WriteGif(interlacedPast), clipped, upright});
}

// Index rows as a BMP stores them: bits per pixel, bottom row first unless topDown, padded.
Bytes BmpIndexRows(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& indices,
                   std::uint32_t bits, bool topDown) {
    Bytes rows;
    for (std::uint32_t i = 0; i < height; ++i) {
        const std::uint32_t y = topDown ? i : height - 1 - i;
        // Rounds the row up to a multiple of 4 bytes: 5 pixels at 4 bits are 20 bits, (20 + 31) /
        // 32 * 4 = 4 bytes. It starts zeroed because the pixels are merged in with an OR.
        Bytes row((width * bits + 31) / 32 * 4, 0);
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t bit = x * bits;
            // The leftmost pixel takes the highest bits. At 4 bits pixel 0 is shifted by 4 and
            // pixel 1 by 0, and at 8 bits the shift is always 0. An index must fit in the given
            // bits.
            row[bit / 8] |= static_cast<std::uint8_t>(indices[y * width + x] << (8 - bits - bit % 8));
        }
        rows.insert(rows.end(), row.begin(), row.end());
    }
    return rows;
}

// Little-endian words, bottom row first, each row padded to 4 bytes.
Bytes BmpWords(const std::vector<std::vector<std::uint32_t>>& uprightRows, int bytesPerWord) {
    Bytes rows;
    // Callers list the rows top first, as they read on screen; walking them backwards gives the
    // stored order.
    for (auto row = uprightRows.rbegin(); row != uprightRows.rend(); ++row) {
        for (const std::uint32_t word : *row) {
            // 0x7FFF as a 2-byte word becomes FF 7F. Three such words make 6 bytes, and the row is
            // then padded to 8.
            for (int i = 0; i < bytesPerWord; ++i) rows.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
        }
        while (rows.size() % 4 != 0) rows.push_back(0);
    }
    return rows;
}

void AddBmpCases(std::vector<ValidCase>& cases) {
    const auto up = IL_ORIGIN_LOWER_LEFT;
    const auto down = IL_ORIGIN_UPPER_LEFT;
    const std::vector<std::uint8_t> indices = Indices5x3();
    const Picture p = FromIndices(5, 3, kPalette4, indices);
    std::vector<std::uint8_t> bits;
    // The first row runs 0 1 0 1 ... and the second 1 0 1 0 ..., so swapped rows show. Ten pixels
    // at one bit also cross a byte boundary.
    for (std::uint32_t i = 0; i < 20; ++i) bits.push_back(static_cast<std::uint8_t>((i * 3 + i / 10) % 2));
    // A colour count of 0 stands for the full palette of the depth, here two entries.
    BmpSpec one{40, 10, 2, 1, 0, 0, {}, {}, {kRed, kWhite}, BmpIndexRows(10, 2, bits, 1, false)};
    cases.push_back({"bmp 1 bit", IL_BMP, WriteBmp(one), FromIndices(10, 2, {kRed, kWhite}, bits), up});
    // The count of 4 says the palette is shorter than the 16 entries four bits could address;
    // without it the pixels would be taken to start later.
    BmpSpec four{40, 5, 3, 4, 0, 4, {}, {}, kPalette4, BmpIndexRows(5, 3, indices, 4, false)};
    cases.push_back({"bmp 4 bit", IL_BMP, WriteBmp(four), p, up});
    BmpSpec eight{40, 5, 3, 8, 0, 4, {}, {}, kPalette4, BmpIndexRows(5, 3, indices, 8, false)};
    cases.push_back({"bmp 8 bit", IL_BMP, WriteBmp(eight), p, up});
    // The negative height and the top-down rows must go together. The expected picture stays the
    // same, as Decode turns the rows upright; only the origin differs.
    BmpSpec eightDown{40, 5, -3, 8, 0, 4, {}, {}, kPalette4, BmpIndexRows(5, 3, indices, 8, true)};
    cases.push_back({"bmp 8 bit top-down", IL_BMP, WriteBmp(eightDown), p, down});
    cases.push_back({"bmp 24 bit", IL_BMP, WriteBmp({40, 5, 3, 24, 0, 0, {}, {}, {}, Bmp24Rows(p, false)}), p, up});
    cases.push_back({"bmp 24 bit top-down", IL_BMP, WriteBmp({40, 5, -3, 24, 0, 0, {}, {}, {}, Bmp24Rows(p, true)}), p,
                     down});
    // The zeros for compression and colour count are placeholders, as WriteBmp writes neither into
    // a core header.
    cases.push_back({"bmp core header 24 bit", IL_BMP, WriteBmp({12, 5, 3, 24, 0, 0, {}, {}, {}, Bmp24Rows(p, false)}),
                     p, up});
    BmpSpec coreEight{12, 5, 3, 8, 0, 0, {}, {}, kPalette4, BmpIndexRows(5, 3, indices, 8, false)};
    // A core header's palette has 2^bits entries of 3 bytes.
    coreEight.palette.resize(256, kClear);
    cases.push_back({"bmp core header 8 bit", IL_BMP, WriteBmp(coreEight), p, up});
    // 5-bit channels reach 255: 31 is 255 and 16 is 132.
    const Picture wide{3, 2, {{255, 255, 255, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 132, 132, 255},
                              {0, 0, 0, 255}, {132, 0, 0, 255}}};
    // In 0x0210 green and blue are both 16, and 16 * 255 / 31 = 131.6 rounds to 132. 0x8000 sets
    // only the bit that no channel uses, so it must come back as opaque black.
    cases.push_back({"bmp 16 bit 5-5-5", IL_BMP,
                     WriteBmp({40, 3, 2, 16, 0, 0, {}, {}, {}, BmpWords({{0x7FFF, 0x7C00, 0x001F}, {0x0210, 0x8000, 0x4000}}, 2)}),
                     wide, up});
    // A 40-byte header has no fields for the masks, so they are passed as the bytes that follow
    // it.
    Bytes masks565;
    for (const std::uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) PutU32(masks565, mask);
    // Compression 3 announces the masks. Green has 6 bits here: 0x0400 is level 32, and 32 * 255 /
    // 63 = 129.5 becomes 130.
    cases.push_back({"bmp 16 bit 5-6-5 bit fields", IL_BMP,
                     WriteBmp({40, 3, 2, 16, 3, 0, {}, masks565, {}, BmpWords({{0xF800, 0x07E0, 0x001F}, {0xFFFF, 0x0400, 0}}, 2)}),
                     Picture{3, 2, {kRed, kGreen, kBlue, kWhite, {0, 130, 0, 255}, {0, 0, 0, 255}}}, up});
    // Plain 32-bit pixels have no alpha: the fourth byte is not read.
    cases.push_back({"bmp 32 bit", IL_BMP,
                     WriteBmp({40, 2, 1, 32, 0, 0, {}, {}, {}, BmpWords({{0x00112233, 0x80445566}}, 4)}),
                     Picture{2, 1, {{0x11, 0x22, 0x33, 255}, {0x44, 0x55, 0x66, 255}}}, up});
    const Picture alpha{2, 2, {{0x11, 0x22, 0x33, 0x00}, {0x44, 0x55, 0x66, 0x0A}, {1, 2, 3, 128}, {4, 5, 6, 255}}};
    // The same pixels as alpha, each word holding alpha, red, green and blue from the top byte
    // down: 0x0A445566 is 0x44, 0x55, 0x66 with alpha 0x0A.
    const std::vector<std::vector<std::uint32_t>> alphaWords = {{0x00112233, 0x0A445566}, {0x80010203, 0xFF040506}};
    for (const std::uint32_t header : {108u, 124u}) {
        // In these larger headers the masks are fields of the header itself, so nothing is put
        // after it. The fourth mask is what makes the top byte count as alpha.
        BmpSpec spec{header, 2, 2, 32, 3, 0, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, {}, {},
                     BmpWords(alphaWords, 4)};
        cases.push_back({header == 108 ? "bmp 32 bit alpha, 108-byte header" : "bmp 32 bit alpha, 124-byte header",
                         IL_BMP, WriteBmp(spec), alpha, up});
    }
    Bytes masks8888;
    for (const std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) PutU32(masks8888, mask);
    // With the 40-byte header all four masks follow as 16 extra bytes, and compression is 6 where
    // three masks go with 3.
    cases.push_back({"bmp 32 bit alpha bit fields", IL_BMP,
                     WriteBmp({40, 2, 2, 32, 6, 0, {}, masks8888, {}, BmpWords(alphaWords, 4)}), alpha, up});
    // RLE8, bottom row first: a run of three 1s, a literal 2 3 0 (padded), end of line; then
    // four 3s and the end of the line early, so the last two pixels stay clear.
    const Picture rle8{6, 2, {kWhite, kWhite, kWhite, kWhite, kClear, kClear, kGreen, kGreen, kGreen, kBlue, kWhite,
                              kRed}};
    // In the bytes, 3 1 is the run and 0 3 opens the literal, whose 2 3 0 is followed by one zero
    // to make its length even. 0 0 ends a line and 0 1 ends the image. The expected picture lists
    // the second stored line first, as it is the upper one.
    cases.push_back({"bmp rle8", IL_BMP,
                     WriteBmp({40, 6, 2, 8, 1, 4, {}, {}, kPalette4, {3, 1, 0, 3, 2, 3, 0, 0, 0, 0, 4, 3, 0, 0, 0, 1}}),
                     rle8, up});
    // A delta moves two right and one up; pixels it skips stay clear.
    const Picture delta{6, 2, {kClear, kClear, kWhite, kWhite, kClear, kClear, kClear, kClear, kClear, kClear, kClear,
                               kClear}};
    // 0 2 announces the delta and 2 1 is its distance. The run 2 3 then paints two white pixels
    // from column 2 of the upper row, and 0 1 ends the image.
    cases.push_back({"bmp rle8 delta", IL_BMP,
                     WriteBmp({40, 6, 2, 8, 1, 4, {}, {}, kPalette4, {0, 2, 2, 1, 2, 3, 0, 1}}), delta, up});
    // RLE8 encoded to the padded stride (8 pixels for 6): the two pixels in the padding are dropped.
    const Picture padded{6, 2, {kRed, kGreen, kBlue, kWhite, kRed, kGreen, kGreen, kGreen, kGreen, kGreen, kGreen,
                                kGreen}};
    // The run of eight fills six pixels and must not carry its last two into the next row. The
    // literal 0 1 2 3 0 1 2 3 likewise loses its final 2 3; with eight bytes it needs no padding.
    cases.push_back({"bmp rle8 runs to the padded stride", IL_BMP,
                     WriteBmp({40, 6, 2, 8, 1, 4, {}, {}, kPalette4, {8, 1, 0, 0, 0, 8, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1}}),
                     padded, up});
    // RLE4: a run alternating 1 and 2, end of line; a literal 3 1 2 and a run of three 0s.
    const Picture rle4{6, 2, {kWhite, kGreen, kBlue, kRed, kRed, kRed, kGreen, kBlue, kGreen, kBlue, kGreen, kBlue}};
    // Each byte holds two indices, high half first: 6, 0x12 paints 1 2 1 2 1 2. The literal's
    // three indices take the two bytes 0x31 0x20, where the last half byte is filler, and two
    // bytes are already an even length.
    cases.push_back({"bmp rle4", IL_BMP,
                     WriteBmp({40, 6, 2, 4, 2, 4, {}, {}, kPalette4, {6, 0x12, 0, 0, 0, 3, 0x31, 0x20, 3, 0x00, 0, 1}}),
                     rle4, up});
}

void AddTgaCases(std::vector<ValidCase>& cases) {
    const auto up = IL_ORIGIN_LOWER_LEFT;
    const auto down = IL_ORIGIN_UPPER_LEFT;
    // Stored B, G, R, bottom row first.
    TgaSpec rgb;
    rgb.width = 3;
    rgb.height = 2;
    // The first nine bytes are the bottom row: red, green, blue. The last pixel of the top row is
    // stored 10, 20, 30 and so reads as red 30, green 20, blue 10.
    rgb.pixels = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 10, 20, 30};
    cases.push_back({"tga 24 bit bottom-up", IL_TGA, WriteTga(rgb),
                     Picture{3, 2, {kWhite, {0, 0, 0, 255}, {30, 20, 10, 255}, kRed, kGreen, kBlue}}, up});
    TgaSpec rgba;
    rgba.depth = 32;
    // 0x20 puts the first row at the top, and the low four bits give 8 alpha bits per pixel.
    rgba.descriptor = 0x28;
    rgba.width = 2;
    rgba.height = 2;
    rgba.pixels = {3, 2, 1, 0, 6, 5, 4, 10, 9, 8, 7, 128, 12, 11, 10, 255};
    const Picture alpha{2, 2, {{1, 2, 3, 0}, {4, 5, 6, 10}, {7, 8, 9, 128}, {10, 11, 12, 255}}};
    cases.push_back({"tga 32 bit top-down", IL_TGA, WriteTga(rgba), alpha, down});
    // 16 bits with one attribute bit: the top bit is alpha.
    TgaSpec sixteen;
    sixteen.depth = 16;
    sixteen.descriptor = 0x21;
    sixteen.width = 4;
    sixteen.height = 1;
    // Little-endian words 0xFFFF, 0x7FFF, 0x7C00 and 0x801F, which are white, white, red and blue.
    // The top bit is set only in the first and last, so only those two are opaque.
    sixteen.pixels = {0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x7C, 0x1F, 0x80};
    cases.push_back({"tga 16 bit one alpha bit", IL_TGA, WriteTga(sixteen),
                     Picture{4, 1, {kWhite, {255, 255, 255, 0}, {255, 0, 0, 0}, kBlue}}, down});
    // The same bytes with an attribute count of 0: the top bit no longer means anything and all
    // four pixels are opaque.
    sixteen.descriptor = 0x20;
    cases.push_back({"tga 16 bit no attribute bits", IL_TGA, WriteTga(sixteen),
                     Picture{4, 1, {kWhite, kWhite, kRed, kBlue}}, down});
    TgaSpec fifteen;
    fifteen.depth = 15;
    fifteen.descriptor = 0x20;
    fifteen.width = 2;
    fifteen.height = 1;
    // A 15-bit pixel still takes two bytes. These are 0x7FFF and 0x0210, the latter with green and
    // blue at 16, which widens to 132 as in the BMP case.
    fifteen.pixels = {0xFF, 0x7F, 0x10, 0x02};
    cases.push_back({"tga 15 bit", IL_TGA, WriteTga(fifteen), Picture{2, 1, {kWhite, {0, 132, 132, 255}}}, down});
    // Colour-mapped, the map starting at index 1.
    TgaSpec mapped;
    mapped.type = 1;
    mapped.depth = 8;
    mapped.descriptor = 0x20;
    mapped.width = 3;
    mapped.height = 1;
    mapped.mapFirst = 1;
    mapped.mapLength = 3;
    mapped.mapDepth = 24;
    mapped.map = {0, 0, 255, 0, 255, 0, 255, 0, 0};
    // Indices count from mapFirst, so 3, 1, 2 pick stored entries 2, 0, 1. The entries are in B,
    // G, R order: red, green, blue.
    mapped.pixels = {3, 1, 2};
    cases.push_back({"tga colour-mapped", IL_TGA, WriteTga(mapped), Picture{3, 1, {kBlue, kRed, kGreen}}, down});
    TgaSpec mappedAlpha = mapped;
    mappedAlpha.mapDepth = 32;
    // Entries are now four bytes with alpha last. Green carries 77, which shows that the alpha
    // comes from the map, since the pixels are bare indices.
    mappedAlpha.map = {0, 0, 255, 255, 0, 255, 0, 77, 255, 0, 0, 255};
    cases.push_back({"tga colour-mapped 32 bit map", IL_TGA, WriteTga(mappedAlpha),
                     Picture{3, 1, {kBlue, kRed, {0, 255, 0, 77}}}, down});
    TgaSpec grey;
    grey.type = 3;
    grey.depth = 8;
    grey.width = 2;
    grey.height = 2;
    // The descriptor is left at 0, so 10 20 is the bottom row and comes second in the expected
    // picture.
    grey.pixels = {10, 20, 30, 40};
    cases.push_back({"tga grey", IL_TGA, WriteTga(grey), Grey(2, 2, {30, 40, 10, 20}), up});
    TgaSpec greyAlpha;
    greyAlpha.type = 3;
    greyAlpha.depth = 16;
    greyAlpha.descriptor = 0x28;
    greyAlpha.width = 2;
    greyAlpha.height = 1;
    // Each pixel is a grey byte and then an alpha byte; 0x28 declares the 8 alpha bits. The clear
    // pixel keeps its grey of 100.
    greyAlpha.pixels = {100, 0, 200, 128};
    cases.push_back({"tga grey alpha", IL_TGA, WriteTga(greyAlpha),
                     Picture{2, 1, {{100, 100, 100, 0}, {200, 200, 200, 128}}}, down});
    // Run-length: a run of 3 crossing into the next row, then 1 literal pixel.
    TgaSpec runs = rgb;
    runs.type = 10;
    runs.height = 2;
    runs.width = 2;
    // The high bit of a packet's first byte marks a run, and the low seven bits are the count less
    // one: 0x82 is a run of three reds and 0x00 a single literal, blue. The bottom row takes two
    // reds, and the third starts the top row.
    runs.pixels = {0x82, 0, 0, 255, 0x00, 255, 0, 0};
    cases.push_back({"tga rle 24 bit", IL_TGA, WriteTga(runs), Picture{2, 2, {kRed, kBlue, kRed, kRed}}, up});
    TgaSpec mappedRuns = mapped;
    mappedRuns.type = 9;
    // Packets carry map indices here: 0x01 is a literal of two, 3 and 1, and 0x80 a run of one,
    // index 2. They unpack to the pixels of the plain colour-mapped case.
    mappedRuns.pixels = {0x01, 3, 1, 0x80, 2};
    cases.push_back({"tga rle colour-mapped", IL_TGA, WriteTga(mappedRuns), Picture{3, 1, {kBlue, kRed, kGreen}}, down});
    TgaSpec greyRuns = greyAlpha;
    greyRuns.type = 11;
    // A run of two, repeating the whole pixel of grey 50 and alpha 60 and not a single byte.
    greyRuns.pixels = {0x81, 50, 60};
    cases.push_back({"tga rle grey alpha", IL_TGA, WriteTga(greyRuns),
                     Picture{2, 1, {{50, 50, 50, 60}, {50, 50, 50, 60}}}, down});
    // Right-to-left rows are mirrored.
    TgaSpec mirrored = rgba;
    // Adds 0x10, right-to-left order, to the 0x28 of the rgba case. The pixel bytes are the same,
    // so each expected row is that case's row reversed, while the order of the rows stays.
    mirrored.descriptor = 0x38;
    cases.push_back({"tga right-to-left", IL_TGA, WriteTga(mirrored),
                     Picture{2, 2, {{4, 5, 6, 10}, {1, 2, 3, 0}, {10, 11, 12, 255}, {7, 8, 9, 128}}}, down});
}

}  // namespace

// Runs all the writers anew on each call and returns the cases by value, grouped by format in the
// order of the calls.
std::vector<ValidCase> ValidCases() {
    std::vector<ValidCase> cases;
    AddPngCases(cases);
    AddJpegCases(cases);
    AddGifCases(cases);
    AddBmpCases(cases);
    AddTgaCases(cases);
    return cases;
}

}  // namespace il::test
