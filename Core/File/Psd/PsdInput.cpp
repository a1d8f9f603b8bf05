// Allocation wrappers, the file functions and the buffered big-endian input of the reader.
#include "Core/File/Psd/PsdReader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

// Supplies the reader with memory, raw bytes and big-endian numbers. A PsdFileHandle draws on
// either a C stream or a caller's memory block, and its bytes pass through ctx->buffer, or
// straight to the destination for large reads, into PsdReadBytes and PsdSkipBytes, on which the
// number readers are built. Both advance ctx->consumed, which PsdBytesLeft measures against the
// file size and the innermost open block. PsdBeginBlock and PsdEndBlock work as a pair, so parsing
// resumes at a block's end however little of it was read. PsdAllocArray charges its allocations to
// ctx->budget.
void* PsdMalloc(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }
// A size of 0 becomes 1, so the call cannot act as a free; on failure the old block stays
// allocated and still belongs to the caller.
void* PsdRealloc(void* pointer, std::size_t size) { return std::realloc(pointer, size == 0 ? 1 : size); }
void PsdFree(void* pointer) { std::free(pointer); }
void PsdFreeIfSet(void* pointer) {
    if (pointer != nullptr) std::free(pointer);
}

// Returns zeroed memory, or null when the product overflows, the budget is too small or malloc
// fails. A zero-byte request still yields a one-byte block, so callers may read null as failure.
// Freeing does not lower ctx->allocated; code that wants the budget back subtracts the bytes
// itself, as PsdGrowBuffer does.
void* PsdAllocArray(PsdReaderContext* ctx, std::int64_t count, std::int64_t size) {
    if (count < 0 || size < 0) return nullptr;
    // Dividing the limit tests for overflow without performing the multiplication that would
    // overflow.
    if (size != 0 && count > std::numeric_limits<std::int64_t>::max() / size) return nullptr;
    const std::int64_t bytes = count * size;
    if (ctx != nullptr) {
        // Comparing with the remaining budget avoids the sum allocated + bytes, which could
        // overflow for a huge request.
        if (bytes > ctx->budget - ctx->allocated) return nullptr;
        ctx->allocated += bytes;
    }
    void* block = PsdMalloc(static_cast<std::size_t>(bytes));
    if (block != nullptr) std::memset(block, 0, static_cast<std::size_t>(bytes == 0 ? 1 : bytes));
    return block;
}

// Makes room for need bytes but does not keep the old contents, so it suits scratch data that is
// about to be rewritten. With capacity 100, need 120 and floor 64 it asks for 200; if only 50
// bytes of budget remain, the extra 100 do not fit and it settles for 120.
PsdStatus PsdGrowBuffer(PsdReaderContext* ctx, std::uint8_t** buffer, std::int64_t* capacity, std::int64_t need,
                        std::int64_t floor) {
    if (*buffer != nullptr && *capacity >= need) return kPsdOk;
    std::int64_t grown = *capacity > std::numeric_limits<std::int64_t>::max() / 2 ? *capacity : *capacity * 2;
    if (grown < need) grown = need;
    if (grown < floor) grown = floor;
    // A grown buffer of twice the old size may not fit the budget when the need does.
    if (grown > need && grown - *capacity > ctx->budget - ctx->allocated) grown = need < floor ? floor : need;
    // The old block is refunded and freed before the new one is requested, so both never count
    // against the budget at once. If the allocation then fails, the buffer is null and its
    // capacity 0, which agree with each other.
    ctx->allocated -= *capacity;
    PsdFreeIfSet(*buffer);
    *buffer = nullptr;
    *capacity = 0;
    *buffer = static_cast<std::uint8_t*>(PsdAllocArray(ctx, grown, 1));
    if (*buffer == nullptr) return kPsdNoMemory;
    *capacity = grown;
    return kPsdOk;
}

// Clamps before casting, because converting a double outside the integer's range is undefined
// behaviour. NaN fails every comparison, so it needs its own test. In range, the fraction is cut
// toward zero: 12.7 gives 12 and -12.7 gives -12.
std::int64_t PsdDoubleToInt(double value, std::int64_t low, std::int64_t high) {
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(low)) return low;
    if (value >= static_cast<double>(high)) return high;
    return static_cast<std::int64_t>(value);
}

