// What the mixer plays, measured in the output of SDL's disk driver, and the guarantees the
// sound system relies on: channels that outlive their end, slides, syncs and freeing streams.

#include "Platform/Bass/Bass.h"
#include "tests/Platform/Bass/AudioFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

namespace bass {
namespace {

using fixture::FirstAbove;
using fixture::FirstQuiet;
using fixture::Rms;
using fixture::WaitUntil;

constexpr double kRate = 44100.0;
const std::size_t npos = std::string::npos;

// An in-memory file behind the file procedures, recording how they are called.
struct ProcFile {
    std::vector<std::uint8_t> data;
    std::size_t position = 0;
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> created{false};  // set once StreamCreateFileUser has returned
    std::atomic<bool> freed{false};    // set once StreamFree has returned
    std::atomic<int> closes{0};
    std::atomic<int> callsAfterFree{0};
    std::atomic<int> readsOnMainAfterCreate{0};
    std::atomic<int> inside{0};
    std::atomic<int> slowReadMicroseconds{0};
    // While closed, a read that would pass byte gateAt waits: a decoder held up on a busy machine.
    std::atomic<std::size_t> gateAt{0};
    std::atomic<bool> gateOpen{true};

    void Enter() {
        ++inside;
        if (freed) ++callsAfterFree;
    }

    static void Close(void* user) {
        auto* file = static_cast<ProcFile*>(user);
        file->Enter();
        ++file->closes;
        --file->inside;
    }
    static QWORD Length(void* user) {
        auto* file = static_cast<ProcFile*>(user);
        file->Enter();
        --file->inside;
        return file->data.size();
    }
    static DWORD Read(void* buffer, DWORD length, void* user) {
        auto* file = static_cast<ProcFile*>(user);
        file->Enter();
        if (file->created && std::this_thread::get_id() == file->mainThread) ++file->readsOnMainAfterCreate;
        while (!file->gateOpen && file->position + length > file->gateAt)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (file->slowReadMicroseconds > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(file->slowReadMicroseconds));
        const std::size_t count = std::min<std::size_t>(length, file->data.size() - file->position);
        std::copy_n(file->data.begin() + static_cast<std::ptrdiff_t>(file->position), count,
                    static_cast<std::uint8_t*>(buffer));
        file->position += count;
        --file->inside;
        return static_cast<DWORD>(count);
    }
    static BOOL Seek(QWORD offset, void* user) {
        auto* file = static_cast<ProcFile*>(user);
        file->Enter();
        const bool ok = offset <= file->data.size();
        if (ok) file->position = static_cast<std::size_t>(offset);
        --file->inside;
        return ok ? TRUE : FALSE;
    }
};

const BASS_FILEPROCS kProcs = {ProcFile::Close, ProcFile::Length, ProcFile::Read, ProcFile::Seek};

HSTREAM CreateStream(ProcFile& file) {
    const HSTREAM stream = BASS_StreamCreateFileUser(STREAMFILE_BUFFER, 0, &kProcs, &file);
    file.created = true;
    return stream;
}

HSAMPLE LoadSample(std::vector<std::uint8_t> file) {
    const HSAMPLE sample = BASS_SampleLoad(TRUE, file.data(), 0, static_cast<DWORD>(file.size()), 65535, 0);
    // The caller frees its buffer at once; the sample must not need it.
    std::fill(file.begin(), file.end(), 0xCD);
    return sample;
}

// A stream and a sample channel of 0.05 s of tone each.
void ShortStreamAndSample(ProcFile& file, HSTREAM& stream, HSAMPLE& sample, HCHANNEL& channel) {
    file.data = fixture::MakeWav(fixture::Tone(1000.0, 0.5, 0.05, 44100, 1), {});
    stream = CreateStream(file);
    sample = LoadSample(file.data);
    channel = BASS_SampleGetChannel(sample, TRUE);
}

struct SyncLog {
    std::atomic<int> count{0};
    std::atomic<std::uint64_t> mixedAtLast{0};
    std::atomic<DWORD> lastData{~0u};
    DWORD freeOnSync = 0;  // a stream or sample to free inside the sync
    bool freeIsSample = false;

