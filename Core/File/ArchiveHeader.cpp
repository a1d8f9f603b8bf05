/*
 * Reads and writes the directory of a pack archive, field by field through small little-endian
 * helpers. Reading treats the stream as outside input: counts are compared with the bytes left
 * before memory is reserved for them, and names and data ranges are checked before an entry enters
 * the map. For writing, the entry sizes are set first, then AssignOffsets derives the offsets from
 * GetSize, and Write puts out the result. GetSize and Write must agree byte for byte, or the
 * offsets would point beside the data.
 */
#include "Core/File/ArchiveHeader.h"

#include "Core/Base/Stream.h"

#include <vector>

namespace file {

const std::string kArchiveMagic = "brpack";

namespace {

// The smallest directory entry: an empty name and the 13 bytes of the entry.
constexpr std::uint64_t kMinEntrySize = 4 + 13;

BRResultEnum ReadU32(base::Stream& stream, std::uint32_t& value) {
    std::uint8_t bytes[4];
    if (stream.Read(bytes, 4) != 4) return BR_FAIL;
    // Assembled by shifts, so the host's byte order does not matter. The top byte is widened to
    // unsigned first, because shifting a value of 0x80 or more by 24 would not fit a signed int.
    value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return BR_OK;
}

BRResultEnum WriteU32(base::Stream& stream, std::uint32_t value) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    return stream.Write(bytes, 4) == 4 ? BR_OK : BR_FAIL;
}

std::uint64_t BytesLeft(base::Stream& stream) {
    // A seek by zero only asks for the position. A failed seek (negative) or a position at or past
    // the end counts as nothing left, so the subtraction cannot wrap.
    const std::int32_t position = stream.Seek(0, base::kSeekCurrent);
    const std::uint32_t size = stream.GetSize();
    return position >= 0 && static_cast<std::uint32_t>(position) < size ? size - static_cast<std::uint32_t>(position) : 0;
}

std::vector<std::uint16_t> ToUtf16(const std::wstring& text) {
    std::vector<std::uint16_t> units;
    units.reserve(text.size());
    for (wchar_t character : text) {
        auto code = static_cast<std::uint32_t>(character);
        // Values outside Unicode become the replacement character, since a surrogate pair cannot
        // express them.
        if (code > 0x10FFFF) code = 0xFFFD;
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600 here: the upper ten bits 0x3D give 0xD83D, the lower ten 0x200
            // give 0xDE00. ReadWString reverses this.
            code -= 0x10000;
            units.push_back(static_cast<std::uint16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(code));
        }
    }
    return units;
}

BRResultEnum Refuse(std::wstring* problem, const std::wstring& why) {
    if (problem != nullptr) *problem = why;
    return BR_FAIL;
}

}  // namespace

std::wstring ArchiveNameProblem(const std::wstring& name) {
    if (name.empty()) return L"an empty name";
    if (name.find(L'\0') != std::wstring::npos) return L"a name holding NUL";
    if (name.find(L'\\') != std::wstring::npos) return L"a name holding '\\'";
    if (name.front() == L'/') return L"a name starting with '/'";
    std::size_t start = 0;
    for (;;) {
        // Each round checks one part between slashes. "a//b" and "a/" both yield an empty part and
        // are refused; only a part that is exactly ".." is, so "a..b" passes.
        const std::size_t end = name.find(L'/', start);
        const std::wstring part = name.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (part.empty()) return L"a name with an empty part";
        if (part == L"..") return L"a name with '..'";
        if (end == std::wstring::npos) return {};
        start = end + 1;
    }
}

BRResultEnum ReadString(base::Stream& stream, std::string& text) {
    std::uint32_t count = 0;
    // The count is compared before the resize, so a damaged length cannot ask for gigabytes.
    if (ReadU32(stream, count) != BR_OK || count > BytesLeft(stream)) return BR_FAIL;
    text.resize(count);
    return count == 0 || stream.Read(text.data(), count) == count ? BR_OK : BR_FAIL;
}

BRResultEnum ReadWString(base::Stream& stream, std::wstring& text) {
    std::uint32_t count = 0;
    if (ReadU32(stream, count) != BR_OK) return BR_FAIL;
    // Computed in 64 bits: a count of 0x80000000 would wrap to 0 in 32 bits and pass the check.
    // After the check the value fits 32 bits again, as the stream size does.
    const std::uint64_t bytes = 2ull * count;
    if (bytes > BytesLeft(stream)) return BR_FAIL;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(bytes));
    if (bytes > 0 && stream.Read(raw.data(), static_cast<std::uint32_t>(bytes)) != bytes) return BR_FAIL;
    text.clear();
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t unit = raw[2 * i] | (raw[2 * i + 1] << 8);
        // The test of i + 1 keeps a high surrogate in last place from reading past the buffer.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count) {
            const std::uint32_t next = raw[2 * i + 2] | (raw[2 * i + 3] << 8);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            }
        }
        text.push_back(static_cast<wchar_t>(unit));
    }
    return BR_OK;
}

