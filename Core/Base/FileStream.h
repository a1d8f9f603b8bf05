#pragma once
// A stream over one Win32 file. The stream owns the handle and closes it when deleted.

#include "Core/Base/Stream.h"
#include "Core/Base/Win32/FileHandleWin32.h"

namespace base {

class FileStream : public Stream {
public:
    FileStream() = default;
    ~FileStream() override = default;

    // A new stream over an existing file opened for reading (access 0, mode 2), or null.
    static FileStream* OpenForReading(const std::wstring& path);

    // Always false, even at the end of the file.
    bool IsEnd() override { return false; }
    // 0 when no file is open.
    std::uint32_t GetSize() override { return mFile.GetSize(); }
    // 0 when the read fails.
    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    // 0 when the write fails.
    std::uint32_t Write(const void* buffer, std::uint32_t count) override;
    // A failed seek returns the unchanged position.
    std::int32_t Seek(std::int32_t offset, std::uint32_t origin) override;

    // The handle, opened by whoever made the stream.
    file::FileHandleWin32& GetFile() { return mFile; }

private:
    file::FileHandleWin32 mFile;
};

}  // namespace base