    static void Proc(HSYNC, DWORD, DWORD data, void* user) {
        auto* log = static_cast<SyncLog*>(user);
        log->mixedAtLast = test::MixedFrames();
        log->lastData = data;
        if (log->freeOnSync != 0) {
            if (log->freeIsSample) BASS_SampleFree(log->freeOnSync);
            else BASS_StreamFree(log->freeOnSync);
        }
        ++log->count;
    }
};

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override { fixture::UseDummyDriverUnlessSet(); }
    void TearDown() override { test::Shutdown(); }

    // Opens the device with the disk driver writing to a file of this test.
    void OpenDisk() {
        mOutput.reset();  // the earlier output of the test goes first: it removes its file
        mOutput = std::make_unique<fixture::DiskOutput>(
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr, nullptr), TRUE);
    }
    void OpenDummy() { ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr, nullptr), TRUE); }

    // Everything played so far and 0.1 s more (left channel); closes the device.
    std::vector<float> Played() {
        WaitMixed(0.1);
        test::Shutdown();
        return mOutput->Left();
    }

    void WaitMixed(double seconds) {
        const std::uint64_t until = test::MixedFrames() + static_cast<std::uint64_t>(seconds * kRate);
        ASSERT_TRUE(WaitUntil([&] { return test::MixedFrames() >= until; }));
    }

    std::unique_ptr<fixture::DiskOutput> mOutput;
};

TEST_F(MixerTest, SampleToneIsPlayedAtTheChannelVolume) {
    OpenDisk();
    // 22050 Hz data: resampled to the device rate on load.
    const HSAMPLE sample = LoadSample(fixture::MakeWav(fixture::Tone(1000.0, 0.8, 0.25, 22050, 1), {1, 22050, 16}));
    ASSERT_NE(sample, 0u);
    const HCHANNEL channel = BASS_SampleGetChannel(sample, TRUE);
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
    ASSERT_EQ(BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, 0.5f), TRUE);
    ASSERT_EQ(BASS_ChannelPlay(channel, TRUE), TRUE);
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING);
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelIsActive(channel) == BASS_ACTIVE_STOPPED; }));

    const std::vector<float> out = Played();
    const std::size_t onset = FirstAbove(out, 0.01f);
    ASSERT_NE(onset, npos);
    const std::size_t end = FirstQuiet(out, 0.01f, 2000, onset);
    ASSERT_NE(end, npos);
    EXPECT_NEAR(static_cast<double>(end - onset), 0.25 * kRate, 60.0);
    EXPECT_NEAR(Rms(out, onset + 1000, 8000), 0.4 / std::sqrt(2.0), 0.01);
    EXPECT_EQ(FirstAbove(out, 0.01f, end), npos);  // played once
}

