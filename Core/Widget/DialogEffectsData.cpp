/*
 * Reads the settings of an animated dialog effect from XML and makes running effects from them.
 * Load stores the two set names and, with preload, the sets as well; CreateEffects later passes
 * this object to the Init of each new effects object, which takes the sets or loads by name
 * according to mPreload.
 */
#include "Core/Widget/DialogEffectsData.h"

#include "Core/Animation/AnimData.h"
#include "Core/Animation/LoadAnimData.h"
#include "Core/Base/Encoding.h"
#include "Core/Base/Log.h"
#include "Core/Widget/DialogEffects.h"

#include <tinyxml2.h>

namespace widget {

namespace {

// The attribute's UTF-8 value as a wide string; false when the element lacks it.
bool WideAttribute(const tinyxml2::XMLElement& element, const char* attribute, std::wstring& out) {
    const char* value = element.Attribute(attribute);
    if (value == nullptr) {
        // The name serves only the message and may be missing too, in which case an empty text is
        // logged.
        const char* name = element.Attribute("name");
        BR_LOG_ERROR(L"dialog effects: effect '%s' has no attribute %s\n") % (name != nullptr ? name : "") % attribute;
        return false;
    }
    out = base::ToWide(value, base::ENCODING_UTF8);
    return true;
}

}  // namespace

DialogAnimEffectsData::DialogAnimEffectsData() = default;

DialogAnimEffectsData::~DialogAnimEffectsData() = default;

BRResultEnum DialogAnimEffectsData::Load(const tinyxml2::XMLElement& element) {
    if (!WideAttribute(element, "show_anim_data", mShowSetName)) return BR_FAIL;
    if (!WideAttribute(element, "hide_anim_data", mHideSetName)) return BR_FAIL;
    // The value is not read, so a preload of "0" preloads as well.
    mPreload = element.Attribute("preload") != nullptr;
    if (!mPreload) return BR_OK;
    // Loading here makes a bad set fail the configuration, not the first dialog that uses the
    // effect.
    const BRResultEnum result = LoadAnimData(mShowSetName, mShowSet);
    if (result != BR_OK) return result;
    return LoadAnimData(mHideSetName, mHideSet);
}

BRResultEnum DialogAnimEffectsData::CreateEffects(Dialog* dialog, DialogEffects*& out) {
    out = nullptr;
    auto* effects = new DialogAnimEffects;
    const BRResultEnum result = effects->Init(dialog, this);
    if (result != BR_OK) {
        // Forgotten first: the dialog's pointer must not be touched by effects it never ran.
        effects->StopEffects();
        delete effects;
        return result;
    }
    out = effects;
    return BR_OK;
}

}  // namespace widget
