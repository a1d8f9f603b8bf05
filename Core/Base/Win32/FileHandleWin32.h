#pragma once
// The owner of one Win32 file handle, opened by number.
//   access: 0 read, 1 write, 2 read and write;  mode: 0 create always, 1 create new,
//   2 open existing. Other values make the open fail.

#include "Core/Base/Result.h"
#include "Platform/Win32/File.h"

#include <cstdint>
#include <string>

namespace file {

class FileHandleWin32 {
public:
    FileHandleWin32() = default;
    virtual ~FileHandleWin32();
    FileHandleWin32(const FileHandleWin32&) = delete;
    FileHandleWin32& operator=(const FileHandleWin32&) = delete;

    // Keeps the path even when the open fails.
    BRResultEnum Open(const std::wstring& path, std::uint32_t access, std::uint32_t mode);
    // BR_FAIL when not open; otherwise closes and clears the path.
    BRResultEnum Close();
    // bytesDone (may be null) receives the count actually read or written.
    BRResultEnum Read(void* buffer, std::uint32_t count, std::uint32_t* bytesDone);
    BRResultEnum Write(const void* buffer, std::uint32_t count, std::uint32_t* bytesDone);
    // Origin 0 from the start, 1 from the current position, anything else from the end. A
    // seek that fails (before the start) leaves and returns the current position.
    std::uint32_t Seek(std::int32_t offset, std::uint32_t origin);
    // Low 32 bits of the size; 0 when not open.
    std::uint32_t GetSize();
    // Forces the written data to disk.
    BRResultEnum Flush();

    bool IsOpen() const;
    const std::wstring& GetPath() const { return mPath; }

private:
    win32::HANDLE mHandle = win32::INVALID_HANDLE_VALUE;
    std::wstring mPath;
};

}  // namespace file
