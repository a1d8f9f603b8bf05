#pragma once
// Files and folders: the Win32 file calls the engine makes, over POSIX.
// Wide paths are stored on disk as UTF-8; '\' and '/' both separate folders. Names are
// case-sensitive, as the file system is. Share modes are accepted and not enforced.

#include "Platform/Win32/Types.h"

#include <cstdint>

namespace win32 {

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;

// Dispositions.
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

// Seek methods.
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
// Neither a regular file nor a folder: a named pipe, a socket or a device.
constexpr DWORD FILE_ATTRIBUTE_DEVICE = 0x40;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
// Added to what the target reports when the entry itself is a symbolic link.
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
// The move is on disk (the folder is synced) before the call returns.
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;

// All bits set, as on Windows.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~std::uintptr_t(0));

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes = 0;
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    wchar_t cFileName[MAX_PATH] = {};
};

// Opens or creates a file. Access 0 or an unknown disposition fails (ERROR_INVALID_PARAMETER);
// anything but a regular file (a folder, a named pipe, a socket, a device) is refused
// (ERROR_ACCESS_DENIED) without blocking. CREATE_NEW fails (ERROR_FILE_EXISTS) for any entry at
// the name, a link whose target is gone included, and never writes through a link. Returns
// INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileW(const wchar_t* fileName, DWORD desiredAccess, DWORD shareMode, void* security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Reads until count bytes or the end of the file; *bytesRead gets what was read.
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* bytesRead, void* overlapped);
// Writes all count bytes or fails (ERROR_DISK_FULL when the disk is full); *bytesWritten gets
// what was written.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* bytesWritten,
               void* overlapped);
// Returns the new position's low 32 bits. A position before the start fails with
// ERROR_NEGATIVE_SEEK and leaves the position unchanged. Success sets the last error to 0.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
// The size's low 32 bits; the high part goes to *sizeHigh when given.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
// Forces the file's data to disk (fsync).
BOOL FlushFileBuffers(HANDLE file);
BOOL CloseHandle(HANDLE file);

// Fails for folders (ERROR_ACCESS_DENIED) and missing files (ERROR_FILE_NOT_FOUND).
BOOL DeleteFileW(const wchar_t* fileName);
// Fails with ERROR_ALREADY_EXISTS when the path exists, ERROR_PATH_NOT_FOUND without parent.
BOOL CreateDirectoryW(const wchar_t* pathName, void* security);
BOOL RemoveDirectoryW(const wchar_t* pathName);
BOOL SetCurrentDirectoryW(const wchar_t* pathName);
// FILE_ATTRIBUTE_NORMAL for a regular file, _DIRECTORY for a folder, _DEVICE for anything
// else, of the link's target; a link adds FILE_ATTRIBUTE_REPARSE_POINT, and a link whose target
// is gone (or a loop of links) is FILE_ATTRIBUTE_REPARSE_POINT alone.
DWORD GetFileAttributesW(const wchar_t* fileName);
// Renames an entry; a link is renamed as the link, also when its target is gone. Without
// MOVEFILE_REPLACE_EXISTING an existing target fails (ERROR_ALREADY_EXISTS); with it the target
// is replaced atomically.
BOOL MoveFileExW(const wchar_t* existingFileName, const wchar_t* newFileName, DWORD flags);
// Replaces replacedFileName by replacementFileName atomically; when backupFileName is given,
// the replaced file is kept under that name first. The replaced file must exist
// (ERROR_FILE_NOT_FOUND otherwise). The folder is synced before the call returns.
BOOL ReplaceFileW(const wchar_t* replacedFileName, const wchar_t* replacementFileName,
                  const wchar_t* backupFileName, DWORD replaceFlags, void* exclude,
                  void* reserved);

// Finds the entries matching a path whose last part may hold '*' and '?'. Entries come in
// ascending name order; a listing of a folder ("folder/*") reports "." and ".." too. A path
// without wildcards finds that one entry; a path ending with a separator finds nothing. A
// symbolic link is an entry with FILE_ATTRIBUTE_REPARSE_POINT, also when its target is gone.
// An entry that cannot be examined, or whose name is MAX_PATH or more, is left out with a line
// on the debugger output, and the listing ends with ERROR_CANT_ACCESS_FILE or
// ERROR_FILENAME_EXCED_RANGE instead of ERROR_NO_MORE_FILES.
HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data);
// FALSE with ERROR_NO_MORE_FILES after the last entry (or the error of an entry left out).
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);

namespace test {
// Faults that tests arm to see how the engine copes; each stays armed until reset.
enum class FileFault {
    kNone,
    kDiskFull,     // WriteFile writes nothing and fails with ERROR_DISK_FULL
    kRenameFails,  // MoveFileExW and ReplaceFileW fail with ERROR_ACCESS_DENIED
};
void SetFileFault(FileFault fault);
}  // namespace test

}  // namespace win32
