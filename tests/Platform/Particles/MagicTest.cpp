// The particle stand-in through the calls the engine makes: the reader's refusals, the folder
// walk, the rendered lists and their vertex layout, timelines and loop modes, duplicates.

#include "Platform/Particles/Magic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace magic;

// Passes the length explicitly, so a zero byte inside the text reaches the reader instead of
// cutting the text short. The result is above 0 for an opened file and 0 for a refused one.
HM_FILE Open(const std::string& text) {
    return Magic_OpenFileInMemory(text.data(), static_cast<std::uint32_t>(text.size()));
}

// Closes the file and unloads every emitter a test made, so no test sees another's.
class MagicTest : public ::testing::Test {
protected:
    // Emitters go before the file they came from. A test may have unloaded one itself; the second
    // unload then returns an error, which is ignored here. The check on mFile skips tests whose
    // file was never opened or was refused.
    ~MagicTest() override {
        for (HM_EMITTER emitter : mEmitters) Magic_UnloadEmitter(emitter);
        if (mFile > 0) Magic_CloseFile(mFile);
    }

    // Remembers one handle, so a test should call this once: a second call would overwrite the
    // first handle and leave that file open. It uses EXPECT because gtest's ASSERT macros cannot
    // be used in a function that returns a value.
    HM_FILE OpenOrFail(const std::string& text) {
        mFile = Open(text);
        EXPECT_GT(mFile, 0) << Magic_GetLastError();
        return mFile;
    }

    // Looks the name up in the file's current folder, so the folder must be set first. Random mode
    // 0 makes runs repeatable, which the tests that compare particles depend on.
    HM_EMITTER Load(const char* name) {
        const HM_EMITTER emitter = Magic_LoadEmitter(mFile, name);
        EXPECT_NE(emitter, 0u) << name;
        mEmitters.push_back(emitter);
        Magic_SetRandomMode(emitter, 0);
        return emitter;
    }

    // Does not set the random mode: DuplicatesEvolveIndependently compares a copy with its source,
    // so the copy has to carry mode 0 over from it.
    HM_EMITTER Duplicate(HM_EMITTER emitter) {
        const HM_EMITTER copy = Magic_DuplicateEmitter(emitter);
        EXPECT_NE(copy, 0u);
        EXPECT_NE(copy, emitter);
        mEmitters.push_back(copy);
        return copy;
    }

    HM_FILE mFile = 0;
    std::vector<HM_EMITTER> mEmitters;
};

// One rendered list copied out of the library's cursor, so a test can look at the lists in any
// order afterwards.
struct List {
    MAGIC_RENDERING rendering;
    std::vector<MAGIC_PARTICLE_VERTEXES> particles;
};

// Drains the library's cursor: the first call opens a list, each vertex call takes one particle,
// and the next call moves to the following list until a count of 0. The vertex calls name no
// emitter, so finish one emitter before rendering another. The record starts uninitialised, so the
// loop relies on count being set even when the first call fails, which UnknownHandlesFailCleanly
// checks.
std::vector<List> Render(HM_EMITTER emitter) {
    std::vector<List> lists;
    MAGIC_RENDERING rendering;
    Magic_CreateFirstRenderedParticlesList(emitter, &rendering);
    while (rendering.count != 0) {
        List list{rendering, {}};
        for (std::uint32_t i = 0; i < rendering.count; ++i) {
            MAGIC_PARTICLE_VERTEXES v;
            EXPECT_EQ(Magic_GetNextParticleVertexes(&v), MAGIC_SUCCESS);
            list.particles.push_back(v);
        }
        lists.push_back(list);
        Magic_CreateNextRenderedParticlesList(&rendering);
    }
    return lists;
}

