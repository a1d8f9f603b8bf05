// libFuzzer entry over the descriptor readers: the first byte picks the reader, the rest is one
// bounded block. Also drives the contour table from the same bytes taken as points.
#include "Core/File/Psd/PsdDescriptor.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The selector byte is required, but the block after it may be empty: a one-byte input runs a
    // reader on zero bytes.
    if (size < 1) return 0;
    PsdReaderContext ctx;
    // The readers expect a context that starts from zero. It also makes the buffer pointer null,
    // so the release at the end does nothing when no reader allocated one.
    std::memset(static_cast<void*>(&ctx), 0, sizeof(ctx));
    ctx.file = PsdFileOpenMemory(data + 1, size - 1);
    ctx.fileSize = static_cast<std::int64_t>(size - 1);
    ctx.budget = 32ll << 20;
    // The block covers the whole input after the selector and is closed by PsdEndBlock after the
    // switch, which is why the cases break and do not return.
    PsdBeginBlock(&ctx, ctx.fileSize);
    std::uint8_t table[256];
    // Remainders 0 to 6 pick a reader and 7 falls to the default case, so a first byte of 15
    // builds a contour table from points.
    switch (data[0] % 8) {
        case 0:
            PsdSkipDescriptor(&ctx);
            break;
        case 1:
            PsdReadColorDescriptor(&ctx);
            break;
        case 2:
            PsdReadBlendModeEnum(&ctx);
            PsdReadBevelTechnique(&ctx);
            PsdReadGradientType(&ctx);
            break;
        case 3: {
            PsdGradient gradient{};
            PsdReadGradient(&gradient, &ctx);
            // The reader's result is not looked at, so the count must be in range after a failed
            // read as well.
            if (gradient.colorStopCount < 0 || gradient.colorStopCount > kPsdMaxGradientStops) std::abort();
            PsdReleaseGradient(&gradient);
            break;
        }
        case 4: {
            PsdPatternReference pattern{};
            PsdReadPatternReference(&pattern, &ctx);
            if (std::memchr(pattern.id, 0, sizeof(pattern.id)) == nullptr) std::abort();
            PsdFreeIfSet(pattern.name);
            break;
        }
        case 5: {
            std::int32_t x = 0, y = 0;
            PsdReadPoint(&x, &y, &ctx);
            break;
        }
        case 6:
            PsdReadContour(table, &ctx);
            break;
        default: {
            // Points straight from the bytes: input, output, corner flag.
            const std::int32_t count = static_cast<std::int32_t>((size - 1) / 3);
            // The arrays hold 300 points, and both the loop and the call clamp to that. Bytes left
            // over after the last full triple are ignored: 10 bytes give 3 points.
            std::uint8_t inputs[300] = {}, outputs[300] = {}, corners[300] = {};
            for (std::int32_t i = 0; i < count && i < 300; ++i) {
                // Point i starts at data[1 + i * 3], past the selector: point 1 uses bytes 4, 5
                // and 6. As count is (size - 1) / 3, the last index read is at most size - 1.
                inputs[i] = data[1 + i * 3];
                outputs[i] = data[2 + i * 3];
                corners[i] = data[3 + i * 3] & 1;
            }
            PsdBuildContourTable(count < 300 ? count : 300, inputs, outputs, corners, table);
            break;
        }
    }
    PsdEndBlock(&ctx);
    PsdFreeIfSet(ctx.buffer);
    PsdFileClose(ctx.file);
    return 0;
}
