/*
 * Adapts a Win32 file handle to the stream interface, turning its result codes into byte counts.
 */
#include "Core/Base/FileStream.h"

namespace base {

FileStream* FileStream::OpenForReading(const std::wstring& path) {
    auto* stream = new FileStream;
    // A stream whose open failed is deleted here, so the caller receives either an open stream to
    // delete later or null.
    if (stream->mFile.Open(path, 0, 2) != BR_OK) {
        delete stream;
        return nullptr;
    }
    return stream;
}

std::uint32_t FileStream::Read(void* buffer, std::uint32_t count) {
    std::uint32_t done = 0;
    return mFile.Read(buffer, count, &done) == BR_OK ? done : 0;
}

std::uint32_t FileStream::Write(const void* buffer, std::uint32_t count) {
    std::uint32_t done = 0;
    return mFile.Write(buffer, count, &done) == BR_OK ? done : 0;
}

std::int32_t FileStream::Seek(std::int32_t offset, std::uint32_t origin) {
    return static_cast<std::int32_t>(mFile.Seek(offset, origin));
}

}  // namespace base
