#pragma once
// The frame's recorded commands: u32 opcodes with packed little-endian operands, replayed
// through the renderer's device operations after Present.

#include "Core/Base/MemoryStream.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace render {

static_assert(std::endian::native == std::endian::little,
              "command operands are stored in the machine's byte order, which must be little-endian");

enum CommandOpcode : std::uint32_t {
    CMD_CLEAR = 0,               // u32 flags, 4 x f32 colour, f32 depth, u32 stencil
    CMD_BEGIN_SCENE = 1,
    CMD_END_SCENE = 2,
    CMD_PRESENT = 3,
    CMD_SET_RENDER_TARGET = 4,   // pointer Texture
    CMD_SET_BACK_BUFFER = 5,
    CMD_SET_SHADER = 6,          // pointer ShaderImpl
    CMD_SHADER_VARIABLES = 7,    // pointer ShaderImpl; u8 n; n x (u8 index, pointer value)
    CMD_SET_VERTEX_FORMAT = 8,   // u32 format id
    CMD_SET_VERTEX_BUFFER = 9,   // pointer VertexBufferImpl
    CMD_SET_INDEX_BUFFER = 10,   // pointer IndexBufferImpl, 0 for none
    CMD_SET_BLEND_MODE = 11,     // u32
    CMD_SET_SCISSOR_ENABLE = 12, // u8
    CMD_SET_SCISSOR_RECT = 13,   // 4 x i32 pixels x, y, width, height
    CMD_SET_DEPTH = 14,          // u8 enable; u8 write only when enable != 0
    CMD_RESERVED = 15,           // never recorded, skipped by the replay
    CMD_DRAW = 16,               // u32 type, start vertex, primitive count
    CMD_DRAW_INDEXED = 17,       // u32 type, index size, start index, count, lowest vertex, vertex count
    CMD_END = 18,                // appended by the replay only
};

// Pointer operands take 8 bytes in every build, so the byte layout does not depend on the
// machine; they are only ever written and read through these two helpers.
using CommandPointer = std::uint64_t;
constexpr std::uint32_t kPointerOperandSize = sizeof(CommandPointer);

// true when the whole value was written.
bool WritePointer(base::Stream* stream, const void* pointer);
// true when a whole operand was read; out is untouched otherwise.
bool ReadPointer(base::Stream* stream, void*& out);

template <class T>
bool ReadPointer(base::Stream* stream, T*& out) {
    void* raw = nullptr;
    if (!ReadPointer(stream, raw)) return false;
    out = static_cast<T*>(raw);
    return true;
}

// Plain operands (integers, floats, bytes): packed, unaligned, copied byte for byte.
template <class T>
bool WriteOperand(base::Stream* stream, const T& value) {
    static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>);
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    return stream->Write(bytes, sizeof(T)) == sizeof(T);
}

template <class T>
bool ReadOperand(base::Stream* stream, T& out) {
    static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>);
    unsigned char bytes[sizeof(T)];
    if (stream->Read(bytes, sizeof(T)) != sizeof(T)) return false;
    std::memcpy(&out, bytes, sizeof(T));
    return true;
}

class CommandBuffer : public base::MemoryStream {
public:
    // Grows by half (or to the need + 1024 when half is not enough); never shrinks.
    void Resize(std::uint32_t size, bool keep) override;

    // The size the growth rule picks for a write needing `needed` bytes from `current`.
    static std::uint32_t GrownSize(std::uint32_t current, std::uint32_t needed);

    bool WriteOpcode(CommandOpcode opcode) { return WriteOperand<std::uint32_t>(this, opcode); }
};

}  // namespace render
