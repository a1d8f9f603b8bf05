// Music: playlists by context, the 1 s fade between tracks, the next-track step on the main
// thread, and tracks that cannot be played. Tracks are constant levels, so the output shows
// which track played when.

#include "tests/Core/Sound/SoundFixture.h"

#include <tinyxml2.h>

#include <cmath>

namespace gvtest {
namespace {

constexpr double kRate = 44100.0;

// Runs of the output that hold one level (within 0.002) for at least 1000 frames.
struct LevelRun {
    float level;
    std::size_t start;
    std::size_t length;
};
std::vector<LevelRun> LevelRuns(const std::vector<float>& out) {
    std::vector<LevelRun> runs;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= out.size(); ++i) {
        if (i < out.size() && std::fabs(out[i] - out[start]) < 0.002f) continue;
        if (i - start >= 1000 && std::fabs(out[start]) > 0.01f) runs.push_back({out[start], start, i - start});
        start = i;
    }
    return runs;
}

TEST_F(SoundTest, ContextMusicPlaysItsTracksInTurnAndWraps) {
    StartSound(true);
    Put("data/music/a.wav", LevelWav(0.2f, 0.3));
    Put("data/music/b.wav", LevelWav(0.4f, 0.3));
    Put("data/music/c.wav", LevelWav(0.6f, 0.3));
    tinyxml2::XMLDocument game;
    ASSERT_EQ(game.Parse("<Game><Music><Menu tracks=\" a.wav ,, b.wav,\tc.wav \"/></Music></Game>"),
              tinyxml2::XML_SUCCESS);
    mSystem->SetMusicVolume(0.5f);
    PlayContextMusic(game, "Menu");
    ASSERT_EQ(mSystem->mPlaylist, (std::vector<std::string>{"data/music/a.wav", "data/music/b.wav", "data/music/c.wav"}));
    EXPECT_EQ(mSystem->mCurrentMusic, "data/music/a.wav");
    EXPECT_EQ(mSystem->GetNextMusic(), "data/music/b.wav");

    std::vector<std::string> started = {mSystem->mCurrentMusic};
    ASSERT_TRUE(RunUntil([&] {
        if (mSystem->mCurrentMusic != started.back()) started.push_back(mSystem->mCurrentMusic);
        return started.size() == 5;
    }));
    EXPECT_EQ(started, (std::vector<std::string>{"data/music/a.wav", "data/music/b.wav", "data/music/c.wav",
                                                 "data/music/a.wav", "data/music/b.wav"}));
    EXPECT_GT(mFiles->mCalls, 0);  // the watched file manager found the tracks
    mSystem->PlayMusic("");  // at once, no fade
    EXPECT_EQ(mSystem->mMusicStream, 0u);
    EXPECT_TRUE(mSystem->mCurrentMusic.empty());

    const std::vector<LevelRun> runs = LevelRuns(Played());
    ASSERT_GE(runs.size(), 4u);
    const float levels[] = {0.1f, 0.2f, 0.3f, 0.1f};  // at music volume 0.5
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(runs[i].level, levels[i], 1e-4);
        EXPECT_NEAR(static_cast<double>(runs[i].length), 0.3 * kRate, 2.0);
        // The next track follows after a main-thread turn (the bound only allows for a busy
        // machine; a lost step would leave a gap of seconds or none at all).
        if (i > 0) {
            EXPECT_LT(runs[i].start - (runs[i - 1].start + runs[i - 1].length), 2.0 * kRate);
        }
    }
}

TEST_F(SoundTest, SwitchingTracksFadesOutOverOneSecondThenStartsTheNext) {
    StartSound(true);
    Put("data/music/long.wav", LevelWav(0.5f, 4.0));
    Put("data/music/next.wav", LevelWav(0.25f, 4.0));
    mSystem->PlayMusic("data/music/long.wav");
    RunFor(0.2);
    const bass::HSTREAM fading = mSystem->mMusicStream;
    mSystem->PlayMusic("data/music/next.wav");
    // Still the fading track until the slide ends; the step waits for a main-thread turn.
    EXPECT_EQ(mSystem->mCurrentMusic, "data/music/long.wav");
    EXPECT_EQ(mSystem->GetNextMusic(), "data/music/next.wav");
    ASSERT_TRUE(bass::fixture::WaitUntil([&] { return MusicVolume() == 0.0f; }));
    bass::test::WaitForSyncs();
    EXPECT_EQ(mSystem->mMusicStream, fading);
    EXPECT_EQ(mSystem->mCurrentMusic, "data/music/long.wav");
    ASSERT_TRUE(RunUntil([&] { return mSystem->mCurrentMusic == "data/music/next.wav"; }));
    EXPECT_FLOAT_EQ(MusicVolume(), 1.0f);  // the new track at the music volume
    RunFor(0.3);

    const std::vector<float> out = Played();
    const std::vector<LevelRun> runs = LevelRuns(out);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[0].level, 0.5f, 1e-4);
    EXPECT_NEAR(runs[1].level, 0.25f, 1e-4);
    // The ramp from the first level down to silence lasts 1 s.
    std::size_t rampStart = runs[0].start;
    while (out[rampStart] > 0.49999f) ++rampStart;
    std::size_t rampEnd = rampStart;
    while (rampEnd < out.size() && out[rampEnd] > 0.0f) ++rampEnd;
    EXPECT_NEAR(static_cast<double>(rampEnd - rampStart), kRate, 2.0);
    EXPECT_NEAR(out[rampStart + 22050], 0.25f, 0.002f);
    EXPECT_LT(runs[1].start - rampEnd, 2.0 * kRate);
}

