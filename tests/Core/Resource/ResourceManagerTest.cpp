// Resources, their per-kind registries and the registries' teardown.
#include "Core/Resource/ResourceManager.h"
#include "Platform/Win32/Process.h"
#include "tests/CapturedLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using resource::ResourceManager;

// What the test kinds did, in order, and what their next operations return.
struct Journal {
    // One entry per operation, made of the kind's letter, the operation and the resource name, as
    // in "T load gui/button".
    std::vector<std::string> events;
    BRResultEnum initResult = BR_OK;
    BRResultEnum loadResult = BR_OK;
    BRResultEnum unloadResult = BR_OK;
};
// GetResource builds the objects itself, so they reach the journal through this global. They use
// it without a null check, so each of them must be gone before TearDown clears it.
Journal* gJournal = nullptr;

// The letter makes every instantiation a type of its own, and so gives it a registry of its own;
// it also marks the kind's entries in the shared journal.
template <char Tag>
class TestKind : public resource::Resource {
public:
    ~TestKind() override { Note("delete"); }
    // Passes this with its concrete type, which is how the right registry is found even when the
    // handle only knows the base class.
    void Release() override { ResourceManager::ReleaseResource(this); }
    // Leaves no journal entry, so a resource that fails here shows up only by its deletion.
    BRResultEnum DoInit() override { return gJournal->initResult; }
    BRResultEnum DoLoad() override {
        // Noted before the result is returned, so a failed load is recorded as well.
        Note("load");
        return gJournal->loadResult;
    }
    BRResultEnum DoUnLoad() override {
        Note("unload");
        return gJournal->unloadResult;
    }

private:
    void Note(const char* what) {
        gJournal->events.push_back(std::string(1, Tag) + " " + what + " " + win32::WideToUtf8(mName));
    }
};
using Texture = TestKind<'T'>;
using Sound = TestKind<'S'>;

class ResourceRegistry : public testing::Test {
protected:
    void SetUp() override {
        gJournal = &mJournal;
        // The fixture never deletes the manager itself; it goes away when mSingletons destroys its
        // singletons.
        mManager = new ResourceManager(mSingletons);
        mLog = std::make_unique<CapturedLog>();
    }
    void TearDown() override {
        // Tests that already destroyed the singletons reach this a second time, so a repeated call
        // must be harmless. The log is still capturing here, and the journal pointer is cleared
        // last because resources released during the teardown write to it.
        mSingletons.DestroySingletons();
        mLog.reset();
        gJournal = nullptr;
    }

    Journal mJournal;
    base::SingletoneRegistry mSingletons;
    ResourceManager* mManager = nullptr;
    // Until the singletons are gone.
    std::unique_ptr<CapturedLog> mLog;
};

TEST_F(ResourceRegistry, TwoHandlesShareOneResourceUntilTheLastRelease) {
    RefCountedPtr<Texture> first = ResourceManager::GetResource<Texture>(L"gui/button");
    RefCountedPtr<Texture> second = ResourceManager::GetResource<Texture>(L"gui/button");
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first.UseCount(), 2);
    EXPECT_EQ(first->GetName(), L"gui/button");
    EXPECT_FALSE(first->IsLoaded()) << "GetResource never loads";
    ASSERT_EQ(first->Load(), BR_OK);

    // Giving up one of two handles only lowers the count: the entry stays, and the journal still
    // holds nothing but the load.
    first.Release();
    EXPECT_EQ(second.UseCount(), 1);
    EXPECT_EQ(ResourceManager::GetResourceMap<Texture>().size(), 1u);
    EXPECT_EQ(mJournal.events, (std::vector<std::string>{"T load gui/button"}));

    // The last handle unloads the resource, deletes it and removes its entry; the unload has to
    // come first, while the object still exists.
    second.Release();
    EXPECT_TRUE(ResourceManager::GetResourceMap<Texture>().empty());
    EXPECT_EQ(mJournal.events,
              (std::vector<std::string>{"T load gui/button", "T unload gui/button", "T delete gui/button"}));

    // The name is forgotten: the next request builds and loads a new object.
    RefCountedPtr<Texture> third = ResourceManager::GetResource<Texture>(L"gui/button");
    EXPECT_EQ(third.UseCount(), 1);
    EXPECT_FALSE(third->IsLoaded());
    ASSERT_EQ(third->Load(), BR_OK);
    EXPECT_EQ(mJournal.events.back(), "T load gui/button");
    third.Release();
}

