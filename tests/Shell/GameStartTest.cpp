// The game's start-up decisions without a window: the window mode read from the profile, the
// stored volumes, the sound clock's rebase, the splash's logo list and its fade curve.
#include "Core/Sound/SoundTable.h"
#include "Shell/Game.h"
#include "Shell/SplashScreen.h"
#include "tests/CapturedLog.h"
#include "tests/Kit/GameDataFixture.h"

#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Wraps one element into a whole profile store. currentProfile and the inner Profile carry the
// same name, so the profile selected at load is the one that holds the element.
std::string Store(const std::string& gameProfile) {
    return "<Profiles currentProfile=\"Ann\">\n    <Profile name=\"Ann\">\n        " + gameProfile +
           "\n    </Profile>\n</Profiles>\n";
}

class WindowModeTest : public gvtest::GameDataTest {};

// Each row writes or deletes the stored file, loads it through the process-wide Profiles instance
// and asks for the flag. Only the exact text "1" gives true. "true", a missing attribute or
// element, a missing file and a cut-off file all give false.
TEST_F(WindowModeTest, OnlyTheExactTextOneRunsWindowed) {
    struct Case {
        const char* label;
        bool write;
        std::string bytes;
        bool windowed;
    };
    const std::vector<Case> cases = {
        {"\"1\"", true, Store("<GameProfile is_windowed=\"1\"/>"), true},
        {"\"true\"", true, Store("<GameProfile is_windowed=\"true\"/>"), false},
        {"\"0\"", true, Store("<GameProfile is_windowed=\"0\"/>"), false},
        {"no attribute", true, Store("<GameProfile crystals=\"3\"/>"), false},
        {"no GameProfile", true, Store("<Other/>"), false},
        {"no file", false, "", false},
        {"damaged", true, "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"><GameProfile is_windowed=\"1\"",
         false},
    };
    for (const Case& c : cases) {
        // The rows share one Profiles instance, and the first one loads a store that says "1". The
        // rows that expect false must not see what an earlier row left behind.
        ForgetStore();
        if (c.write) {
            PutProfiles(c.bytes);
        } else {
            // Earlier rows have written this file, so not writing it is not enough: it has to go
            // for this row to run without one.
            Remove("user/profiles.xml");
        }
        file::Profiles::Instance().Load();
        EXPECT_EQ(ReadWindowedFlag(file::Profiles::Instance()), c.windowed) << c.label;
    }
}

// The fallback 0.5 differs from the parsed 0.25 and from both clamp ends, so a result shows which
// path was taken: "1e3" gives 0.5 and not a clamped 1, so an exponent is refused, not read.
TEST(StoredVolume, ReadInTheCLocaleAndClampedAndTextThatIsNoNumberCountsAsMissing) {
    CapturedLog log;
    tinyxml2::XMLDocument document;
    document.Parse("<GameProfile sounds_volume=\"0.250000\" music_volume=\"loud\" a=\"3.5\" b=\"-1\" c=\"0,75\""
                   " d=\"1e3\" e=\"\" f=\"0.5x\" g=\"nan\"/>");
    const tinyxml2::XMLElement* game = document.FirstChildElement();
    EXPECT_FLOAT_EQ(ReadVolume(game, "sounds_volume", 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(ReadVolume(game, "music_volume", 0.5f), 0.5f) << "not a number: as if missing";
    EXPECT_NE(log.mText.find(L"GameProfile \"music_volume\" is \"loud\", not a number"), std::wstring::npos)
        << testing::PrintToString(log.mText);
    for (const char* garbage : {"d", "e", "f", "g"}) EXPECT_FLOAT_EQ(ReadVolume(game, garbage, 0.5f), 0.5f) << garbage;
    EXPECT_FLOAT_EQ(ReadVolume(game, "missing", 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ReadVolume(nullptr, "sounds_volume", 0.5f), 0.5f);
    // Numbers outside 0 to 1 are still numbers: they are clamped to the nearer end, 3.5 to 1 and
    // -1 to 0, and do not fall back to the default.
    EXPECT_FLOAT_EQ(ReadVolume(game, "a", 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(ReadVolume(game, "b", 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(ReadVolume(game, "c", 0.5f), 0.5f) << "a decimal comma is not the C locale's";
}

// 99.5 + 0.5 is exactly 100 and stays. The next 0.25 makes 100.25, so the clock returns to 0 and
// 100.25 is taken off each stored time: 99 becomes -1.25. The time since "collect" was last played
// is 1.25 on either side of the rebase, which is what must survive it.
TEST(SoundClock, KeptUpToOneHundredRebasedAbove) {
    SoundTable table;
    table.mLastPlayed[L"collect"] = 99.0f;
    table.mClock = 99.5f;
    AdvanceSoundClock(table, 0.5f);
    EXPECT_FLOAT_EQ(table.mClock, 100.0f) << "exactly 100 is kept";
    EXPECT_FLOAT_EQ(table.mLastPlayed[L"collect"], 99.0f);
    AdvanceSoundClock(table, 0.25f);
    EXPECT_FLOAT_EQ(table.mClock, 0.0f);
    EXPECT_FLOAT_EQ(table.mLastPlayed[L"collect"], 99.0f - 100.25f);
}

TEST(LogoList, FieldsAndNames) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* label;
        std::string text;
        Names names;
    };
    // Fields are split at ";" and names at ",". A later field writes over the list from its first
    // place and leaves the rest, so "a,b,c" followed by "x" gives x, b, c. An empty name keeps its
    // place, and an empty text still gives one empty name.
    const std::vector<Case> cases = {
        {"two names", "LogoList;studio.png,title.png", {"studio.png", "title.png"}},
        {"six names: five kept", "LogoList;a,b,c,d,e,f", {"a", "b", "c", "d", "e"}},
        {"empty middle name", "LogoList;a,,c", {"a", "", "c"}},
        {"CRLF after the last", "LogoList;a,b\r\n", {"a", "b"}},
        {"line break before the first stays", "LogoList;\na,b", {"\na", "b"}},
        {"no text", "", {""}},
        {"second field replaces from the first", "LogoList;a,b,c;x", {"x", "b", "c"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLogoList(c.text), c.names) << c.label;
}

// In over the first half second, full up to 1.5 s, out over the last half: the rows beside
// each edge show where the plateau starts and ends.
TEST(SplashFade, InStayOut) {
    // The slopes are 2 per second: 0.49 / 0.5 = 0.98 on the way in and (2 - 1.51) / 0.5 = 0.98 on
    // the way out.
    const struct {
        float t;
        float alpha;
    } rows[] = {{0.0f, 0.0f},  {0.25f, 0.5f}, {0.49f, 0.98f}, {0.5f, 1.0f},  {0.51f, 1.0f},  {1.0f, 1.0f},
                {1.49f, 1.0f}, {1.5f, 1.0f},  {1.51f, 0.98f}, {1.75f, 0.5f}, {2.0f, 0.0f}};
    for (const auto& row : rows) EXPECT_NEAR(SplashLogoAlpha(row.t), row.alpha, 1e-5f) << "t = " << row.t;
}

}  // namespace
