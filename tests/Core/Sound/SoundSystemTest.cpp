// Effects: samples shared by name, channels, volumes, and what happens without a device.

#include "tests/Core/Sound/SoundFixture.h"

#include <cmath>

namespace gvtest {
namespace {

using resource::ResourceManager;
using resource::ResourceSound;

// Reads the resource map itself, so a test sees whether an entry was really released and not just
// that the Sound is gone. The entry goes when the last Sound using it is deleted.
std::size_t SampleCount() { return ResourceManager::GetResourceMap<ResourceSound>().size(); }

// Checks ownership by reference count: both Sounds point at one ResourceSound (use count 2), yet
// have different channels so they can play independently. CreateSound hands ownership to the
// caller, hence the deletes.
TEST_F(SoundTest, TwoSoundsOfOneFileShareTheSampleUntilBothAreGone) {
    StartSound(false);
    Put("data/sound/click.wav", LevelWav(0.2f, 0.1));
    // Found through the candidate extensions.
    Sound* first = mSystem->CreateSound("data/sound/click");
    Sound* second = mSystem->CreateSound("data/sound/click");
    ASSERT_TRUE(first->mSample);
    EXPECT_EQ(first->mSample.Get(), second->mSample.Get());
    EXPECT_EQ(first->mSample.UseCount(), 2);
    // The library handle is copied out now because the object holding it is gone after the second
    // delete, and the last check still needs the handle.
    const bass::HSAMPLE sample = first->mSample->mSample;
    EXPECT_NE(sample, 0u);
    EXPECT_NE(first->mChannel, 0u);
    EXPECT_NE(first->mChannel, second->mChannel);
    EXPECT_EQ(SampleCount(), 1u);
    delete first;
    EXPECT_EQ(SampleCount(), 1u);
    delete second;
    EXPECT_EQ(SampleCount(), 0u);
    EXPECT_EQ(bass::BASS_SampleGetChannel(sample, bass::TRUE), 0u);  // the sample was freed
}

// A failed load still gives a Sound with a non-null ResourceSound. Both handles stay 0, and Play
// and SetVolume must tolerate that.
TEST_F(SoundTest, SampleThatDoesNotLoadGivesASilentSound) {
    StartSound(false);
    Put("data/sound/broken.wav", "RIFF....WAVEjunk");
    Put("data/sound/short.wav", LevelWav(0.2f, 0.1));
    struct Case {
        const char* name;
        const wchar_t* logged;
    };
    // The short.wav row gets a stream claiming 100 bytes more than it holds: 0.1 s is 4410 frames
    // of 4 bytes, 17640, plus a 44-byte header makes 17684, against a claimed 17784.
    const Case cases[] = {
        {"data/sound/missing", L"cannot find sound data/sound/missing"},
        {"data/sound/broken", L"the audio library cannot load sound data/sound/broken.wav"},
        {"data/sound/short", L"cannot read sound data/sound/short.wav: 17684 of 17784 bytes"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Clearing per row keeps an earlier row's message from satisfying this row's search.
        mLog->mText.clear();
        std::unique_ptr<Sound> sound(mSystem->CreateSound(row.name));
        ASSERT_TRUE(sound->mSample);
        EXPECT_FALSE(sound->mSample->IsLoaded());
        EXPECT_EQ(sound->mSample->mSample, 0u);
        EXPECT_EQ(sound->mChannel, 0u);
        sound->Play();
        sound->SetVolume(0.5f, 0.5f);
        EXPECT_NE(mLog->mText.find(row.logged), std::wstring::npos) << mLog->mText;
    }
    // The unique_ptr released its Sound at the end of each turn, so failed samples must not linger
    // in the map either.
    EXPECT_EQ(SampleCount(), 0u);
}

TEST_F(SoundTest, SetVolumeAtOnceOrAsASlide) {
    StartSound(false);
    Put("data/sound/long.wav", LevelWav(0.2f, 2.0));
    std::unique_ptr<Sound> sound(mSystem->CreateSound("data/sound/long.wav"));
    sound->Play();
    float volume = 0.0f;
    sound->SetVolume(0.3f, 0.0f);
    bass::BASS_ChannelGetAttribute(sound->mChannel, bass::BASS_ATTRIB_VOL, &volume);
    EXPECT_FLOAT_EQ(volume, 0.3f);

    // Taken before the slide is requested, so the measured span cannot come out shorter than the
    // slide: 0.5 s at 44100 Hz is 22050 frames.
    const std::uint64_t start = bass::test::MixedFrames();
    sound->SetVolume(0.8f, 0.5f);  // 500 ms
    bass::BASS_ChannelGetAttribute(sound->mChannel, bass::BASS_ATTRIB_VOL, &volume);
    EXPECT_LT(volume, 0.8f);
    // No Update runs in this wait; the library's mixer moves the volume by itself.
    ASSERT_TRUE(bass::fixture::WaitUntil([&] {
        bass::BASS_ChannelGetAttribute(sound->mChannel, bass::BASS_ATTRIB_VOL, &volume);
        return volume == 0.8f;
    }));
    EXPECT_GE(bass::test::MixedFrames() - start, 22050u);
}

// Measures the disk output instead of asking the channel for its volume, so decoding and mixing
// are covered too.
TEST_F(SoundTest, EffectToneIsHeardAtTheSoundVolume) {
    StartSound(true);
    Put("data/sound/tone.ogg",
        Bytes(bass::fixture::MakeOgg(bass::fixture::Tone(1000.0, 0.8, 0.3, 44100, 1), 1, 44100)));
    mTable.mFiles[L"tone"] = L"tone";
    mSystem->SetSoundVolume(0.5f);
    Sound* sound = mTable.PlaySound(L"tone", -1.0);
    ASSERT_NE(sound, nullptr);
    // The tone has to finish first, because Played closes the device.
    ASSERT_TRUE(RunUntil([&] { return bass::BASS_ChannelIsActive(sound->mChannel) == bass::BASS_ACTIVE_STOPPED; }));

    const std::vector<float> out = Played();
    const std::size_t onset = bass::fixture::FirstAbove(out, 0.02f);
    ASSERT_NE(onset, std::string::npos);
    // A sine of peak 0.8 at volume 0.5 peaks at 0.4, so its RMS is 0.4 / sqrt(2), about 0.283. The
    // window skips 1000 frames after the onset and ends at 9000, well inside the tone's 13230.
    EXPECT_NEAR(bass::fixture::Rms(out, onset + 1000, 8000), 0.4 / std::sqrt(2.0), 0.02);
}

TEST_F(SoundTest, SoundVolumeReachesTheTableSoundsWhenNextPlayed) {
    StartSound(false);
    Put("data/sound/a.wav", LevelWav(0.2f, 1.0));
    mTable.mFiles[L"a"] = L"a.wav";
    Sound* sound = mTable.PlaySound(L"a", -1.0);
    ASSERT_NE(sound, nullptr);
    float volume = 0.0f;
    mSystem->SetSoundVolume(0.25f);
    bass::BASS_ChannelGetAttribute(sound->mChannel, bass::BASS_ATTRIB_VOL, &volume);
    EXPECT_FLOAT_EQ(volume, 1.0f);  // not in mSounds: unchanged until played again
    // The table reuses the Sound it already has, so the earlier pointer and its channel show the
    // new volume.
    mTable.PlaySound(L"a", -1.0);
    bass::BASS_ChannelGetAttribute(sound->mChannel, bass::BASS_ATTRIB_VOL, &volume);
    EXPECT_FLOAT_EQ(volume, 0.25f);
    // Keeping the volume keeps whatever the channel has.
    bass::BASS_ChannelSetAttribute(sound->mChannel, bass::BASS_ATTRIB_VOL, 0.6f);
    mTable.PlaySoundKeepVolume(L"a", -1.0);
    bass::BASS_ChannelGetAttribute(sound->mChannel, bass::BASS_ATTRIB_VOL, &volume);
    EXPECT_FLOAT_EQ(volume, 0.6f);
    EXPECT_EQ(bass::BASS_ChannelIsActive(sound->mChannel), bass::BASS_ACTIVE_PLAYING);
}

TEST_F(SoundTest, WithoutADeviceEverythingIsSilentAndNothingBreaks) {
    // The flag must be set before the sound system is constructed, since that is when it opens the
    // device. It is cleared straight after so that later tests get a device, and everything below
    // stays silent although one could be opened again.
    bass::test::SetNoDevice(true);
    StartSilent();
    bass::test::SetNoDevice(false);
    Put("data/sound/a.wav", LevelWav(0.2f, 0.1));
    Put("data/music/m.wav", LevelWav(0.2f, 0.1));
    mTable.mFiles[L"a"] = L"a.wav";
    Sound* sound = mTable.PlaySound(L"a", -1.0);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->mChannel, 0u);
    mTable.PlaySoundLimited(L"a", 0.1f);
    mSystem->SetSoundVolume(0.3f);
    mSystem->SetMusicList({"data/music/m.wav", "data/music/m.wav"});
    EXPECT_EQ(mSystem->mMusicStream, 0u);
    EXPECT_EQ(mSystem->mMusicData, nullptr);  // nothing kept for a stream that never was
    EXPECT_TRUE(mSystem->mCurrentMusic.empty());
    mSystem->SetMusicVolume(0.5f);
    mSystem->PlayMusic("data/music/m.wav");
    mSystem->Update();
    mSystem->PlayMusic("");
    // Volumes are remembered even with nothing to apply them to.
    EXPECT_EQ(mSystem->GetMusicVolume(), 0.5f);
    EXPECT_EQ(mSystem->GetSoundVolume(), 0.3f);
    // One line says so at the start; no sound or track is tried afterwards, so none fails.
    mTable.PlaySound(L"b", -1.0);
    mTable.mFiles[L"b"] = L"b.wav";
    mTable.PlaySound(L"b", -1.0);
    mSystem->PlayMusic("data/music/missing.ogg");
    // Compares the whole log, not a part of it: b.wav and missing.ogg do not exist, so any attempt
    // to load them would add a line.
    EXPECT_EQ(mLog->mText, L"no sound device can be opened: sound and music are off for this run\n");
}

}  // namespace
}  // namespace gvtest
