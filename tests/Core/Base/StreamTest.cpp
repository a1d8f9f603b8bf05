// Memory, frame and file streams, CopyFrom, and the file handle under the file stream.
#include "Core/Base/FileStream.h"
#include "Core/Base/FrameStream.h"
#include "Core/Base/MemoryStream.h"
#include "tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using base::kSeekBegin;
using base::kSeekCurrent;
using base::kSeekEnd;

// Checks positions, byte counts and growth of the streams, mostly on blocks where each byte equals
// its index, so a value read back shows the offset it came from; values would wrap after 255, and
// the longest block here has 120 bytes. Small streams derived from MemoryStream override one
// virtual method each to record, enlarge or limit what passes through, and CopyFrom is run against
// some of them to show how it splits a copy and when it stops. The file tests open a handle inside
// a scratch folder before they read or write, and frame streams are laid over both memory and file
// sources.
std::vector<std::uint8_t> Iota(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

TEST(MemoryStream, SeekClampsToTheStream) {
    const auto bytes = Iota(10);
    base::MemoryStream stream(bytes.data(), 10);
    struct Case {
        std::int32_t offset;
        std::uint32_t origin;
        std::int32_t expected;
    };
    // The rows run in order on one stream, so a row relative to the current position starts from
    // the result above it: -20 from 10 is clamped to 0, and 3 from 4 gives 7.
    const Case cases[] = {
        {-3, kSeekEnd, 7}, {5, kSeekEnd, 10}, {-20, kSeekCurrent, 0}, {4, kSeekBegin, 4},
        {3, kSeekCurrent, 7}, {-1, kSeekBegin, 0}, {11, kSeekBegin, 10}, {2, 9, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stream.Seek(c.offset, c.origin), c.expected) << c.offset << " from " << c.origin;
    }
    EXPECT_TRUE(stream.IsEnd());
    stream.Seek(0, kSeekBegin);
    EXPECT_FALSE(stream.IsEnd());
}

TEST(MemoryStream, ReadStopsAtTheEnd) {
    const auto bytes = Iota(10);
    base::MemoryStream stream(bytes.data(), 10);
    std::uint8_t buffer[16] = {};
    stream.Seek(6, kSeekBegin);
    // Only bytes 6 to 9 are left, so a request for 16 returns 4; a short count is the normal sign
    // of the end, and the next read returns 0.
    EXPECT_EQ(stream.Read(buffer, 16), 4u);
    EXPECT_EQ(buffer[0], 6);
    EXPECT_EQ(buffer[3], 9);
    EXPECT_EQ(stream.Read(buffer, 16), 0u);
    base::MemoryStream empty;
    EXPECT_EQ(empty.GetData(), nullptr);
    EXPECT_EQ(empty.Read(buffer, 4), 0u);
    EXPECT_TRUE(empty.IsEnd());
}

TEST(MemoryStream, WritePastTheEndGrowsToExactlyTheNeededSize) {
    const auto bytes = Iota(10);
    base::MemoryStream stream(bytes.data(), 10);
    stream.Seek(8, kSeekBegin);
    const std::uint8_t tail[4] = {0xA0, 0xA1, 0xA2, 0xA3};
    // Writing 4 bytes at position 8 overwrites two and adds two, so the block grows from 10 to 12
    // with nothing to spare.
    EXPECT_EQ(stream.Write(tail, 4), 4u);
    EXPECT_EQ(stream.GetSize(), 12u);
    EXPECT_EQ(stream.GetPosition(), 12);
    EXPECT_EQ(std::vector<std::uint8_t>(stream.GetData(), stream.GetData() + 12),
              (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 0xA0, 0xA1, 0xA2, 0xA3}));
    stream.Seek(1, kSeekBegin);
    stream.Write(tail, 2);  // inside the block: no growth
    EXPECT_EQ(stream.GetSize(), 12u);
    EXPECT_EQ(stream.GetData()[1], 0xA0);
}

// A derived buffer's growth policy takes effect for every write.
struct DoublingStream : base::MemoryStream {
    void Resize(std::uint32_t newSize, bool keep) override {
        ++mResizes;
        // The larger of the two sizes is needed for the empty stream, where doubling 0 would leave
        // no room for the first byte.
        base::MemoryStream::Resize(std::max(newSize, mSize * 2), keep);
    }
    int mResizes = 0;
};

