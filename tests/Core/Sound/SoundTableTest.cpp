// "data/sounds.ini" and the rate limit of PlaySoundLimited on the table's clock.

#include "tests/Core/Sound/SoundFixture.h"

namespace gvtest {
namespace {

TEST_F(SoundTest, SoundsIniLinesBecomeNamesAndFiles) {
    Put("data/sounds.ini",
        "\xEF\xBB\xBF"
        "button_click = gui/click.wav\r\n"
        "\r\n"
        "  # a comment = not.wav\n"
        "#also = gone\n"
        "  spaced name = file with space.ogg \n"
        "dup=first\n"
        "dup=second\n"
        "bare\n"
        "=unnamed\n"
        "tabbed\t=\tfile\t\n"
        "extra=one=two\n"
        "\xC3\xA9t\xC3\xA9=summer"
        );
    mTable.Load();
    const std::map<std::wstring, std::wstring> expected = {
        {L"button_click", L"gui/click.wav"},
        {L"spacedname", L"filewithspace.ogg"},
        {L"dup", L"second"},
        {L"bare", L""},
        {L"", L"unnamed"},
        {L"tabbed", L"file"},
        {L"extra", L"one"},
        {L"\u00E9t\u00E9", L"summer"},
    };
    EXPECT_EQ(mTable.mFiles, expected);
    // Loading again adds, clearing nothing.
    Put("data/sounds.ini", "more=x\n");
    mTable.Load();
    EXPECT_EQ(mTable.mFiles.size(), expected.size() + 1);
}

TEST_F(SoundTest, MissingSoundsIniGivesNoNames) {
    StartSilent();
    mTable.Load();
    EXPECT_TRUE(mTable.mFiles.empty());
    EXPECT_EQ(mTable.PlaySound(L"button_click", -1.0), nullptr);
}

TEST_F(SoundTest, PlaySoundNeedsAVolumeAndAKnownName) {
    StartSound(false);
    Put("data/sound/click.wav", LevelWav(0.2f, 1.0));
    mTable.mFiles = {{L"click", L"click"}, {L"also_click", L"click"}, {L"lost", L"nowhere"}};
    EXPECT_EQ(mTable.PlaySound(L"click", 0.0), nullptr);
    EXPECT_TRUE(mTable.mSounds.empty());  // volume 0 does not even load
    EXPECT_EQ(mTable.PlaySound(L"unknown", -1.0), nullptr);
    Sound* sound = mTable.PlaySound(L"click", -1.0);
    ASSERT_NE(sound, nullptr);
    // Two names of one file share its sound.
    EXPECT_EQ(mTable.PlaySound(L"also_click", -1.0), sound);
    EXPECT_EQ(mTable.mSounds.size(), 1u);
    // A file that does not exist still gets its (silent) sound, once.
    Sound* lost = mTable.PlaySound(L"lost", -1.0);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->mChannel, 0u);
    EXPECT_EQ(mTable.PlaySound(L"lost", -1.0), lost);
}

TEST_F(SoundTest, PlaySoundLimitedKeepsItsIntervalOnTheTableClock) {
    StartSound(false);
    Put("data/sound/chip.wav", LevelWav(0.2f, 2.0));
    mTable.mFiles = {{L"chip", L"chip.wav"}, {L"other", L"chip.wav"}};
    mSystem->SetSoundVolume(0.5f);
    Sound* sound = nullptr;
    // A play shows as the channel's volume being set back to the sound volume.
    auto played = [&](const wchar_t* name, float clock, float interval) {
        mTable.mClock = clock;
        if (sound != nullptr) bass::BASS_ChannelSetAttribute(sound->mChannel, bass::BASS_ATTRIB_VOL, 0.125f);
        mTable.PlaySoundLimited(name, interval);
        if (sound == nullptr && !mTable.mSounds.empty()) sound = mTable.mSounds.begin()->second;
        float volume = 0.0f;
        bass::BASS_ChannelGetAttribute(sound->mChannel, bass::BASS_ATTRIB_VOL, &volume);
        return volume == 0.5f;
    };
    const struct {
        const wchar_t* name;
        float clock;
        float interval;
        bool plays;
    } steps[] = {
        {L"chip", 10.0f, 0.1f, true},     // the first call always plays
        {L"chip", 10.05f, 0.1f, false},   // 0.05 s later
        {L"chip", 10.1f, 0.1f, true},     // 0.1 s after the last start
        {L"other", 10.12f, 0.1f, true},   // names are limited apart
        {L"chip", 10.15f, 0.1f, false},
        {L"chip", 10.6f, 0.5f, true},
        {L"chip", 0.2f, 0.1f, false},     // a clock behind the record (no reset) never plays
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.clock);
        EXPECT_EQ(played(step.name, step.clock, step.interval), step.plays);
    }
    // The time is recorded even for a name with no file.
    mTable.mClock = 3.0f;
    mTable.PlaySoundLimited(L"unknown", 0.1f);
    EXPECT_EQ(mTable.mLastPlayed.at(L"unknown"), 3.0f);
}

}  // namespace
}  // namespace gvtest
