// Animation sets: the ".scn" reader byte by byte (fields, flags, cut files, bad counts, parent
// links), and loading through the file manager with mesh binding.
#include "tests/AllocationLimit.h"
#include "SceneFixture.h"

#include "Core/Animation/AnimData.h"
#include "Core/Animation/LoadAnimData.h"
#include "Core/Base/Encoding.h"
#include "Core/Base/MemoryStream.h"
#include "Core/LightWave/MeshLibrary.h"
#include "Core/Resource/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace animation {
namespace {

namespace sw = scenewriter;

// Three objects in a parent chain: root <- arm <- hand.
sw::Scene ChainScene() {
    sw::Scene scene;
    scene.header = "hdr";
    scene.startTime = 0.5f;
    scene.endTime = 2.0f;
    sw::Object root;
    root.name = "root";
    root.additive = 1;
    root.notInherit = 2;  // only 1 counts
    root.hasColour = 1;
    root.colour[0] = sw::Constant(0.25f);
    // Colour slot 3 is the tint amount. It ramps from 0 to 1 over one second, so half a second
    // must give 0.5.
    root.colour[3] = sw::Linear({{0.0f, 0.0f}, {1.0f, 1.0f}});
    root.channels[sw::kPositionX] = sw::Linear({{0.0f, 10.0f}, {1.0f, 20.0f}});
    sw::Object arm;
    arm.name = "arm";
    arm.library = "screen_res";
    // Parents are numbered from 1 in the file, and 0 means none. This 1 names root and is read
    // back as index 0, while hand's 2 becomes index 1.
    arm.parent = 1;
    arm.notInherit = 1;
    sw::Object hand;
    hand.name = "hand";
    hand.library = "parts";
    hand.parent = 2;
    hand.hasColour = 2;  // not 1: no colour envelopes follow
    scene.objects = {root, arm, hand};
    return scene;
}

// Runs the reader alone on bytes in memory, without the file manager. Library and mesh names are
// therefore read as text, and no library has to exist on disk.
BRResultEnum ReadBytes(const std::string& bytes, AnimData& set) {
    base::MemoryStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return set.Read(stream);
}

// Overwrites four bytes in place, encoded the same way as the writer encodes them. The length of
// the data stays the same, so offsets worked out for the good file still hold in the damaged one.
void PutWord(std::string& bytes, std::size_t at, std::uint32_t value) {
    std::string word;
    sw::PutU32(word, value);
    bytes.replace(at, 4, word);
}

TEST(AnimDataRead, ReadsEveryFieldOfAChain) {
    AnimData set;
    // Must pass before anything else is checked, because the lines below dereference objects that
    // a failed read would not supply.
    ASSERT_EQ(ReadBytes(sw::WriteScene(ChainScene()), set), BR_OK);
    EXPECT_EQ(set.mHeader, "hdr");
    EXPECT_EQ(set.mStartTime, 0.5f);
    EXPECT_EQ(set.mEndTime, 2.0f);
    ASSERT_EQ(set.GetObjectCount(), 3u);

    const AnimObject& root = *set.GetObject(0);
    EXPECT_EQ(root.mOwner, &set);
    EXPECT_EQ(root.mName, "root");
    // ChainScene gives root no library, so this is the name the writer puts in for an object
    // without one.
    EXPECT_EQ(root.mLibraryName, "null");
    EXPECT_FALSE(root.mHasParent);
    EXPECT_TRUE(root.mAdditive);
    // The file holds 2 here. Only the exact value 1 sets the flag, so a reader that took any
    // nonzero word as true would fail.
    EXPECT_FALSE(root.mNotInherit);
    ASSERT_TRUE(root.mHasColour);
    ASSERT_NE(root.mColourEnvelopes, nullptr);
    EXPECT_EQ((*root.mColourEnvelopes)[kColourRed].Evaluate(0.0f), 0.25f);
    EXPECT_EQ((*root.mColourEnvelopes)[kColourTintAmount].Evaluate(0.5f), 0.5f);
    // Halfway between the keys 10 and 20, which shows that the channel landed in the right slot
    // with both keys.
    EXPECT_EQ(root.mEnvelopes[kChannelPositionX].Evaluate(0.5f), 15.0f);
    // A channel the scene leaves alone still evaluates, and scale rests at 1 rather than 0.
    EXPECT_EQ(root.mEnvelopes[kChannelScaleY].Evaluate(3.0f), 1.0f);
    EXPECT_EQ(root.mMesh, nullptr);

    const AnimObject& arm = *set.GetObject(1);
    EXPECT_TRUE(arm.mHasParent);
    EXPECT_EQ(arm.mParentIndex, 0u);
    EXPECT_TRUE(arm.mNotInherit);
    EXPECT_FALSE(arm.mAdditive);

    const AnimObject& hand = *set.GetObject(2);
    EXPECT_EQ(hand.mParentIndex, 1u);
    EXPECT_EQ(hand.mLibraryName, "parts");
    EXPECT_FALSE(hand.mHasColour);
    // The file has no colour envelopes for this object, so reading some because the flag is
    // nonzero would consume bytes that are not there.
    EXPECT_EQ(hand.mColourEnvelopes, nullptr);
}

TEST(AnimDataRead, AnEmptySetReads) {
    sw::Scene scene;
    AnimData set;
    // A file with no objects is a valid set, not a failure.
    EXPECT_EQ(ReadBytes(sw::WriteScene(scene), set), BR_OK);
    EXPECT_EQ(set.GetObjectCount(), 0u);
}

TEST(AnimDataRead, EveryCutOfTheFileFails) {
    const std::string bytes = sw::WriteScene(ChainScene());
    // The whole length is left out because it reads correctly. Every shorter length must fail, so
    // the reader needs the file down to its last byte and may not accept a partial set.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        AnimData set;
        EXPECT_EQ(ReadBytes(bytes.substr(0, size), set), BR_FAIL);
    }
}