// The mixer's main job: the output is the sum of the playing channels at their volumes, clamped
// to full scale. Two tones of different pitch add in power whatever their phases, so the RMS
// of the overlap tells a sum from either tone alone; two loud ones reach full scale and stop there.
TEST_F(MixerTest, ChannelsAreSummedAtTheirVolumesAndClampedAtFullScale) {
    struct Row {
        const char* name;
        double amplitude;
        float volume;
        double rms;       // of the overlap; 0 for a clamped row
        bool clamped;
    };
    const Row rows[] = {
        {"two tones at half volume", 0.8, 0.5f, std::sqrt(0.4 * 0.4 / 2.0 + 0.4 * 0.4 / 2.0), false},
        {"two near-full-scale tones", 0.9, 1.0f, 0.0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenDisk();
        HSAMPLE samples[2] = {};
        HCHANNEL channels[2] = {};
        const double pitches[2] = {1000.0, 1500.0};
        for (int i = 0; i < 2; ++i) {
            samples[i] = LoadSample(fixture::MakeWav(fixture::Tone(pitches[i], row.amplitude, 0.25, 44100, 1), {}));
            ASSERT_NE(samples[i], 0u);
            channels[i] = BASS_SampleGetChannel(samples[i], TRUE);
            ASSERT_EQ(BASS_ChannelSetAttribute(channels[i], BASS_ATTRIB_VOL, row.volume), TRUE);
        }
        ASSERT_EQ(BASS_ChannelPlay(channels[0], TRUE), TRUE);
        ASSERT_EQ(BASS_ChannelPlay(channels[1], TRUE), TRUE);
        ASSERT_TRUE(WaitUntil([&] {
            return BASS_ChannelIsActive(channels[0]) == BASS_ACTIVE_STOPPED &&
                   BASS_ChannelIsActive(channels[1]) == BASS_ACTIVE_STOPPED;
        }));
        const std::vector<float> out = Played();
        const std::size_t onset = FirstAbove(out, 0.01f);
        ASSERT_NE(onset, npos);
        // Both play from a few mixer blocks after the first start for most of 0.25 s.
        const std::size_t from = onset + 2000, count = 6000;
        ASSERT_LE(from + count, out.size());
        float peak = 0.0f;
        for (std::size_t i = from; i < from + count; ++i) peak = std::max(peak, std::fabs(out[i]));
        if (row.clamped) {
            EXPECT_EQ(peak, 1.0f) << "the sum reaches 1.8 and is held at full scale";
        } else {
            EXPECT_NEAR(Rms(out, from, count), row.rms, 0.01);
            EXPECT_LE(peak, 2 * row.amplitude * row.volume + 0.01);
        }
        float loudest = 0.0f;
        for (float value : out) loudest = std::max(loudest, std::fabs(value));
        EXPECT_LE(loudest, 1.0f);
        BASS_SampleFree(samples[0]);
        BASS_SampleFree(samples[1]);
    }
}

TEST_F(MixerTest, RestartWhileSoundingStartsAgainAndChannelOutlivesItsEnd) {
    OpenDisk();
    // A rising ramp: each output value tells the sample position it came from. Long enough
    // that the restart below comes before its end however slow the machine is.
    constexpr std::size_t kFrames = 66150;
    std::vector<float> ramp(kFrames);
    for (std::size_t f = 0; f < kFrames; ++f) ramp[f] = 0.1f + 0.4f * static_cast<float>(f) / kFrames;
    const HSAMPLE sample = LoadSample(fixture::MakeWav(ramp, {1, 44100, 32, true}));
    const HCHANNEL channel = BASS_SampleGetChannel(sample, TRUE);
    SyncLog ends;
    ASSERT_NE(BASS_ChannelSetSync(channel, BASS_SYNC_END, 0, SyncLog::Proc, &ends), 0u);

    BASS_ChannelPlay(channel, TRUE);
    WaitMixed(0.1);
    BASS_ChannelPlay(channel, TRUE);
    ASSERT_TRUE(WaitUntil([&] { return ends.count == 1; }));
    EXPECT_EQ(ends.lastData, 0u);
    WaitMixed(0.05);
    // Ended but still valid: it plays again from its beginning.
    ASSERT_EQ(BASS_ChannelPlay(channel, TRUE), TRUE);
    ASSERT_TRUE(WaitUntil([&] { return ends.count == 2; }));

    const std::vector<float> out = Played();
    std::size_t at = FirstAbove(out, 0.05f);
    ASSERT_NE(at, npos);
    // Cut short by the restart, then played whole twice.
    std::size_t restart = at + 1;
    while (restart < out.size() && out[restart] > out[restart - 1]) ++restart;
    ASSERT_LT(restart - at, kFrames);
    EXPECT_FLOAT_EQ(out[restart], 0.1f);
    at = restart;
    for (int whole = 0; whole < 2; ++whole) {
        SCOPED_TRACE(whole);
        ASSERT_FLOAT_EQ(out[at], 0.1f);
        const std::size_t end = FirstQuiet(out, 0.0f, 100, at);
        ASSERT_NE(end, npos);
        EXPECT_EQ(end - at, kFrames);
        at = FirstAbove(out, 0.05f, end);
    }
    EXPECT_EQ(at, npos);
}

TEST_F(MixerTest, VolumeSlideRampsLinearlyOverItsTime) {
    OpenDisk();
    const HSAMPLE sample = LoadSample(fixture::MakeWav(fixture::Constant(0.5f, 2.0, 44100, 2), {2, 44100, 32, true}));
    const HCHANNEL channel = BASS_SampleGetChannel(sample, TRUE);
    BASS_ChannelPlay(channel, TRUE);
    WaitMixed(0.1);
    SyncLog slides;
    BASS_ChannelSetSync(channel, BASS_SYNC_SLIDE | BASS_SYNC_MIXTIME, 0, SyncLog::Proc, &slides);
    ASSERT_EQ(BASS_ChannelSlideAttribute(channel, BASS_ATTRIB_VOL, 0.0f, 500), TRUE);
    float halfway = -1.0f;
    ASSERT_TRUE(WaitUntil([&] { return slides.count == 1; }));
    EXPECT_EQ(slides.lastData, BASS_ATTRIB_VOL);
    BASS_ChannelGetAttribute(channel, BASS_ATTRIB_VOL, &halfway);
    EXPECT_EQ(halfway, 0.0f);
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING);  // a slide to 0 does not stop

    const std::vector<float> out = Played();
    const std::size_t rampStart = FirstQuiet(out, 0.49999f, 1, FirstAbove(out, 0.4f));
    ASSERT_NE(rampStart, npos);
    const std::size_t rampEnd = FirstQuiet(out, 0.0f, 1000, rampStart);
    ASSERT_NE(rampEnd, npos);
    EXPECT_NEAR(static_cast<double>(rampEnd - rampStart), 0.5 * kRate, 2.0);
    for (std::size_t i = rampStart + 1; i < rampEnd; ++i) ASSERT_LE(out[i], out[i - 1]) << i;
    EXPECT_NEAR(out[rampStart + 11025], 0.25, 0.002);
}