TEST_F(SoundTest, AskingForTheFadingTrackCancelsTheSwitch) {
    StartSound(false);
    Put("data/music/long.wav", LevelWav(0.5f, 5.0));
    Put("data/music/next.wav", LevelWav(0.25f, 5.0));
    mSystem->SetMusicVolume(0.8f);
    mSystem->PlayMusic("data/music/long.wav");
    const bass::HSTREAM stream = mSystem->mMusicStream;
    RunFor(0.1);
    mSystem->PlayMusic("data/music/next.wav");
    RunFor(0.3);
    mSystem->PlayMusic("data/music/long.wav");
    EXPECT_EQ(mSystem->GetNextMusic(), "");  // no playlist: nothing follows
    RunFor(1.5);  // well past the end of both slides
    EXPECT_EQ(mSystem->mMusicStream, stream);
    EXPECT_EQ(mSystem->mCurrentMusic, "data/music/long.wav");
    EXPECT_FLOAT_EQ(MusicVolume(), 0.8f);
    EXPECT_EQ(bass::BASS_ChannelIsActive(stream), bass::BASS_ACTIVE_PLAYING);
}

TEST_F(SoundTest, EndOfAnEarlierSlideDoesNotCutANewFadeShort) {
    StartSound(false);
    Put("data/music/long.wav", LevelWav(0.5f, 8.0));
    Put("data/music/next.wav", LevelWav(0.25f, 5.0));
    mSystem->PlayMusic("data/music/long.wav");
    RunFor(0.1);
    mSystem->PlayMusic("data/music/next.wav");
    RunFor(0.2);
    mSystem->PlayMusic("data/music/long.wav");  // cancelled: slides back up over 1 s
    // The slide back ends and its sync is delivered before the main thread's next turn ...
    ASSERT_TRUE(bass::fixture::WaitUntil([&] { return MusicVolume() == 1.0f; }));
    bass::test::WaitForSyncs();
    // ... in which a new fade is asked for: it still takes its whole second.
    const std::uint64_t asked = bass::test::MixedFrames();
    mSystem->PlayMusic("data/music/next.wav");
    mSystem->Update();
    EXPECT_EQ(mSystem->mCurrentMusic, "data/music/long.wav");
    ASSERT_TRUE(RunUntil([&] { return mSystem->mCurrentMusic == "data/music/next.wav"; }));
    EXPECT_GE(bass::test::MixedFrames() - asked, 44100u);
}

TEST_F(SoundTest, AskingForAFadingTrackThatEndedPlaysItAgain) {
    StartSound(false);
    Put("data/music/short.wav", LevelWav(0.2f, 0.3));
    Put("data/music/next.wav", LevelWav(0.25f, 5.0));
    mSystem->PlayMusic("data/music/short.wav");
    const bass::HSTREAM stream = mSystem->mMusicStream;
    RunFor(0.1);
    mSystem->PlayMusic("data/music/next.wav");
    // No main-thread turn from here on: the fade is still pending however long this takes.
    ASSERT_TRUE(bass::fixture::WaitUntil([&] { return bass::BASS_ChannelIsActive(stream) == bass::BASS_ACTIVE_STOPPED; }));
    mSystem->PlayMusic("data/music/short.wav");
    EXPECT_EQ(mSystem->mMusicStream, stream);
    EXPECT_EQ(bass::BASS_ChannelIsActive(stream), bass::BASS_ACTIVE_PLAYING);
    EXPECT_EQ(mSystem->GetNextMusic(), "");
    RunFor(1.2);  // past the end of the slide back
    EXPECT_EQ(mSystem->mMusicStream, stream);
    EXPECT_EQ(mSystem->mCurrentMusic, "data/music/short.wav");
}

