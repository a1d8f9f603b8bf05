// The code-page stand-in: the narrow encoding is UTF-8, converted for real.
#include "Platform/Win32/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace win32;

TEST(CodePage, TwoPassDecodeOfUtf8) {
    const char text[] = "a\xC3\xA9\xF0\x9F\x98\x80";  // a, U+00E9, U+1F600
    // With no buffer the call returns the size needed. The 7 bytes are characters of 1, 2 and 4
    // bytes, so 3 units come back; U+1F600 fits one unit because wchar_t is 32 bits wide here.
    const int needed = MultiByteToWideChar(CP_ACP, 0, text, 7, nullptr, 0);
    ASSERT_EQ(needed, 3);
    wchar_t buffer[4] = {L'x', L'x', L'x', L'x'};
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, text, 7, buffer, 4), 3);
    EXPECT_EQ(std::wstring(buffer, 3), std::wstring(L"a\u00E9\U0001F600"));
    // The source length was given as 7, without a terminator, so no NUL is written and the fourth
    // unit keeps its filler.
    EXPECT_EQ(buffer[3], L'x');
    // -1 counts the terminating NUL.
    EXPECT_EQ(MultiByteToWideChar(CP_OEMCP, 0, text, -1, nullptr, 0), 4);
    // A malformed byte becomes U+FFFD.
    wchar_t bad[2] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xFFz", 2, bad, 2), 2);
    EXPECT_EQ(bad[0], L'\uFFFD');
    EXPECT_EQ(bad[1], L'z');
}

TEST(CodePage, EncodeWithDefaultCharacter) {
    const wchar_t text[] = {L'a', L'\u00E9', 0xD800, L'b'};
    BOOL usedDefault = FALSE;
    // A lone surrogate has no UTF-8 form, so the default character, one NUL byte, replaces it: 1 +
    // 2 + 1 + 1 = 5 bytes.
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 4, nullptr, 0, "\0", &usedDefault), 5);
    char buffer[5] = {};
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 4, buffer, 5, "\0", &usedDefault), 5);
    // The length is passed to std::string because the NUL in the middle would end the text early.
    EXPECT_EQ(std::string(buffer, 5), std::string("a\xC3\xA9\0b", 5));
    EXPECT_TRUE(usedDefault);
    char utf8[8] = {};
    // Without a default character the surrogate becomes U+FFFD, which takes three bytes: 1 + 2 + 3
    // + 1 = 7.
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, 4, utf8, 8, nullptr, nullptr), 7);
    EXPECT_EQ(std::string(utf8, 7), "a\xC3\xA9\xEF\xBF\xBD" "b");
}

TEST(CodePage, Errors) {
    wchar_t wide[1];
    char narrow[1];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "ab", 2, wide, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // An unsupported code page fails even when just the size is asked for.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "ab", 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "", 0, nullptr, 0), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"ab", 2, narrow, 1, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

}  // namespace
