// Conversions by encoding number.
#include "Core/Base/Encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using base::EncodingEnum;
using base::FromWide;
using base::ToWide;

const EncodingEnum kAll[] = {base::ENCODING_BYTES, base::ENCODING_UTF8, base::ENCODING_ANSI,
                             base::ENCODING_OEM};

// A byte is widened as a signed char and cut to 16 bits: 0xE9 is -23, which becomes 0xFFE9, while
// 0x7F stays as it is. The way back keeps the low byte, so 0xFFE9 and 0x00E9 both give 0xE9.
TEST(Encoding, BytesWidenAsSignedMaskedTo16Bits) {
    EXPECT_EQ(ToWide("\xE9", base::ENCODING_BYTES), std::wstring(1, wchar_t(0xFFE9)));
    // The explicit length keeps the trailing NUL, which this encoding converts like other bytes.
    EXPECT_EQ(ToWide(std::string("A\x7F\x80\xFF\0", 5), base::ENCODING_BYTES),
              (std::wstring{L'A', wchar_t(0x7F), wchar_t(0xFF80), wchar_t(0xFFFF), L'\0'}));
    EXPECT_EQ(FromWide(std::wstring(1, wchar_t(0xFFE9)), base::ENCODING_BYTES), "\xE9");
    EXPECT_EQ(FromWide(L"\u00E9", base::ENCODING_BYTES), "\xE9");
    // Every byte string comes back unchanged.
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(FromWide(ToWide(all, base::ENCODING_BYTES), base::ENCODING_BYTES), all);
}

TEST(Encoding, Utf8RoundTripsIncludingNonBmp) {
    // One to four UTF-8 bytes per character are covered. Characters above U+FFFF take one wchar_t
    // each here, not a surrogate pair.
    const std::wstring text = L"a\u00E9\u0416\u20AC\U0001F600\U0010FFFF";
    const std::string utf8 = "a\xC3\xA9\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF";
    for (EncodingEnum encoding : {base::ENCODING_UTF8, base::ENCODING_ANSI, base::ENCODING_OEM}) {
        EXPECT_EQ(FromWide(text, encoding), utf8) << encoding;
        EXPECT_EQ(ToWide(utf8, encoding), text) << encoding;
    }
}

TEST(Encoding, MalformedInputNeverEndsTheProcess) {
    struct Case {
        std::string bytes;
        std::wstring wide;
    };
    const Case cases[] = {
        {"\xFF", L"\uFFFD"},
        {"a\xC3", L"a\uFFFD"},                // cut sequence
        {"\xC0\xAF" "b", L"\uFFFD\uFFFD" "b"},  // overlong form
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
    };
    // Only the presence of a replacement and the last character are checked, so the number of
    // replacements per sequence is left open.
    for (const Case& c : cases) {
        const std::wstring wide = ToWide(c.bytes, base::ENCODING_UTF8);
        // Each malformed sequence gives at least one replacement, never a throw.
        EXPECT_NE(wide.find(L'\uFFFD'), std::wstring::npos);
        EXPECT_EQ(wide.back(), c.wide.back());
    }
    // A lone surrogate and a value past U+10FFFF each become U+FFFD, whose UTF-8 form is EF BF BD;
    // the text around them survives.
    const std::wstring lone{L'a', wchar_t(0xD800), L'b', wchar_t(0x110000)};
    EXPECT_EQ(FromWide(lone, base::ENCODING_UTF8), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST(Encoding, AnsiStopsBeforeTheFirstUnrepresentableCharacter) {
    // A lone surrogate is the only character the UTF-8 code page cannot hold.
    const std::wstring text{L'a', L'\u00E9', wchar_t(0xDC00), L'z'};
    // Where UTF-8 would put a replacement, these two encodings cut the text: the z after the
    // surrogate is lost too.
    EXPECT_EQ(FromWide(text, base::ENCODING_ANSI), "a\xC3\xA9");
    EXPECT_EQ(FromWide(text, base::ENCODING_OEM), "a\xC3\xA9");
    // The result ends at the first NUL, on both sides.
    EXPECT_EQ(ToWide(std::string("ab\0c", 4), base::ENCODING_ANSI), L"ab");
    // The length of 4 puts the NUL inside the string, so the cut is made by the conversion and not
    // by the constructor.
    EXPECT_EQ(FromWide(std::wstring(L"ab\0c", 4), base::ENCODING_ANSI), "ab");
    EXPECT_EQ(ToWide("\xFF", base::ENCODING_ANSI), L"\uFFFD");
}

TEST(Encoding, EmptyAndUnknownGiveEmpty) {
    for (EncodingEnum encoding : kAll) {
        EXPECT_EQ(ToWide("", encoding), L"") << encoding;
        EXPECT_EQ(FromWide(L"", encoding), "") << encoding;
    }
    // A number that names no encoding gives an empty result even for plain ASCII text.
    EXPECT_EQ(ToWide("abc", static_cast<EncodingEnum>(4)), L"");
    EXPECT_EQ(FromWide(L"abc", static_cast<EncodingEnum>(99)), "");
}

}  // namespace
