// The "DialogEffects" element read into the dialog effects manager, and the effects it then
// makes for dialogs by name: one row per configuration.
#include "DialogFixture.h"

#include "Core/Animation/AnimData.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/DialogEffects.h"

#include <gtest/gtest.h>

#include <memory>

namespace widgettest {
namespace {

// One configuration and what must follow from it, first for the load and then for making one
// dialog's effects. The two results are separate because a load can succeed and the effects still
// fail, or the load can fail and a dialog read earlier still get its effects.
struct ConfigCase {
    const char* name;
    const char* xml;
    BRResultEnum load;
    // Effects and dialog entries kept, including those read before a failure.
    std::size_t data;
    // Counts dialog entries, not effects: two dialogs sharing "slide" give data 1 and dialogs 2.
    std::size_t dialogs;
    // A dialog of this name is then given effects: the result, and whether there are any.
    const char* dialog;
    BRResultEnum create;
    // Kept apart from the result, since a dialog without an entry gives BR_OK and no effects.
    bool effects;
    // A fragment of the log line the failure leaves; empty for none.
    const wchar_t* logged;
};

// A failed load stops at the fault and does not undo what it has read. In "missing effects" the
// load fails at Exit, but "slide" and the Options entry stay, so the counts are 1 and 1 and
// Options still gets effects. In "unknown kind" the fault lies in Data, before Dialogs is reached,
// so no dialog entry is kept. Faults in the sets themselves show up later, when effects are made,
// except that a missing set already fails the load when preload is present.
const ConfigCase kCases[] = {
    {"valid: one effect shared by two dialogs", R"(<DialogEffects>
        <Data><Anim name="slide" show_anim_data="scene/show.scn" hide_anim_data="scene/hide.scn"/></Data>
        <Dialogs><Options effects="slide"/><IngameDialog effects="slide"/></Dialogs></DialogEffects>)",
     BR_OK, 1, 2, "IngameDialog", BR_OK, true, L""},
    {"valid: a dialog without an entry has no effects", R"(<DialogEffects>
        <Data><Anim name="slide" show_anim_data="scene/show.scn" hide_anim_data="scene/hide.scn"/></Data>
        <Dialogs><Options effects="slide"/></Dialogs></DialogEffects>)",
     BR_OK, 1, 1, "Exit", BR_OK, false, L""},
    {"valid: Dialogs may come first and name an effect defined after it", R"(<DialogEffects>
        <Dialogs><Options effects="fade"/></Dialogs>
        <Data><Anim name="slide" show_anim_data="scene/show.scn" hide_anim_data="scene/hide.scn"/>
              <Anim name="fade" show_anim_data="scene/hide.scn" hide_anim_data="scene/show.scn"/></Data>
        </DialogEffects>)",
     BR_OK, 2, 1, "Options", BR_OK, true, L""},
    {"valid: empty element", "<DialogEffects/>", BR_OK, 0, 0, "Options", BR_OK, false, L""},
    {"unknown kind fails, what came before stays", R"(<DialogEffects>
        <Data><Anim name="slide" show_anim_data="scene/show.scn" hide_anim_data="scene/hide.scn"/>
              <Fade name="fade" show_anim_data="scene/show.scn" hide_anim_data="scene/hide.scn"/></Data>
        <Dialogs><Options effects="slide"/></Dialogs></DialogEffects>)",
     BR_FAIL, 1, 0, "Options", BR_OK, false, L"unknown effect kind Fade"},
    {"missing name", R"(<DialogEffects><Data>
        <Anim show_anim_data="scene/show.scn" hide_anim_data="scene/hide.scn"/></Data></DialogEffects>)",
     BR_FAIL, 0, 0, "Options", BR_OK, false, L"an effect of kind Anim has no name"},
    {"missing show_anim_data", R"(<DialogEffects><Data>
        <Anim name="slide" hide_anim_data="scene/hide.scn"/></Data></DialogEffects>)",
     BR_FAIL, 0, 0, "Options", BR_OK, false, L"effect 'slide' has no attribute show_anim_data"},
    {"missing hide_anim_data", R"(<DialogEffects><Data>
        <Anim name="slide" show_anim_data="scene/show.scn"/></Data></DialogEffects>)",
     BR_FAIL, 0, 0, "Options", BR_OK, false, L"effect 'slide' has no attribute hide_anim_data"},
    {"missing effects", R"(<DialogEffects>
        <Data><Anim name="slide" show_anim_data="scene/show.scn" hide_anim_data="scene/hide.scn"/></Data>
        <Dialogs><Options effects="slide"/><Exit/></Dialogs></DialogEffects>)",
     BR_FAIL, 1, 1, "Options", BR_OK, true, L"dialog Exit names no effects"},
    {"duplicate effect name", R"(<DialogEffects><Data>
        <Anim name="slide" show_anim_data="scene/show.scn" hide_anim_data="scene/hide.scn"/>
        <Anim name="slide" show_anim_data="scene/hide.scn" hide_anim_data="scene/show.scn"/></Data></DialogEffects>)",
     BR_FAIL, 1, 0, "Options", BR_OK, false, L"effect slide is defined twice"},
    {"duplicate dialog name", R"(<DialogEffects>
        <Data><Anim name="slide" show_anim_data="scene/show.scn" hide_anim_data="scene/hide.scn"/></Data>
        <Dialogs><Options effects="slide"/><Options effects="slide"/></Dialogs></DialogEffects>)",
     BR_FAIL, 1, 1, "Options", BR_OK, true, L"dialog Options is listed twice"},
    {"a set of two objects loads, but gives no effects at show time", R"(<DialogEffects>
        <Data><Anim name="busy" show_anim_data="scene/two.scn" hide_anim_data="scene/hide.scn"/></Data>
        <Dialogs><Options effects="busy"/></Dialogs></DialogEffects>)",
     BR_OK, 1, 1, "Options", BR_FAIL, false, L"scene/two.scn holds 2 objects"},
    {"a preloaded set of two objects also fails only at show time", R"(<DialogEffects>
        <Data><Anim name="busy" show_anim_data="scene/show.scn" hide_anim_data="scene/two.scn" preload=""/></Data>
        <Dialogs><Options effects="busy"/></Dialogs></DialogEffects>)",
     BR_OK, 1, 1, "Options", BR_FAIL, false, L"scene/two.scn holds 2 objects"},
    {"a missing set fails at show time without preload", R"(<DialogEffects>
        <Data><Anim name="slide" show_anim_data="scene/none.scn" hide_anim_data="scene/hide.scn"/></Data>
        <Dialogs><Options effects="slide"/></Dialogs></DialogEffects>)",
     BR_OK, 1, 1, "Options", BR_FAIL, false, L"cannot find animation set scene/none.scn"},
    {"a missing set fails the load with preload", R"(<DialogEffects>
        <Data><Anim name="slide" show_anim_data="scene/show.scn" hide_anim_data="scene/absent.scn" preload="1"/></Data>
        <Dialogs><Options effects="slide"/></Dialogs></DialogEffects>)",
     BR_FAIL, 0, 0, "Options", BR_OK, false, L"cannot find animation set scene/absent.scn"},
    {"an effect name without data fails at show time", R"(<DialogEffects>
        <Data><Anim name="slide" show_anim_data="scene/show.scn" hide_anim_data="scene/hide.scn"/></Data>
        <Dialogs><Options effects="glide"/></Dialogs></DialogEffects>)",
     BR_OK, 1, 1, "Options", BR_FAIL, false, L"dialog Options names effect glide, which is not defined"},
};

