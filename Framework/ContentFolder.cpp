/*
 * Builds an ordered list of folders and picks the first that holds the game's content. Each
 * candidate ends in one "/" or is empty, so names can be appended directly. The search stops at
 * the first hit, which leaves later candidates out of the tried list.
 */
#include "Framework/ContentFolder.h"

#include "Core/File/FilePath.h"
#include "Platform/Win32/File.h"

namespace framework {

namespace {

constexpr const wchar_t* kDefaultDataDirs = L"/usr/local/share:/usr/share";

bool IsFolder(const std::wstring& path) {
    const win32::DWORD attributes = win32::GetFileAttributesW(path.c_str());
    // The invalid value has all bits set, the directory bit too, so a missing path must be ruled
    // out first.
    return attributes != win32::INVALID_FILE_ATTRIBUTES && (attributes & win32::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(const std::wstring& path) {
    const win32::DWORD attributes = win32::GetFileAttributesW(path.c_str());
    return attributes != win32::INVALID_FILE_ATTRIBUTES && (attributes & win32::FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// One trailing "/", the root folder kept as "/" (the empty path, the current folder, stays empty).
std::wstring AsFolder(const std::wstring& path) {
    return path.empty() ? path : file::RemoveTrailingSeparators(path) + L"/";
}

bool HoldsContent(const std::wstring& folder) { return IsFile(folder + L"data.dat") || IsFolder(folder + L"data"); }

std::vector<std::wstring> Candidates(const std::wstring& programFolder, const std::wstring& name,
                                     const std::wstring& dataDirs) {
    std::vector<std::wstring> folders{AsFolder(programFolder)};
    // The parent of the program's folder, without "..": the program's path has no links.
    const std::wstring prefix = file::GetFolder(file::RemoveTrailingSeparators(folders.front()));
    // With the program in /opt/x/bin/ and the name game, the prefix is /opt/x/ and the candidate
    // /opt/x/share/game/.
    if (!prefix.empty() && !name.empty()) folders.push_back(prefix + L"share/" + name + L"/");
    const std::wstring list = dataDirs.empty() ? std::wstring(kDefaultDataDirs) : dataDirs;
    // For "/a:/b", size 5, the entries span 0 to 2 and 3 to 5; start then becomes 6 and ends the
    // loop. A trailing ':' gives one last empty entry, skipped below.
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(L':', start);
        if (end == std::wstring::npos) end = list.size();
        const std::wstring entry = list.substr(start, end - start);
        // Relative entries are not valid in the list and are skipped.
        if (!entry.empty() && entry.front() == L'/' && !name.empty())
            folders.push_back(AsFolder(entry) + name + L"/");
        start = end + 1;
    }
    return folders;
}

}  // namespace

ContentFolder FindContentFolder(const std::wstring& programFolder, const std::wstring& name,
                                const std::wstring& dataDirs) {
    ContentFolder result;
    for (const std::wstring& folder : Candidates(programFolder, name, dataDirs)) {
        result.mTried.push_back(folder);
        if (HoldsContent(folder)) {
            result.mFolder = folder;
            result.mFound = true;
            return result;
        }
    }
    // The program's folder is added unconditionally, so the tried list has a front even when
    // nothing was found.
    result.mFolder = result.mTried.front();
    return result;
}

}  // namespace framework