TEST(MagicReaderTest, DamagedFilesAreRefusedWithTheLineOfTheFault) {
    // The array size less one keeps the zero in the middle and drops just the terminator. Building
    // the string from the bare pointer would stop at that zero, and the row would test a cut-off
    // file instead.
    static constexpr char kZeroByte[] = "<Particles version=\"1\">\0</Particles>";
    const std::string atlas = "<Particles version=\"1\"><Atlas file=\"a.png\"/>\n";
    // The message is a piece of the error text, enough to show that the file was refused for the
    // intended reason. In the row with too many particles, two types of 6000 each stay below 10000
    // alone but reach 12000 together.
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } rows[] = {
        {"empty", "", "empty file"},
        {"not xml", "<Particles version=\"1\"><Atlas", "malformed XML"},
        {"zero byte", std::string(kZeroByte, sizeof kZeroByte - 1), "zero byte"},
        {"other root", "<Effects version=\"1\"/>", "not <Particles>"},
        {"no version", "<Particles/>", "version"},
        {"unknown element", atlas + "<Sprite/></Particles>", "line 2: unknown element <Sprite>"},
        {"unknown attribute", atlas + "<Emitter name=\"a\" colour=\"1\"><Type/></Emitter></Particles>", "no attribute colour"},
        {"emitter without name", atlas + "<Emitter><Type/></Emitter></Particles>", "needs the attribute name"},
        {"emitter without type", atlas + "<Emitter name=\"a\"/></Particles>", "has no <Type>"},
        {"atlas out of range", atlas + "<Emitter name=\"a\"><Type atlas=\"1\"/></Emitter></Particles>", "atlas=\"1\""},
        {"type before any atlas", "<Particles version=\"1\"><Emitter name=\"a\"><Type/></Emitter></Particles>", "needs an <Atlas>"},
        {"atlas path up", "<Particles version=\"1\"><Atlas file=\"../x.png\"/></Particles>", "file=\"../x.png\""},
        {"atlas in a folder", atlas + "<Folder name=\"f\"><Atlas file=\"b.png\"/></Folder></Particles>", "at the top"},
        {"negative life", atlas + "<Emitter name=\"a\"><Type life=\"-1\"/></Emitter></Particles>", "life=\"-1\""},
        {"reversed range", atlas + "<Emitter name=\"a\"><Type speed=\"5 2\"/></Emitter></Particles>", "speed=\"5 2\""},
        {"not a number", atlas + "<Emitter name=\"a\" duration=\"1,5\"><Type/></Emitter></Particles>", "duration=\"1,5\""},
        {"infinite", atlas + "<Emitter name=\"a\" duration=\"inf\"><Type/></Emitter></Particles>", "duration=\"inf\""},
        {"curve keys out of order", atlas + "<Emitter name=\"a\"><Type size=\"0.5:1 0.2:4\"/></Emitter></Particles>", "size="},
        {"bad colour", atlas + "<Emitter name=\"a\"><Type color=\"#FFF\"/></Emitter></Particles>", "color=\"#FFF\""},
        {"interval past duration", atlas + "<Emitter name=\"a\" duration=\"1\" interval1=\"2\"><Type/></Emitter></Particles>", "past its duration"},
        {"too many particles", atlas + "<Emitter name=\"a\"><Type max=\"6000\"/><Type max=\"6000\"/></Emitter></Particles>", "add up to more than 10000"},
        {"same emitter twice in a folder", atlas + "<Emitter name=\"a\"><Type/></Emitter><Emitter name=\"a\"><Type/></Emitter></Particles>", "appears twice"},
        {"name with a slash", atlas + "<Folder name=\"a/b\"/></Particles>", "name=\"a/b\""},
        {"unknown area", atlas + "<Emitter name=\"a\"><Type area=\"star 4\"/></Emitter></Particles>", "area=\"star 4\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Open(row.text), 0);
        EXPECT_NE(std::string(Magic_GetLastError()).find(row.message), std::string::npos) << Magic_GetLastError();
    }
    // Twenty nested folders, all properly closed, so depth is the one thing to refuse. The exact
    // limit is not pinned down here.
    std::string deep = "<Particles version=\"1\">";
    for (int i = 0; i < 20; ++i) deep += "<Folder name=\"f\">";
    for (int i = 0; i < 20; ++i) deep += "</Folder>";
    EXPECT_EQ(Open(deep + "</Particles>"), 0);
    EXPECT_NE(std::string(Magic_GetLastError()).find("deeper"), std::string::npos);
}