TEST_F(MixerTest, SlideThatChangesNothingStillEndsAndFires) {
    OpenDummy();
    const HSAMPLE sample = LoadSample(fixture::MakeWav(fixture::Constant(0.5f, 0.1, 44100, 1), {}));
    const HCHANNEL channel = BASS_SampleGetChannel(sample, TRUE);
    BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, 0.0f);
    SyncLog slides;
    BASS_ChannelSetSync(channel, BASS_SYNC_SLIDE | BASS_SYNC_MIXTIME, 0, SyncLog::Proc, &slides);
    const std::uint64_t start = test::MixedFrames();
    // Not even playing: slides run on output time.
    ASSERT_EQ(BASS_ChannelSlideAttribute(channel, BASS_ATTRIB_VOL, 0.0f, 200), TRUE);
    ASSERT_TRUE(WaitUntil([&] { return slides.count == 1; }));
    EXPECT_GE(slides.mixedAtLast - start, static_cast<std::uint64_t>(0.2 * kRate));
    // Not a latency bound (the sync thread may be slow to run): the slide did end.
    EXPECT_LT(slides.mixedAtLast - start, static_cast<std::uint64_t>(5.0 * kRate));
}

TEST_F(MixerTest, SettingTheVolumeCancelsASlideAndFiresItsSyncs) {
    OpenDummy();
    const HSAMPLE sample = LoadSample(fixture::MakeWav(fixture::Constant(0.5f, 0.1, 44100, 1), {}));
    const HCHANNEL channel = BASS_SampleGetChannel(sample, TRUE);
    SyncLog slides;
    BASS_ChannelSetSync(channel, BASS_SYNC_SLIDE, 0, SyncLog::Proc, &slides);
    BASS_ChannelSlideAttribute(channel, BASS_ATTRIB_VOL, 0.0f, 60000);
    // A new slide replaces the old one without firing.
    BASS_ChannelSlideAttribute(channel, BASS_ATTRIB_VOL, 0.2f, 60000);
    test::WaitForSyncs();
    EXPECT_EQ(slides.count, 0);
    BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, 0.7f);
    ASSERT_TRUE(WaitUntil([&] { return slides.count == 1; }));
    float volume = 0.0f;
    BASS_ChannelGetAttribute(channel, BASS_ATTRIB_VOL, &volume);
    EXPECT_FLOAT_EQ(volume, 0.7f);
}

