/*
 * Stores pointers as fixed-width command operands and decides how far the command memory grows.
 */
#include "Core/Render/CommandBuffer.h"

namespace render {

bool WritePointer(base::Stream* stream, const void* pointer) {
    const CommandPointer value = static_cast<CommandPointer>(reinterpret_cast<std::uintptr_t>(pointer));
    return WriteOperand(stream, value);
}

bool ReadPointer(base::Stream* stream, void*& out) {
    CommandPointer value = 0;
    if (!ReadOperand(stream, value)) return false;
    out = reinterpret_cast<void*>(static_cast<std::uintptr_t>(value));
    return true;
}

std::uint32_t CommandBuffer::GrownSize(std::uint32_t current, std::uint32_t needed) {
    const auto grown = static_cast<std::uint32_t>(1.5 * static_cast<double>(current));
    // From 1000 bytes, a need of 1200 gives 1500, while a need of 1500 gives 2524. An empty buffer
    // has nothing to grow by half, so a first need of 4 gives 1028.
    if (needed < grown) return grown;
    return needed + 1024u;
}

void CommandBuffer::Resize(std::uint32_t size, bool keep) {
    const std::uint32_t current = GetSize();
    if (size <= current) return;  // a rewind only moves the position
    base::MemoryStream::Resize(GrownSize(current, size), keep);
}

}  // namespace render
