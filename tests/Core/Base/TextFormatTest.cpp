// The formatter: every conversion, flag and width, the same for wide and narrow text.
#include "Core/Base/TextFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace {

using Argument = std::variant<std::uint32_t, std::int32_t, std::uint64_t, std::int64_t, std::string>;

struct Case {
    const char* format;
    std::vector<Argument> arguments;
    const char* expected;
};

// Formats with narrow or wide characters (all formats and texts here are ASCII).
template <class Char>
std::basic_string<Char> FormatWith(const Case& c) {
    using String = std::basic_string<Char>;
    const std::string format = c.format;
    base::BasicTextFormat<Char> formatter(String(format.begin(), format.end()));
    for (const Argument& argument : c.arguments) {
        std::visit(
            [&](const auto& value) {
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
                    formatter % String(value.begin(), value.end());
                } else {
                    formatter % value;
                }
            },
            argument);
    }
    return formatter.GetText();
}

std::wstring Widen(const char* text) {
    const std::string narrow = text;
    return std::wstring(narrow.begin(), narrow.end());
}

const Case kCases[] = {
    {"LevelSelectLevel%d", {7}, "LevelSelectLevel7"},
    {"%d/%d", {3, 10}, "3/10"},
    // Zero fill and justification.
    {"%03d", {5}, "005"},
    {"%5d", {42}, "   42"},
    {"%-5d", {42}, "42   "},
    {"%=6d", {42}, "  42  "},
    {"%=5d", {42}, " 42  "},
    {"%2d", {12345}, "12345"},
    {"%-05d", {42}, "00042"},  // zero fill wins over left alignment
    // Bases and prefixes.
    {"%x", {std::uint32_t{255}}, "ff"},
    {"%X", {std::uint32_t{255}}, "FF"},
    {"%#x", {std::uint32_t{255}}, "0xff"},
    {"%#X", {std::uint32_t{255}}, "0XFF"},
    {"%#08X", {std::uint32_t{255}}, "0x0000FF"},
    {"%#08x", {std::uint32_t{255}}, "0x0000ff"},
    {"%08x", {std::uint32_t{255}}, "000000ff"},
    {"%#x", {std::uint32_t{0}}, "0x0"},
    {"%b", {5}, "101"},
    {"%#b", {5}, "101"},
    {"%08b", {5}, "00000101"},
    {"%o", {8}, "10"},
    {"%#o", {8}, "010"},
    {"%#6o", {8}, "   010"},
    // The argument's type decides, not the letter.
    {"%s", {42}, "42"},
    {"%d", {std::string("text")}, "text"},
    {"%x", {-1}, "ffffffff"},  // signed: the 32-bit pattern, no sign
    {"%b", {-2}, "11111111111111111111111111111110"},
    {"%u", {std::uint32_t{4294967295u}}, "4294967295"},
    {"%d", {std::int32_t{-2147483647 - 1}}, "-2147483648"},
    {"%d", {std::uint64_t{18446744073709551615u}}, "18446744073709551615"},
    {"%d", {std::int64_t{-9000000000}}, "-9000000000"},
    {"%x", {std::int64_t{-1}}, "ffffffffffffffff"},
    // Signs.
    {"%05d", {-42}, "-0042"},
    {"%+d", {42}, "+42"},
    {"%+d", {-42}, "-42"},
    {"% d", {42}, " 42"},
    {"% 05d", {42}, "00 42"},  // the space sign is not recognised by zero fill
    {"%+05d", {42}, "+0042"},
    {"%+x", {255}, "ff"},
    {"%+u", {std::uint32_t{7}}, "7"},  // unsigned: no sign
    // Text.
    {"%=4s", {std::string("ab")}, " ab "},
    {"%=5s", {std::string("ab")}, " ab  "},
    {"%-4s|", {std::string("ab")}, "ab  |"},
    {"%4s", {std::string("ab")}, "  ab"},
    {"%04s", {std::string("ab")}, "  ab"},  // no zero fill for text
    {"%.1s", {std::string("abc")}, "abc"},   // precision never cuts
    {"%1s", {std::string("abc")}, "abc"},
    // Length modifiers and every other conversion letter end a directive.
    {"%ld %hu %Lx", {1, 2, std::uint32_t{255}}, "1 2 ff"},
    {"%c%i%n%p%e%E%f%g%G", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "123456789"},
    {"%5.2d", {42}, "   42"},
    // Running out of arguments; extra arguments are ignored.
    {"%d/%d", {3}, "3/"},
    {"%d/%d/%d", {3}, "3//%d"},
    {"%d", {1, 2, 3}, "1"},
    {"no conversion", {1}, "no conversion"},
    {"", {}, ""},
    {"%d", {}, ""},
    // Broken directives leave only the offending character.
    {"100%%", {}, "100%"},
    {"%y", {}, "y"},
    {"50%", {}, "50%"},
    {"%5-d", {}, "-d"},
    {"%5-d%d", {9}, "-d9"},
    {"%1.2.3d", {}, ".3d"},
    {"%l5d", {}, "5d"},
    {"%*d", {}, "*d"},
    {"%5", {}, "5"},      // a format ending inside a directive keeps its last character
    {"a%-", {}, "a-"},
    {"%-y%5d", {42}, "y   42"},  // each directive starts cleared
};

TEST(TextFormat, CaseTableWideAndNarrow) {
    for (const Case& c : kCases) {
        EXPECT_EQ(FormatWith<char>(c), c.expected) << "format " << c.format;
        EXPECT_EQ(FormatWith<wchar_t>(c), Widen(c.expected)) << "format " << c.format;
    }
}

TEST(TextFormat, WideTextIsNeverCutToTwoBytes) {
    base::TextFormat format(L"[%=5s]");
    format % std::wstring(L"\U0001F600\u00E9");
    EXPECT_EQ(format.GetText(), L"[ \U0001F600\u00E9  ]");
    // Characters above 127 in a directive break it, and are kept.
    base::TextFormat broken(L"%\u00E9%d");
    broken % 1;
    EXPECT_EQ(broken.GetText(), L"\u00E91");
}

TEST(TextFormat, AttachWritesIntoAnOutsideString) {
    std::wstring output = L">";
    base::TextFormat format;
    format.Attach(&output, L"%d-%s rest %d, %x");
    EXPECT_TRUE(output == L">");  // Attach does not parse
    format.Start();
    EXPECT_EQ(output, L">");
    format % 1 % L"x";
    EXPECT_EQ(output, L">1-x rest ");
    EXPECT_FALSE(format.IsFinished());
    // The conversion waiting for an argument is dropped; the rest is copied as written.
    format.Flush();
    EXPECT_EQ(output, L">1-x rest , %x");
    format.Flush();
    EXPECT_EQ(output, L">1-x rest , %x");
}

TEST(TextFormat, FinishedAfterTheLastConversion) {
    base::TextFormatA format("%d and %d.");
    EXPECT_FALSE(format.IsFinished());
    format % 1;
    EXPECT_FALSE(format.IsFinished());
    format % 2;
    EXPECT_TRUE(format.IsFinished());
    format % 3;
    format.PutChar('!');
    EXPECT_EQ(format.GetText(), "1 and 2.!");
    EXPECT_EQ(base::TextFormatA(static_cast<const char*>(nullptr)).GetText(), "");
}

}  // namespace