BRResultEnum ArchiveEntry::Read(base::Stream& stream) {
    // Read one by one because the stored entry takes 13 bytes without padding, while the struct in
    // memory may be larger.
    if (ReadU32(stream, mSize) != BR_OK || ReadU32(stream, mOffset) != BR_OK) return BR_FAIL;
    if (stream.Read(&mFlag, 1) != 1) return BR_FAIL;
    return ReadU32(stream, mReserved);
}

BRResultEnum ArchiveEntry::Write(base::Stream& stream) const {
    if (WriteU32(stream, mSize) != BR_OK || WriteU32(stream, mOffset) != BR_OK) return BR_FAIL;
    if (stream.Write(&mFlag, 1) != 1) return BR_FAIL;
    return WriteU32(stream, mReserved);
}

BRResultEnum ArchiveHeader::Read(base::Stream& stream, std::wstring* problem) {
    // Offsets count from the start of the archive, so they are compared with the whole size, not
    // with what is left. The duplicate check covers entries already in mEntries, so start with an
    // empty header.
    const std::uint64_t streamSize = stream.GetSize();
    std::string magic;
    if (ReadString(stream, magic) != BR_OK || magic != kArchiveMagic)
        return Refuse(problem, L"not a pack archive (no \"brpack\" magic)");
    std::uint32_t count = 0;
    if (ReadU32(stream, count) != BR_OK) return Refuse(problem, L"the entry count is cut off");
    // With 100 bytes left, 5 entries (85 bytes) may fit and 6 (102 bytes) cannot. The product is
    // 64-bit and cannot wrap, and the check bounds the loop below.
    if (count * kMinEntrySize > BytesLeft(stream))
        return Refuse(problem, L"the entry count is larger than the file");
    for (std::uint32_t i = 0; i < count; ++i) {
        std::wstring name;
        ArchiveEntry entry;
        if (ReadWString(stream, name) != BR_OK || entry.Read(stream) != BR_OK)
            return Refuse(problem, L"the directory is cut off at entry " + std::to_wstring(i));
        if (const std::wstring why = ArchiveNameProblem(name); !why.empty())
            return Refuse(problem, L"entry " + std::to_wstring(i) + L" has " + why);
        // Widened before the addition, as a large offset plus a size could wrap in 32 bits and
        // seem to lie inside.
        if (static_cast<std::uint64_t>(entry.mOffset) + entry.mSize > streamSize)
            return Refuse(problem, L"the data of \"" + name + L"\" lies outside the file");
        if (!mEntries.emplace(name, entry).second)
            return Refuse(problem, L"the name \"" + name + L"\" is given twice");
    }
    return BR_OK;
}

BRResultEnum ArchiveHeader::Write(base::Stream& stream) const {
    // Sizes and offsets go out as they stand in the map, so AssignOffsets must have run after the
    // last change to names or sizes.
    if (WriteU32(stream, static_cast<std::uint32_t>(kArchiveMagic.size())) != BR_OK) return BR_FAIL;
    const auto magicSize = static_cast<std::uint32_t>(kArchiveMagic.size());
    if (stream.Write(kArchiveMagic.data(), magicSize) != magicSize) return BR_FAIL;
    if (WriteU32(stream, static_cast<std::uint32_t>(mEntries.size())) != BR_OK) return BR_FAIL;
    for (const auto& [name, entry] : mEntries) {
        const std::vector<std::uint16_t> units = ToUtf16(name);
        std::vector<std::uint8_t> bytes;
        bytes.reserve(units.size() * 2);
        for (std::uint16_t unit : units) {
            bytes.push_back(static_cast<std::uint8_t>(unit));
            bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        const auto size = static_cast<std::uint32_t>(bytes.size());
        // The count is in UTF-16 units, not in bytes or characters.
        if (WriteU32(stream, static_cast<std::uint32_t>(units.size())) != BR_OK) return BR_FAIL;
        if (size > 0 && stream.Write(bytes.data(), size) != size) return BR_FAIL;
        if (entry.Write(stream) != BR_OK) return BR_FAIL;
    }
    return BR_OK;
}

std::uint32_t ArchiveHeader::GetSize() const {
    std::uint32_t size = 4 + static_cast<std::uint32_t>(kArchiveMagic.size()) + 4;
    // The length is taken after conversion, since a character above U+FFFF takes two units. A
    // single entry named "ab/c" gives 14 + 4 + 8 + 13 = 39.
    for (const auto& [name, entry] : mEntries)
        size += 4 + 2 * static_cast<std::uint32_t>(ToUtf16(name).size()) + 13;
    return size;
}

void ArchiveHeader::AssignOffsets() {
    // Offsets have a fixed width, so filling them in does not change the header's size and one
    // pass is enough. Entries "a" of 10 bytes and "b" of 5 give a header of 52 bytes and the
    // offsets 52 and 62.
    std::uint32_t offset = GetSize();
    for (auto& [name, entry] : mEntries) {
        entry.mOffset = offset;
        offset += entry.mSize;
    }
}

}  // namespace file
