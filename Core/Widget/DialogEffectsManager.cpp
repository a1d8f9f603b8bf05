/*
 * Keeps the configured dialog effects and finds the one a dialog should get. Load fills two maps:
 * mData, from effect name to data built by the creator registered for the element's kind, and
 * mDialogEffects, from dialog name to effect name. CreateEffects follows both, from the dialog's
 * mName to the effect name to the data, which then makes the effects. A kind has to be registered
 * before Load meets it.
 */
#include "Core/Widget/DialogEffectsManager.h"

#include "Core/Base/Log.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/Dialog.h"

#include <tinyxml2.h>

namespace widget {

DialogEffectsManager::DialogEffectsManager() { RegisterCreator<DialogAnimEffectsData>("Anim"); }

DialogEffectsManager::DialogEffectsManager(base::SingletoneRegistry& registry)
    : base::Singletone<DialogEffectsManager>(registry) {
    SetInstance(this);
    RegisterCreator<DialogAnimEffectsData>("Anim");
}

DialogEffectsManager::~DialogEffectsManager() {
    mData.clear();
    mCreators.clear();
    // Destroying a manager that is not the published instance leaves the published one in place.
    if (sInstance == this) SetInstance(nullptr);
}

std::vector<base::SingletoneBase*> DialogEffectsManager::GetDependencies() {
    // Peek: sorting at exit must not create the resource manager when nothing used it.
    if (resource::ResourceManager* resources = resource::ResourceManager::Peek()) return {resources};
    return {};
}

BRResultEnum DialogEffectsManager::Load(const tinyxml2::XMLElement& element) {
    if (const tinyxml2::XMLElement* data = element.FirstChildElement("Data")) {
        for (const tinyxml2::XMLElement* child = data->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            const std::string kind = child->Name();
            const auto creator = mCreators.find(kind);
            if (creator == mCreators.end()) {
                BR_LOG_ERROR(L"dialog effects: unknown effect kind %s\n") % kind;
                return BR_FAIL;
            }
            const char* name = child->Attribute("name");
            if (name == nullptr) {
                BR_LOG_ERROR(L"dialog effects: an effect of kind %s has no name\n") % kind;
                return BR_FAIL;
            }
            // Held by a unique_ptr until the map takes it, so a failed Load or a repeated name
            // frees the new data.
            std::unique_ptr<DialogEffectsData> effect(creator->second->Create());
            const BRResultEnum result = effect->Load(*child);
            if (result != BR_OK) return result;
            // emplace does not replace an existing entry, so the first definition stays and the
            // second is reported. Effects read before a failure remain in the map.
            if (!mData.emplace(name, std::move(effect)).second) {
                BR_LOG_ERROR(L"dialog effects: effect %s is defined twice\n") % name;
                return BR_FAIL;
            }
        }
    }
    if (const tinyxml2::XMLElement* dialogs = element.FirstChildElement("Dialogs")) {
        for (const tinyxml2::XMLElement* child = dialogs->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            const char* effects = child->Attribute("effects");
            if (effects == nullptr) {
                BR_LOG_ERROR(L"dialog effects: dialog %s names no effects\n") % child->Name();
                return BR_FAIL;
            }
            // The element's tag is the dialog's name: an element Options with effects set to
            // "slide" gives slide to the dialog whose mName is "Options". The effect name is not
            // looked up here, so an undefined one shows up only in CreateEffects.
            if (!mDialogEffects.emplace(child->Name(), effects).second) {
                BR_LOG_ERROR(L"dialog effects: dialog %s is listed twice\n") % child->Name();
                return BR_FAIL;
            }
        }
    }
    return BR_OK;
}

DialogEffectsData* DialogEffectsManager::FindData(const std::string& effectName) const {
    const auto found = mData.find(effectName);
    return found != mData.end() ? found->second.get() : nullptr;
}

BRResultEnum DialogEffectsManager::CreateEffects(Dialog* dialog, DialogEffects*& out) {
    out = nullptr;
    const auto assigned = mDialogEffects.find(dialog->mName);
    // A dialog without an entry is no error: out stays null, and Dialog::StartEffects then calls
    // OnShown at once.
    if (assigned == mDialogEffects.end()) return BR_OK;
    DialogEffectsData* data = FindData(assigned->second);
    if (data == nullptr) {
        BR_LOG_ERROR(L"dialog effects: dialog %s names effect %s, which is not defined\n") % dialog->mName %
            assigned->second;
        return BR_FAIL;
    }
    return data->CreateEffects(dialog, out);
}

}  // namespace widget
