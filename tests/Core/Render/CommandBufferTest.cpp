#include "Core/Render/CommandBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using render::CommandBuffer;

// From size 1000: below 1.5 x size the buffer takes 1.5 x size, else the need plus 1024.
TEST(CommandBufferTest, GrowsByHalfOrToTheNeedPlus1024) {
    struct Row {
        std::uint32_t current, needed, grown;
    } rows[] = {
        {1000, 1200, 1500},
        {1000, 1499, 1500},
        {1000, 1500, 2524},
        {1000, 1600, 2624},
        {0, 4, 1028},
        {1, 2, 1026},
        {3, 4, 1028},  // trunc(4.5) = 4 is not above the need
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CommandBuffer::GrownSize(row.current, row.needed), row.grown)
            << "from " << row.current << " needing " << row.needed;
    }
}

TEST(CommandBufferTest, WritesGrowByTheRuleKeepContentsAndNeverShrink) {
    CommandBuffer buffer;
    std::vector<std::uint8_t> bytes(1000, 7);
    ASSERT_EQ(buffer.Write(bytes.data(), 1000), 1000u);
    EXPECT_EQ(buffer.GetSize(), 2024u);  // from 0: the need plus 1024
    std::vector<std::uint8_t> more(1100, 9);
    ASSERT_EQ(buffer.Write(more.data(), 1100), 1100u);
    EXPECT_EQ(buffer.GetSize(), 3036u);  // 2100 < 1.5 x 2024
    EXPECT_EQ(buffer.GetData()[999], 7);
    EXPECT_EQ(buffer.GetData()[1000], 9);

    buffer.Seek(0, base::kSeekBegin);
    EXPECT_EQ(buffer.GetSize(), 3036u);
    buffer.Resize(10, true);
    EXPECT_EQ(buffer.GetSize(), 3036u);
}

TEST(CommandBufferTest, PointerOperandsAreEightBytesAndRoundTrip) {
    CommandBuffer buffer;
    int object = 0;
    ASSERT_TRUE(render::WritePointer(&buffer, &object));
    ASSERT_TRUE(render::WritePointer(&buffer, nullptr));
    EXPECT_EQ(buffer.GetPosition(), 16);

    buffer.Seek(0, base::kSeekBegin);
    int* read = nullptr;
    ASSERT_TRUE(render::ReadPointer(&buffer, read));
    EXPECT_EQ(read, &object);
    void* null = &object;
    ASSERT_TRUE(render::ReadPointer(&buffer, null));
    EXPECT_EQ(null, nullptr);
    // A short operand is a failed read and leaves the output alone (the stream's size is its
    // allocation, so the short end is the allocation's end).
    buffer.Seek(-4, base::kSeekEnd);
    void* untouched = &object;
    EXPECT_FALSE(render::ReadPointer(&buffer, untouched));
    EXPECT_EQ(untouched, &object);
}

}  // namespace
