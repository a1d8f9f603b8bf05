#pragma once
// Loads builder bytes through the reader and frees the context when the holder goes.

#include "Core/File/Psd/PsdReader.h"
#include "tests/Core/File/Psd/PsdBuilder.h"

#include <memory>

namespace psdtest {

struct ContextFree {
    void operator()(PsdReaderContext* ctx) const { PsdReaderFree(ctx); }
};
using Context = std::unique_ptr<PsdReaderContext, ContextFree>;

struct Loaded {
    PsdStatus status;
    Context ctx;
};

inline Loaded Load(const Bytes& bytes, std::int32_t mode = kPsdLoadAll) {
    PsdReaderContext* ctx = nullptr;
    const PsdStatus status = PsdReaderLoadFromMemory(&ctx, bytes.data(), bytes.size(), mode);
    return {status, Context(ctx)};
}

// A context reading the given bytes from their start, as a stage would find it.
inline Context OpenContext(const Bytes& bytes, std::uint32_t mode, std::uint32_t depth) {
    auto* ctx = static_cast<PsdReaderContext*>(PsdAllocArray(nullptr, 1, sizeof(PsdReaderContext)));
    ctx->file = PsdFileOpenMemory(bytes.data(), bytes.size());
    ctx->fileSize = static_cast<std::int64_t>(bytes.size());
    ctx->budget = kPsdDefaultBudget;
    ctx->colorMode = mode;
    ctx->depth = static_cast<std::uint16_t>(depth);
    ctx->transparentIndex = -1;
    return Context(ctx);
}

}  // namespace psdtest
