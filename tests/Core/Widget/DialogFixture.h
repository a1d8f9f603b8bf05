#pragma once
// What dialog and dialog-effect tests share: a scratch folder as the working directory holding
// animation sets, a dialog effects manager of the test's own, the log captured, and a dialog
// that writes what happens to it into a list.

#include "Core/Base/Singletone.h"
#include "Core/Widget/Dialog.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "tests/CapturedLog.h"
#include "tests/ScratchFolder.h"
#include "tools/SceneWriter/SceneWriter.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <string>
#include <vector>

namespace widgettest {

// A set of one object whose y runs linearly from `from` to `to` over [0, end] and whose
// dissolve runs from `dissolveFrom` to `dissolveTo`.
inline std::string SlideSet(float end, float from, float to, float dissolveFrom = 0.0f, float dissolveTo = 0.0f) {
    scenewriter::Scene scene;
    scene.header = "slide";
    scene.startTime = 0.0f;
    scene.endTime = end;
    scenewriter::Object object;
    object.name = "dialog";
    object.channels[scenewriter::kPositionY] = scenewriter::Linear({{0.0f, from}, {end, to}});
    object.channels[scenewriter::kDissolve] = scenewriter::Linear({{0.0f, dissolveFrom}, {end, dissolveTo}});
    scene.objects.push_back(object);
    return scenewriter::WriteScene(scene);
}

// A set of two objects, which no dialog effect can play.
inline std::string TwoObjectSet() {
    scenewriter::Scene scene;
    scene.endTime = 1.0f;
    scene.objects.resize(2);
    scene.objects[0].name = "a";
    scene.objects[1].name = "b";
    return scenewriter::WriteScene(scene);
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(mScratch.Root());
        // Shown from y -200 sliding to 0 while fading in, hidden sliding down to 300.
        mScratch.Put("scene/show.scn", SlideSet(0.5f, -200.0f, 0.0f, 1.0f, 0.0f));
        mScratch.Put("scene/hide.scn", SlideSet(0.375f, 0.0f, 300.0f));
        mScratch.Put("scene/two.scn", TwoObjectSet());
    }
    void TearDown() override { std::filesystem::current_path(mPrevious); }

    // Loads the "DialogEffects" element of the text into the test's manager.
    BRResultEnum Load(const std::string& xml) {
        tinyxml2::XMLDocument document;
        if (document.Parse(xml.c_str()) != tinyxml2::XML_SUCCESS || document.RootElement() == nullptr) {
            ADD_FAILURE() << "bad test XML: " << xml;
            return BR_FAIL;
        }
        return mManager.Load(*document.RootElement());
    }

    gvtest::ScratchFolder mScratch;
    std::filesystem::path mPrevious;
    CapturedLog mLog;
    base::SingletoneRegistry mSingletons;
    // A case's own: what its loads noted (a problem said once a run) is not found by the next.
    resource::ResourceManager mResources{mSingletons};
    widget::DialogEffectsManager mManager{mSingletons};
};

using Events = std::vector<std::string>;

// A dialog that reports its show, shown, close and hide, and its deletion.
class LogDialog : public widget::Dialog {
public:
    LogDialog(Events* events, const std::string& name) : mEvents(events) {
        mName = name;
        SetRect(math::Vector4(0, 0, 200, 100));
    }
    ~LogDialog() override { Put("deleted"); }

    BRResultEnum OnShow() override {
        Put("show");
        const BRResultEnum result = widget::Dialog::OnShow();
        Put("show done");
        return result;
    }
    BRResultEnum OnShown() override {
        Put("shown");
        return widget::Dialog::OnShown();
    }
    BRResultEnum Close() override {
        Put("close");
        return widget::Dialog::Close();
    }
    BRResultEnum OnHide() override {
        Put("hide");
        return BR_OK;
    }

    void Put(const char* event) {
        if (mEvents != nullptr) mEvents->push_back(event);
    }

    // May be null: nothing is written.
    Events* mEvents;
};

}  // namespace widgettest
