#pragma once
// The pack archive format ("brpack"), little-endian, no padding:
//   u32 magic length (6) | "brpack" | u32 entry count N
//   N x { u32 n | n UTF-16LE units of the name | u32 size | u32 offset | u8 flag | u32 reserved }
//   the entries' bytes back to back, in directory (name) order.
// Names are paths relative to the packed folder with '/' between folders.

#include "Core/Base/Result.h"
#include "Core/File/FilePath.h"

#include <cstdint>
#include <map>
#include <string>

namespace base {
class Stream;
}

namespace file {

// The magic bytes every archive starts with (after their length).
extern const std::string kArchiveMagic;

// A u32 byte count and that many bytes. BR_FAIL on a short read, or when the count is larger
// than what is left in the stream (nothing is allocated then).
BRResultEnum ReadString(base::Stream& stream, std::string& text);
// A u32 count of UTF-16 units and 2 x count bytes of UTF-16LE, checked the same way. Surrogate
// pairs become one character; an unpaired surrogate is kept as it is.
BRResultEnum ReadWString(base::Stream& stream, std::wstring& text);

// Empty when an entry may carry the name; otherwise why the reader refuses it (empty, a
// leading '/', '\', NUL, an empty or ".." part).
std::wstring ArchiveNameProblem(const std::wstring& name);

struct ArchiveEntry {
    std::uint32_t mSize = 0;
    std::uint32_t mOffset = 0;
    std::uint8_t mFlag = 0;
    std::uint32_t mReserved = 0;

    // The four fields in order (4, 4, 1, 4 bytes); BR_FAIL at the first short read or write.
    BRResultEnum Read(base::Stream& stream);
    BRResultEnum Write(base::Stream& stream) const;
};

// The directory: entry name to entry, in UTF-16 order.
class ArchiveHeader {
public:
    // Reads the directory from the start of the stream. Outside input: BR_FAIL, with the
    // reason in problem when given, for a wrong magic, a count or length larger than the
    // stream, an entry whose data lies outside the stream, a name that is empty, has a
    // leading '/', '\', NUL, an empty or ".." part, or a name given twice. Entries read
    // before the failure stay.
    BRResultEnum Read(base::Stream& stream, std::wstring* problem = nullptr);
    // The magic, the count and the entries in map order; BR_FAIL at the first short write.
    BRResultEnum Write(base::Stream& stream) const;
    // The header's size in bytes: 14 + sum(4 + 2n) + 13 N.
    std::uint32_t GetSize() const;
    // Lays the entries' data out back to back in map order, starting right after the header
    // (the entry sizes must be set).
    void AssignOffsets();

    using Entries = std::map<std::wstring, ArchiveEntry, Utf16Less>;
    Entries mEntries;
};

}  // namespace file