TEST_F(SoundTest, TrackThatEndsDuringItsFadeStartsTheRequestedOneOnce) {
    StartSound(false);
    Put("data/music/short.wav", LevelWav(0.2f, 0.3));
    Put("data/music/wanted.wav", LevelWav(0.2f, 5.0));
    // Without a playlist the end of the slide makes the switch, with one the end of the track.
    for (const bool playlist : {false, true}) {
        SCOPED_TRACE(playlist);
        mSystem->PlayMusic("");
        mSystem->mPlaylist.clear();
        if (playlist) mSystem->mPlaylist = {"data/music/short.wav"};
        mSystem->PlayMusic("data/music/short.wav");
        RunFor(0.1);
        mSystem->PlayMusic("data/music/wanted.wav");
        ASSERT_TRUE(RunUntil([&] { return mSystem->mCurrentMusic == "data/music/wanted.wav"; }));
        const bass::HSTREAM wanted = mSystem->mMusicStream;
        RunFor(1.2);  // past the end of the old stream's slide
        EXPECT_EQ(mSystem->mMusicStream, wanted);
        EXPECT_EQ(mSystem->mCurrentMusic, "data/music/wanted.wav");
        EXPECT_EQ(bass::BASS_ChannelIsActive(wanted), bass::BASS_ACTIVE_PLAYING);
    }
}

TEST_F(SoundTest, NextTrackStepWaitsForTheMainThread) {
    StartSound(false);
    Put("data/music/a.wav", LevelWav(0.2f, 0.1));
    Put("data/music/b.wav", LevelWav(0.2f, 0.1));
    mSystem->SetMusicList({"data/music/a.wav", "data/music/b.wav"});
    const bass::HSTREAM first = mSystem->mMusicStream;
    ASSERT_TRUE(bass::fixture::WaitUntil([&] { return bass::BASS_ChannelIsActive(first) == bass::BASS_ACTIVE_STOPPED; }));
    bass::test::WaitForSyncs();
    // The end sync only marked the step.
    EXPECT_EQ(mSystem->mMusicStream, first);
    EXPECT_EQ(mSystem->mCurrentMusic, "data/music/a.wav");
    mSystem->Update();
    EXPECT_NE(mSystem->mMusicStream, first);
    EXPECT_EQ(mSystem->mCurrentMusic, "data/music/b.wav");
    EXPECT_EQ(mSystem->GetNextMusic(), "data/music/a.wav");
}

TEST_F(SoundTest, SameTrackRestartsOnlyAfterItEnded) {
    StartSound(true);
    // A rising ramp: a restart shows as a drop back to its first value. It lasts long enough
    // that the second request below always comes while it plays.
    constexpr std::size_t kFrames = 44100;
    std::vector<float> ramp(kFrames);
    for (std::size_t f = 0; f < kFrames; ++f) ramp[f] = 0.1f + 0.4f * static_cast<float>(f) / kFrames;
    Put("data/music/ramp.wav", Bytes(bass::fixture::MakeWav(ramp, {1, 44100, 32, true})));
    mSystem->PlayMusic("data/music/ramp.wav");
    const bass::HSTREAM stream = mSystem->mMusicStream;
    ASSERT_NE(stream, 0u);
    RunFor(0.05);
    mSystem->PlayMusic("data/music/ramp.wav");  // playing: not restarted
    ASSERT_TRUE(RunUntil([&] { return bass::BASS_ChannelIsActive(stream) == bass::BASS_ACTIVE_STOPPED; }));
    RunFor(0.05);
    // Without a playlist nothing follows the end; the same name plays it again.
    EXPECT_EQ(mSystem->mMusicStream, stream);
    mSystem->PlayMusic("data/music/ramp.wav");
    EXPECT_EQ(mSystem->mMusicStream, stream);
    EXPECT_EQ(bass::BASS_ChannelIsActive(stream), bass::BASS_ACTIVE_PLAYING);
    ASSERT_TRUE(RunUntil([&] { return bass::BASS_ChannelIsActive(stream) == bass::BASS_ACTIVE_STOPPED; }));

    const std::vector<float> out = Played();
    std::size_t at = 0;
    for (int whole = 0; whole < 2; ++whole) {
        SCOPED_TRACE(whole);
        at = bass::fixture::FirstAbove(out, 0.05f, at);
        ASSERT_NE(at, std::string::npos);
        EXPECT_FLOAT_EQ(out[at], 0.1f);
        std::size_t end = at + 1;
        while (end < out.size() && out[end] > out[end - 1]) ++end;
        EXPECT_EQ(end - at, kFrames);
        at = end;
    }
    EXPECT_EQ(bass::fixture::FirstAbove(out, 0.05f, at), std::string::npos);
}

