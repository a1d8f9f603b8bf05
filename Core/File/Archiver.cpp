/*
 * Serves files out of one pack archive from a directory held in memory. The constructor fills
 * mDirectory and drops what cannot be served; the lookups and listings then work on that map
 * alone, and only OpenFile goes back to the archive file. The archive stores no folders: they
 * exist as far as entry names contain slashes. Paths arrive here without the mount prefix, which
 * FileContainer::ResolveArchive has cut off.
 */
#include "Core/File/Archiver.h"

#include "Core/Base/FileStream.h"
#include "Core/Base/FrameStream.h"
#include "Core/Base/Log.h"

#include <cstdint>
#include <set>

namespace file {

namespace {

// One past the last byte a signed 32-bit seek reaches.
constexpr std::uint64_t kReachable = std::uint64_t{1} << 31;

bool StartsWith(const std::wstring& text, const std::wstring& start) {
    // A text shorter than start compares unequal, and an empty start matches every name.
    return text.compare(0, start.size(), start) == 0;
}

}  // namespace

Archiver::Archiver(const std::wstring& prefix, const std::wstring& archivePath,
                   FileContainer* parent)
    : mParent(parent), mPrefix(prefix), mArchivePath(archivePath) {
    // Set before the file is opened, so even an archive that fails to open counts as one:
    // FileContainer then offers no Photoshop documents from it.
    mIsArchive = true;
    base::FileStream stream;
    if (stream.GetFile().Open(archivePath, 0, 2) != BR_OK) {
        mProblem = L"cannot open the pack archive " + archivePath;
        BR_LOG_ERROR(L"%s\n") % mProblem;
        return;
    }
    std::wstring problem;
    if (mDirectory.Read(stream, &problem) != BR_OK) {
        // Half a directory would serve some files and silently miss others.
        mDirectory.mEntries.clear();
        mProblem = L"pack archive " + archivePath + L" refused: " + problem;
        BR_LOG_ERROR(L"%s\n") % mProblem;
    }
    // An entry is read through signed 32-bit seeks: bytes at or past 2 GiB cannot be reached, and
    // such an entry would read as empty or cut short without a word.
    for (auto it = mDirectory.mEntries.begin(); it != mDirectory.mEntries.end();) {
        const ArchiveEntry& entry = it->second;
        // The end may equal 2 GiB: 16 bytes at offset 0x7FFFFFF0 stay, 17 are left out. Empty
        // entries have no bytes to reach and stay wherever they lie.
        if (entry.mSize > 0 && std::uint64_t{entry.mOffset} + entry.mSize > kReachable) {
            const std::wstring problem = L"pack archive " + archivePath + L": entry " + it->first +
                                         L" lies beyond 2 GiB and is left out";
            // The first problem is kept; later ones appear only in the log.
            if (mProblem.empty()) mProblem = problem;
            BR_LOG_ERROR(L"%s\n") % problem;
            it = mDirectory.mEntries.erase(it);
        } else {
            ++it;
        }
    }
}

base::Stream* Archiver::OpenFile(const std::wstring& name) {
    const auto found = mDirectory.mEntries.find(name);
    if (found == mDirectory.mEntries.end()) return nullptr;
    // A stream of its own for each opened entry, so that readers of different entries do not move
    // each other's position.
    base::FileStream* stream = base::FileStream::OpenForReading(mArchivePath);
    if (stream == nullptr) return nullptr;
    return new base::FrameStream(stream, true, found->second.mOffset, found->second.mSize);
}

std::wstring Archiver::GetRootPath() {
    return (mParent != nullptr ? mParent->GetRootPath() : std::wstring()) + mPrefix;
}

BRResultEnum Archiver::DoListFiles(const std::wstring& prefix, const std::wstring& folder,
                                   const std::wstring& subPath, bool recursive,
                                   std::vector<std::wstring>& list, bool relative) {
    // For the start "ui/", "ui/a.png" leaves "a.png", while "ui/icons/b.png" leaves "icons/b.png"
    // and is listed only when recursive. An unknown folder gives an empty list and BR_OK.
    const std::wstring start = folder + subPath;
    for (const auto& [name, entry] : mDirectory.mEntries) {
        if (!StartsWith(name, start)) continue;
        const std::wstring remainder = name.substr(start.size());
        if (!recursive && remainder.find(L'/') != std::wstring::npos) continue;
        list.push_back(relative ? remainder : prefix + remainder);
    }
    return BR_OK;
}

BRResultEnum Archiver::DoListFolders(const std::wstring& prefix, const std::wstring& folder,
                                     const std::wstring& subPath, std::vector<std::wstring>& list,
                                     bool relative) {
    const std::wstring start = folder + subPath;
    // Several entries can share a folder, so the set keeps each name once: for "ui/", the entries
    // "ui/a/1", "ui/a/2" and "ui/b/x/3" give "a" and "b". Files directly in the folder have no
    // further slash and are passed over.
    std::set<std::wstring, Utf16Less> folders;
    for (const auto& [name, entry] : mDirectory.mEntries) {
        if (!StartsWith(name, start)) continue;
        const std::size_t slash = name.find(L'/', start.size());
        if (slash != std::wstring::npos) folders.insert(name.substr(start.size(), slash - start.size()));
    }
    for (const std::wstring& sub : folders) list.push_back(relative ? sub : prefix + sub);
    return BR_OK;
}

bool Archiver::DoFileExists(const std::wstring& path, const wchar_t* const* extensions,
                            std::uint32_t count, std::uint32_t* foundIndex) {
    const auto& entries = mDirectory.mEntries;
    if (extensions == nullptr || count == 0) return entries.count(path) != 0;
    // The order of the candidates decides when several exist. foundIndex is written only on a
    // match with an extension.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (entries.count(path + extensions[i]) != 0) {
            if (foundIndex != nullptr) *foundIndex = i;
            return true;
        }
    }
    return false;
}

bool Archiver::DoFolderExists(const std::wstring& folder) {
    // The slash keeps "ui" from matching an entry such as "ui2/a.png".
    const std::wstring start = folder + L"/";
    for (const auto& [name, entry] : mDirectory.mEntries) {
        if (StartsWith(name, start)) return true;
    }
    return false;
}

}  // namespace file