// The engine's walk: it descends into a folder in the middle of its parent's walk and comes
// back with "..", so each record keeps its own place.
TEST_F(MagicTest, NestedFoldersAreWalkedWithTheirOwnRecords) {
    // The text becomes a temporary string that is gone after this statement, so all later calls
    // work from what the library kept.
    OpenOrFail(
        "<Particles version=\"1\" name=\"walk\"><Atlas file=\"a.png\"/><Atlas file=\"fx/b.png\"/>"
        "<Emitter name=\"top\"><Type/></Emitter>"
        "<Folder name=\"menu\"><Emitter name=\"star\"><Type/></Emitter>"
        "  <Folder name=\"deep\"><Emitter name=\"star\"><Type/></Emitter></Folder>"
        "  <Emitter name=\"fly\"><Type/></Emitter></Folder>"
        "<Folder name=\"empty\"/><Emitter name=\"last\"><Type/></Emitter></Particles>");
    std::vector<std::string> seen;
    std::vector<HM_EMITTER> loaded;
    // A std::function, so that the lambda can call itself by name. The ASSERT inside leaves just
    // the current call, not the whole test.
    std::function<void(const std::string&, const std::string&)> walk = [&](const std::string& path, const std::string& folder) {
        ASSERT_EQ(Magic_SetCurrentFolder(mFile, folder.c_str()), MAGIC_SUCCESS) << folder;
        // Lives in this call's stack frame, so the walk of a subfolder cannot disturb the position
        // its parent goes on from.
        MAGIC_FIND_DATA find;
        for (const char* name = Magic_FindFirst(mFile, &find, MAGIC_FOLDER_ALL); name; name = Magic_FindNext(mFile, &find)) {
            if (find.emitter) {
                seen.push_back(path + name);
                // Works by bare name because the folder being walked is the current one. After the
                // walk of deep returns, menu must be current again or fly would not be found.
                loaded.push_back(Load(name));
            } else {
                walk(path + name + "/", name);
            }
        }
        // Undoes the folder change made at the top of this call. For the outermost call there is
        // no parent to go to, and the result is ignored.
        Magic_SetCurrentFolder(mFile, "..");
    };
    walk("", "");
    // Document order, going down at once: deep is visited between star and fly, not after them.
    // The folder empty adds nothing, and the two emitters called star stay apart by their path.
    EXPECT_EQ(seen, (std::vector<std::string>{"top", "menu/star", "menu/deep/star", "menu/fly", "last"}));
    for (HM_EMITTER emitter : loaded) EXPECT_NE(emitter, 0u);
    EXPECT_EQ(Magic_LoadEmitter(mFile, "star"), 0u) << "the walk ends back at the root, which has no star";
    EXPECT_EQ(Magic_SetCurrentFolder(mFile, "nowhere"), MAGIC_ERROR);
    EXPECT_STREQ(Magic_GetFileName(mFile), "walk");
    ASSERT_EQ(Magic_GetStaticAtlasCount(mFile), 2);
    MAGIC_STATIC_ATLAS atlas;
    ASSERT_EQ(Magic_GetStaticAtlas(mFile, 1, &atlas), MAGIC_SUCCESS);
    EXPECT_STREQ(atlas.file, "fx/b.png");
    EXPECT_EQ(Magic_GetStaticAtlas(mFile, 2, &atlas), MAGIC_ERROR);
    // The bytes are copied at opening: the file does not need them afterwards.
    MAGIC_FIND_DATA find;
    Magic_SetCurrentFolder(mFile, "");
    // The folder filter skips the emitters top and last, and deep is not listed because it lies
    // inside menu, not directly under the root.
    EXPECT_STREQ(Magic_FindFirst(mFile, &find, MAGIC_FOLDER_FOLDER), "menu");
    EXPECT_STREQ(Magic_FindNext(mFile, &find), "empty");
    EXPECT_EQ(Magic_FindNext(mFile, &find), nullptr);
}