TEST_F(MixerTest, StreamPlaysThroughTheFileProceduresOnItsOwnThreadAndRestarts) {
    OpenDisk();
    ProcFile file;
    file.data = fixture::MakeWav(fixture::Tone(1000.0, 0.5, 0.3, 44100, 1), {});
    const HSTREAM stream = CreateStream(file);
    ASSERT_NE(stream, 0u);
    SyncLog ends;
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, SyncLog::Proc, &ends);
    BASS_ChannelPlay(stream, TRUE);
    ASSERT_TRUE(WaitUntil([&] { return ends.count == 1; }));
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    WaitMixed(0.05);
    // After its end a restart rewinds it through the seek procedure.
    BASS_ChannelPlay(stream, TRUE);
    ASSERT_TRUE(WaitUntil([&] { return ends.count == 2; }));
    EXPECT_EQ(BASS_StreamFree(stream), TRUE);
    EXPECT_EQ(file.closes, 1);
    EXPECT_EQ(file.readsOnMainAfterCreate, 0);

    const std::vector<float> out = Played();
    std::size_t at = 0;
    for (int burst = 0; burst < 2; ++burst) {
        SCOPED_TRACE(burst);
        const std::size_t onset = FirstAbove(out, 0.01f, at);
        ASSERT_NE(onset, npos);
        at = FirstQuiet(out, 0.01f, 2000, onset);
        ASSERT_NE(at, npos);
        EXPECT_NEAR(static_cast<double>(at - onset), 0.3 * kRate, 60.0);
        EXPECT_NEAR(Rms(out, onset + 500, 8000), 0.5 / std::sqrt(2.0), 0.01);
    }
    EXPECT_EQ(FirstAbove(out, 0.01f, at), npos);
}

TEST_F(MixerTest, StreamStartWaitsForASlowDecoderRatherThanBreakingUp) {
    OpenDisk();
    ProcFile file;
    file.data = fixture::MakeWav(fixture::Constant(0.5f, 1.0, 44100, 1), {1, 44100, 32, true});
    file.gateAt = 44 + 4 * 8192;  // 8192 frames decode, then the decoder stalls
    file.gateOpen = false;
    const HSTREAM stream = CreateStream(file);
    BASS_ChannelPlay(stream, TRUE);
    WaitMixed(0.3);
    file.gateOpen = true;
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED; }));
    BASS_StreamFree(stream);

    // The second plays unbroken, however late the decoder got going.
    const std::vector<float> out = Played();
    const std::size_t onset = FirstAbove(out, 0.01f);
    ASSERT_NE(onset, npos);
    EXPECT_EQ(FirstQuiet(out, 0.01f, 1, onset) - onset, 44100u);
}

TEST_F(MixerTest, OggStreamPlaysAtItsVolume) {
    OpenDisk();
    ProcFile file;
    file.data = fixture::MakeOgg(fixture::Tone(800.0, 0.6, 0.4, 22050, 1), 1, 22050);
    const HSTREAM stream = CreateStream(file);
    ASSERT_NE(stream, 0u);
    BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL, 0.5f);
    BASS_ChannelPlay(stream, TRUE);
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED; }));
    BASS_StreamFree(stream);

    const std::vector<float> out = Played();
    const std::size_t onset = FirstAbove(out, 0.02f);
    ASSERT_NE(onset, npos);
    EXPECT_NEAR(Rms(out, onset + 1000, 10000), 0.3 / std::sqrt(2.0), 0.015);
}

TEST_F(MixerTest, NoFileProcedureRunsAfterStreamFreeReturns) {
    OpenDummy();
    ProcFile file;
    file.data = fixture::MakeWav(fixture::Tone(1000.0, 0.5, 5.0, 44100, 2), {2});
    file.slowReadMicroseconds = 300;  // keeps the decoding thread inside read often
    const HSTREAM stream = CreateStream(file);
    ASSERT_NE(stream, 0u);
    BASS_ChannelPlay(stream, TRUE);
    WaitMixed(0.1);
    ASSERT_EQ(BASS_StreamFree(stream), TRUE);
    file.freed = true;
    EXPECT_EQ(file.inside, 0);
    EXPECT_EQ(file.closes, 1);
    WaitMixed(0.1);
    EXPECT_EQ(file.callsAfterFree, 0);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_StreamFree(stream), FALSE);
    EXPECT_EQ(file.closes, 1);
}