TEST(MemoryStream, WriteGrowsThroughTheVirtualResize) {
    DoublingStream stream;
    const std::uint8_t byte = 7;
    for (int i = 0; i < 9; ++i) stream.Write(&byte, 1);
    // Only writes 1, 2, 3, 5 and 9 find the block full; the others fit and do not call Resize.
    EXPECT_EQ(stream.mResizes, 5);  // 1, 2, 4, 8, 16
    // The size is that of the grown block, not of the data: 16 against the 9 bytes written, which
    // only the position shows.
    EXPECT_EQ(stream.GetSize(), 16u);
    EXPECT_EQ(stream.GetPosition(), 9);
}

TEST(MemoryStream, ResizeKeepsOrDropsAndPullsThePositionIn) {
    const auto bytes = Iota(10);
    base::MemoryStream stream(bytes.data(), 10);
    stream.Seek(9, kSeekBegin);
    stream.Resize(4, true);
    // Position 9 would lie outside the 4 bytes that remain, so it is pulled back to the new end.
    EXPECT_EQ(stream.GetPosition(), 4);
    EXPECT_EQ(stream.GetData()[3], 3);
    stream.Resize(0, true);
    EXPECT_EQ(stream.GetData(), nullptr);
    EXPECT_EQ(stream.GetPosition(), 0);
}

TEST(FrameStream, ReadsOnlyItsWindowAndWhatTheSourceHas) {
    const auto bytes = Iota(120);
    base::MemoryStream source(bytes.data(), 120);
    base::FrameStream window(&source, false, 100, 50);
    std::uint8_t buffer[64] = {};
    EXPECT_EQ(window.Read(buffer, 50), 20u);  // the source ends 20 bytes into the window
    EXPECT_EQ(buffer[0], 100);
    // The position counts from the start of the window and moves by the 20 bytes delivered, not by
    // the 50 asked for.
    EXPECT_EQ(window.Seek(0, kSeekCurrent), 20);

    // The earlier window has already read the shared source to its end, yet this one must start at
    // its own offset 10.
    base::FrameStream inner(&source, false, 10, 5);
    EXPECT_EQ(inner.Read(buffer, 64), 5u);
    EXPECT_EQ(buffer[0], 10);
    EXPECT_EQ(buffer[4], 14);
    EXPECT_TRUE(inner.IsEnd());
    EXPECT_EQ(inner.Read(buffer, 64), 0u);
    EXPECT_EQ(inner.Seek(-2, kSeekEnd), 3);
    EXPECT_EQ(inner.Seek(9, kSeekEnd), 5);
    EXPECT_EQ(inner.Write(buffer, 1), 0u);

    // A window that starts past the source's 120 bytes can still be made; it just has nothing to
    // read.
    base::FrameStream beyond(&source, false, 200, 10);
    EXPECT_EQ(beyond.Read(buffer, 10), 0u);
}

TEST(FrameStream, WindowsShareOneSourceAndOwnedSourcesAreDeleted) {
    const auto bytes = Iota(40);
    base::MemoryStream source(bytes.data(), 40);
    base::FrameStream first(&source, false, 0, 20);
    base::FrameStream second(&source, false, 20, 20);
    std::uint8_t a = 0, b = 0;
    // The reads alternate on one source, so each window has to bring the source back to its own
    // place before reading; otherwise b would not stay 20 ahead of a.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(first.Read(&a, 1), 1u);
        ASSERT_EQ(second.Read(&b, 1), 1u);
        ASSERT_EQ(b, a + 20);
    }
    // Under the sanitizers, a source that is not deleted shows as a leak.
    base::FrameStream owning(new base::MemoryStream(bytes.data(), 40), true, 5, 5);
    EXPECT_EQ(owning.GetSize(), 5u);
}

// Records the size of every write.
struct WriteLog : base::MemoryStream {
    std::uint32_t Write(const void* buffer, std::uint32_t count) override {
        mWrites.push_back(count);
        return base::MemoryStream::Write(buffer, count);
    }
    std::vector<std::uint32_t> mWrites;
};