TEST_F(ResourceRegistry, AProblemIsNewsOnceAManagerUntilTheNameLoads) {
    // The rows run from top to bottom against one manager, so each answer depends on the rows
    // above. The last row is no news because the problem of scene/b.scn was noted in the third
    // row, and the good load in between concerned scene/a.scn only.
    const struct {
        const wchar_t* name;
        const wchar_t* problem;  // empty: the name loads
        bool news;
    } rows[] = {
        {L"scene/a.scn", L"missing", true},
        {L"scene/a.scn", L"missing", false},
        {L"scene/b.scn", L"missing", true},   // per name
        {L"scene/a.scn", L"damaged", true},   // another problem
        {L"scene/a.scn", L"damaged", false},
        {L"scene/a.scn", L"", false},         // loads
        {L"scene/a.scn", L"damaged", true},   // said again after a good load
        {L"scene/b.scn", L"missing", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(win32::WideToUtf8(std::wstring(row.name) + L" " + row.problem));
        // A row without a problem stands for a successful load: it clears what was noted for the
        // name, and its news value is not looked at.
        if (*row.problem == 0) {
            mManager->ForgetProblem(row.name);
            continue;
        }
        EXPECT_EQ(mManager->NoteProblem(row.name, row.problem), row.news);
    }
    // What one manager noted is not known to the next: a test's own manager starts afresh.
    base::SingletoneRegistry others;
    // Declared after its registry, so it is destroyed before it.
    ResourceManager fresh(others);
    EXPECT_TRUE(fresh.NoteProblem(L"scene/b.scn", L"missing"));
}

TEST_F(ResourceRegistry, AHandleOfTheBaseTypeReleasesThroughTheKind) {
    RefCountedPtr<resource::Resource> base = ResourceManager::GetResource<Texture>(L"a");
    EXPECT_EQ(base.UseCount(), 1);
    base.Release();
    // There is no unload entry because the resource was never loaded.
    EXPECT_EQ(mJournal.events, (std::vector<std::string>{"T delete a"}));
    EXPECT_TRUE(ResourceManager::GetResourceMap<Texture>().empty());
}

TEST_F(ResourceRegistry, KeysAreExactAndKindsAreIndependent) {
    struct Pair {
        const wchar_t* a;
        const wchar_t* b;
    };
    // The pairs differ in case, slash direction, a trailing space and a doubled slash. Names are
    // not normalised, so each spelling gets its own object.
    const Pair pairs[] = {{L"font", L"Font"}, {L"data/gui/a", L"data\\gui\\a"},
                          {L"a", L"a "}, {L"data//a", L"data/a"}};
    for (const Pair& pair : pairs) {
        RefCountedPtr<Texture> a = ResourceManager::GetResource<Texture>(pair.a);
        RefCountedPtr<Texture> b = ResourceManager::GetResource<Texture>(pair.b);
        // Both handles are still held here, so different addresses really mean two live objects
        // and not one address used twice.
        EXPECT_NE(a.Get(), b.Get()) << win32::WideToUtf8(pair.a) << " / " << win32::WideToUtf8(pair.b);
        EXPECT_EQ(a.UseCount(), 1);
    }
    RefCountedPtr<Texture> texture = ResourceManager::GetResource<Texture>(L"click");
    RefCountedPtr<Sound> sound = ResourceManager::GetResource<Sound>(L"click");
    // The two kinds are unrelated types, so their addresses are compared as void pointers.
    EXPECT_NE(static_cast<void*>(texture.Get()), static_cast<void*>(sound.Get()));
    EXPECT_EQ(texture.UseCount(), 1);
    EXPECT_EQ(sound.UseCount(), 1);
}

// Load and UnLoad: the loaded flag changes only on success, and a wrong call is logged.
struct LoadCase {
    const char* title;
    bool loadedBefore;
    bool unload;  // else load
    // What the kind's own load or unload would return. The two logged cases set BR_FAIL yet expect
    // BR_OK, which shows that a wrong call never reaches the kind.
    BRResultEnum kindResult;
    BRResultEnum expectedResult;
    bool loadedAfter;
    // Journal entries of the tested call alone, without the load that prepares the case.
    std::vector<std::string> calls;
    // Compared with the whole captured text, so an unexpected extra message fails the case too.
    const wchar_t* logged;
};

// Found by GoogleTest through the argument's namespace, so that a failure prints the title instead
// of the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.title; }

// The fixture derives from testing::Test, so the parameter support has to be mixed in separately.
class ResourceLoadTable : public ResourceRegistry, public testing::WithParamInterface<LoadCase> {};

TEST_P(ResourceLoadTable, FlagAndResult) {
    const LoadCase& c = GetParam();
    RefCountedPtr<Texture> handle = ResourceManager::GetResource<Texture>(L"img");
    if (c.loadedBefore) {
        ASSERT_EQ(handle->Load(), BR_OK);
    }
    // Cleared only after the preparing load, and the case's result is set later still, so that
    // load succeeds and leaves no trace in what is compared.
    mJournal.events.clear();
    mLog->mText.clear();
    mJournal.loadResult = mJournal.unloadResult = c.kindResult;

    EXPECT_EQ(c.unload ? handle->UnLoad() : handle->Load(), c.expectedResult);
    EXPECT_EQ(handle->IsLoaded(), c.loadedAfter);
    EXPECT_EQ(mJournal.events, c.calls);
    EXPECT_EQ(mLog->mText, c.logged);

    // Lets the handle's release at the end of the test unload a resource that is still loaded;
    // with a failing unload it would stay registered.
    mJournal.unloadResult = BR_OK;
}

// The titles become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ResourceLoadTable, testing::Values(
    LoadCase{"load", false, false, BR_OK, BR_OK, true, {"T load img"}, L""},
    LoadCase{"failed_load_stays_unloaded", false, false, BR_FAIL, BR_FAIL, false, {"T load img"}, L""},
    LoadCase{"load_when_loaded_is_logged", true, false, BR_FAIL, BR_OK, true, {},
             L"Trying to Load already loaded resource 'img'.\n"},
    LoadCase{"unload", true, true, BR_OK, BR_OK, false, {"T unload img"}, L""},
    LoadCase{"failed_unload_stays_loaded", true, true, BR_FAIL, BR_FAIL, true, {"T unload img"}, L""},
    LoadCase{"unload_when_unloaded_is_logged", false, true, BR_FAIL, BR_OK, false, {},
             L"Trying to UnLoad already unloaded resource 'img'.\n"}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.title); });