// File functions.

PsdFileHandle* PsdFileOpen(const char* path) {
    if (path == nullptr) return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return nullptr;
    auto* handle = static_cast<PsdFileHandle*>(PsdMalloc(sizeof(PsdFileHandle)));
    if (handle == nullptr) {
        std::fclose(file);
        return nullptr;
    }
    *handle = PsdFileHandle{};
    // A non-null stream marks a file-backed handle; the other file functions test this member to
    // choose between stream and memory.
    handle->file = file;
    return handle;
}

// The handle keeps only the pointer, so the caller's data must outlive it; PsdFileClose frees the
// handle and not the data.
PsdFileHandle* PsdFileOpenMemory(const std::uint8_t* data, std::size_t size) {
    auto* handle = static_cast<PsdFileHandle*>(PsdMalloc(sizeof(PsdFileHandle)));
    if (handle == nullptr) return nullptr;
    *handle = PsdFileHandle{};
    handle->data = data;
    handle->size = static_cast<std::int64_t>(size);
    return handle;
}

std::int64_t PsdFileSize(PsdFileHandle* file) {
    if (file == nullptr) return 0;
    if (file->file == nullptr) return file->size;
    // The position is saved and restored around the jump to the end, so asking for the size does
    // not disturb reading. Failures report 0.
    const long saved = std::ftell(file->file);
    if (saved < 0 || std::fseek(file->file, 0, SEEK_END) != 0) return 0;
    const long size = std::ftell(file->file);
    std::fseek(file->file, 0, SEEK_SET);
    std::fseek(file->file, saved, SEEK_CUR);
    return size < 0 ? 0 : size;
}

std::int64_t PsdFileRead(void* buffer, std::int64_t count, PsdFileHandle* file) {
    if (file == nullptr || buffer == nullptr || count <= 0) return 0;
    if (file->file != nullptr) return static_cast<std::int64_t>(std::fread(buffer, 1, static_cast<std::size_t>(count), file->file));
    // A seek may have moved the position past the end; that counts as nothing available.
    std::int64_t available = file->size - file->position;
    if (available < 0) available = 0;
    const std::int64_t taken = count < available ? count : available;
    if (taken > 0) std::memcpy(buffer, file->data + file->position, static_cast<std::size_t>(taken));
    file->position += taken;
    return taken;
}

// Moves relative to the current position. For memory handles the position is not checked here, and
// PsdFileRead copes with one beyond the end.
bool PsdFileSeek(PsdFileHandle* file, std::int64_t offset) {
    if (file == nullptr) return false;
    if (file->file != nullptr) return std::fseek(file->file, static_cast<long>(offset), SEEK_CUR) == 0;
    file->position += offset;
    return true;
}

void PsdFileClose(PsdFileHandle* file) {
    if (file == nullptr) return;
    if (file->file != nullptr) std::fclose(file->file);
    PsdFree(file);
}

// Buffered input.

std::int64_t PsdBytesLeft(const PsdReaderContext* ctx) {
    std::int64_t end = ctx->fileSize;
    if (ctx->blockDepth > 0 && ctx->blockEnds[ctx->blockDepth - 1] < end) end = ctx->blockEnds[ctx->blockDepth - 1];
    const std::int64_t left = end - ctx->consumed;
    return left < 0 ? 0 : left;
}