// The first two types share atlas 1 and intense blending, so their bursts of 2 and 1 form one list
// of 3; the third type forms another. No type has a speed, and a life of 5 s far outlasts the
// single 10 ms update, so positions can be checked exactly.
constexpr const char* kLayoutFile =
    "<Particles version=\"1\"><Atlas file=\"a.png\"/><Atlas file=\"b.png\"/>"
    "<Emitter name=\"layout\" duration=\"1\" step_ms=\"10\">"
    "  <Type atlas=\"1\" rect=\"0.25 0.5 0.75 1\" intense=\"1\" burst=\"2\" life=\"5\" size=\"20\" color=\"#FF204080\" alpha=\"0.5\"/>"
    "  <Type atlas=\"1\" intense=\"1\" burst=\"1\" life=\"5\" size=\"4\"/>"
    "  <Type atlas=\"0\" burst=\"3\" life=\"5\" size=\"2\" angle=\"90\"/>"
    "</Emitter></Particles>";

// Corners in winding order around the particle's centre, colour as ARGB, one list per run of
// types that share atlas and blending.
TEST_F(MagicTest, RenderedListsAndVertexesComeOutInDrawingOrder) {
    OpenOrFail(kLayoutFile);
    const HM_EMITTER emitter = Load("layout");
    const MAGIC_POSITION at{100, 50};
    // Set before the start, so the particles are born around this point.
    Magic_SetEmitterPosition(emitter, &at);
    Magic_EmitterToInterval1(emitter, 1.0f, nullptr);
    ASSERT_TRUE(Magic_Update(emitter, 10));
    const std::vector<List> lists = Render(emitter);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].rendering.count, 3u);
    EXPECT_EQ(lists[0].rendering.texture_id, 1u);
    EXPECT_EQ(lists[0].rendering.intense, 1u);
    EXPECT_EQ(lists[1].rendering.count, 3u);
    EXPECT_EQ(lists[1].rendering.texture_id, 0u);
    EXPECT_EQ(lists[1].rendering.intense, 0u);

    const MAGIC_PARTICLE_VERTEXES& p = lists[0].particles[0];
    // Size 20 around (100, 50) reaches 10 each way, giving x from 90 to 110 and y from 40 to 60.
    // The texture coordinates take the rect as left, top, right, bottom and go round in the same
    // corner order.
    const float expected[4][4] = {{90, 40, 0.25f, 0.5f}, {110, 40, 0.75f, 0.5f}, {110, 60, 0.75f, 1}, {90, 60, 0.25f, 1}};
    const float got[4][4] = {{p.x1, p.y1, p.u1, p.v1}, {p.x2, p.y2, p.u2, p.v2}, {p.x3, p.y3, p.u3, p.v3}, {p.x4, p.y4, p.u4, p.v4}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int field = 0; field < 4; ++field) EXPECT_NEAR(got[corner][field], expected[corner][field], 1e-4) << corner << "," << field;
    }
    // Alpha FF times 0.5 is 127.5, which rounds to 128, or 80 in hex; the other three bytes stay
    // as written in the file.
    EXPECT_EQ(p.color, 0x80204080u);
    // Index 2 is the second type's particle, after the first type's burst of 2. It names no
    // colour, so it must come out as opaque white.
    EXPECT_EQ(lists[0].particles[2].color, 0xFFFFFFFFu);
    EXPECT_NEAR(lists[0].particles[2].x3 - lists[0].particles[2].x1, 4, 1e-4);
    // Turned a quarter: the first corner is now at the bottom left of the square.
    const MAGIC_PARTICLE_VERTEXES& turned = lists[1].particles[0];
    // With size 2, corner 1 lies at (-1, -1) from the centre. The 90 degree turn takes (x, y) to
    // (-y, x), so it lands at (1, -1), which is (101, 49); corner 2 goes from (1, -1) to (1, 1).
    EXPECT_NEAR(turned.x1, 101, 1e-4);
    EXPECT_NEAR(turned.y1, 49, 1e-4);
    EXPECT_NEAR(turned.x2, 101, 1e-4);
    EXPECT_NEAR(turned.y2, 51, 1e-4);

    // The cursor ends cleanly: past the last particle and after the last list.
    MAGIC_PARTICLE_VERTEXES extra;
    // Depends on Render having run to the end above, which leaves the cursor with nothing more to
    // give.
    EXPECT_EQ(Magic_GetNextParticleVertexes(&extra), MAGIC_ERROR);
    MAGIC_RENDERING after;
    EXPECT_EQ(Magic_CreateNextRenderedParticlesList(&after), MAGIC_ERROR);
    EXPECT_EQ(after.count, 0u);
}