TEST_F(ResourceRegistry, AFailedUnloadAtTheLastReleaseKeepsTheEntry) {
    RefCountedPtr<Texture> handle = ResourceManager::GetResource<Texture>(L"stuck");
    ASSERT_EQ(handle->Load(), BR_OK);
    // Object and counter are taken from the handle beforehand, since it is empty after the release
    // even though the unload fails.
    Texture* object = handle.Get();
    std::int32_t* counter = handle.GetCounter();
    mJournal.unloadResult = BR_FAIL;
    handle.Release();
    EXPECT_FALSE(handle);
    ASSERT_EQ(ResourceManager::GetResourceMap<Texture>().size(), 1u);
    EXPECT_EQ(*counter, 0) << "still registered, with no handle";
    EXPECT_TRUE(object->IsLoaded());

    // The same object is handed out again.
    RefCountedPtr<Texture> again = ResourceManager::GetResource<Texture>(L"stuck");
    EXPECT_EQ(again.Get(), object);
    // The count rises from 0 to 1 again, and since the object never left the loaded state, the
    // next release can retry the unload.
    EXPECT_EQ(again.UseCount(), 1);
    mJournal.unloadResult = BR_OK;
    again.Release();
    EXPECT_TRUE(ResourceManager::GetResourceMap<Texture>().empty());
    EXPECT_EQ(mJournal.events.back(), "T delete stuck");
}

TEST_F(ResourceRegistry, AFailedInitGivesAnEmptyHandleAndRegistersNothing) {
    mJournal.initResult = BR_FAIL;
    RefCountedPtr<Texture> handle = ResourceManager::GetResource<Texture>(L"bad");
    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.GetCounter(), nullptr);
    EXPECT_TRUE(ResourceManager::GetResourceMap<Texture>().empty());
    // The entry carries the name, so the name was already set when the initialisation failed.
    EXPECT_EQ(mJournal.events, (std::vector<std::string>{"T delete bad"})) << "the object is freed";
}

TEST_F(ResourceRegistry, ReleasingAnUnregisteredObjectChangesNothing) {
    // Lives on the stack, so a release that deleted it would be an error in itself.
    Texture loose;
    // No registry of the kind yet.
    EXPECT_EQ(ResourceManager::ReleaseResource(&loose), BR_OK);
    RefCountedPtr<Texture> registered = ResourceManager::GetResource<Texture>(L"loose");
    // Takes the name of the registered resource on purpose: a lookup by name would hit the other
    // object.
    ASSERT_EQ(loose.Init(L"loose"), BR_OK);
    ASSERT_EQ(loose.Load(), BR_OK);
    mJournal.events.clear();
    EXPECT_EQ(ResourceManager::ReleaseResource(&loose), BR_OK) << "found by identity, not by name";
    EXPECT_TRUE(loose.IsLoaded());
    EXPECT_EQ(ResourceManager::GetResourceMap<Texture>().size(), 1u);
    EXPECT_EQ(registered.UseCount(), 1);
    EXPECT_TRUE(mJournal.events.empty());
    // The release left it loaded, so the test unloads it itself.
    ASSERT_EQ(loose.UnLoad(), BR_OK);
}