TEST_F(MixerTest, FreeingInsideASyncStopsTheOtherSyncsOfThatChannel) {
    OpenDummy();
    ProcFile file;
    HSTREAM stream = 0;
    HSAMPLE sample = 0;
    HCHANNEL channel = 0;
    ShortStreamAndSample(file, stream, sample, channel);
    // Both syncs of each channel come due in the same mix block; the first frees the channel.
    SyncLog streamFirst, streamSecond, sampleFirst, sampleSecond;
    streamFirst.freeOnSync = stream;
    sampleFirst.freeOnSync = sample;
    sampleFirst.freeIsSample = true;
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, SyncLog::Proc, &streamFirst);
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, SyncLog::Proc, &streamSecond);
    BASS_ChannelSetSync(channel, BASS_SYNC_END, 0, SyncLog::Proc, &sampleFirst);
    BASS_ChannelSetSync(channel, BASS_SYNC_END, 0, SyncLog::Proc, &sampleSecond);
    BASS_ChannelPlay(stream, TRUE);
    BASS_ChannelPlay(channel, TRUE);
    ASSERT_TRUE(WaitUntil([&] { return streamFirst.count == 1 && sampleFirst.count == 1; }));
    test::WaitForSyncs();
    EXPECT_EQ(streamSecond.count, 0);
    EXPECT_EQ(sampleSecond.count, 0);
    EXPECT_EQ(file.closes, 1);
    EXPECT_EQ(BASS_ChannelPlay(stream, TRUE), FALSE);
    EXPECT_EQ(BASS_ChannelPlay(channel, TRUE), FALSE);
}

// A sync procedure held inside until released, as a slow engine callback would be.
struct HeldSync {
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    static void Proc(HSYNC, DWORD, DWORD, void* user) {
        auto* held = static_cast<HeldSync*>(user);
        held->entered = true;
        while (!held->release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        held->finished = true;
    }
};

TEST_F(MixerTest, FreeingWaitsForASyncOfThatChannelBeingDelivered) {
    OpenDummy();
    ProcFile file;
    HSTREAM stream = 0;
    HSAMPLE sample = 0;
    HCHANNEL channel = 0;
    ShortStreamAndSample(file, stream, sample, channel);
    for (const bool isSample : {true, false}) {
        SCOPED_TRACE(isSample);
        HeldSync held;
        const DWORD handle = isSample ? channel : stream;
        ASSERT_NE(BASS_ChannelSetSync(handle, BASS_SYNC_END, 0, HeldSync::Proc, &held), 0u);
        BASS_ChannelPlay(handle, TRUE);
        ASSERT_TRUE(WaitUntil([&] { return held.entered.load(); }));
        std::atomic<bool> finishedWhenFreed{false};
        std::thread freer([&] {
            if (isSample) BASS_SampleFree(sample);
            else BASS_StreamFree(stream);
            finishedWhenFreed = held.finished.load();
        });
        // Gives a free that does not wait the time to return while the sync is held.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        held.release = true;
        freer.join();
        EXPECT_TRUE(finishedWhenFreed);
    }
    EXPECT_EQ(file.closes, 1);
}

TEST_F(MixerTest, HandlesAreIdsThatFailOnceFreed) {
    OpenDummy();
    const HSAMPLE sample = LoadSample(fixture::MakeWav(fixture::Constant(0.1f, 0.01, 44100, 1), {}));
    ASSERT_NE(sample, 0u);
    const HCHANNEL first = BASS_SampleGetChannel(sample, TRUE);
    const HCHANNEL second = BASS_SampleGetChannel(sample, TRUE);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);  // always a new channel
    EXPECT_EQ(BASS_ChannelPlay(sample, TRUE), FALSE);  // a sample is not a channel
    EXPECT_EQ(BASS_StreamFree(first), FALSE);          // nor a channel a stream
    EXPECT_EQ(BASS_ChannelSetAttribute(first, 99, 1.0f), FALSE);
    EXPECT_EQ(BASS_ChannelSetSync(first, 7, 0, SyncLog::Proc, nullptr), 0u);
    EXPECT_EQ(BASS_SampleFree(sample), TRUE);
    EXPECT_EQ(BASS_ChannelPlay(first, TRUE), FALSE);
    EXPECT_EQ(BASS_ChannelStop(second), FALSE);
    EXPECT_EQ(BASS_SampleGetChannel(sample, TRUE), 0u);
    EXPECT_EQ(BASS_SampleFree(sample), FALSE);
    EXPECT_EQ(BASS_SampleLoad(TRUE, "junk", 0, 4, 65535, 0), 0u);