// At 100 particles a second living 0.2 s, pulse holds about 20 at a time. The particles of warm
// live 3 s, longer than its 1 s run ahead, so none has died by interval 1.
constexpr const char* kTimelineFile =
    "<Particles version=\"1\"><Atlas file=\"a.png\"/>"
    "<Emitter name=\"pulse\" duration=\"0.5\" step_ms=\"10\">"
    "  <Type rate=\"100\" life=\"0.2\" speed=\"20 60\" direction=\"0\" spread=\"360\" size=\"8\"/>"
    "</Emitter>"
    "<Emitter name=\"warm\" duration=\"2\" interval1=\"1\" step_ms=\"10\"><Type rate=\"50\" life=\"3\"/></Emitter>"
    "</Particles>";

// Runs an emitter in 10 ms updates until it ends or the budget runs out; the seconds it ran.
double RunUntilEnd(HM_EMITTER emitter, double budget) {
    // The update that reports the end is not counted: an emitter that ends in its 70th update
    // gives 0.69, not 0.70.
    int updates = 0;
    while (updates < budget * 100 && Magic_Update(emitter, 10)) ++updates;
    return updates / 100.0;
}

TEST_F(MagicTest, LoopModesAndInterruptDecideWhenTheEmitterEnds) {
    OpenOrFail(kTimelineFile);
    const HM_EMITTER once = Load("pulse");
    Magic_SetLoopMode(once, MAGIC_NOLOOP);
    Magic_EmitterToInterval1(once, 1.0f, nullptr);
    // Emits for 0.5 s, then the last particles live 0.2 s more.
    EXPECT_NEAR(RunUntilEnd(once, 5), 0.69, 0.02);
    EXPECT_FALSE(Magic_InInterval(once));
    // Once ended, the emitter stays ended: a further update does not start it again.
    EXPECT_FALSE(Magic_Update(once, 10));

    for (const int mode : {MAGIC_LOOP, MAGIC_FOREVER}) {
        SCOPED_TRACE(mode);
        const HM_EMITTER looping = Load("pulse");
        Magic_SetLoopMode(looping, mode);
        Magic_EmitterToInterval1(looping, 1.0f, nullptr);
        // Exactly 3 means that all 300 updates ran and the budget stopped the loop, six durations
        // of 0.5 s on.
        EXPECT_DOUBLE_EQ(RunUntilEnd(looping, 3), 3);
        EXPECT_GT(Magic_GetParticleCount(looping), 10u) << "still emitting after several durations";
        Magic_SetInterrupt(looping, true);
        EXPECT_TRUE(Magic_IsInterrupt(looping));
        // The youngest particle has at most 0.2 s left, so the 20th update or so reports the end,
        // and 19 are counted.
        EXPECT_NEAR(RunUntilEnd(looping, 3), 0.19, 0.02) << "interrupted: the live particles finish, no new ones";
        EXPECT_EQ(Magic_GetParticleCount(looping), 0u);
    }

    // Interval 1 is run ahead: the emitter starts with a second of particles and at its time.
    const HM_EMITTER warm = Load("warm");
    EXPECT_FALSE(Magic_IsInterval1(warm)) << "not yet: a fresh emitter stands at 0";
    Magic_EmitterToInterval1(warm, 1.0f, nullptr);
    EXPECT_TRUE(Magic_IsInterval1(warm));
    // 50 a second for 1 s gives 50; the margin of 2 leaves room for how births fall on the step
    // edges.
    EXPECT_NEAR(Magic_GetParticleCount(warm), 50u, 2u);
    // Goes back to time 0 with no particles, not to interval 1, so a caller who wants the run
    // ahead must ask for it again.
    Magic_Restart(warm);
    EXPECT_FALSE(Magic_IsInterval1(warm));
    EXPECT_EQ(Magic_GetParticleCount(warm), 0u);
    // Lets about 5 particles be born, so that the stop has something to clear.
    Magic_Update(warm, 100);
    Magic_Stop(warm);
    EXPECT_EQ(Magic_GetParticleCount(warm), 0u);
    // This is the step_ms from the file; the 100 ms update just above does not change it.
    EXPECT_DOUBLE_EQ(Magic_GetUpdateTime(warm), 10);
}