TEST_F(DialogTest, ConfigurationsLoadAndMakeEffectsAsListed) {
    for (const ConfigCase& row : kCases) {
        SCOPED_TRACE(row.name);
        {
            // Each row has its own registry and manager, so effects and dialog entries of one row
            // cannot satisfy or clash with the next. The registry comes first because the manager
            // is built on it and must be destroyed before it.
            base::SingletoneRegistry singletons;
            widget::DialogEffectsManager manager(singletons);
            // The captured log belongs to the fixture and lasts through all rows, so it is emptied
            // to hold only this row's lines.
            mLog.mText.clear();
            tinyxml2::XMLDocument document;
            // Stops the test on bad XML, because the next line dereferences the root element.
            ASSERT_EQ(document.Parse(row.xml), tinyxml2::XML_SUCCESS);
            EXPECT_EQ(manager.Load(*document.RootElement()), row.load);
            // Checked after failed loads too, which pins down how much of a broken configuration
            // is kept.
            EXPECT_EQ(manager.GetDataCount(), row.data);
            EXPECT_EQ(manager.GetDialogEffects().size(), row.dialogs);

            // The name is what ties the dialog to its entry in the configuration. With no event
            // list, the dialog records nothing.
            LogDialog dialog(nullptr, row.dialog);
            // Starts as a non-null marker that is not a real object. A row expecting no effects
            // then passes only if CreateEffects itself sets the pointer to null; starting from
            // null would hide a forgotten assignment.
            widget::DialogEffects* effects = reinterpret_cast<widget::DialogEffects*>(std::uintptr_t{1});
            EXPECT_EQ(manager.CreateEffects(&dialog, effects), row.create);
            EXPECT_EQ(effects != nullptr, row.effects);
            if (effects != nullptr) {
                EXPECT_EQ(effects->GetDialog(), &dialog);
                // Nothing has shown or hidden the dialog yet, so new effects must be idle.
                EXPECT_EQ(dynamic_cast<widget::DialogAnimEffects*>(effects)->GetState(), widget::DialogAnimEffects::kIdle);
            }
            // The caller owns the effects it gets. They go before the dialog and the manager do,
            // and deleting null does nothing in rows without effects.
            delete effects;
            // Effects that were never started leave the dialog's pointer alone.
            EXPECT_EQ(dialog.mEffects, nullptr);
            // An empty fragment is the stricter case: the log must then hold nothing at all, so a
            // valid row may not even warn.
            if (*row.logged != 0) {
                // The failure message narrows the log character by character, which is readable
                // only for plain ASCII text.
                EXPECT_NE(mLog.mText.find(row.logged), std::wstring::npos) << std::string(mLog.mText.begin(), mLog.mText.end());
            } else {
                EXPECT_EQ(mLog.mText, L"");
            }
        }
        // Every set is given back with the manager, or with failed effects.
        EXPECT_TRUE(resource::ResourceManager::GetResourceMap<animation::AnimData>().empty());
    }
}

