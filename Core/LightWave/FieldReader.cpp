/*
 * Reads fields through ReadBytes, which checks the bytes left and keeps the count and the offset
 * in step with the stream. Failures go through Fail, so a caller can stop at the first BR_FAIL and
 * take the sentence from GetProblem. Nothing else may move the stream while the reader is in use.
 */
#include "Core/LightWave/FieldReader.h"

#include "Core/Base/Stream.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace lightwave {

FieldReader::FieldReader(base::Stream& stream) : mStream(stream) {
    const std::int32_t position = stream.Seek(0, base::kSeekCurrent);
    const std::uint32_t size = stream.GetSize();
    // A failed seek or a position at or past the end leaves 0 bytes, so that the first field read
    // fails instead of the subtraction wrapping.
    mLeft = position >= 0 && static_cast<std::uint32_t>(position) < size ? size - static_cast<std::uint32_t>(position) : 0;
}

BRResultEnum FieldReader::Fail(const std::string& problem) {
    // Later failures are often consequences of the first, so they do not replace it.
    if (mProblem.empty()) mProblem = problem + " (at byte " + std::to_string(mOffset) + ")";
    return BR_FAIL;
}

BRResultEnum FieldReader::ReadBytes(void* buffer, std::uint32_t count, const char* what) {
    // Refused before the stream is touched: offset and bytes left stay as they were.
    if (count > mLeft) {
        return Fail(std::string(what) + " needs " + std::to_string(count) + " bytes, " + std::to_string(mLeft) +
                    " are left");
    }
    if (count == 0) return BR_OK;
    const std::uint32_t read = mStream.Read(buffer, count);
    if (read != count) {
        // After a short read the stream's position no longer matches the offset, so further reads
        // of one byte or more are made to fail.
        mLeft = 0;
        return Fail(std::string("the stream gave ") + std::to_string(read) + " of " + std::to_string(count) +
                    " bytes of " + what);
    }
    mLeft -= count;
    mOffset += count;
    return BR_OK;
}

BRResultEnum FieldReader::ReadU32(std::uint32_t& value, const char* what) {
    std::uint8_t bytes[4];
    if (ReadBytes(bytes, 4, what) != BR_OK) return BR_FAIL;
    // Put together byte by byte, so the host's byte order does not matter: 78 56 34 12 gives
    // 0x12345678.
    value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
            static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return BR_OK;
}

BRResultEnum FieldReader::ReadU32s(std::uint32_t* values, std::uint32_t count, const char* what) {
    // Checked before the buffer is made. It also keeps count * 4 within 32 bits, as the cast below
    // needs.
    if (CheckCount(count, 4, what) != BR_OK) return BR_FAIL;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * 4);
    if (ReadBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()), what) != BR_OK) return BR_FAIL;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* word = bytes.data() + static_cast<std::size_t>(i) * 4;
        values[i] = static_cast<std::uint32_t>(word[0]) | static_cast<std::uint32_t>(word[1]) << 8 |
                    static_cast<std::uint32_t>(word[2]) << 16 | static_cast<std::uint32_t>(word[3]) << 24;
    }
    return BR_OK;
}

BRResultEnum FieldReader::ReadF32s(float* values, std::uint32_t count, const char* what) {
    static_assert(sizeof(float) == sizeof(std::uint32_t));
    std::vector<std::uint32_t> words(count);
    if (ReadU32s(words.data(), count, what) != BR_OK) return BR_FAIL;
    // Copies the bits without converting the number: the word 0x3F800000 becomes 1.0.
    if (count > 0) std::memcpy(values, words.data(), static_cast<std::size_t>(count) * 4);
    return BR_OK;
}

BRResultEnum FieldReader::ReadF32(float& value, const char* what) {
    std::uint32_t bits = 0;
    if (ReadU32(bits, what) != BR_OK) return BR_FAIL;
    std::memcpy(&value, &bits, sizeof value);
    return BR_OK;
}

BRResultEnum FieldReader::ReadFiniteF32(float& value, const char* what) {
    const std::uint32_t offset = mOffset;
    if (ReadF32(value, what) != BR_OK) return BR_FAIL;
    if (std::isfinite(value)) return BR_OK;
    mOffset = offset;  // the problem names where the field starts
    const BRResultEnum result = Fail(std::string(what) + " is not a finite number");
    // The four bytes have been consumed, so the offset moves past them again to agree with mLeft.
    mOffset = offset + 4;
    return result;
}

BRResultEnum FieldReader::ReadString(std::string& text, const char* what) {
    std::uint32_t length = 0;
    if (ReadU32(length, what) != BR_OK) return BR_FAIL;
    if (CheckCount(length, 1, what) != BR_OK) return BR_FAIL;
    std::string bytes(length, '\0');
    if (ReadBytes(bytes.data(), length, what) != BR_OK) return BR_FAIL;
    // Assigned only after the full read, so a failure leaves the caller's text unchanged.
    text = std::move(bytes);
    return BR_OK;
}

BRResultEnum FieldReader::CheckCount(std::uint32_t count, std::uint32_t recordSize, const char* what) {
    // Multiplied in 64 bits: 1073741824 records of 4 bytes need 4294967296, which would wrap to 0
    // in 32 bits and pass. The check consumes nothing.
    const std::uint64_t needed = static_cast<std::uint64_t>(count) * recordSize;
    if (needed <= mLeft) return BR_OK;
    return Fail(std::string(what) + " count " + std::to_string(count) + " needs at least " + std::to_string(needed) +
                " bytes, " + std::to_string(mLeft) + " are left");
}

}  // namespace lightwave