// Three numbers per particle: x and y of the first corner in sixteenths of a pixel, then the
// colour. Rounding hides tiny float differences. Negative positions wrap when made unsigned, but
// differences between two fingerprints still come out right. It renders the emitter, so it also
// uses up the library's cursor.
std::vector<std::uint32_t> Fingerprint(HM_EMITTER emitter) {
    std::vector<std::uint32_t> out;
    for (const List& list : Render(emitter)) {
        for (const MAGIC_PARTICLE_VERTEXES& v : list.particles) {
            out.push_back(static_cast<std::uint32_t>(std::lround(v.x1 * 16)));
            out.push_back(static_cast<std::uint32_t>(std::lround(v.y1 * 16)));
            out.push_back(v.color);
        }
    }
    return out;
}

// A duplicate owns its timeline, particles, position and random state; random mode 0 repeats.
TEST_F(MagicTest, DuplicatesEvolveIndependently) {
    OpenOrFail(kTimelineFile);
    const HM_EMITTER first = Load("pulse");
    const HM_EMITTER second = Duplicate(first);
    const MAGIC_POSITION here{10, 10};
    const MAGIC_POSITION there{300, 200};
    Magic_SetEmitterPosition(first, &here);
    Magic_SetEmitterPosition(second, &there);
    Magic_EmitterToInterval1(first, 1.0f, nullptr);
    Magic_EmitterToInterval1(second, 1.0f, nullptr);
    for (int i = 0; i < 20; ++i) Magic_Update(first, 10);
    EXPECT_GT(Magic_GetParticleCount(first), 0u);
    EXPECT_EQ(Magic_GetParticleCount(second), 0u) << "updating one leaves the other alone";
    MAGIC_POSITION position;
    Magic_GetEmitterPosition(second, &position);
    EXPECT_EQ(position.x, 300);
    EXPECT_EQ(position.y, 200);

    // Brings the second emitter to the same age as the first, 0.2 s, before the two are compared.
    for (int i = 0; i < 20; ++i) Magic_Update(second, 10);
    std::vector<std::uint32_t> a = Fingerprint(first);
    std::vector<std::uint32_t> b = Fingerprint(second);
    ASSERT_EQ(a.size(), b.size());
    // Random mode 0: the same particles, only shifted by the positions.
    for (std::size_t i = 0; i + 2 < a.size(); i += 3) {
        // The emitters stand 300 - 10 = 290 pixels apart in x and 200 - 10 = 190 in y, times 16
        // for the fingerprint's units.
        EXPECT_EQ(b[i] - a[i], 290u * 16);
        EXPECT_EQ(b[i + 1] - a[i + 1], 190u * 16);
        EXPECT_EQ(b[i + 2], a[i + 2]);
    }
    // A copy taken mid-play goes on as the original would, then apart from it.
    const HM_EMITTER third = Duplicate(first);
    // In 10 ms about one new particle is born at 100 a second, so equal fingerprints need the
    // copied random state as well as the copied particles.
    Magic_Update(first, 10);
    Magic_Update(third, 10);
    EXPECT_EQ(Fingerprint(first), Fingerprint(third));
    Magic_Stop(third);
    EXPECT_GT(Magic_GetParticleCount(first), 0u);
    // Unloading one leaves the others.
    ASSERT_EQ(Magic_UnloadEmitter(third), MAGIC_SUCCESS);
    EXPECT_EQ(Magic_UnloadEmitter(third), MAGIC_ERROR);
    EXPECT_TRUE(Magic_Update(first, 10));

    // Random mode 1 draws a new seed at each start.
    Magic_SetRandomMode(second, 1);
    // Puts both emitters on the same spot, so that a difference in the fingerprints can come from
    // the seed and not from the position.
    Magic_SetEmitterPosition(second, &here);
    Magic_EmitterToInterval1(second, 1.0f, nullptr);
    Magic_EmitterToInterval1(first, 1.0f, nullptr);
    for (int i = 0; i < 5; ++i) {
        Magic_Update(first, 10);
        Magic_Update(second, 10);
    }
    EXPECT_NE(Fingerprint(first), Fingerprint(second));
}

