#pragma once
// The profile store: "profiles.xml" in the per-user folder, one "Profile" element per player
// name and the name of the current one. The game keeps its progress in its own element inside
// the current profile and asks the store to save.
//
// The stored progress is never lost: a save goes to "profiles.xml.tmp", is synced, and then
// replaces "profiles.xml", whose previous version stays as "profiles.xml.bak". A stored file
// that cannot be understood is moved aside as "profiles.xml.bad" (the backup is used in its
// place when it is good) and is never saved over.

#include "Core/Base/Result.h"
#include "Core/Base/Singletone.h"

#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace file {

class Profiles : public base::Singletone<Profiles> {
public:
    // The player name of a first start.
    static const wchar_t* const kDefaultName;

    Profiles() = default;
    // Registers with the given registry instead (tests build a store of their own).
    explicit Profiles(base::SingletoneRegistry& registry) : Singletone(registry) {}
    // Saves once more, then frees the document.
    ~Profiles() override;

    static Profiles* Create() { return &Instance(); }

    // The per-user container and the log must outlive the store.
    std::vector<base::SingletoneBase*> GetDependencies() override;

    // (Re)reads "profiles.xml" from the per-user folder. A missing file gives a fresh store with
    // the default profile (a backup is not read: the save never leaves the file missing, so the
    // player removed it); a damaged one falls back to the backup, else to a fresh store.
    // Afterwards there is always a root and a current profile. BR_FAIL when the stored file was
    // damaged (logged and kept as "profiles.xml.bad").
    BRResultEnum Load();
    // Selects the first "Profile" of that name, or appends one; "currentProfile" follows.
    void SetCurrentProfile(const std::wstring& name);
    // Writes the document safely, the stored file kept as "profiles.xml.bak"; a document whose
    // bytes equal the stored file writes and rotates nothing. BR_FAIL (logged) when it could
    // not be stored, in which case the stored file is as it was.
    BRResultEnum Save();

    tinyxml2::XMLDocument* mDocument = nullptr;
    // The "Profiles" element, or null.
    tinyxml2::XMLElement* mRootElement = nullptr;
    // The current "Profile" element, or null.
    tinyxml2::XMLElement* mCurrentProfile = nullptr;

private:
    enum class Parsed { kMissing, kGood, kDamaged };
    // Reads and parses one stored file of the per-user folder into mDocument.
    Parsed ReadStored(const std::wstring& name, std::wstring& problem);
    void StartFresh();

    bool mLoaded = false;
    // Set when a damaged stored file could not be moved aside: saving would destroy it.
    bool mMustNotSave = false;
};

}  // namespace file