// Compares an effect with the preload attribute to one without it, first right after the load and
// then once dialogs have been given effects. Both name the same two files, so any sharing shows in
// the number of registered sets.
TEST_F(DialogTest, PreloadCountsByPresenceAndSharesTheSets) {
    ASSERT_EQ(Load(R"(<DialogEffects><Data>
        <Anim name="eager" show_anim_data="scene/show.scn" hide_anim_data="scene/hide.scn" preload="0"/>
        <Anim name="lazy" show_anim_data="scene/show.scn" hide_anim_data="scene/hide.scn"/></Data>
        <Dialogs><A effects="eager"/><B effects="eager"/><C effects="lazy"/></Dialogs></DialogEffects>)"),
              BR_OK);
    // The cast gives null both for an unknown name and for data of another kind, so the asserts
    // below cover both.
    auto* eager = dynamic_cast<widget::DialogAnimEffectsData*>(mManager.FindData("eager"));
    auto* lazy = dynamic_cast<widget::DialogAnimEffectsData*>(mManager.FindData("lazy"));
    ASSERT_NE(eager, nullptr);
    ASSERT_NE(lazy, nullptr);
    // "0" still preloads: both sets are loaded with the configuration.
    EXPECT_TRUE(eager->mPreload);
    // An assert, because the next line looks inside the set.
    ASSERT_TRUE(eager->mShowSet);
    EXPECT_TRUE(eager->mShowSet->IsLoaded());
    EXPECT_EQ(eager->mShowSetName, L"scene/show.scn");
    ASSERT_TRUE(eager->mHideSet);
    EXPECT_TRUE(eager->mHideSet->IsLoaded());
    EXPECT_FALSE(lazy->mPreload);
    // Without preload the data holds no set after the load; the files are looked up only when
    // effects are made.
    EXPECT_FALSE(lazy->mShowSet);
    EXPECT_FALSE(lazy->mHideSet);

    // Dialogs of a preloaded effect share its sets; the lazy one finds the same registered set.
    LogDialog a(nullptr, "A"), b(nullptr, "B"), c(nullptr, "C");
    widget::DialogEffects* effects[3] = {};
    EXPECT_EQ(mManager.CreateEffects(&a, effects[0]), BR_OK);
    EXPECT_EQ(mManager.CreateEffects(&b, effects[1]), BR_OK);
    EXPECT_EQ(mManager.CreateEffects(&c, effects[2]), BR_OK);
    for (widget::DialogEffects* made : effects) ASSERT_NE(made, nullptr);
    // Three dialogs with a show and a hide set each make six uses, but only two sets are
    // registered, one per file.
    EXPECT_EQ(resource::ResourceManager::GetResourceMap<animation::AnimData>().size(), 2u);
    // SetDialog is refused: the Anim kind's dialog comes with Init only.
    EXPECT_EQ(effects[0]->SetDialog(&b), BR_FAIL);
    // The refused call must also leave the first dialog in place.
    EXPECT_EQ(effects[0]->GetDialog(), &a);
    // Deleted by hand while the dialogs they point to are still alive.
    for (widget::DialogEffects* made : effects) delete made;
}

}  // namespace
}  // namespace widgettest

namespace widgettest {
namespace {

TEST_F(DialogTest, AKindRegisteredUnderAnotherNameReadsItsElements) {
    // A kind already there keeps its creator.
    EXPECT_TRUE(mManager.RegisterCreator("Anim"));
    // The result tells whether the kind was there already, so the first call for "Fade" gives
    // false and the second true.
    EXPECT_FALSE(mManager.RegisterCreator("Fade"));
    EXPECT_TRUE(mManager.RegisterCreator("Fade"));
    // The table above has a Fade element that fails as an unknown kind. Here the same kind loads,
    // because it was registered with this manager first.
    ASSERT_EQ(Load(R"(<DialogEffects><Data>
        <Fade name="fade" show_anim_data="scene/hide.scn" hide_anim_data="scene/show.scn"/></Data></DialogEffects>)"),
              BR_OK);
    auto* fade = dynamic_cast<widget::DialogAnimEffectsData*>(mManager.FindData("fade"));
    ASSERT_NE(fade, nullptr);
    // The file names are swapped in the XML, so this passes only if the show set is read from its
    // own attribute.
    EXPECT_EQ(fade->mShowSetName, L"scene/hide.scn");
}

}  // namespace
}  // namespace widgettest