namespace {

// Delivers count bytes that are known to lie inside the file.
std::int64_t ReadAvailable(PsdReaderContext* ctx, std::uint8_t* destination, std::int64_t count) {
    if (ctx->buffer == nullptr) {
        ctx->buffer = static_cast<std::uint8_t*>(PsdMalloc(kPsdBufferSize));
        if (ctx->buffer == nullptr) return 0;
        ctx->bufferFill = ctx->bufferPosition = 0;
    }
    std::int64_t delivered = 0;
    const std::int64_t unread = ctx->bufferFill - ctx->bufferPosition;
    // Drain the buffer first when the request uses all of it. If more is buffered than requested,
    // this step is skipped and the copy below serves the request without a refill.
    if (unread > 0 && unread <= count) {
        std::memcpy(destination, ctx->buffer + ctx->bufferPosition, static_cast<std::size_t>(unread));
        ctx->bufferPosition = ctx->bufferFill;
        delivered = unread;
    }
    const std::int64_t wanted = count - delivered;
    // A large remainder goes straight to the destination. The buffer is empty by now, so no
    // buffered bytes are overtaken. With 10 bytes unread and 30 requested, 10 are copied above,
    // the buffer is refilled and 20 come from it.
    if (wanted > kPsdBufferSize) {
        delivered += PsdFileRead(destination + delivered, wanted, ctx->file);
    } else if (wanted > 0) {
        if (ctx->bufferFill - ctx->bufferPosition <= 0) {
            ctx->bufferFill = static_cast<std::int32_t>(PsdFileRead(ctx->buffer, kPsdBufferSize, ctx->file));
            ctx->bufferPosition = 0;
        }
        std::int64_t taken = ctx->bufferFill - ctx->bufferPosition;
        if (taken > wanted) taken = wanted;
        std::memcpy(destination + delivered, ctx->buffer + ctx->bufferPosition, static_cast<std::size_t>(taken));
        ctx->bufferPosition += static_cast<std::int32_t>(taken);
        delivered += taken;
    }
    ctx->consumed += delivered;
    return delivered;
}

}  // namespace

// Fills all count bytes of the destination whatever happens: with 5 bytes left and 8 requested it
// delivers 5, writes 3 zeros, sets ctx->exhausted and returns 5.
std::int64_t PsdReadBytes(PsdReaderContext* ctx, void* destination, std::int64_t count) {
    if (ctx == nullptr || destination == nullptr || count <= 0) return 0;
    auto* out = static_cast<std::uint8_t*>(destination);
    const std::int64_t left = PsdBytesLeft(ctx);
    const std::int64_t wanted = count < left ? count : left;
    const std::int64_t delivered = wanted > 0 ? ReadAvailable(ctx, out, wanted) : 0;
    if (delivered < count) {
        std::memset(out + delivered, 0, static_cast<std::size_t>(count - delivered));
        ctx->exhausted = true;
    }
    return delivered;
}

// Stops at the end of the innermost block, setting ctx->exhausted if the count reaches past it.
std::int64_t PsdSkipBytes(PsdReaderContext* ctx, std::int64_t count) {
    if (ctx == nullptr || count < 1) return 0;
    const std::int64_t left = PsdBytesLeft(ctx);
    if (count > left) {
        count = left;
        ctx->exhausted = true;
    }
    std::int64_t skipped = 0;
    const std::int64_t unread = ctx->bufferFill - ctx->bufferPosition;
    if (unread > 0) {
        const std::int64_t taken = unread < count ? unread : count;
        ctx->bufferPosition += static_cast<std::int32_t>(taken);
        skipped = taken;
    }
    const std::int64_t rest = count - skipped;
    // Buffered bytes are used up at this point, so the stream position matches the reader's and a
    // relative seek lands correctly. Shorter skips refill the buffer and step into it, keeping the
    // following bytes at hand.
    if (rest > kPsdBufferSize) {
        PsdFileSeek(ctx->file, rest);
        skipped += rest;
    } else if (rest > 0) {
        if (ctx->buffer == nullptr) ctx->buffer = static_cast<std::uint8_t*>(PsdMalloc(kPsdBufferSize));
        if (ctx->buffer != nullptr) {
            ctx->bufferFill = static_cast<std::int32_t>(PsdFileRead(ctx->buffer, kPsdBufferSize, ctx->file));
            const std::int64_t taken = ctx->bufferFill < rest ? ctx->bufferFill : rest;
            ctx->bufferPosition = static_cast<std::int32_t>(taken);
            skipped += taken;
        }
    }
    ctx->consumed += skipped;
    return skipped;
}

std::uint8_t PsdReadU8(PsdReaderContext* ctx) {
    std::uint8_t value = 0;
    return PsdReadBytes(ctx, &value, 1) == 1 ? value : 0;
}

bool PsdReadBool(PsdReaderContext* ctx) { return PsdReadU8(ctx) != 0; }

