#pragma once
// A scratch folder as the working directory with sound files in it, a file manager that
// notes which thread calls it, fresh resource and sound singletons, and a main-thread loop.

#include "Core/Base/Stream.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/ResourceSound.h"
#include "Core/Sound/Sound.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Sound/SoundTable.h"
#include "Platform/Bass/Bass.h"
#include "tests/CapturedLog.h"
#include "tests/Platform/Bass/AudioFixtures.h"
#include "tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

namespace gvtest {

// A stream that claims more bytes than it can deliver, as a damaged archive entry would.
class ShortStream : public base::Stream {
public:
    explicit ShortStream(std::string bytes) : mBytes(std::move(bytes)) {}
    std::uint32_t GetSize() override { return static_cast<std::uint32_t>(mBytes.size()) + 100; }
    std::uint32_t Read(void* buffer, std::uint32_t count) override {
        const std::uint32_t left = static_cast<std::uint32_t>(mBytes.size()) - mPosition;
        const std::uint32_t n = count < left ? count : left;
        std::copy_n(mBytes.data() + mPosition, n, static_cast<char*>(buffer));
        mPosition += n;
        return n;
    }
    std::uint32_t Write(const void*, std::uint32_t) override { return 0; }
    std::int32_t Seek(std::int32_t offset, std::uint32_t origin) override {
        mPosition = static_cast<std::uint32_t>(base::SeekWithin(static_cast<std::int32_t>(mPosition),
                                                                static_cast<std::uint32_t>(mBytes.size()), offset, origin));
        return static_cast<std::int32_t>(mPosition);
    }

private:
    std::string mBytes;
    std::uint32_t mPosition = 0;
};

// The file manager, counting the calls made on any thread but the main one. Files named
// "short.wav" are opened as streams that deliver less than their size.
class WatchedFileManager : public file::FileManager {
public:
    static WatchedFileManager& Install() {
        static WatchedFileManager* manager = new WatchedFileManager;  // the registry deletes it at exit
        SetInstance(manager);
        manager->mMainThread = std::this_thread::get_id();
        manager->mCalls = 0;
        manager->mOffMainCalls = 0;
        return *manager;
    }

    file::FileInfo* GetFileInfo(const std::wstring& path, const wchar_t* const* extensions, std::uint32_t count,
                                std::uint32_t* foundIndex) override {
        Note();
        return file::FileManager::GetFileInfo(path, extensions, count, foundIndex);
    }
    base::Stream* OpenFile(const std::wstring& path) override {
        Note();
        base::Stream* stream = file::FileManager::OpenFile(path);
        if (stream == nullptr || !path.ends_with(L"short.wav")) return stream;
        std::string bytes(stream->GetSize(), '\0');
        stream->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        delete stream;
        return new ShortStream(bytes);
    }

    std::atomic<int> mCalls{0};
    std::atomic<int> mOffMainCalls{0};

private:
    void Note() {
        ++mCalls;
        if (std::this_thread::get_id() != mMainThread) ++mOffMainCalls;
    }
    std::thread::id mMainThread;
};

inline std::string Bytes(const std::vector<std::uint8_t>& data) { return std::string(data.begin(), data.end()); }

// A WAV of one constant value: its level in the output names the track.
inline std::string LevelWav(float level, double seconds) {
    return Bytes(bass::fixture::MakeWav(bass::fixture::Constant(level, seconds, 44100, 1), {1, 44100, 32, true}));
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        bass::fixture::UseDummyDriverUnlessSet();
        mPrevious = std::filesystem::current_path();
        mScratch.emplace();
        std::filesystem::current_path(mScratch->Root());
        mFiles = &WatchedFileManager::Install();
        mFiles->mMounts.clear();
        mLog = std::make_unique<CapturedLog>();
    }
    void TearDown() override {
        mTable.DeleteSounds();
        mSingletons.DestroySingletons();
        bass::test::Shutdown();
        mOutput.reset();
        mLog.reset();
        EXPECT_EQ(mFiles->mOffMainCalls, 0) << "the file layer was used off the main thread";
        std::filesystem::current_path(mPrevious);
        mScratch.reset();
    }

    // Opens the audio device (the disk driver when output is to be measured), then the
    // sound system, whose own initialisation then finds the library ready.
    void StartSound(bool measured) {
        if (measured)
            mOutput = std::make_unique<bass::fixture::DiskOutput>(
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        const bool opened = bass::BASS_Init(-1, 44100, 0, nullptr, nullptr) == bass::TRUE;
        StartSilent();  // the test's failures stay failures, not crashes
        ASSERT_TRUE(opened) << "no audio device";
    }
    // The sound system as it is without a device.
    void StartSilent() {
        new resource::ResourceManager(mSingletons);
        mSystem = new SoundSystem(mSingletons);
    }

    void Put(const std::string& name, const std::string& bytes) { mScratch->Put(name, bytes); }

    // Runs main-thread turns (the sound system's Update) until done() holds.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
        return bass::fixture::WaitUntil([&] {
            mSystem->Update();
            return done();
        }, seconds);
    }
    // Runs main-thread turns while the mixer plays seconds more.
    void RunFor(double seconds) {
        const std::uint64_t until = bass::test::MixedFrames() + static_cast<std::uint64_t>(seconds * 44100);
        ASSERT_TRUE(RunUntil([&] { return bass::test::MixedFrames() >= until; }));
    }
    // The left channel of everything played; closes the device.
    std::vector<float> Played() {
        RunFor(0.1);
        bass::test::Shutdown();
        return mOutput->Left();
    }
    float MusicVolume() {
        float volume = -1.0f;
        bass::BASS_ChannelGetAttribute(mSystem->mMusicStream, bass::BASS_ATTRIB_VOL, &volume);
        return volume;
    }

    std::optional<ScratchFolder> mScratch;
    WatchedFileManager* mFiles = nullptr;
    std::unique_ptr<CapturedLog> mLog;
    std::unique_ptr<bass::fixture::DiskOutput> mOutput;
    base::SingletoneRegistry mSingletons;
    SoundSystem* mSystem = nullptr;
    SoundTable mTable;

private:
    std::filesystem::path mPrevious;
};

}  // namespace gvtest
