#pragma once
// Little-endian fields of the binary scene and mesh formats, read one at a time from a stream
// that may be damaged. Every count is checked against the bytes still left before anything is
// allocated for it; the first failure is kept as a sentence for the log line of the load.

#include "Core/Base/Result.h"

#include <cstdint>
#include <string>

namespace base {
class Stream;
}

namespace lightwave {

class FieldReader {
public:
    // Reads from the stream's current position to its end.
    explicit FieldReader(base::Stream& stream);

    // Each read fails (BR_FAIL, problem set) when fewer bytes are left than the field needs;
    // what names the field in the problem text.
    BRResultEnum ReadU32(std::uint32_t& value, const char* what);
    BRResultEnum ReadF32(float& value, const char* what);
    // As ReadF32, and fails when the value is infinite or not a number.
    BRResultEnum ReadFiniteF32(float& value, const char* what);
    // A u32 byte count and that many bytes of narrow text.
    BRResultEnum ReadString(std::string& text, const char* what);
    BRResultEnum ReadBytes(void* buffer, std::uint32_t count, const char* what);
    // count little-endian words in one read of the stream; the count is checked first.
    BRResultEnum ReadU32s(std::uint32_t* values, std::uint32_t count, const char* what);
    BRResultEnum ReadF32s(float* values, std::uint32_t count, const char* what);
    // Whether count records of at least recordSize bytes each can still follow; fails with a
    // problem when they cannot, so that a damaged count never reaches an allocation.
    BRResultEnum CheckCount(std::uint32_t count, std::uint32_t recordSize, const char* what);
    // Records a failure found by the caller (a value that breaks the format's rules).
    BRResultEnum Fail(const std::string& problem);

    std::uint32_t GetBytesLeft() const { return mLeft; }
    // Bytes consumed since construction: where the next field starts.
    std::uint32_t GetOffset() const { return mOffset; }
    // The first failure, with the offset where it was found; empty while nothing failed.
    const std::string& GetProblem() const { return mProblem; }

private:
    base::Stream& mStream;
    std::uint32_t mLeft = 0;
    std::uint32_t mOffset = 0;
    std::string mProblem;
};

}  // namespace lightwave
