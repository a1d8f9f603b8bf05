/*
 * Works through the one FileManager instance. Folder creation climbs to the nearest existing
 * ancestor and makes the folders on the way back down. Text reading goes from path to FileInfo to
 * stream, both released on every return.
 */
#include "Core/File/FileManager.h"

#include "Core/Base/Stream.h"
#include "Core/File/FileInfo.h"

#include <memory>
#include <vector>

namespace file {

BRResultEnum CreateDirectories(const std::wstring& path) {
    FileManager& manager = FileManager::Instance();
    if (manager.FolderExists(path)) return BR_OK;
    // GetFolder keeps the separator, so a/b/c gives a/b/ and then a/b. Unstripped, a/b/ would be
    // its own parent and the recursion would not end.
    const std::wstring parent = RemoveTrailingSeparators(GetFolder(path));
    if (!parent.empty()) {
        if (const BRResultEnum result = CreateDirectories(parent); result != BR_OK) return result;
    }
    return manager.MakeFolder(path);
}

BRResultEnum CreateFolder(const std::wstring& path) {
    return CreateDirectories(RemoveTrailingSeparators(NormalizeFolderPath(path)));
}

std::string ReadTextFile(const std::wstring& path, bool* hasBom) {
    if (hasBom != nullptr) *hasBom = false;
    std::unique_ptr<FileInfo> info(FileManager::Instance().GetFileInfo(path));
    if (!info) return {};
    std::unique_ptr<base::Stream> stream(info->Open());
    if (!stream) return {};
    std::uint32_t size = stream->GetSize();
    // The extra byte leaves room for the terminator, even for an empty file.
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\0');
    if (size >= 3) {
        if (stream->Read(buffer.data(), 3) != 3) return {};
        if (HasUtf8Bom(buffer.data())) {
            if (hasBom != nullptr) *hasBom = true;
            size -= 3;
            // Overwrites the mark at the buffer's start: a 10-byte file leaves 7 bytes of text and
            // the terminator at index 7.
            if (stream->Read(buffer.data(), size) != size) return {};
        } else if (stream->Read(buffer.data() + 3, size - 3) != size - 3) {
            return {};
        }
    } else if (stream->Read(buffer.data(), size) != size) {
        return {};
    }
    buffer[size] = '\0';
    return std::string(buffer.data());
}

}  // namespace file
