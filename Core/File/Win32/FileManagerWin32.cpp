/*
 * Answers file and folder queries from the Win32 file system. Listings run through ForEachEntry
 * and existence tests through EntryKind, both built on FindFirstFileW. Relative paths follow the
 * process's working directory, so SetCurrentFolder changes what later calls with such paths find.
 */
#include "Core/File/Win32/FileManagerWin32.h"

#include "Core/Base/FileStream.h"
#include "Platform/Win32/File.h"

#include <functional>

namespace file {

namespace {

// Calls visit for each entry the pattern finds, "." and ".." left out.
void ForEachEntry(const std::wstring& pattern,
                  const std::function<void(const std::wstring&, bool)>& visit) {
    win32::WIN32_FIND_DATAW data;
    win32::HANDLE find = win32::FindFirstFileW(pattern.c_str(), &data);
    // A failed search visits nothing, so listing a missing folder adds no names and still returns
    // BR_OK.
    if (find == win32::INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = data.cFileName;
        // Following "." or ".." in a recursive listing would never come to an end.
        if (name.empty() || name == L"." || name == L"..") continue;
        visit(name, (data.dwFileAttributes & win32::FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (win32::FindNextFileW(find, &data));
    win32::FindClose(find);
}

// 1 for a file, 2 for a folder, 0 when nothing is there.
int EntryKind(const std::wstring& path) {
    win32::WIN32_FIND_DATAW data;
    // FindFirstFileW fails on a path that ends in a slash, so a folder has to be passed without
    // one.
    win32::HANDLE find = win32::FindFirstFileW(path.c_str(), &data);
    if (find == win32::INVALID_HANDLE_VALUE) return 0;
    win32::FindClose(find);
    return (data.dwFileAttributes & win32::FILE_ATTRIBUTE_DIRECTORY) != 0 ? 2 : 1;
}

}  // namespace

base::Stream* FileManagerWin32::OpenFile(const std::wstring& path) {
    return base::FileStream::OpenForReading(path);
}

BRResultEnum FileManagerWin32::DoListFiles(const std::wstring& prefix, const std::wstring& folder,
                                           const std::wstring& subPath, bool recursive,
                                           std::vector<std::wstring>& list, bool relative) {
    ForEachEntry(folder + subPath + L"*", [&](const std::wstring& name, bool isFolder) {
        if (isFolder) {
            if (recursive) DoListFiles(prefix, folder, subPath + name + L"/", recursive, list, relative);
            return;
        }
        list.push_back(relative ? subPath + name : prefix + subPath + name);
    });
    return BR_OK;
}

BRResultEnum FileManagerWin32::DoListFolders(const std::wstring& prefix, const std::wstring& folder,
                                             const std::wstring& subPath,
                                             std::vector<std::wstring>& list, bool relative) {
    ForEachEntry(folder + subPath + L"*", [&](const std::wstring& name, bool isFolder) {
        // Takes one level only; sub-folders are not entered.
        if (isFolder) list.push_back(relative ? subPath + name : prefix + subPath + name);
    });
    return BR_OK;
}

bool FileManagerWin32::DoFileExists(const std::wstring& path, const wchar_t* const* extensions,
                                    std::uint32_t count, std::uint32_t* foundIndex) {
    // Without extensions the path is tested as it stands and *foundIndex is not written. A folder
    // of that name does not count as a file.
    if (extensions == nullptr || count == 0) return EntryKind(path) == 1;
    // The order of the extensions is their priority, since the first match ends the search.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (EntryKind(path + extensions[i]) == 1) {
            if (foundIndex != nullptr) *foundIndex = i;
            return true;
        }
    }
    return false;
}

bool FileManagerWin32::DoFolderExists(const std::wstring& path) { return EntryKind(path) == 2; }

BRResultEnum FileManagerWin32::SetCurrentFolder(const std::wstring& path) {
    return win32::SetCurrentDirectoryW(path.c_str()) ? BR_OK : BR_FAIL;
}

BRResultEnum FileManagerWin32::RemoveFile(const std::wstring& path) {
    return win32::DeleteFileW(path.c_str()) ? BR_OK : BR_FAIL;
}

BRResultEnum FileManagerWin32::MakeFolder(const std::wstring& path) {
    // Creates only the last folder of the path: a missing parent gives BR_FAIL, and so does a
    // folder that already exists.
    return win32::CreateDirectoryW(path.c_str(), nullptr) ? BR_OK : BR_FAIL;
}

}  // namespace file