    // The most channels a sample may have is honoured.
    std::vector<std::uint8_t> wav = fixture::MakeWav(fixture::Constant(0.1f, 0.01, 44100, 1), {});
    const HSAMPLE small = BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 1, 0);
    EXPECT_NE(BASS_SampleGetChannel(small, TRUE), 0u);
    EXPECT_EQ(BASS_SampleGetChannel(small, TRUE), 0u);
}

TEST_F(MixerTest, UndecodableStreamIsRefusedAndClosed) {
    OpenDummy();
    ProcFile file;
    file.data = {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'};
    EXPECT_EQ(CreateStream(file), 0u);
    EXPECT_EQ(file.closes, 1);
}

TEST_F(MixerTest, InitialisingTwiceFailsButKeepsTheDevice) {
    OpenDummy();
    EXPECT_EQ(BASS_Init(-1, 44100, 0, nullptr, nullptr), FALSE);
    EXPECT_EQ(BASS_SetConfig(34, 4), TRUE);
    EXPECT_NE(LoadSample(fixture::MakeWav(fixture::Constant(0.1f, 0.01, 44100, 1), {})), 0u);
}

// Every call fails cleanly without a device; nothing is called back.
void ExpectSilentFailures() {
    std::vector<std::uint8_t> wav = fixture::MakeWav(fixture::Constant(0.1f, 0.01, 44100, 1), {});
    EXPECT_EQ(BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 65535, 0), 0u);
    EXPECT_EQ(BASS_SampleGetChannel(0, TRUE), 0u);
    EXPECT_EQ(BASS_SampleFree(0), FALSE);
    ProcFile file;
    file.data = wav;
    EXPECT_EQ(BASS_StreamCreateFileUser(STREAMFILE_BUFFER, 0, &kProcs, &file), 0u);
    EXPECT_EQ(BASS_StreamFree(0), FALSE);
    for (const DWORD handle : {0u, 1u, 2u}) {
        EXPECT_EQ(BASS_ChannelPlay(handle, TRUE), FALSE);
        EXPECT_EQ(BASS_ChannelStop(handle), FALSE);
        EXPECT_EQ(BASS_ChannelIsActive(handle), BASS_ACTIVE_STOPPED);
        EXPECT_EQ(BASS_ChannelSetAttribute(handle, BASS_ATTRIB_VOL, 1.0f), FALSE);
        EXPECT_EQ(BASS_ChannelSlideAttribute(handle, BASS_ATTRIB_VOL, 0.0f, 100), FALSE);
        EXPECT_EQ(BASS_ChannelSetSync(handle, BASS_SYNC_END, 0, SyncLog::Proc, nullptr), 0u);
    }
    EXPECT_EQ(file.closes + file.inside, 0);
}

TEST_F(MixerTest, WithoutADeviceEveryCallFailsCleanly) {
    test::SetNoDevice(true);
    EXPECT_EQ(BASS_Init(-1, 44100, 0, nullptr, nullptr), FALSE);
    test::SetNoDevice(false);
    ExpectSilentFailures();
}

TEST_F(MixerTest, AnUnusableDriverMeansNoDevice) {
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_EQ(BASS_Init(-1, 44100, 0, nullptr, nullptr), FALSE);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ExpectSilentFailures();
}

}  // namespace
}  // namespace bass
