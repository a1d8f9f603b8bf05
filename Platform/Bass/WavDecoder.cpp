/*
 * Reads a RIFF/WAVE byte source and hands out float frames folded to one or two channels. Opening
 * walks the chunks up to the data chunk, records the sample layout and leaves the source at the
 * first sample. Read then goes on from wherever the source stands, so the source position and
 * mFrame have to move together; Rewind sets both back to the start of the data. Probe checks just
 * the file header and works on a source that no decoder owns yet.
 */
#include "Platform/Bass/WavDecoder.h"

#include <cstring>

namespace bass {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 32;
constexpr std::uint32_t kMaxRate = 768000;

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// The bytes are widened to unsigned before the shifts, since a top byte of 0x80 or more shifted by
// 24 would not fit a signed int.
std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool ReadExact(ByteSource& source, void* buffer, std::size_t length) {
    return source.Read(buffer, length) == length;
}

// Expects bits / 8 readable bytes at p and a width that ReadChunks has accepted: a float that is
// not 32 bits is read as 64, and the default case is 32-bit integer.
float SampleAt(const std::uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        if (bits == 32) {
            const std::uint32_t raw = Le32(p);
            float value;
            std::memcpy(&value, &raw, sizeof value);
            return value;
        }
        const std::uint64_t raw = Le32(p) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32);
        double value;
        std::memcpy(&value, &raw, sizeof value);
        return static_cast<float>(value);
    }
    switch (bits) {
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;  // 8-bit WAV is unsigned
    case 16: return static_cast<std::int16_t>(Le16(p)) / 32768.0f;
    case 24: {
        // The three bytes go into the top of the word so that their sign bit becomes bit 31. Bytes
        // 00 00 80 give 0x80000000, which scales to -1.0.
        const std::int32_t value = static_cast<std::int32_t>(
            (static_cast<std::uint32_t>(p[0]) << 8) | (static_cast<std::uint32_t>(p[1]) << 16) |
            (static_cast<std::uint32_t>(p[2]) << 24));
        return static_cast<float>(value / 2147483648.0);
    }
    default: return static_cast<float>(static_cast<std::int32_t>(Le32(p)) / 2147483648.0);
    }
}

}  // namespace

bool WavDecoder::Probe(ByteSource& source) {
    std::uint8_t head[12];
    const bool ok = source.Seek(0) && ReadExact(source, head, sizeof head) &&
                    std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
    source.Seek(0);
    return ok;
}

std::unique_ptr<WavDecoder> WavDecoder::Open(std::unique_ptr<ByteSource> source) {
    std::unique_ptr<WavDecoder> decoder(new WavDecoder(std::move(source)));
    if (!decoder->ReadChunks()) return nullptr;
    return decoder;
}

bool WavDecoder::ReadChunks() {
    ByteSource& source = *mSource;
    const std::uint64_t length = source.Length();
    std::uint8_t head[12];
    if (!source.Seek(0) || !ReadExact(source, head, sizeof head)) return false;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return false;
    bool haveFormat = false;
    std::uint64_t position = 12;
    // A whole chunk header must fit before the end, which also keeps length - body from wrapping
    // below zero.
    while (position + 8 <= length) {
        std::uint8_t chunk[8];
        if (!source.Seek(position) || !ReadExact(source, chunk, sizeof chunk)) return false;
        const std::uint64_t size = Le32(chunk + 4);
        const std::uint64_t body = position + 8;
        const std::uint64_t left = length - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below reach byte 15, and the upper bound keeps the chunk within the
            // format array.
            if (size < 16 || size > left || size > 64) return false;
            std::uint8_t format[64];
            if (!ReadExact(source, format, static_cast<std::size_t>(size))) return false;
            std::uint16_t tag = Le16(format);
            mSourceChannels = Le16(format + 2);
            const std::uint32_t rate = Le32(format + 4);
            mBlockAlign = Le16(format + 12);
            mBits = Le16(format + 14);
            if (tag == kFormatExtensible) {
                if (size < 40) return false;
                tag = Le16(format + 24);  // first two bytes of the sub-format identifier
            }
            mFloat = tag == kFormatFloat;
            if (tag != kFormatPcm && tag != kFormatFloat) return false;
            const bool bitsOk = mFloat ? (mBits == 32 || mBits == 64)
                                       : (mBits == 8 || mBits == 16 || mBits == 24 || mBits == 32);
            if (!bitsOk || mSourceChannels < 1 || mSourceChannels > kMaxChannels || rate < 1 ||
                rate > kMaxRate)
                return false;
            // Frames must be tightly packed, as Read steps through them by sample size: stereo
            // 24-bit needs 2 * 24 / 8 = 6. This also rules out a zero divisor later.
            if (mBlockAlign != static_cast<std::uint32_t>(mSourceChannels * mBits / 8)) return false;
            mRate = static_cast<int>(rate);
            mChannels = mSourceChannels == 1 ? 1 : 2;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return false;
            // A data size past the end (files written while recording) means "to the end".
            const std::uint64_t bytes = size < left ? size : left;
            mDataStart = body;
            // A partial last frame is dropped: 1003 bytes in 4-byte frames count as 250.
            mDataFrames = bytes / mBlockAlign;
            mFrame = 0;
            return source.Seek(mDataStart);
        } else if (size > left) {
            return false;
        }
        // With a body at 20 and a size of 5, the next chunk header is at 26.
        position = body + size + (size & 1);  // chunks are padded to an even size
    }
    return false;
}

std::size_t WavDecoder::Read(float* out, std::size_t frames) {
    const std::uint64_t left = mDataFrames - mFrame;
    if (frames > left) frames = static_cast<std::size_t>(left);
    if (frames == 0) return 0;
    mBytes.resize(frames * mBlockAlign);
    // The division discards the bytes of a frame that was cut short.
    const std::size_t got = mSource->Read(mBytes.data(), mBytes.size()) / mBlockAlign;
    mSamples.resize(got * static_cast<std::size_t>(mSourceChannels));
    const int bytesPerSample = mBits / 8;
    for (std::size_t i = 0; i < mSamples.size(); ++i)
        mSamples[i] = SampleAt(mBytes.data() + i * bytesPerSample, mBits, mFloat);
    FoldChannels(mSamples.data(), got, mSourceChannels, out);
    mFrame += got;
    // Later calls then return 0, which the decoding thread takes as the end, instead of resuming
    // in mid-frame.
    if (got < frames) mFrame = mDataFrames;  // the source ended early
    return got;
}

bool WavDecoder::Rewind() {
    mFrame = 0;
    return mSource->Seek(mDataStart);
}

}  // namespace bass
