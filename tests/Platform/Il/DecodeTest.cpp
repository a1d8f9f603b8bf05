// Small valid images of every format and variant, written in the test, decode to the pixels
// they hold: palettes, grey, alpha, 16-bit samples, run-length data, interlacing, both origins
// and transparency. The same files found by signature decode the same.
#include "ValidImages.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace il::test {

namespace {

bool Near(const Rgba& a, const Rgba& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           a.a == b.a;
}

void ExpectPicture(const ValidCase& row, const Decoded& decoded) {
    ASSERT_EQ(decoded.error, IL_NO_ERROR);
    EXPECT_EQ(decoded.bytesPerPixel, 4);
    EXPECT_EQ(decoded.origin, static_cast<ILint>(row.origin));
    ASSERT_EQ(decoded.picture.width, row.expected.width);
    ASSERT_EQ(decoded.picture.height, row.expected.height);
    bool same = true;
    for (std::size_t i = 0; i < row.expected.pixels.size(); ++i) {
        same = same && Near(decoded.picture.pixels[i], row.expected.pixels[i], row.tolerance);
    }
    EXPECT_TRUE(same) << "got\n" << Describe(decoded.picture) << "expected\n" << Describe(row.expected);
}

TEST(IlDecode, EveryFormatAndVariantGivesItsPixels) {
    const std::vector<ValidCase> cases = ValidCases();
    EXPECT_GE(cases.size(), 50u);
    for (const ValidCase& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.file.empty());
        ExpectPicture(row, Decode(row.file, row.type));
    }
}

TEST(IlDecode, TheSignatureFindsTheTypeWhenNoneIsGiven) {
    for (const ValidCase& row : ValidCases()) {
        SCOPED_TRACE(row.name);
        ExpectPicture(row, Decode(row.file, IL_TYPE_UNKNOWN));
    }
}

}  // namespace

}  // namespace il::test
