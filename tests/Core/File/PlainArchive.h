#pragma once
// A pack archive's directory as a reader that knows nothing of the engine sees it: the tests of
// the pack writer and of the "--pack" screen check the bytes with it, not with the engine's own
// reader.

#include "Platform/Win32/Process.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gvtest {

struct PlainEntry {
    std::u16string name;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

// The little-endian word at the offset.
inline std::uint32_t PlainU32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
    return value;
}

// The entries in stored order; headerEnd receives where the data begins.
inline std::vector<PlainEntry> ParsePlain(const std::string& bytes, std::size_t& headerEnd) {
    std::vector<PlainEntry> entries;
    EXPECT_EQ(bytes.substr(0, 10), std::string("\x06\0\0\0brpack", 10));
    const std::uint32_t count = PlainU32(bytes, 10);
    std::size_t at = 14;
    for (std::uint32_t i = 0; i < count; ++i) {
        PlainEntry entry;
        const std::uint32_t units = PlainU32(bytes, at);
        at += 4;
        for (std::uint32_t u = 0; u < units; ++u, at += 2)
            entry.name.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(bytes.at(at)) |
                                                       static_cast<std::uint8_t>(bytes.at(at + 1)) << 8));
        entry.size = PlainU32(bytes, at);
        entry.offset = PlainU32(bytes, at + 4);
        EXPECT_EQ(bytes.at(at + 8), 0) << "flag";
        EXPECT_EQ(PlainU32(bytes, at + 9), 0u) << "reserved";
        at += 13;
        entries.push_back(entry);
    }
    headerEnd = at;
    return entries;
}

// A UTF-8 name as the UTF-16 code units the archive stores.
inline std::u16string Utf16(const std::string& utf8) {
    std::u16string units;
    for (const wchar_t c : win32::Utf8ToWide(utf8)) {
        const auto point = static_cast<std::uint32_t>(c);
        if (point < 0x10000) {
            units.push_back(static_cast<char16_t>(point));
        } else {
            units.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        }
    }
    return units;
}

}  // namespace gvtest