std::uint16_t PsdReadU16(PsdReaderContext* ctx) {
    std::uint8_t bytes[2];
    if (PsdReadBytes(ctx, bytes, 2) != 2) return 0;
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

// The casts come before the shifts because a byte promotes to signed int, where moving a high bit
// into the sign position is troublesome. Bytes 00 00 01 02 give 258; a short read gives 0.
std::uint32_t PsdReadU32(PsdReaderContext* ctx) {
    std::uint8_t bytes[4];
    if (PsdReadBytes(ctx, bytes, 4) != 4) return 0;
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

double PsdReadDouble(PsdReaderContext* ctx) {
    std::uint8_t bytes[8];
    if (PsdReadBytes(ctx, bytes, 8) != 8) return 0.0;
    std::uint64_t bits = 0;
    // Collects the bytes most significant first, then copies the bit pattern into the double,
    // which avoids an aliasing violation. 3F F0 followed by six zero bytes gives 1.0.
    for (std::uint8_t byte : bytes) bits = bits << 8 | byte;
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

namespace {

// Indexed by PsdBlendMode.
constexpr std::uint32_t kBlendKeys[] = {
    PsdKey("norm"), PsdKey("diss"), PsdKey("dark"), PsdKey("mul "), PsdKey("idiv"), PsdKey("lbrn"),
    PsdKey("lite"), PsdKey("scrn"), PsdKey("div "), PsdKey("lddg"), PsdKey("over"), PsdKey("sLit"),
    PsdKey("hLit"), PsdKey("vLit"), PsdKey("lLit"), PsdKey("pLit"), PsdKey("hMix"), PsdKey("diff"),
    PsdKey("smud"), PsdKey("hue "), PsdKey("sat "), PsdKey("colr"), PsdKey("lum "), PsdKey("pass"),
};
// The position in the table is the returned mode, so a mode added to the enum needs its key at the
// same index; this catches a differing count but not a wrong order.
static_assert(std::size(kBlendKeys) == kPsdBlendModeCount);

}  // namespace

// An unknown key falls back to normal blending instead of failing the read.
std::uint32_t PsdBlendModeFromKey(std::uint32_t key) {
    for (std::uint32_t i = 0; i < std::size(kBlendKeys); ++i)
        if (kBlendKeys[i] == key) return i;
    return kPsdBlendNormal;
}

std::uint32_t PsdReadBlendModeKey(PsdReaderContext* ctx) {
    std::uint8_t bytes[4];
    if (PsdReadBytes(ctx, bytes, 4) != 4) return kPsdBlendNormal;
    return PsdBlendModeFromKey(static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
                               static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3]);
}

// Opens a block of length bytes, cut to what the enclosing block has left: 100 bytes asked for
// with 60 left ends after 60. At the depth limit it returns false and pushes nothing.
bool PsdBeginBlock(PsdReaderContext* ctx, std::int64_t length) {
    if (ctx->blockDepth >= kPsdMaxBlockDepth) {
        ctx->exhausted = true;
        return false;
    }
    if (length < 0) length = 0;
    const std::int64_t left = PsdBytesLeft(ctx);
    ctx->blockEnds[ctx->blockDepth++] = ctx->consumed + (length < left ? length : left);
    return true;
}

void PsdEndBlock(PsdReaderContext* ctx) {
    if (ctx->blockDepth <= 0) return;
    const std::int64_t end = ctx->blockEnds[ctx->blockDepth - 1];
    // The skip runs before the pop, while this block's end still sets the limit.
    if (end > ctx->consumed) PsdSkipBytes(ctx, end - ctx->consumed);
    --ctx->blockDepth;
    // Running short inside this block says nothing about its parent, so the flag is cleared for
    // the reads that follow.
    ctx->exhausted = false;
}

// One-bit rows are padded to whole bytes: width 10 and height 3 take 2 * 3 = 6 bytes. At depth 16
// the same area takes 60, and at other depths 30.
std::int64_t PsdChannelBytes(std::int64_t width, std::int64_t height, std::int32_t depth) {
    if (width <= 0 || height <= 0) return 0;
    if (depth == 1) return (width + 7) / 8 * height;
    return width * height * (depth == 16 ? 2 : 1);
}
