/*
 * Parses the input as an archive directory, reads each entry through a window on the same stream,
 * then writes the directory out and parses it again. Input the header refuses is a normal end;
 * once it is accepted, any mismatch aborts. The second pass depends on the written header being as
 * long as the first, because entry offsets count from the start of the file.
 */
#include "tests/Core/File/fuzz/ArchiveFuzzCase.h"

#include "Core/Base/FrameStream.h"
#include "Core/Base/MemoryStream.h"
#include "Core/File/ArchiveHeader.h"

#include <cstdlib>
#include <vector>

namespace gvtest {

void RunArchiveFuzzCase(const std::uint8_t* data, std::size_t size) {
    if (size > 0x7FFFFFFF) return;
    base::MemoryStream stream(data, static_cast<std::uint32_t>(size));
    file::ArchiveHeader header;
    if (header.Read(stream) != BR_OK) return;
    // Seeking by zero from the current position reports where the directory ended. It has to be
    // taken before the windows below move the shared stream.
    const auto headerEnd = stream.Seek(0, base::kSeekCurrent);
    std::vector<std::uint8_t> buffer;
    for (const auto& [name, entry] : header.mEntries) {
        // Reading succeeded, so every entry lies inside the input.
        if (static_cast<std::uint64_t>(entry.mOffset) + entry.mSize > size) std::abort();
        base::FrameStream window(&stream, false, entry.mOffset, entry.mSize);
        buffer.resize(entry.mSize);
        if (entry.mSize > 0 && window.Read(buffer.data(), entry.mSize) != entry.mSize) std::abort();
    }
    // Written again, the directory has the size it was read with and reads back the same.
    const auto headerSize = static_cast<std::uint32_t>(headerEnd);
    if (header.GetSize() != headerSize) std::abort();
    base::MemoryStream written;
    if (header.Write(written) != BR_OK) std::abort();
    // The bytes after the directory are copied behind the new one, so the offsets point at the
    // same data again. With the header alone, entries that have data would lie past the end.
    written.Write(data + headerSize, static_cast<std::uint32_t>(size - headerSize));
    written.Seek(0, base::kSeekBegin);
    file::ArchiveHeader again;
    if (again.Read(written) != BR_OK || again.mEntries.size() != header.mEntries.size()) std::abort();
    for (const auto& [name, entry] : again.mEntries) {
        const auto found = header.mEntries.find(name);
        // With equal entry counts, finding each name with the same offset and size shows that the
        // two directories are the same.
        if (found == header.mEntries.end() || found->second.mOffset != entry.mOffset ||
            found->second.mSize != entry.mSize)
            std::abort();
    }
}

}  // namespace gvtest