// Position mode 1 leaves live particles behind and spreads the new ones along the way.
TEST_F(MagicTest, MovingTheEmitterLeavesATrail) {
    // The plain type is written first, so its particles come first in the list and the attached
    // one comes last. Both share atlas and blending, hence a single list.
    OpenOrFail(
        "<Particles version=\"1\"><Atlas file=\"a.png\"/><Emitter name=\"trail\" step_ms=\"10\">"
        "<Type rate=\"1000\" life=\"1\" size=\"2\"/><Type attached=\"1\" burst=\"1\" life=\"1\" size=\"2\"/></Emitter></Particles>");
    const HM_EMITTER emitter = Load("trail");
    Magic_SetEmitterPositionMode(emitter, MAGIC_CHANGE_EMITTER_ONLY);
    Magic_EmitterToInterval1(emitter, 1.0f, nullptr);
    // At 1000 a second, 10 ms gives 10 particles at the starting point, indexes 0 to 9.
    Magic_Update(emitter, 10);
    const MAGIC_POSITION to{100, 0};
    Magic_SetEmitterPosition(emitter, &to);
    // 100 ms gives 100 more along the 100 pixel move, one per pixel: index 10 at 1, index 109 at
    // 100. With the first 10 and the attached one that makes 111.
    Magic_Update(emitter, 100);
    const std::vector<List> lists = Render(emitter);
    ASSERT_EQ(lists.size(), 1u);
    const std::vector<MAGIC_PARTICLE_VERTEXES>& p = lists[0].particles;
    ASSERT_EQ(p.size(), 111u);
    // x1 is the left corner of a square of size 2, so adding 1 gives the centre.
    EXPECT_NEAR(p[0].x1 + 1, 0, 1e-3) << "born before the move, left behind";
    EXPECT_NEAR(p[10].x1 + 1, 1, 1e-3) << "born on the way";
    EXPECT_NEAR(p[109].x1 + 1, 100, 1e-3);
    EXPECT_NEAR(p[110].x1 + 1, 100, 1e-3) << "an attached type moved along";
}

TEST_F(MagicTest, UnknownHandlesFailCleanly) {
    MAGIC_POSITION position;
    MAGIC_RENDERING rendering;
    MAGIC_FIND_DATA find;
    EXPECT_EQ(Magic_LoadEmitter(77, "x"), 0u);
    EXPECT_EQ(Magic_FindFirst(77, &find, MAGIC_FOLDER_ALL), nullptr);
    EXPECT_EQ(Magic_DuplicateEmitter(12345), 0u);
    EXPECT_FALSE(Magic_Update(12345, 10));
    EXPECT_EQ(Magic_GetEmitterPosition(12345, &position), MAGIC_ERROR);
    EXPECT_EQ(Magic_CreateFirstRenderedParticlesList(12345, &rendering), MAGIC_ERROR);
    // The count must be written even on failure, or a loop like the one in Render would run on an
    // uninitialised number.
    EXPECT_EQ(rendering.count, 0u);
    // Gives 0 and not an error code, so a loop over the atlases of an unknown file simply does
    // nothing.
    EXPECT_EQ(Magic_GetStaticAtlasCount(77), 0);
}

}  // namespace