TEST(AnimDataRead, CountsLargerThanTheFileFailBeforeAllocating) {
    const std::string good = sw::WriteScene(ChainScene());
    // Header "hdr": its length at 0, the object count at 15, object 0's name length at 19,
    // and the first colour envelope's key count after root's strings and four flag words.
    const struct {
        const char* name;
        // Byte offset of the count in the written file. The header takes 4 bytes of length and 3
        // letters, and two 4-byte times follow, which puts the object count at 15 and the first
        // object at 19. Each of root's three strings takes 4 + 4 bytes, 24 in all, and four flag
        // words add 16, so the first key count is at 59.
        std::size_t at;
    } fields[] = {
        {"header length", 0},
        {"object count", 15},
        {"object name length", 19},
        {"library name length", 19 + 8},
        {"key count", 19 + 24 + 16},
    };
    for (const auto& field : fields) {
        // The first two values are far too large for any file. The last is the file's own size,
        // which is cheap to allocate but still more than the bytes left after the count, so a
        // reader that only refuses huge numbers does not pass.
        for (std::uint32_t value : {0xFFFFFFFFu, 0x10000000u, static_cast<std::uint32_t>(good.size())}) {
            SCOPED_TRACE(std::string(field.name) + " " + std::to_string(value));
            // Starts from the good bytes each time, so exactly one count is wrong in each run.
            std::string bytes = good;
            PutWord(bytes, field.at, value);
            AnimData set;
            // Nothing near the size a damaged count asks for is ever requested.
            gvtest::AllocationLimit limit(std::size_t(1) << 20);
            EXPECT_EQ(ReadBytes(bytes, set), BR_FAIL);
            // The limit is 1 MiB. A refusal here would mean that the reader asked for the memory
            // first and failed afterwards, instead of comparing the count with the remaining
            // bytes.
            EXPECT_EQ(limit.Refused(), 0u);
        }
    }
}