TEST(CopyFrom, AmountFollowsCountAndSourcePosition) {
    const auto bytes = Iota(30);
    base::MemoryStream source(bytes.data(), 30);
    source.Seek(26, kSeekBegin);
    base::MemoryStream four;
    // A count above what is left is cut to the rest of the source: from position 26 of 30, a
    // request for 10 copies 4.
    EXPECT_EQ(four.CopyFrom(source, 10), 4u);
    EXPECT_EQ(four.GetSize(), 4u);
    EXPECT_EQ(four.GetData()[0], 26);

    source.Seek(17, kSeekBegin);
    base::MemoryStream all;
    // This count asks for the whole source, and the copy begins at its start even though the
    // position was 17.
    EXPECT_EQ(all.CopyFrom(source, 0xFFFFFFFFu), 30u);
    EXPECT_EQ(std::vector<std::uint8_t>(all.GetData(), all.GetData() + 30), bytes);

    base::MemoryStream none;
    // Zero means no bytes at all and is not a request for everything.
    EXPECT_EQ(none.CopyFrom(source, 0), 0u);
    EXPECT_EQ(none.GetSize(), 0u);
}

TEST(CopyFrom, LargeCopiesGoInMebibyteChunks) {
    const std::vector<std::uint8_t> bytes(3 * 0x100000 + 5, 0x5A);
    base::MemoryStream source(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    WriteLog log;
    log.CopyFrom(source, 0xFFFFFFFFu);
    // 3 MiB and 5 bytes make three full chunks and one write for the remainder.
    EXPECT_EQ(log.mWrites, (std::vector<std::uint32_t>{0x100000, 0x100000, 0x100000, 5}));
}

// A source that claims more bytes than it delivers.
struct ShortSource : base::MemoryStream {
    using base::MemoryStream::MemoryStream;
    std::uint32_t GetSize() override { return base::MemoryStream::GetSize() + 1000; }
};

TEST(CopyFrom, EndsWhenTheSourceStopsDelivering) {
    const auto bytes = Iota(10);
    ShortSource source(bytes.data(), 10);
    base::MemoryStream target;
    // The source announces 1010 bytes but hands over 10, so the copy has to stop at a read that
    // brings nothing instead of waiting for the announced size.
    EXPECT_EQ(target.CopyFrom(source, 0xFFFFFFFFu), 10u);
    EXPECT_EQ(target.GetSize(), 10u);
}

// A target that takes at most a given number of bytes in all, as a full disk would.
struct FullTarget : base::MemoryStream {
    explicit FullTarget(std::uint32_t room) : mRoom(room) {}
    std::uint32_t Write(const void* buffer, std::uint32_t count) override {
        ++mWrites;
        const std::uint32_t taken = std::min(count, mRoom);
        // The room is shared by all writes: once it is used up, each later write takes 0 bytes.
        mRoom -= taken;
        return base::MemoryStream::Write(buffer, taken);
    }
    std::uint32_t mRoom;
    int mWrites = 0;
};

TEST(CopyFrom, AShortWriteEndsTheCopyAndIsCounted) {
    const std::vector<std::uint8_t> bytes(2 * 0x100000 + 7, 0x33);
    base::MemoryStream source(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    FullTarget target(0x100000 + 10);
    // The first chunk fits and leaves room for 10 bytes; the second takes only those 10, so the
    // copy stops there and the last 7 source bytes are never offered.
    EXPECT_EQ(target.CopyFrom(source, 0xFFFFFFFFu), 0x100000u + 10);
    EXPECT_EQ(target.GetSize(), 0x100000u + 10);
    EXPECT_EQ(target.mWrites, 2) << "no write after the one that fell short";
}

class FileFixture : public ::testing::Test {
protected:
    std::wstring Path(const char* name) const { return mScratch.Path(name); }
    gvtest::ScratchFolder mScratch;
    // Members are initialised in the order of declaration, so this must stay below mScratch, whose
    // folder it reads.
    const fs::path mRoot = mScratch.Root();
};

using FileHandle = FileFixture;

TEST_F(FileHandle, OpensByAccessAndMode) {
    // The temporary stream closes at the end of the statement, so the ten bytes are in the file
    // before a handle opens it.
    std::ofstream(mRoot / "old.bin") << "0123456789";
    struct Case {
        const char* name;
        std::uint32_t access;
        std::uint32_t mode;
        BRResultEnum expected;
    };
    // Mode 1 makes a new file and fails if the name exists, while mode 2 needs the file to be
    // there. The value 3 is refused both as access and as mode.
    const Case cases[] = {
        {"old.bin", 0, 2, BR_OK},     {"missing.bin", 0, 2, BR_FAIL}, {"old.bin", 1, 1, BR_FAIL},
        {"new.bin", 1, 1, BR_OK},     {"old.bin", 2, 2, BR_OK},       {"old.bin", 3, 2, BR_FAIL},
        {"old.bin", 0, 3, BR_FAIL},
    };
    for (const Case& c : cases) {
        file::FileHandleWin32 handle;
        EXPECT_EQ(handle.Open(Path(c.name), c.access, c.mode), c.expected) << c.name;
        EXPECT_EQ(handle.GetPath(), Path(c.name));  // kept even when the open failed
        // After a failed open the handle acts as closed: its size is 0, and both Read and Close
        // report failure.
        if (c.expected == BR_FAIL) {
            EXPECT_EQ(handle.GetSize(), 0u);
            std::uint32_t done = 0;
            char byte = 0;
            EXPECT_EQ(handle.Read(&byte, 1, &done), BR_FAIL);
            EXPECT_EQ(handle.Close(), BR_FAIL);
        } else {
            EXPECT_EQ(handle.Close(), BR_OK);
            // A successful Close clears the path, unlike a failed open, which leaves it readable.
            EXPECT_TRUE(handle.GetPath().empty());
        }
    }
    file::FileHandleWin32 truncating;
    ASSERT_EQ(truncating.Open(Path("old.bin"), 1, 0), BR_OK);
    // Mode 0 on an existing file empties it, so the ten bytes written above are gone.
    EXPECT_EQ(truncating.GetSize(), 0u);
}

TEST_F(FileHandle, SeekAndSize) {
    std::ofstream(mRoot / "ten.bin") << "0123456789";
    file::FileHandleWin32 handle;
    ASSERT_EQ(handle.Open(Path("ten.bin"), 0, 2), BR_OK);
    EXPECT_EQ(handle.GetSize(), 10u);
    // These seeks share one position. Unlike MemoryStream, which clamps to 0, the handle refuses a
    // move before the start: -10 from 4 stays at 4, while -2 from the end of 10 gives 8.
    EXPECT_EQ(handle.Seek(0, 2), 10u);
    EXPECT_EQ(handle.Seek(4, 0), 4u);
    EXPECT_EQ(handle.Seek(-10, 1), 4u);  // before the start: unchanged
    EXPECT_EQ(handle.Seek(-2, 7), 8u);   // any other origin counts from the end
}

using FileStream = FileFixture;

TEST_F(FileStream, ReadsWritesAndNeverReportsTheEnd) {
    {
        // The inner block ends the writer's life before the same file is opened for reading.
        base::FileStream out;
        ASSERT_EQ(out.GetFile().Open(Path("s.bin"), 1, 0), BR_OK);
        EXPECT_EQ(out.Write("hello", 5), 5u);
        char byte = 0;
        EXPECT_EQ(out.Read(&byte, 1), 0u);  // opened for writing only
    }
    base::FileStream in;
    // A stream whose file has not been opened yet reports size 0.
    EXPECT_EQ(in.GetSize(), 0u);
    ASSERT_EQ(in.GetFile().Open(Path("s.bin"), 0, 2), BR_OK);
    EXPECT_EQ(in.GetSize(), 5u);
    char buffer[8] = {};
    EXPECT_EQ(in.Read(buffer, 8), 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    // The position is at 5 of 5 and IsEnd is still false, so a loop over a file stream must stop
    // on a short or zero read, not on IsEnd.
    EXPECT_FALSE(in.IsEnd());
    EXPECT_EQ(in.Write("x", 1), 0u);
    EXPECT_EQ(in.Seek(-1, kSeekCurrent), 4);
    // From 4, a move by -9 would pass the start, so the position is kept, not clamped to 0.
    EXPECT_EQ(in.Seek(-9, kSeekCurrent), 4);

    // The window covers offsets 1 to 3 of "hello" and reads from there although the file stream
    // itself stands at 4; the request for 8 is cut to its 3 bytes.
    base::FrameStream window(&in, false, 1, 3);
    EXPECT_EQ(window.Read(buffer, 8), 3u);
    EXPECT_EQ(std::string(buffer, 3), "ell");
}

}  // namespace
