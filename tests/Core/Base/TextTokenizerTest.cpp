// The tokenizer and the C-locale number readers behind it.
#include "Core/Base/NumberText.h"
#include "Core/Base/TextTokenizer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <vector>

namespace {

using base::TextTokenizer;

// Drains the tokenizer into a list, then calls Next twice more, with and without an out string, so
// every case also checks that the end is lasting.
std::vector<std::string> Tokens(const char* text, char delimiter, bool skipEmpty) {
    TextTokenizer tokenizer(text, delimiter, skipEmpty);
    std::vector<std::string> tokens;
    std::string token;
    while (tokenizer.Next(&token)) tokens.push_back(token);
    EXPECT_FALSE(tokenizer.Next(&token));  // keeps returning false
    EXPECT_FALSE(tokenizer.Next(nullptr));
    return tokens;
}

TEST(TextTokenizer, SplitsAndTrims) {
    using List = std::vector<std::string>;
    struct Case {
        const char* text;
        bool skipEmpty;
        List tokens;
    };
    // Without skipping, n delimiters give n + 1 tokens: "a,b," has two and ends with an empty
    // third token, and even "" gives one. With skipping, tokens that are blank after trimming
    // vanish too, so "," gives none.
    const Case cases[] = {
        {"a,,b", false, {"a", "", "b"}},
        {"a,,b", true, {"a", "b"}},
        {"a,b,", false, {"a", "b", ""}},
        {"a,b,", true, {"a", "b"}},
        {"  \t ", true, {}},
        {"  \t ", false, {""}},
        {"", false, {""}},
        {" one \t, two words ,\tthree", false, {"one", "two words", "three"}},
        {",", true, {}},
        {"music.ogg", true, {"music.ogg"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Tokens(c.text, ',', c.skipEmpty), c.tokens) << c.text;
    EXPECT_EQ(Tokens("x=1", '=', false), (List{"x", "1"}));
}

TEST(TextTokenizer, NextWithoutOutStringStillSkipsBlankTokens) {
    TextTokenizer tokenizer("a, \t ,b", ',', true);
    // Uses up "a" without storing it. The next call must still trim the middle token to see that
    // it is blank, or it would return "" instead of "b".
    EXPECT_TRUE(tokenizer.Next(nullptr));
    std::string token;
    EXPECT_TRUE(tokenizer.Next(&token));
    EXPECT_EQ(token, "b");
    EXPECT_FALSE(tokenizer.Next(nullptr));
}

TEST(TextTokenizer, ReadsNumbers) {
    TextTokenizer ints("  10 , 20,30  ", ',', false);
    // The start values differ from the expected ones, so a variable that was never written shows
    // up.
    std::int32_t a = -1, b = -1, c = -1, d = 77;
    ints >> a >> b >> c >> d;
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 20);
    EXPECT_EQ(c, 30);
    EXPECT_EQ(d, 77);  // no token left: unchanged

    TextTokenizer floats("0.5, -1.25e2 ,abc, 3x", ',', false);
    // The nines tell two cases apart: "abc" is a token and overwrites its slot with 0, while f[4]
    // finds no token and keeps its 9.
    float f[5] = {9, 9, 9, 9, 9};
    floats >> f[0] >> f[1] >> f[2] >> f[3] >> f[4];
    EXPECT_EQ(f[0], 0.5f);
    EXPECT_EQ(f[1], -125.0f);
    EXPECT_EQ(f[2], 0.0f);  // not a number
    EXPECT_EQ(f[3], 3.0f);
    EXPECT_EQ(f[4], 9.0f);
}

TEST(NumberText, ParseIntLikeTheCLibrary) {
    // A sign must be followed directly by a digit, so "- 1" gives 0. Values out of range clamp to
    // the nearest limit. The lowest value is written as a subtraction because 2147483648 doesn't
    // fit in an int.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"42", 42}, {"  -17x", -17}, {"+8", 8}, {"\t\n 5", 5}, {"", 0}, {"x1", 0},
        {"- 1", 0}, {"007", 7}, {"2147483647", 2147483647}, {"99999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1}, {"-99999999999", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(base::ParseInt(text), value) << text;
}

TEST(NumberText, ParseFloatLikeTheCLibrary) {
    // Reading stops at the first character that can't continue the number, so "1,5" gives 1 and an
    // exponent without digits, as in "2e+", is ignored. 16777217 is 2^24 + 1, halfway between two
    // floats, and rounds to the even one, 16777216.
    const std::pair<const char*, float> cases[] = {
        {"1.5", 1.5f}, {" -0.25", -0.25f}, {"+2", 2.0f}, {".5", 0.5f}, {"3.", 3.0f},
        {"1e3", 1000.0f}, {"1E-2", 0.01f}, {"2e", 2.0f}, {"2e+", 2.0f}, {"1,5", 1.0f},
        {"", 0.0f}, {".", 0.0f}, {"abc", 0.0f}, {"nan", 0.0f}, {"1e-60", 0.0f},
        {"0.1", 0.1f}, {"16777217", 16777216.0f},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(base::ParseFloat(text), value) << text;
    // 1e60 would fit in a double but is beyond the float range, so it becomes infinity and not the
    // largest float.
    EXPECT_EQ(base::ParseFloat("1e60"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(base::ParseFloat("-1e999"), -std::numeric_limits<float>::infinity());
    // Beyond even the double range, the size of the number decides, not the exponent's sign.
    const std::string zeros(400, '0');
    EXPECT_EQ(base::ParseFloat("0." + zeros + "1"), 0.0f);
    EXPECT_EQ(base::ParseFloat("-0." + zeros + "1e5"), -0.0f);
    // This is 1e398, still too large despite the negative exponent. The next line is the reverse:
    // 1e-401 times 1e999 is 1e598.
    EXPECT_EQ(base::ParseFloat("1" + zeros + "e-2"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(base::ParseFloat("0." + zeros + "1e999"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(base::ParseFloat("1" + zeros + "e-999"), 0.0f);
    // The digits alone exceed the double range, but 400 - 390 leaves 1e10, so digits and exponent
    // must be weighed together before deciding on an overflow.
    EXPECT_EQ(base::ParseFloat("1" + zeros + "e-390"), 1e10f);
}

TEST(NumberText, ParseDoubleReadsTheSameShapesWider) {
    const double infinity = std::numeric_limits<double>::infinity();
    const std::string zeros(400, '0');
    // Unlike in the float reading, 1e60 stays finite here; only values such as 1e999 become
    // infinite.
    const std::pair<std::string, double> cases[] = {
        {"1.5", 1.5},       {" -0.25x", -0.25}, {"0.1", 0.1},         {"1e300", 1e300},
        {"1e60", 1e60},     {"1e999", infinity}, {"-1e999", -infinity}, {"1e-999", 0.0},
        {"abc", 0.0},       {"2e+", 2.0},       {"1" + zeros + "e-390", 1e10},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(base::ParseDouble(text), value) << text;
    // Just past the halfway point between 1 and the next float: the double is the halfway point
    // itself, and rounding that to float goes to even, unlike the direct float reading.
    const char* halfway = "1.000000059604644775390625000001";
    // The text is 1 + 2^-24 plus 1e-30. That tiny rest decides for the upper float, but it is far
    // below a double's step near 1, about 2.2e-16. ParseFloat therefore can't be replaced by
    // ParseDouble and a cast.
    EXPECT_EQ(base::ParseFloat(halfway), 1.0f + 0x1p-23f);
    EXPECT_EQ(static_cast<float>(base::ParseDouble(halfway)), 1.0f);
}

TEST(NumberText, FloatToTextIsShortestWithAPoint) {
    EXPECT_EQ(base::FloatToText(0.5), "0.5");
    EXPECT_EQ(base::FloatToText(-3.0), "-3");
    // Shortest is meant for a float: widened to double, the same value would need
    // 0.10000000149011612.
    EXPECT_EQ(base::FloatToText(0.1f), "0.1");
    EXPECT_EQ(base::FloatToText(1e20), "1e+20");
}

// The user's locale (a decimal comma) changes nothing. tools/setup.sh generates de_DE.UTF-8.
TEST(NumberText, DecimalCommaLocaleChangesNothing) {
    const char* commaName = "de_DE.UTF-8";
    const locale_t comma = newlocale(LC_NUMERIC_MASK, commaName, nullptr);
    // Both assertions come before any locale is switched, so leaving here has nothing to restore.
    ASSERT_NE(comma, nullptr) << "no de_DE.UTF-8 locale: tools/setup.sh test generates it";
    ASSERT_STREQ(nl_langinfo_l(RADIXCHAR, comma), ",");
    // Sets the locale of this thread only. The setlocale call below changes the process-wide one,
    // so code that consults either meets the comma.
    const locale_t previous = uselocale(comma);
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that was returned.
    const std::string saved = old != nullptr ? old : "C";
    std::setlocale(LC_NUMERIC, commaName);
    EXPECT_EQ(base::ParseFloat("1.5"), 1.5f);
    EXPECT_EQ(base::ParseFloat("1,5"), 1.0f);
    EXPECT_EQ(base::FloatToText(1.5), "1.5");
    TextTokenizer tokenizer("2.25;3", ';', false);
    float value = 0.0f;
    tokenizer >> value;
    EXPECT_EQ(value, 2.25f);
    std::setlocale(LC_NUMERIC, saved.c_str());
    // The thread must leave the comma locale before it is freed, since freeing a locale still in
    // use is undefined.
    uselocale(previous);
    freelocale(comma);
}

}  // namespace
