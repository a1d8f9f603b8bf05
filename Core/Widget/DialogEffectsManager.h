#pragma once
// The dialog effects configured in the "DialogEffects" element of "data/game.xml": effect data
// by effect name, and the effect name of each dialog name. Showing a dialog asks it for the
// dialog's running effects.
//   <DialogEffects>
//     <Data> <Anim name="slide" show_anim_data="..." hide_anim_data="..."/> ... </Data>
//     <Dialogs> <IngameDialog effects="slide"/> ... </Dialogs>
//   </DialogEffects>
// A "Data" child's element name is its kind, the key of a registered creator; a "Dialogs"
// child's element name is the dialog's name. All of "Data" is read before "Dialogs".

#include "Core/Base/Result.h"
#include "Core/Base/Singletone.h"
#include "Core/Widget/DialogEffectsData.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace widget {

class Dialog;
class DialogEffects;

class DialogEffectsManager : public base::Singletone<DialogEffectsManager> {
public:
    // Registers the "Anim" kind.
    DialogEffectsManager();
    // One registered with the given singleton registry that serves as the instance until it is
    // destroyed (tests build their own).
    explicit DialogEffectsManager(base::SingletoneRegistry& registry);
    // Deletes the effect data, then the creators.
    ~DialogEffectsManager() override;

    // Preloaded sets are released into the resource registries.
    std::vector<base::SingletoneBase*> GetDependencies() override;

    // A creator of T under the kind; true when the kind was registered already, in which case
    // the new creator is not kept.
    template <class T = DialogAnimEffectsData>
    bool RegisterCreator(const std::string& kind) {
        if (mCreators.count(kind) != 0) return true;
        mCreators[kind] = std::make_unique<DialogEffectsDataCreator<T>>();
        return false;
    }

    // Reads the element in document order; the first failure is returned at once and what was
    // read before it stays. 1 for an unregistered kind, a missing "name" or "effects", or an
    // effect or dialog name given twice; a data object's own failure as it is.
    BRResultEnum Load(const tinyxml2::XMLElement& element);
    // The effects of the dialog's name, owned by the caller; null (0) for a name without
    // configured effects, 1 for an effect name that names no data.
    BRResultEnum CreateEffects(Dialog* dialog, DialogEffects*& out);

    // The data of an effect name; null when none.
    DialogEffectsData* FindData(const std::string& effectName) const;
    const std::map<std::string, std::string>& GetDialogEffects() const { return mDialogEffects; }
    std::size_t GetDataCount() const { return mData.size(); }

private:
    std::map<std::string, std::unique_ptr<DialogEffectsDataCreatorBase>> mCreators;
    std::map<std::string, std::unique_ptr<DialogEffectsData>> mData;
    // Dialog name to effect name.
    std::map<std::string, std::string> mDialogEffects;
};

}  // namespace widget
