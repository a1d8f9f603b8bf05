// The calls around decoding: the error stack as the engine reads it (newest first, empty gives
// IL_NO_ERROR, kept over a shutdown), image names and binding, and the one conversion offered.
#include "IlFixtures.h"

#include <gtest/gtest.h>

namespace il::test {

namespace {

void Drain() {
    while (ilGetError() != IL_NO_ERROR) {
    }
}

const Bytes kTga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0x20, 10, 20, 30};

TEST(IlApi, ErrorsPopNewestFirstAndOutliveAShutdown) {
    Drain();
    ilInit();
    ilBindImage(0xFFFFFF);  // unknown name
    EXPECT_EQ(ilGetInteger(IL_IMAGE_WIDTH), 0);  // nothing bound
    ilShutDown();
    EXPECT_EQ(ilGetError(), IL_ILLEGAL_OPERATION);
    EXPECT_EQ(ilGetError(), IL_ILLEGAL_OPERATION);
    EXPECT_EQ(ilGetError(), IL_NO_ERROR);

    // A full stack drops the newest errors, so that draining it always ends.
    for (int i = 0; i < 100; ++i) ilGetInteger(IL_IMAGE_WIDTH);
    int count = 0;
    while (ilGetError() != IL_NO_ERROR) ++count;
    EXPECT_EQ(count, 32);
}

TEST(IlApi, AnImageAnswersItsQueriesUntilItIsDeleted) {
    Drain();
    ilInit();
    ILuint names[2] = {};
    ilGenImages(2, names);
    EXPECT_NE(names[0], 0u);
    EXPECT_NE(names[0], names[1]);
    ilBindImage(names[1]);
    // Nothing loaded yet: no data and no conversion.
    EXPECT_EQ(ilGetData(), nullptr);
    EXPECT_EQ(ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE), IL_FALSE);
    Drain();

    ASSERT_EQ(ilLoadL(IL_TGA, kTga.data(), static_cast<ILuint>(kTga.size())), IL_TRUE);
    EXPECT_EQ(ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE), IL_TRUE);
    EXPECT_EQ(ilConvertImage(IL_RGBA + 1, IL_UNSIGNED_BYTE), IL_FALSE);
    EXPECT_EQ(ilGetError(), IL_INVALID_CONVERSION);
    EXPECT_EQ(ilGetInteger(IL_IMAGE_WIDTH), 1);
    EXPECT_EQ(ilGetInteger(IL_IMAGE_HEIGHT), 1);
    EXPECT_EQ(ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL), 4);
    EXPECT_EQ(ilGetInteger(IL_IMAGE_ORIGIN), static_cast<ILint>(IL_ORIGIN_UPPER_LEFT));
    EXPECT_EQ(ilGetInteger(0x1234), 0);
    EXPECT_EQ(ilGetError(), IL_INVALID_ENUM);
    const ILubyte* data = ilGetData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ((Rgba{data[0], data[1], data[2], data[3]}), (Rgba{30, 20, 10, 255}));

    // A failed load leaves the image empty, not holding the last picture.
    const Bytes cut(kTga.begin(), kTga.end() - 1);
    EXPECT_EQ(ilLoadL(IL_TGA, cut.data(), static_cast<ILuint>(cut.size())), IL_FALSE);
    EXPECT_EQ(ilGetError(), IL_FILE_READ_ERROR);
    EXPECT_EQ(ilGetData(), nullptr);
    EXPECT_EQ(ilGetInteger(IL_IMAGE_WIDTH), 0);
    Drain();

    // DDS files are the engine's own, and an unknown signature is refused.
    EXPECT_EQ(ilLoadL(IL_DDS, kTga.data(), static_cast<ILuint>(kTga.size())), IL_FALSE);
    EXPECT_EQ(ilGetError(), IL_FORMAT_NOT_SUPPORTED);
    const Bytes unknown = {'D', 'D', 'S', ' ', 0, 0, 0, 0};
    EXPECT_EQ(ilLoadL(IL_TYPE_UNKNOWN, unknown.data(), static_cast<ILuint>(unknown.size())), IL_FALSE);
    EXPECT_EQ(ilGetError(), IL_INVALID_FILE_HEADER);

    ilDeleteImages(2, names);
    EXPECT_EQ(ilGetData(), nullptr);
    EXPECT_EQ(ilGetError(), IL_ILLEGAL_OPERATION);
    ilShutDown();
    EXPECT_EQ(ilGetError(), IL_NO_ERROR);
}

}  // namespace

}  // namespace il::test
