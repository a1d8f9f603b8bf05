/*
 * Builds a pack archive in two passes. Collect walks the source folder and records each file's
 * name and size in the header; WriteArchive then writes the header and copies the contents behind
 * it. Offsets are assigned between the passes, when the names and sizes are final, so the copy
 * must deliver exactly the recorded sizes. Any failure comes back as BR_FAIL to WritePackArchive,
 * which removes the temporary file.
 */
#include "Core/File/PackWriter.h"

#include "Core/Base/FileStream.h"
#include "Core/Base/Log.h"
#include "Core/File/ArchiveHeader.h"
#include "Core/File/FilePath.h"
#include "Platform/Win32/File.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace file {

namespace {

constexpr std::uint32_t kCopyChunk = 1u << 20;

void LogLeftOut(const std::wstring& folder, win32::DWORD error) {
    if (error == win32::ERROR_CANT_ACCESS_FILE || error == win32::ERROR_FILENAME_EXCED_RANGE) {
        BR_LOG_ERROR(L"packing: the listing of %s left out entries it could not name (error %u); nothing is packed\n") %
            folder % error;
    }
}

// Adds the files below folder + subPath to header; BR_FAIL (logged) at the first entry that
// cannot be packed.
BRResultEnum Collect(const std::wstring& folder, const std::wstring& subPath, ArchiveHeader& header) {
    win32::WIN32_FIND_DATAW data;
    const std::wstring pattern = folder + subPath + L"*";
    win32::HANDLE find = win32::FindFirstFileW(pattern.c_str(), &data);
    if (find == win32::INVALID_HANDLE_VALUE) {
        LogLeftOut(folder + subPath, win32::GetLastError());
        // A folder that exists lists "." at least: files below it would go missing unnoticed.
        BR_LOG_ERROR(L"packing: cannot list the folder %s\n") % (folder + subPath);
        return BR_FAIL;
    }
    BRResultEnum result = BR_OK;
    do {
        const std::wstring entry = data.cFileName;
        // In a do-while, continue still evaluates the condition, so the search moves on to the
        // next entry.
        if (entry == L"." || entry == L"..") continue;
        const std::wstring name = subPath + entry;
        // Tested before the directory bit because a link to a folder can carry both; recursing
        // into it could leave the source folder or run in a circle.
        if ((data.dwFileAttributes & win32::FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            BR_LOG_ERROR(L"packing %s: %s is a symbolic link, which is not packed\n") % folder % name;
            result = BR_FAIL;
        } else if ((data.dwFileAttributes & win32::FILE_ATTRIBUTE_DIRECTORY) != 0) {
            // The added '/' keeps subPath either empty or ending in a separator, while folder
            // stays the same at every depth: ui/ and a.png become the name ui/a.png. A folder
            // without files leaves no entry.
            result = Collect(folder, name + L"/", header);
        } else if (const std::wstring why = ArchiveNameProblem(name); !why.empty()) {
            BR_LOG_ERROR(L"packing %s: %s has %s\n") % folder % name % why;
            result = BR_FAIL;
        } else if (data.nFileSizeHigh != 0) {
            BR_LOG_ERROR(L"packing %s: %s is 4 GiB or larger\n") % folder % name;
            result = BR_FAIL;
        } else {
            // The low half is the whole size here, since a nonzero high half was refused above.
            header.mEntries[name].mSize = data.nFileSizeLow;
        }
    } while (result == BR_OK && win32::FindNextFileW(find, &data));
    // The listing ends with another error than "no more files" when it left entries out: the
    // archive would miss them.
    if (result == BR_OK && win32::GetLastError() != win32::ERROR_NO_MORE_FILES) {
        LogLeftOut(folder + subPath, win32::GetLastError());
        result = BR_FAIL;
    }
    // Closed only after GetLastError was read, because the close may change it. No return lies
    // between the successful find and this line, so the handle is released on failure too.
    win32::FindClose(find);
    return result;
}

// Copies exactly the recorded size of the file into out.
BRResultEnum CopyEntry(const std::wstring& path, std::uint32_t size, base::Stream& out,
                       std::vector<std::uint8_t>& buffer) {
    base::FileStream in;
    if (in.GetFile().Open(path, 0, 2) != BR_OK) {
        BR_LOG_ERROR(L"packing: cannot open %s\n") % path;
        return BR_FAIL;
    }
    // The header holding this size is already written; a different length would shift the contents
    // of every later entry.
    if (in.GetSize() != size) {
        BR_LOG_ERROR(L"packing: %s changed its size while being packed\n") % path;
        return BR_FAIL;
    }
    for (std::uint32_t copied = 0; copied < size;) {
        // A file of 2.5 MiB is copied as 1 MiB, 1 MiB and 512 KiB; an empty file skips the loop.
        const std::uint32_t want = std::min(size - copied, kCopyChunk);
        if (in.Read(buffer.data(), want) != want) {
            BR_LOG_ERROR(L"packing: short read of %s\n") % path;
            return BR_FAIL;
        }
        if (out.Write(buffer.data(), want) != want) {
            BR_LOG_ERROR(L"packing: short write of %s into the archive\n") % path;
            return BR_FAIL;
        }
        copied += want;
    }
    return BR_OK;
}

BRResultEnum WriteArchive(const std::wstring& folder, const ArchiveHeader& header, base::FileStream& out,
                          const std::wstring& temporary) {
    if (header.Write(out) != BR_OK) {
        BR_LOG_ERROR(L"packing: short write of the directory of %s\n") % temporary;
        return BR_FAIL;
    }
    std::vector<std::uint8_t> buffer(kCopyChunk);
    for (const auto& [name, entry] : header.mEntries) {
        // The contents follow one another in the order of mEntries, with no seek or padding
        // between them.
        if (CopyEntry(folder + name, entry.mSize, out, buffer) != BR_OK) return BR_FAIL;
    }
    return BR_OK;
}

}  // namespace

BRResultEnum WritePackArchive(const std::wstring& sourceFolder, const std::wstring& archivePath) {
    // Guarantees the trailing '/', so folder and entry name can simply be joined.
    const std::wstring folder = NormalizeFolderPath(sourceFolder);
    ArchiveHeader header;
    if (Collect(folder, std::wstring(), header) != BR_OK) return BR_FAIL;

    // Summed in 64 bits: two files of 3 GiB each fit 32 bits, but their 32-bit sum would wrap to 2
    // GiB and pass the check.
    std::uint64_t total = header.GetSize();
    for (const auto& [name, entry] : header.mEntries) total += entry.mSize;
    if (total > 0xFFFFFFFFull) {
        BR_LOG_ERROR(L"packing %s: the archive would pass 4 GiB\n") % folder;
        return BR_FAIL;
    }
    header.AssignOffsets();

    // Beside the final archive, so the rename needs no copy to another volume.
    const std::wstring temporary = archivePath + L".part";
    base::FileStream out;
    if (out.GetFile().Open(temporary, 1, 0) != BR_OK) {
        BR_LOG_ERROR(L"packing: cannot create %s\n") % temporary;
        return BR_FAIL;
    }
    BRResultEnum result = WriteArchive(folder, header, out, temporary);
    // Close stands first in the condition so that it also runs after a failed write; the file has
    // to be closed before it is renamed or deleted. A second failure is not logged.
    if (out.GetFile().Close() != BR_OK && result == BR_OK) {
        BR_LOG_ERROR(L"packing: cannot close %s\n") % temporary;
        result = BR_FAIL;
    }
    if (result == BR_OK &&
        !win32::MoveFileExW(temporary.c_str(), archivePath.c_str(),
                            win32::MOVEFILE_REPLACE_EXISTING | win32::MOVEFILE_WRITE_THROUGH)) {
        BR_LOG_ERROR(L"packing: cannot rename %s to %s\n") % temporary % archivePath;
        result = BR_FAIL;
    }
    // Also covers a failed rename.
    if (result != BR_OK) win32::DeleteFileW(temporary.c_str());
    return result;
}

}  // namespace file
