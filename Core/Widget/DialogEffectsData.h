#pragma once
// The configured data of one named dialog effect, read from its element under "Data" in the
// "DialogEffects" element, and the creators that make a data object for an element name (the
// effect kind). "Anim" names a show and a hide animation set:
//   <Anim name="slide" show_anim_data="data/scene/in.scn" hide_anim_data="data/scene/out.scn" preload="1"/>
// "preload" counts by its presence alone: both sets are then loaded with the configuration and
// shared by every dialog using the effect; otherwise each dialog's effects load them.

#include "Core/Base/RefCountedPtr.h"
#include "Core/Base/Result.h"

#include <string>

namespace animation {
class AnimData;
}

namespace tinyxml2 {
class XMLElement;
}

namespace widget {

class Dialog;
class DialogEffects;

class DialogEffectsData {
public:
    DialogEffectsData() = default;
    virtual ~DialogEffectsData() = default;
    DialogEffectsData(const DialogEffectsData&) = delete;
    DialogEffectsData& operator=(const DialogEffectsData&) = delete;

    // The kind's attributes of the effect's element.
    virtual BRResultEnum Load(const tinyxml2::XMLElement& element) = 0;
    // New effects for the dialog, owned by the caller; out stays null on a failure.
    virtual BRResultEnum CreateEffects(Dialog* dialog, DialogEffects*& out) = 0;
};

class DialogAnimEffectsData : public DialogEffectsData {
public:
    DialogAnimEffectsData();
    // Releases the preloaded sets.
    ~DialogAnimEffectsData() override;

    // 1 for a missing "show_anim_data" or "hide_anim_data"; with "preload", the first failing
    // set's load result.
    BRResultEnum Load(const tinyxml2::XMLElement& element) override;
    // A DialogAnimEffects for the dialog; a failing one is deleted and its result returned.
    BRResultEnum CreateEffects(Dialog* dialog, DialogEffects*& out) override;

    // Animation set resource names, used as they stand.
    std::wstring mShowSetName;
    std::wstring mHideSetName;
    // Held only when preloading.
    RefCountedPtr<animation::AnimData> mShowSet;
    RefCountedPtr<animation::AnimData> mHideSet;
    bool mPreload = false;
};

class DialogEffectsDataCreatorBase {
public:
    virtual ~DialogEffectsDataCreatorBase() = default;
    // A new data object of the creator's kind, owned by the caller.
    virtual DialogEffectsData* Create() = 0;
};

template <class T>
class DialogEffectsDataCreator : public DialogEffectsDataCreatorBase {
public:
    DialogEffectsData* Create() override { return new T; }
};

}  // namespace widget
