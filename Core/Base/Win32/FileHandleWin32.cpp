/*
 * Keeps one Win32 file handle from opening to closing and translates number codes into Win32
 * flags. INVALID_HANDLE_VALUE in mHandle marks the closed state, and CreateFileW returns that same
 * value on failure, so a failed Open needs no extra clean-up. Read, Write and Seek share the
 * single file position of the handle.
 */
#include "Core/Base/Win32/FileHandleWin32.h"

#include "Platform/Win32/File.h"

namespace file {

namespace {

struct Access {
    win32::DWORD desired;
    win32::DWORD share;
};

Access AccessFor(std::uint32_t access) {
    // FILE_SHARE_DELETE is not included, so others can read and write the open file but not delete
    // or rename it.
    constexpr win32::DWORD kShareAll = win32::FILE_SHARE_READ | win32::FILE_SHARE_WRITE;
    switch (access) {
    case 0: return {win32::GENERIC_READ, kShareAll};
    case 1: return {win32::GENERIC_WRITE, kShareAll};
    case 2: return {win32::GENERIC_READ | win32::GENERIC_WRITE, kShareAll};
    default: return {0, 0};
    }
}

win32::DWORD DispositionFor(std::uint32_t mode) {
    switch (mode) {
    case 0: return win32::CREATE_ALWAYS;
    case 1: return win32::CREATE_NEW;
    case 2: return win32::OPEN_EXISTING;
    // 0 is not a Win32 disposition, so CreateFileW rejects it.
    default: return 0;
    }
}

}  // namespace

FileHandleWin32::~FileHandleWin32() {
    if (IsOpen()) win32::CloseHandle(mHandle);
}

bool FileHandleWin32::IsOpen() const { return mHandle != win32::INVALID_HANDLE_VALUE; }

BRResultEnum FileHandleWin32::Open(const std::wstring& path, std::uint32_t access,
                                   std::uint32_t mode) {
    if (IsOpen()) Close();
    mPath = path;
    const Access rights = AccessFor(access);
    mHandle = win32::CreateFileW(path.c_str(), rights.desired, rights.share, nullptr,
                                 DispositionFor(mode), 0, nullptr);
    return IsOpen() ? BR_OK : BR_FAIL;
}

BRResultEnum FileHandleWin32::Close() {
    // When CloseHandle fails, the handle and path are kept and IsOpen still returns true.
    if (!IsOpen() || !win32::CloseHandle(mHandle)) return BR_FAIL;
    mHandle = win32::INVALID_HANDLE_VALUE;
    mPath.clear();
    return BR_OK;
}

BRResultEnum FileHandleWin32::Read(void* buffer, std::uint32_t count, std::uint32_t* bytesDone) {
    win32::DWORD done = 0;
    // At the end of the file ReadFile succeeds with done at 0, so callers detect the end by the
    // count, not by the result.
    if (!win32::ReadFile(mHandle, buffer, count, &done, nullptr)) return BR_FAIL;
    if (bytesDone != nullptr) *bytesDone = done;
    return BR_OK;
}

BRResultEnum FileHandleWin32::Write(const void* buffer, std::uint32_t count,
                                    std::uint32_t* bytesDone) {
    win32::DWORD done = 0;
    if (!win32::WriteFile(mHandle, buffer, count, &done, nullptr)) return BR_FAIL;
    if (bytesDone != nullptr) *bytesDone = done;
    return BR_OK;
}

std::uint32_t FileHandleWin32::Seek(std::int32_t offset, std::uint32_t origin) {
    const win32::DWORD method = origin == 0   ? win32::FILE_BEGIN
                                : origin == 1 ? win32::FILE_CURRENT
                                              : win32::FILE_END;
    // A returned position can look the same as the error value, so the last error decides, and it
    // is cleared first to drop an older one. At position 100, Seek(-10, 0) fails and the
    // zero-length move from the current position returns 100.
    win32::SetLastError(0);
    const win32::DWORD position = win32::SetFilePointer(mHandle, offset, nullptr, method);
    if (win32::GetLastError() != 0) return win32::SetFilePointer(mHandle, 0, nullptr, win32::FILE_CURRENT);
    return position;
}

std::uint32_t FileHandleWin32::GetSize() {
    if (!IsOpen()) return 0;
    return win32::GetFileSize(mHandle, nullptr);
}

BRResultEnum FileHandleWin32::Flush() {
    return IsOpen() && win32::FlushFileBuffers(mHandle) ? BR_OK : BR_FAIL;
}

}  // namespace file
