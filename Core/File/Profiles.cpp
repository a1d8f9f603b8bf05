#include "Core/File/Profiles.h"

#include "Core/Base/Encoding.h"
#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/Base/Win32/FileHandleWin32.h"
#include "Core/File/FileInfo.h"
#include "Core/File/UserDataFileContainer.h"
#include "Platform/Win32/File.h"

#include <tinyxml2.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace file {

const wchar_t* const Profiles::kDefaultName = L"Player01234567890123456789";

namespace {

const wchar_t* const kStoreName = L"profiles.xml";
const wchar_t* const kTemporaryName = L"profiles.xml.tmp";
const wchar_t* const kBackupName = L"profiles.xml.bak";
const wchar_t* const kDamagedName = L"profiles.xml.bad";

std::wstring UserPath(const wchar_t* name) {
    return UserDataFileContainer::Instance().GetRootPath() + name;
}

// A "Profile" without a name never matches, not even the empty name: the current profile's
// name is copied into "currentProfile" and must exist.
bool HasName(const tinyxml2::XMLElement* profile, const std::wstring& name) {
    const char* stored = profile->Attribute("name");
    return stored != nullptr && base::ToWide(stored, base::ENCODING_UTF8) == name;
}

// The most leftovers kept beside the store: "profiles.xml.bad.1" up to this.
constexpr int kMostLeftovers = 1000;

// A folder, a link, a named pipe, a socket or a device at a name the store writes itself (the
// temporary file, the backup, the damaged file) would make every save that writes there fail:
// it is moved aside, unread, to the first free "profiles.xml.bad.N", and the log says so. A
// regular file, or nothing, stays as it is. False when the entry could not be moved.
bool MoveLeftoverAside(const wchar_t* name) {
    const std::wstring path = UserPath(name);
    const win32::DWORD attributes = win32::GetFileAttributesW(path.c_str());
    if (attributes == win32::INVALID_FILE_ATTRIBUTES || attributes == win32::FILE_ATTRIBUTE_NORMAL) return true;
    for (int number = 1; number <= kMostLeftovers; ++number) {
        const std::wstring aside = UserPath(kDamagedName) + L"." + std::to_wstring(number);
        if (win32::MoveFileExW(path.c_str(), aside.c_str(), win32::MOVEFILE_WRITE_THROUGH)) {
            BR_LOG_ERROR(L"%s is not a regular file (a folder, a link, a pipe, a socket or a device) where the "
                         L"profile store writes: it is moved aside, unread, to %s\n") %
                path % aside;
            return true;
        }
        if (win32::GetLastError() != win32::ERROR_ALREADY_EXISTS) break;
    }
    BR_LOG_ERROR(L"%s is not a regular file where the profile store writes, and it cannot be moved aside\n") % path;
    return false;
}

// Keeps a stored file that could not be understood as "profiles.xml.bad", where no save
// writes; false when it could not be moved. A link moves as the link, a folder as the folder
// (a folder cannot replace a file, so the earlier damaged file goes first); whatever else
// stands at "profiles.xml.bad" is moved aside before.
bool MoveAside(const wchar_t* name) {
    if (!MoveLeftoverAside(kDamagedName)) return false;
    const std::wstring damaged = UserPath(kDamagedName);
    const win32::DWORD attributes = win32::GetFileAttributesW(UserPath(name).c_str());
    if (attributes != win32::INVALID_FILE_ATTRIBUTES && (attributes & win32::FILE_ATTRIBUTE_DIRECTORY) != 0)
        win32::DeleteFileW(damaged.c_str());
    return win32::MoveFileExW(UserPath(name).c_str(), damaged.c_str(),
                              win32::MOVEFILE_REPLACE_EXISTING | win32::MOVEFILE_WRITE_THROUGH);
}

// What stands at a name of the per-user folder. Only a regular file, or a link to one, is ever
// opened: a named pipe, a device or a socket could block the read, and a folder is no store.
enum class Entry { kMissing, kFile, kLinkToFile, kOther };
Entry EntryAt(const std::wstring& path, std::wstring* problem = nullptr) {
    const win32::DWORD attributes = win32::GetFileAttributesW(path.c_str());
    if (attributes == win32::INVALID_FILE_ATTRIBUTES) return Entry::kMissing;
    const bool link = (attributes & win32::FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    const bool file = (attributes & win32::FILE_ATTRIBUTE_NORMAL) != 0;
    if (file) return link ? Entry::kLinkToFile : Entry::kFile;
    if (problem != nullptr) {
        *problem = link ? L"is a symbolic link that leads to no regular file (its target is gone, or it is a loop)"
                        : L"is not a regular file (a folder, a pipe, a socket or a device)";
        *problem += L"; it is not read";
    }
    return Entry::kOther;
}

// Writes bytes to a new file and forces them to disk; BR_FAIL with the reason otherwise.
BRResultEnum WriteSynced(const std::wstring& path, const char* bytes, std::uint32_t size,
                         std::wstring& problem) {
    // Created new and exclusively: a stale file or a link planted at the name is removed first,
    // and the create never writes through a link that appears in between.
    win32::DeleteFileW(path.c_str());
    FileHandleWin32 file;
    if (file.Open(path, 1, 1) != BR_OK) {
        problem = L"cannot create it";
        return BR_FAIL;
    }
    std::uint32_t written = 0;
    if (file.Write(bytes, size, &written) != BR_OK || written != size) {
        problem = L"cannot write it (disk full?)";
        return BR_FAIL;
    }
    if (file.Flush() != BR_OK) {
        problem = L"cannot flush it";
        return BR_FAIL;
    }
    if (file.Close() != BR_OK) {
        problem = L"cannot close it";
        return BR_FAIL;
    }
    return BR_OK;
}

// The bytes of a stored file of the per-user folder; false with the reason when it cannot be
// read (missing: no reason).
bool ReadStoredBytes(const std::wstring& name, std::vector<char>& bytes, std::wstring& problem) {
    UserDataFileContainer& folder = UserDataFileContainer::Instance();
    bytes.clear();
    if (!folder.FileExists(name)) return false;
    std::unique_ptr<FileInfo> info(folder.GetFileInfo(name));
    std::unique_ptr<base::Stream> stream(info ? info->Open() : nullptr);
    if (!stream) {
        problem = L"cannot be opened";
        return false;
    }
    const std::uint32_t size = stream->GetSize();
    bytes.assign(static_cast<std::size_t>(size), '\0');
    if (size != 0 && stream->Read(bytes.data(), size) != size) {
        problem = L"cannot be read completely";
        return false;
    }
    return true;
}

}  // namespace

Profiles::~Profiles() {
    if (mDocument != nullptr) {
        Save();
        delete mDocument;
    }
}

std::vector<base::SingletoneBase*> Profiles::GetDependencies() {
    // The last save at exit may have to report a failure.
    return {&UserDataFileContainer::Instance(), &base::MainLog::Instance()};
}

Profiles::Parsed Profiles::ReadStored(const std::wstring& name, std::wstring& problem) {
    mDocument->Clear();
    mRootElement = nullptr;
    if (EntryAt(UserPath(name.c_str()), &problem) == Entry::kOther) return Parsed::kDamaged;
    std::vector<char> buffer;
    if (!ReadStoredBytes(name, buffer, problem)) return problem.empty() ? Parsed::kMissing : Parsed::kDamaged;
    const std::size_t size = buffer.size();
    buffer.push_back('\0');
    if (mDocument->Parse(buffer.data(), size) != tinyxml2::XML_SUCCESS) {
        problem = L"is not XML (" + base::ToWide(mDocument->ErrorStr(), base::ENCODING_UTF8) + L")";
        return Parsed::kDamaged;
    }
    mRootElement = mDocument->FirstChildElement("Profiles");
    if (mRootElement == nullptr) {
        problem = L"has no \"Profiles\" element";
        return Parsed::kDamaged;
    }
    // Only the declaration and the store's element are kept: tinyxml2 reads stray text beside
    // the element that it then prints in a form it cannot read back, and a save must read back.
    for (tinyxml2::XMLNode* node = mDocument->FirstChild(); node != nullptr;) {
        tinyxml2::XMLNode* next = node->NextSibling();
        if (node != mRootElement && node->ToDeclaration() == nullptr) mDocument->DeleteNode(node);
        node = next;
    }
    return Parsed::kGood;
}

void Profiles::StartFresh() {
    mDocument->Clear();
    mRootElement = mDocument->NewElement("Profiles");
    mDocument->InsertEndChild(mRootElement);
}

BRResultEnum Profiles::Load() {
    delete mDocument;
    mDocument = new tinyxml2::XMLDocument(true);
    mRootElement = nullptr;
    mCurrentProfile = nullptr;
    mLoaded = true;
    mMustNotSave = false;

    std::wstring problem;
    // A link is read through, and then the link itself is moved aside: the save writes a file
    // of its own at the name and replaces nothing but a regular file.
    const Entry entry = EntryAt(UserPath(kStoreName));
    const Parsed stored = ReadStored(kStoreName, problem);
    BRResultEnum result = BR_OK;
    if (stored == Parsed::kGood && entry == Entry::kLinkToFile) {
        mMustNotSave = !MoveAside(kStoreName);
        BR_LOG_ERROR(L"%s is a symbolic link: its progress is read, the link itself is %s, and saves write a file "
                     L"of their own there\n") %
            UserPath(kStoreName) %
            (mMustNotSave ? std::wstring(L"not moved (saves are refused)") : L"kept as " + UserPath(kDamagedName));
    }
    if (stored == Parsed::kDamaged) {
        result = BR_FAIL;
        // Keep what could not be understood; if it cannot be moved aside, never save over it.
        const std::wstring damaged = UserPath(kDamagedName);
        const bool movedAside = MoveAside(kStoreName);
        mMustNotSave = !movedAside;
        std::wstring backupProblem;
        if (ReadStored(kBackupName, backupProblem) == Parsed::kGood) {
            BR_LOG_ERROR(L"%s %s: kept as %s, progress taken from %s\n") % UserPath(kStoreName) % problem %
                (movedAside ? damaged : std::wstring(L"(not moved)")) % UserPath(kBackupName);
        } else {
            BR_LOG_ERROR(L"%s %s: kept as %s, no usable backup, starting a new profile store\n") %
                UserPath(kStoreName) % problem % (movedAside ? damaged : std::wstring(L"(not moved)"));
            StartFresh();
        }
    } else if (stored == Parsed::kMissing) {
        // A first start, or the player removed the file: the save never leaves the name missing.
        // A backup beside it is left as it is, unread, until the second save replaces it.
        if (UserDataFileContainer::Instance().FileExists(kBackupName))
            BR_LOG(L"%s is missing: a new profile store, %s is kept unread\n") % UserPath(kStoreName) %
                UserPath(kBackupName);
        StartFresh();
    }
    const char* current = mRootElement->Attribute("currentProfile");
    SetCurrentProfile(current != nullptr ? base::ToWide(current, base::ENCODING_UTF8) : std::wstring(kDefaultName));
    return result;
}

void Profiles::SetCurrentProfile(const std::wstring& name) {
    if (mRootElement == nullptr) {
        if (mLoaded) return;
        Load();  // selects its own current profile first
        if (mRootElement == nullptr) return;
    }
    mCurrentProfile = nullptr;
    for (tinyxml2::XMLElement* child = mRootElement->FirstChildElement("Profile"); child != nullptr;
         child = child->NextSiblingElement("Profile")) {
        if (HasName(child, name)) {
            mCurrentProfile = child;
            break;
        }
    }
    if (mCurrentProfile == nullptr) {
        mCurrentProfile = mDocument->NewElement("Profile");
        mRootElement->InsertEndChild(mCurrentProfile);
        mCurrentProfile->SetAttribute("name", base::FromWide(name, base::ENCODING_UTF8).c_str());
    }
    mRootElement->SetAttribute("currentProfile", mCurrentProfile->Attribute("name"));
}

BRResultEnum Profiles::Save() {
    const std::wstring target = UserPath(kStoreName);
    if (mDocument == nullptr) return BR_FAIL;
    if (mMustNotSave) {
        BR_LOG_ERROR(L"%s is not saved: the damaged file there could not be moved aside\n") % target;
        return BR_FAIL;
    }
    tinyxml2::XMLPrinter printer;
    mDocument->Print(&printer);
    const std::uint32_t size = static_cast<std::uint32_t>(printer.CStrSize() - 1);
    // Writing the same bytes again would turn the backup into a copy of the file, and the
    // progress before it would be gone.
    std::vector<char> stored;
    std::wstring storedProblem;
    if (ReadStoredBytes(kStoreName, stored, storedProblem) && stored.size() == size &&
        std::equal(stored.begin(), stored.end(), printer.CStr()))
        return BR_OK;
    const std::wstring temporary = UserPath(kTemporaryName);
    std::wstring problem;
    MoveLeftoverAside(kTemporaryName);
    if (WriteSynced(temporary, printer.CStr(), size, problem) != BR_OK) {
        win32::DeleteFileW(temporary.c_str());
        BR_LOG_ERROR(L"cannot save %s: %s %s\n") % target % temporary % problem;
        return BR_FAIL;
    }
    // The replace keeps the previous file as the backup and never leaves the name missing. It
    // replaces a regular file or nothing: whatever else appeared at the name stays untouched.
    const std::wstring backup = UserPath(kBackupName);
    const Entry entry = EntryAt(target);
    if (entry == Entry::kLinkToFile || entry == Entry::kOther) {
        win32::DeleteFileW(temporary.c_str());
        BR_LOG_ERROR(L"cannot save %s: it is no longer a regular file, and only a regular file is replaced\n") % target;
        return BR_FAIL;
    }
    if (entry == Entry::kFile) MoveLeftoverAside(kBackupName);
    const bool replaced =
        entry == Entry::kFile
            ? win32::ReplaceFileW(target.c_str(), temporary.c_str(), backup.c_str(), 0, nullptr, nullptr)
            : win32::MoveFileExW(temporary.c_str(), target.c_str(),
                                 win32::MOVEFILE_REPLACE_EXISTING | win32::MOVEFILE_WRITE_THROUGH);
    if (!replaced) {
        const win32::DWORD error = win32::GetLastError();
        win32::DeleteFileW(temporary.c_str());
        BR_LOG_ERROR(L"cannot save %s: %s cannot replace it (error %u)\n") % target % temporary % error;
        return BR_FAIL;
    }
    return BR_OK;
}

}  // namespace file