TEST(AnimDataRead, ParentLinksMustFormATree) {
    const struct {
        const char* name;
        // One-based as in the file, with 0 for no parent. With three objects, 4 is the first
        // number out of range. In the row {0, 2, 2} the second object names itself, and in {0, 3,
        // 2} the second and third name each other although the first is a proper root.
        std::uint32_t parents[3];
    } rows[] = {
        {"parent beyond the objects", {0, 1, 4}},
        {"parent far beyond the objects", {0, 0xFFFFFFFFu, 2}},
        {"own parent", {0, 2, 2}},
        {"cycle of three", {3, 1, 2}},
        {"cycle of two below a root", {0, 3, 2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sw::Scene scene = ChainScene();
        for (int i = 0; i < 3; ++i) scene.objects[static_cast<std::size_t>(i)].parent = row.parents[i];
        AnimData set;
        EXPECT_EQ(ReadBytes(sw::WriteScene(scene), set), BR_FAIL);
    }
    // Two objects under one parent are allowed. Only links out of range and loops are refused.
    sw::Scene siblings = ChainScene();
    siblings.objects[2].parent = 1;
    AnimData set;
    EXPECT_EQ(ReadBytes(sw::WriteScene(siblings), set), BR_OK);
}

TEST(AnimDataRead, FindObjectIsExactAndTakesTheFirst) {
    sw::Scene scene = ChainScene();
    // Objects 1 and 2 now share a name, so the search has two exact matches and must return the
    // earlier one.
    scene.objects[2].name = "arm";
    AnimData set;
    ASSERT_EQ(ReadBytes(sw::WriteScene(scene), set), BR_OK);
    EXPECT_EQ(set.FindObject("arm"), set.GetObject(1));
    // The comparison is case sensitive.
    EXPECT_EQ(set.FindObject("Arm"), nullptr);
    EXPECT_EQ(set.FindObject("root"), set.GetObject(0));
}

using resource::ResourceManager;

class AnimDataLoad : public gvtest::SceneTest {
protected:
    // "parts.lib" beside the sets: "quad" and "quad2" on two textures.
    void PutLibrary(const std::string& folder, bool withQuad2 = true) {
        sw::Library library;
        sw::AddQuad(library, "quad", "a.png", 0.0f, 0.0f, 10.0f, 10.0f);
        // Without this mesh the library is still well formed and both textures are still written,
        // so the missing name is the only thing that can fail.
        if (withQuad2) sw::AddQuad(library, "quad2", "b.png", 0.0f, 0.0f, 10.0f, 10.0f);
        Put(folder + "parts.lib", sw::WriteLibrary(library));
        PutTexture(folder + "images/a.png");
        PutTexture(folder + "images/b.png");
    }
    // Builds an object that differs from the writer's defaults only in its name and in the library
    // and mesh it asks for.
    static sw::Object Bound(const std::string& name, const std::string& library, const std::string& mesh) {
        sw::Object object;
        object.name = name;
        object.library = library;
        object.mesh = mesh;
        return object;
    }
};

TEST_F(AnimDataLoad, BindsMeshesAndLoadsEachLibraryOnce) {
    PutLibrary("data/scene/");
    sw::Scene scene;
    // The first three objects bind, two of them to the same mesh. The other three must stay
    // without a mesh and without an error: one has the library "null", one "screen_res", and one
    // names a library that does not exist but asks for the mesh "null".
    scene.objects = {Bound("a", "parts", "quad"),        Bound("b", "parts", "quad2"), Bound("c", "parts", "quad"),
                     Bound("d", "null", "quad"),         Bound("e", "screen_res", "quad"),
                     Bound("f", "elsewhere", "null")};
    Put("data/scene/set.scn", sw::WriteScene(scene));

    RefCountedPtr<AnimData> set;
    ASSERT_EQ(LoadAnimData(L"data/scene/set.scn", set), BR_OK);
    EXPECT_EQ(set->mRender, &mRender);
    // Three objects name "parts", yet the set holds one entry for it. "elsewhere" has none because
    // its object needs no mesh.
    ASSERT_EQ(set->mLibraries.size(), 1u);
    // A plain pointer borrowed from the set's own handle. It is valid only while the set lives, so
    // nothing below the releases may use it.
    lightwave::MeshLibrary* library = set->mLibraries.begin()->second.Get();
    // The library is looked for in the set's own folder, with ".lib" added to the name stored in
    // the object.
    EXPECT_EQ(library->GetName(), L"data/scene/parts.lib");
    EXPECT_EQ(library->mRender, &mRender);
    EXPECT_EQ(ResourceManager::GetResourceMap<lightwave::MeshLibrary>().size(), 1u);
    EXPECT_EQ(mRender.GetTextures().size(), 2u);
    EXPECT_EQ(set->GetObject(0)->mMesh, library->FindMesh("quad"));
    EXPECT_EQ(set->GetObject(1)->mMesh, library->FindMesh("quad2"));
    EXPECT_EQ(set->GetObject(2)->mMesh, library->FindMesh("quad"));
    for (std::uint32_t i = 3; i < 6; ++i) EXPECT_EQ(set->GetObject(i)->mMesh, nullptr);
    EXPECT_EQ(mLog.mText.find(L"Trying to Load"), std::wstring::npos);

    // A second request shares the loaded set.
    RefCountedPtr<AnimData> again;
    ASSERT_EQ(LoadAnimData(L"data/scene/set.scn", again), BR_OK);
    EXPECT_EQ(again.Get(), set.Get());
    // Only the two handles here are counted. The resource map does not keep the set alive, which
    // is why the releases below can empty it.
    EXPECT_EQ(set.UseCount(), 2);

    // The last handle takes the set, its library and the textures away.
    set.Release();
    again.Release();
    EXPECT_TRUE(ResourceManager::GetResourceMap<AnimData>().empty());
    EXPECT_TRUE(ResourceManager::GetResourceMap<lightwave::MeshLibrary>().empty());
    EXPECT_TRUE(mRender.GetTextures().empty());
}

TEST_F(AnimDataLoad, AMissingMeshFailsAndLeavesTheSetEmptyUntilItLoads) {
    PutLibrary("data/scene/", false);
    sw::Scene scene;
    scene.objects = {Bound("a", "parts", "quad"), Bound("b", "parts", "quad2")};
    Put("data/scene/set.scn", sw::WriteScene(scene));

    RefCountedPtr<AnimData> set;
    EXPECT_EQ(LoadAnimData(L"data/scene/set.scn", set), BR_FAIL);
    // A failed load still hands back the set, so the caller can look at it or try it again.
    ASSERT_TRUE(set);
    EXPECT_FALSE(set->IsLoaded());
    EXPECT_EQ(set->GetObjectCount(), 0u);
    EXPECT_TRUE(set->mLibraries.empty());
    // The library itself loaded, but the failed set gave up its handle, and with that the library
    // was freed.
    EXPECT_TRUE(ResourceManager::GetResourceMap<lightwave::MeshLibrary>().empty());
    EXPECT_NE(mLog.mText.find(L"quad2"), std::wstring::npos) << win32::WideToUtf8(mLog.mText);

    // Mended on disk, the same set loads with its objects once.
    PutLibrary("data/scene/", true);
    // Loads again through the same handle. Objects left over from the failed attempt would make
    // the count below larger than 2.
    ASSERT_EQ(set->Load(), BR_OK);
    EXPECT_EQ(set->GetObjectCount(), 2u);
    EXPECT_NE(set->GetObject(1)->mMesh, nullptr);
}

TEST_F(AnimDataLoad, MissingAndDamagedFilesFailWithTheirName) {
    RefCountedPtr<AnimData> missing;
    EXPECT_EQ(LoadAnimData(L"data/scene/none.scn", missing), BR_FAIL);
    EXPECT_NE(mLog.mText.find(L"data/scene/none.scn"), std::wstring::npos);

    std::string bytes = sw::WriteScene(ChainScene());
    // Five bytes short, so the reader runs out of data in the last object.
    Put("data/scene/cut.scn", bytes.substr(0, bytes.size() - 5));
    RefCountedPtr<AnimData> cut;
    EXPECT_EQ(LoadAnimData(L"data/scene/cut.scn", cut), BR_FAIL);
    EXPECT_EQ(cut->GetObjectCount(), 0u);
    EXPECT_NE(mLog.mText.find(L"animation set data/scene/cut.scn is damaged"), std::wstring::npos)
        << win32::WideToUtf8(mLog.mText);

    // A library that fails to load fails the set with the library's result.
    Put("data/scene/broken.lib", "\x01");
    sw::Scene scene;
    scene.objects = {Bound("a", "broken", "quad")};
    Put("data/scene/uses_broken.scn", sw::WriteScene(scene));
    RefCountedPtr<AnimData> usesBroken;
    EXPECT_EQ(LoadAnimData(L"data/scene/uses_broken.scn", usesBroken), BR_FAIL);
    // The log names the library, which is the damaged file, and not only the set that asked for
    // it.
    EXPECT_NE(mLog.mText.find(L"mesh library data/scene/broken.lib is damaged"), std::wstring::npos);
}

TEST_F(AnimDataLoad, AFileProblemIsLoggedOnceHoweverOftenTheSetIsAskedFor) {
    const std::wstring name = L"data/scene/curves.scn";
    // Each request as a dialog animation makes it: its own handle, released before the next.
    const auto ask = [&] {
        RefCountedPtr<AnimData> set;
        return LoadAnimData(name, set);
    };
    const std::string bytes = sw::WriteScene(ChainScene());
    const struct {
        const char* why;
        std::function<void()> change;  // the file before the requests
        BRResultEnum result;
        // Running totals, since the log is never cleared in this test. A row that repeats the
        // totals of the row before it expects no new line.
        std::size_t missing, damaged;  // the lines logged so far
    } rows[] = {
        {"missing: one line for three requests", [] {}, BR_FAIL, 1, 0},
        {"still missing: no new line", [] {}, BR_FAIL, 1, 0},
        {"damaged: a new problem, one line", [&] { Put("data/scene/curves.scn", bytes.substr(0, 9)); }, BR_FAIL, 1, 1},
        {"mended: loads", [&] { Put("data/scene/curves.scn", bytes); }, BR_OK, 1, 1},
        {"gone again after a good load: said again",
         [&] { std::filesystem::remove(mScratch.Root() / "data/scene/curves.scn"); }, BR_FAIL, 2, 1},
    };
    // The rows depend on their order: each finds the file and the remembered problem as the
    // previous row left them. The good load in the fourth row clears the memory, so the last row
    // logs the missing file a second time.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        row.change();
        for (int request = 0; request < 3; ++request) EXPECT_EQ(ask(), row.result);
        EXPECT_EQ(mLog.Count(L"cannot find animation set data/scene/curves.scn\n"), row.missing)
            << win32::WideToUtf8(mLog.mText);
        EXPECT_EQ(mLog.Count(L"animation set data/scene/curves.scn is damaged"), row.damaged);
    }
}

TEST_F(AnimDataLoad, TimesAndKeysThatAreNotFiniteNumbersAreRefusedWithTheFileName) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        // Spoils one number in an otherwise good scene, so the logged reason can only come from
        // that number.
        std::function<void(sw::Scene&)> damage;
        const wchar_t* logged;
    } rows[] = {
        {"nan_start", [&](sw::Scene& s) { s.startTime = nan; }, L"start time is not a finite number"},
        {"nan_end", [&](sw::Scene& s) { s.endTime = nan; }, L"end time is not a finite number"},
        {"infinite_end", [&](sw::Scene& s) { s.endTime = inf; }, L"end time is not a finite number"},
        {"nan_key_value", [&](sw::Scene& s) { s.objects[0].channels[sw::kPositionX] = sw::Linear({{0.0f, nan}}); },
         L"key value is not a finite number"},
        {"infinite_key_time",
         [&](sw::Scene& s) { s.objects[0].colour[3] = sw::Linear({{0.0f, 0.0f}, {-inf, 1.0f}}); },
         L"key time is not a finite number"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sw::Scene scene = ChainScene();
        row.damage(scene);
        // Each row has its own file name, so no request can be answered with another row's set.
        const std::string name = std::string("data/scene/") + row.name + ".scn";
        Put(name, sw::WriteScene(scene));
        // Cleared for each row, so a message from an earlier row cannot satisfy the check below.
        mLog.mText.clear();
        RefCountedPtr<AnimData> set;
        EXPECT_EQ(LoadAnimData(base::ToWide(name, base::ENCODING_UTF8), set), BR_FAIL);
        EXPECT_NE(mLog.mText.find(L"animation set " + base::ToWide(name, base::ENCODING_UTF8) + L" is damaged: " +
                                  row.logged),
                  std::wstring::npos)
            << win32::WideToUtf8(mLog.mText);
    }
}

}  // namespace
}  // namespace animation