TEST_F(SoundTest, PlaylistSuccessorsWrapAndStrangersAreFollowedByTheFirst) {
    StartSound(false);
    for (const char* name : {"a", "b", "c", "x"}) Put(std::string("data/music/") + name + ".wav", LevelWav(0.2f, 5.0));
    mSystem->mPlaylist = {"data/music/a.wav", "data/music/b.wav", "data/music/c.wav"};
    const struct {
        const char* track;
        const char* next;
    } cases[] = {
        {"data/music/b.wav", "data/music/c.wav"},
        {"data/music/c.wav", "data/music/a.wav"},
        {"data/music/x.wav", "data/music/a.wav"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.track);
        mSystem->PlayMusic("");
        mSystem->PlayMusic(row.track);
        EXPECT_EQ(mSystem->mCurrentMusic, row.track);
        EXPECT_EQ(mSystem->GetNextMusic(), row.next);
    }
}

TEST_F(SoundTest, MutedMusicStillSwitches) {
    StartSound(false);
    Put("data/music/a.wav", LevelWav(0.2f, 5.0));
    Put("data/music/b.wav", LevelWav(0.2f, 5.0));
    mSystem->SetMusicVolume(0.0f);
    mSystem->PlayMusic("data/music/a.wav");
    mSystem->PlayMusic("data/music/b.wav");
    ASSERT_TRUE(RunUntil([&] { return mSystem->mCurrentMusic == "data/music/b.wav"; }));
    EXPECT_EQ(MusicVolume(), 0.0f);
}

TEST_F(SoundTest, MusicVolumeAppliesAtOnceAndEndsAFadeEarly) {
    StartSound(false);
    Put("data/music/a.wav", LevelWav(0.2f, 5.0));
    Put("data/music/b.wav", LevelWav(0.2f, 5.0));
    mSystem->PlayMusic("data/music/a.wav");
    mSystem->SetMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(MusicVolume(), 0.3f);
    mSystem->PlayMusic("data/music/b.wav");
    mSystem->SetMusicVolume(0.6f);  // the fade counts as over: the switch goes ahead
    bass::test::WaitForSyncs();
    mSystem->Update();
    EXPECT_EQ(mSystem->mCurrentMusic, "data/music/b.wav");
    EXPECT_FLOAT_EQ(MusicVolume(), 0.6f);
}

TEST_F(SoundTest, MusicThatCannotPlayLeavesTheMusicOff) {
    StartSound(false);
    Put("data/music/a.wav", LevelWav(0.2f, 5.0));
    Put("data/music/noise.ogg", "OggS but not really");
    struct Case {
        const char* track;
        const wchar_t* logged;
    };
    const Case cases[] = {
        {"data/music/missing.ogg", L"cannot find music data/music/missing.ogg"},
        {"data/music/noise.ogg", L"cannot play music data/music/noise.ogg"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.track);
        mSystem->PlayMusic("data/music/a.wav");
        ASSERT_NE(mSystem->mMusicStream, 0u);
        mLog->mText.clear();
        mSystem->PlayMusic("");
        mSystem->PlayMusic(row.track);
        EXPECT_EQ(mSystem->mMusicStream, 0u);
        EXPECT_EQ(mSystem->mMusicData, nullptr);
        EXPECT_TRUE(mSystem->mCurrentMusic.empty());
        EXPECT_NE(mLog->mText.find(row.logged), std::wstring::npos) << mLog->mText;
    }
}

TEST_F(SoundTest, ContextsWithoutMusicChangeNothing) {
    StartSound(false);
    Put("data/music/a.wav", LevelWav(0.2f, 5.0));
    mSystem->PlayMusic("data/music/a.wav");
    tinyxml2::XMLDocument game;
    ASSERT_EQ(game.Parse("<Game><Music><Menu/><Game tracks=\" , \"/></Music></Game>"), tinyxml2::XML_SUCCESS);
    mSystem->mPlaylist = {"kept"};
    for (const char* context : {"", "Menu", "Options"}) {
        SCOPED_TRACE(context);
        PlayContextMusic(game, context);
        EXPECT_EQ(mSystem->mPlaylist, std::vector<std::string>{"kept"});
        EXPECT_EQ(mSystem->mCurrentMusic, "data/music/a.wav");
    }
    tinyxml2::XMLDocument empty;
    PlayContextMusic(empty, "Menu");
    // No entries: the playlist empties and the track plays on.
    PlayContextMusic(game, "Game");
    EXPECT_TRUE(mSystem->mPlaylist.empty());
    EXPECT_EQ(mSystem->mCurrentMusic, "data/music/a.wav");
    EXPECT_EQ(MakeMusicPath("x.ogg"), "data/music/x.ogg");
}

}  // namespace
}  // namespace gvtest
