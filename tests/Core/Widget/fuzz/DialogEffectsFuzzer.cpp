// libFuzzer entry over the "DialogEffects" reader (clang, GV_FUZZ=ON):
//   fuzz_dialog_effects tests/Core/Widget/fuzz/dialog_effects_seeds
// An input is the text of a "DialogEffects" element. It is read into a fresh manager, and every
// dialog it lists is given its effects, which are played through their show and hide. Set names
// are limited to the sets the harness writes (any other becomes a missing one), so that no input
// makes the reader open files elsewhere.

#include "Core/Animation/AnimData.h"
#include "Core/Base/Singletone.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/DialogEffects.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "tools/SceneWriter/SceneWriter.h"

#include <tinyxml2.h>
#include <random>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const kSetNames[] = {"show.scn", "hide.scn", "two.scn", "none.scn"};

std::string OneObjectSet(float end) {
    scenewriter::Scene scene;
    scene.endTime = end;
    scenewriter::Object object;
    object.name = "dialog";
    object.channels[scenewriter::kPositionY] = scenewriter::Linear({{0.0f, -100.0f}, {end, 0.0f}});
    scene.objects.push_back(object);
    return scenewriter::WriteScene(scene);
}

// A folder of its own holding the sets, the working directory while an input runs; removed at
// exit.
struct SetFolder {
    SetFolder();
    ~SetFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

SetFolder::SetFolder()
    : path(std::filesystem::temp_directory_path() / ("gv_dialog_effects_fuzz." + std::to_string(std::random_device{}()))) {
    const std::filesystem::path& folder = path;
    std::filesystem::create_directories(folder);
    scenewriter::Scene two;
    two.endTime = 1.0f;
    two.objects.resize(2);
    const std::pair<const char*, std::string> files[] = {
        {"show.scn", OneObjectSet(0.5f)}, {"hide.scn", OneObjectSet(0.25f)}, {"two.scn", scenewriter::WriteScene(two)}};
    for (const auto& [name, bytes] : files) std::ofstream(folder / name, std::ios::binary) << bytes;
}

// The sets' folder as the working directory while it lives.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder) : mPrevious(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(mPrevious); }

private:
    std::filesystem::path mPrevious;
};

void LimitSetNames(tinyxml2::XMLElement& root) {
    tinyxml2::XMLElement* data = root.FirstChildElement("Data");
    if (data == nullptr) return;
    for (tinyxml2::XMLElement* effect = data->FirstChildElement(); effect != nullptr;
         effect = effect->NextSiblingElement()) {
        for (const char* attribute : {"show_anim_data", "hide_anim_data"}) {
            const char* value = effect->Attribute(attribute);
            if (value == nullptr) continue;
            bool known = false;
            for (const char* name : kSetNames) known = known || std::string(value) == name;
            if (!known) effect->SetAttribute(attribute, "none.scn");
        }
    }
}

void PlayEffects(widget::DialogEffectsManager& manager, const std::string& name) {
    widget::Dialog dialog;
    dialog.mName = name;
    widget::DialogEffects* effects = nullptr;
    const BRResultEnum result = manager.CreateEffects(&dialog, effects);
    if (result != BR_OK && effects != nullptr) std::abort();
    if (effects == nullptr) return;
    if (effects->GetDialog() != &dialog) std::abort();
    auto* anim = dynamic_cast<widget::DialogAnimEffects*>(effects);
    if (anim == nullptr || anim->GetState() != widget::DialogAnimEffects::kIdle) std::abort();
    // Shown, hidden halfway (it waits), then played out; without a frame manager the close fails.
    if (anim->PlayShow() != BR_OK) std::abort();
    anim->Update(0.2f);
    if (anim->PlayHide() != BR_OK || !anim->IsHidePending()) std::abort();
    for (int tick = 0; tick < 8; ++tick) anim->Update(0.125f);
    if (anim->GetState() != widget::DialogAnimEffects::kHidden || !anim->mFinished) std::abort();
    delete effects;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const SetFolder folder;
    InFolder inFolder(folder.path);
    tinyxml2::XMLDocument document;
    if (document.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS) return 0;
    tinyxml2::XMLElement* root = document.RootElement();
    if (root == nullptr) return 0;
    LimitSetNames(*root);
    {
        base::SingletoneRegistry singletons;
        widget::DialogEffectsManager manager(singletons);
        manager.Load(*root);
        std::vector<std::string> names;
        for (const auto& [dialog, effect] : manager.GetDialogEffects()) names.push_back(dialog);
        names.push_back("");
        names.push_back("Unlisted");
        for (const std::string& name : names) PlayEffects(manager, name);
    }
    // Every set went back with the manager and the effects.
    if (!resource::ResourceManager::GetResourceMap<animation::AnimData>().empty()) std::abort();
    return 0;
}