// Records, when it runs, which registries still exist.
class ProbeDestroyer : public resource::Destroyer {
public:
    // Keeps a reference, so the vector must outlive the destroyer; the test destroys the
    // singletons while its vector is still in scope.
    explicit ProbeDestroyer(std::vector<std::string>& seen) : mSeen(seen) {}
    // The work sits in the destructor, because a destroyer acts at the moment it is destroyed.
    ~ProbeDestroyer() override {
        mSeen.push_back(std::string("texture registry ") + (resource::Registry<Texture>::sMap ? "alive" : "gone"));
        mSeen.push_back(std::string("sound registry ") + (resource::Registry<Sound>::sMap ? "alive" : "gone"));
    }
    std::vector<std::string>& mSeen;
};

TEST_F(ResourceRegistry, EachKindGetsOneDestroyerInTheOrderOfFirstUse) {
    ResourceManager::GetResource<Texture>(L"a").Release();
    ResourceManager::GetResource<Texture>(L"b").Release();
    // Two names of one kind still make one destroyer. The probe becomes the second and the sound
    // registry's the third; asking for the sound map again adds none.
    EXPECT_EQ(mManager->GetDestroyerCount(), 1u);
    std::vector<std::string> seen;
    mManager->AddDestroyer(new ProbeDestroyer(seen));
    // A registry first used late.
    ResourceManager::GetResource<Sound>(L"a").Release();
    ResourceManager::GetResourceMap<Sound>();
    EXPECT_EQ(mManager->GetDestroyerCount(), 3u);

    mSingletons.DestroySingletons();
    // Destroyers run in the order they were added: the texture registry is gone before the probe
    // looks, and the sound registry goes after it.
    EXPECT_EQ(seen, (std::vector<std::string>{"texture registry gone", "sound registry alive"}));
    EXPECT_EQ(resource::Registry<Sound>::sMap, nullptr);
    EXPECT_EQ(ResourceManager::Peek(), nullptr);
}

// A singleton that holds a resource and is destroyed before the resource manager.
class Holder : public base::SingletoneBase {
public:
    Holder(base::SingletoneRegistry& registry, ResourceManager* manager)
        : base::SingletoneBase(registry), mManager(manager) {}
    // Naming the manager here makes the holder go first, so its handle is released while the
    // texture registry still exists.
    std::vector<base::SingletoneBase*> GetDependencies() override { return {mManager}; }

    ResourceManager* mManager;
    RefCountedPtr<Texture> mHeld;
};

TEST_F(ResourceRegistry, TeardownRunsDependentsFirstAndLeavesWhatIsStillHeld) {
    // Registered after the manager, as the sound system is; destroyed before it.
    auto* holder = new Holder(mSingletons, mManager);
    holder->mHeld = ResourceManager::GetResource<Texture>(L"music");
    ASSERT_EQ(holder->mHeld->Load(), BR_OK);
    RefCountedPtr<Texture> leftOver = ResourceManager::GetResource<Texture>(L"left");
    ASSERT_EQ(leftOver->Load(), BR_OK);
    mJournal.events.clear();

    mSingletons.DestroySingletons();
    // Only the held resource appears: the holder's handle was its last one, while the other
    // resource still has a handle in this test.
    EXPECT_EQ(mJournal.events, (std::vector<std::string>{"T unload music", "T delete music"}));
    EXPECT_EQ(resource::Registry<Texture>::sMap, nullptr);
    EXPECT_TRUE(leftOver->IsLoaded()) << "the teardown neither unloads nor deletes";

    // Released after the registry is gone, the handle finds nothing to leave: the object is
    // the holder's to free.
    Texture* object = leftOver.Get();
    // Taken before the release empties the handle, because both are freed by hand below.
    std::int32_t* counter = leftOver.GetCounter();
    leftOver.Release();
    // Still the two entries from the teardown, so this release neither unloaded nor deleted the
    // object.
    EXPECT_EQ(mJournal.events.size(), 2u);
    // Done inside the test body because unloading and deleting both write to the journal, which
    // TearDown disconnects. The counter is a separate allocation and needs its own delete.
    ASSERT_EQ(object->UnLoad(), BR_OK);
    delete object;
    delete counter;
}

}  // namespace
