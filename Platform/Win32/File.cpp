/*
 * Implements Win32-style file, folder and listing calls on POSIX descriptors and paths. Paths are
 * turned into UTF-8 with forward slashes, and errno values are mapped to Win32 codes stored as the
 * last error. Open files and running listings are heap objects whose addresses serve as handles;
 * two sets under one lock record which are live, and each handle needs its matching close call. A
 * listing is read in full when it starts and then handed out entry by entry. An atomic fault
 * setting lets tests make writes and renames fail.
 */
#include "Platform/Win32/File.h"

#include "Platform/Win32/Process.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win32 {

namespace {

// Owned by its handle: CreateFileW allocates it, and CloseHandle closes fd and deletes the object.
struct FileObject {
    int fd = -1;
};

// One match of a listing. The name stays UTF-8 and the size stays 64-bit until CopyEntry converts
// them for the caller.
struct FindEntry {
    std::string name;
    DWORD attributes = 0;
    std::uint64_t size = 0;
};

// A snapshot taken by FindFirstFileW: entries added to the folder afterwards do not show up in
// FindNextFileW.
struct FindObject {
    std::vector<FindEntry> entries;
    // Index of the entry to try next. It also moves past entries that CopyEntry refuses, so each
    // of those is reported once and not tried again.
    std::size_t next = 0;
    // Set when an entry was left out of the listing (it cannot be examined, or its name does
    // not fit): the listing then ends with this error instead of ERROR_NO_MORE_FILES.
    DWORD leftOut = ERROR_SUCCESS;
};

// Live handles: a stale or foreign handle is refused instead of dereferenced.
std::mutex gHandleLock;
// Kept apart from gFinds, so a listing handle given to ReadFile, or a file handle given to
// FindClose, is refused rather than cast to the wrong type.
std::set<void*> gFiles;
std::set<void*> gFinds;

// Atomic because the file calls read it without holding gHandleLock.
std::atomic<test::FileFault> gFault{test::FileFault::kNone};

// Searches by address, so an unknown handle is never dereferenced. The lock covers only the lookup
// and the caller uses the object after it is released, so a handle must not be closed while
// another call still works with it.
FileObject* LookUpFile(HANDLE handle) {
    std::lock_guard<std::mutex> lock(gHandleLock);
    if (gFiles.count(handle) == 0) return nullptr;
    return static_cast<FileObject*>(handle);
}

// Null becomes an empty path. Replacing separators after the encoding is sound because in UTF-8
// the backslash byte never occurs inside a longer sequence; "fx\a.ptc" becomes "fx/a.ptc".
std::string ToDiskPath(const wchar_t* path) {
    std::string result = WideToUtf8(path == nullptr ? std::wstring() : std::wstring(path));
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

// Values without a case of their own, such as EACCES and EPERM, end as ERROR_ACCESS_DENIED.
// Callers that want another code for the same errno, such as ERROR_PATH_NOT_FOUND for ENOENT, pick
// it before calling this.
DWORD ErrorFromErrno(int error) {
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBADF: return ERROR_INVALID_HANDLE;
    default: return ERROR_ACCESS_DENIED;
    }
}

// Always returns FALSE, so a BOOL function can set the error and leave in one statement.
BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Must run straight after the failed system call, since any call in between may overwrite errno.
BOOL FailFromErrno() { return Fail(ErrorFromErrno(errno)); }

// "a.ptc" gives ".", "/a.ptc" gives "/" and "data/fx/a.ptc" gives "data/fx". The root needs its
// own case because cutting at position 0 would give an empty path.
std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes a rename or a new folder entry durable: fsync of the folder that holds it.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// stat follows links, so a link to a folder counts as a folder too. A path that cannot be examined
// gives false.
bool IsDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// write may take fewer bytes than offered, so the loop goes on from where the last call stopped:
// 10000 bytes taken as 4096 and then 5904 need two rounds. *written stays current on failure as
// well, which lets WriteFile report a partial count.
bool WriteAll(int fd, const char* data, std::size_t count, std::size_t* written) {
    *written = 0;
    while (*written < count) {
        const ssize_t done = write(fd, data + *written, count - *written);
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A return of 0 sets no errno. Without a value chosen here the loop could spin forever, or
        // the caller would map a stale error.
        if (done == 0) {
            errno = ENOSPC;
            return false;
        }
        *written += static_cast<std::size_t>(done);
    }
    return true;
}

// Copies a file's bytes into a new file and syncs it; used when a hard link is not possible.
bool CopyFileContents(const std::string& from, const std::string& to) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // O_EXCL makes this fail when the name is taken, so ReplaceFileW has to unlink an earlier
    // backup first.
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) {
        close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // Zero is the end of the file and a success; a negative count is a real read error.
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        std::size_t written = 0;
        if (!WriteAll(out, buffer, static_cast<std::size_t>(got), &written)) {
            ok = false;
            break;
        }
    }
    // The copy must reach the disk before ReplaceFileW renames over the original, because it may
    // then be the only one left of the old contents.
    if (ok && fsync(out) != 0) ok = false;
    close(in);
    close(out);
    return ok;
}

// '*' matches any run of characters, '?' exactly one; everything else matches itself.
bool MatchesPattern(const char* pattern, const char* name) {
    // Remembers only the latest star and retries from there, without recursion. For "*.ptc" and
    // "a.b.ptc" the first dot matches, "p" fails against "b", and the star then takes one more
    // character at a time until the last ".ptc" fits.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    // Pattern text left over here would need more characters than the name has: "a?" fails on "a",
    // while "a*" matches it.
    return *pattern == '\0';
}

// lstat looks at the entry itself, where stat would report on the link's target.
bool IsLink(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Follows links for kind and size. On false the entry is unchanged and errno still tells why,
// which FindFirstFileW maps for a path without wildcards.
bool FillEntry(const std::string& path, const std::string& name, FindEntry& entry) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        // A link whose target is gone (or a loop of links) is listed as the link itself.
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return false;
        entry.name = name;
        entry.attributes = FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_REPARSE_POINT;
        entry.size = 0;
        return true;
    }
    entry.name = name;
    entry.attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (IsLink(path)) entry.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    entry.size = S_ISDIR(info.st_mode) ? 0 : static_cast<std::uint64_t>(info.st_size);
    return true;
}

// An entry that cannot be listed is not left out without a word.
void LeaveOut(FindObject& find, const std::string& path, const char* why, DWORD error) {
    OutputDebugStringA(("FindFirstFileW: " + path + " " + why + "; it is left out of the listing\n").c_str());
    // A later omission overwrites an earlier one, so the listing ends with the code of the last,
    // while each has its own line in the debugger output.
    find.leftOut = error;
}

// False for names that do not fit the fixed name field.
bool CopyEntry(FindObject& find, const FindEntry& entry, WIN32_FIND_DATAW* data) {
    const std::wstring name = Utf8ToWide(entry.name);
    // The field needs room for the terminating NUL, so the longest name that fits has MAX_PATH - 1
    // characters.
    if (name.size() >= MAX_PATH) {
        LeaveOut(find, entry.name, "has a name too long for the listing", ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    data->dwFileAttributes = entry.attributes;
    // Split into 32-bit halves: 5368709120 bytes (5 GiB) give 1 here and 1073741824 in the low
    // part.
    data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(entry.size);
    // copy writes no terminator, so the cleared array supplies it. Clearing also removes the tail
    // of a longer name when the caller reuses the same struct.
    std::fill(std::begin(data->cFileName), std::end(data->cFileName), L'\0');
    name.copy(data->cFileName, name.size());
    return true;
}

}  // namespace

HANDLE CreateFileW(const wchar_t* fileName, DWORD desiredAccess, DWORD, void*,
                   DWORD creationDisposition, DWORD, HANDLE) {
    int flags = O_CLOEXEC;
    // Only these two bits count; a request made up of other access bits alone is refused like
    // access 0.
    const DWORD rights = desiredAccess & (GENERIC_READ | GENERIC_WRITE);
    if (rights == (GENERIC_READ | GENERIC_WRITE)) flags |= O_RDWR;
    else if (rights == GENERIC_READ) flags |= O_RDONLY;
    else if (rights == GENERIC_WRITE) flags |= O_WRONLY;
    else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    switch (creationDisposition) {
    // A new file is never made through a link planted at its name.
    case CREATE_NEW: flags |= O_CREAT | O_EXCL | O_NOFOLLOW; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string path = ToDiskPath(fileName);
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Has to be asked before open, which may create the file and so hide the difference between
    // new and existing.
    const bool existed = access(path.c_str(), F_OK) == 0;
    // Non-blocking, so that a named pipe (or a device) at the name never blocks the open: only
    // regular files are opened, and those never block.
    const int fd = open(path.c_str(), flags | O_NONBLOCK, 0644);
    if (fd < 0) {
        // ENXIO is what a non-blocking, write-only open of a named pipe without a reader gives; it
        // gets the same code as the other entries that are not regular files.
        SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : errno == ENXIO ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    struct stat info {};
    // The kind is checked on the descriptor and not on the path, so the answer concerns the very
    // file that was opened. O_NONBLOCK served only the open and is cleared again for later reads
    // and writes.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    auto* object = new FileObject{fd};
    {
        std::lock_guard<std::mutex> lock(gHandleLock);
        gFiles.insert(object);
    }
    // These two dispositions leave ERROR_ALREADY_EXISTS after a successful open of an existing
    // file, so callers must judge success by the handle and not by the last error.
    const bool reportsExisting =
        creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
    SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return object;
}

// Reaching the end is no error: asking for 100 bytes of a 40-byte file returns TRUE with
// *bytesRead 40, and the next call returns TRUE with 0.
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* bytesRead, void*) {
    if (bytesRead != nullptr) *bytesRead = 0;
    FileObject* object = LookUpFile(file);
    if (object == nullptr) return Fail(ERROR_INVALID_HANDLE);
    std::size_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < count) {
        const ssize_t got = read(object->fd, bytes + done, count - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Bytes read before the error are still reported, since the file position has already
            // moved past them.
            if (bytesRead != nullptr) *bytesRead = static_cast<DWORD>(done);
            return FailFromErrno();
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    if (bytesRead != nullptr) *bytesRead = static_cast<DWORD>(done);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* bytesWritten, void*) {
    if (bytesWritten != nullptr) *bytesWritten = 0;
    FileObject* object = LookUpFile(file);
    if (object == nullptr) return Fail(ERROR_INVALID_HANDLE);
    // A write of zero bytes passes even while the fault is armed.
    if (gFault.load() == test::FileFault::kDiskFull && count > 0) return Fail(ERROR_DISK_FULL);
    std::size_t written = 0;
    const bool ok = WriteAll(object->fd, static_cast<const char*>(buffer), count, &written);
    // Stored before the result is checked, so a write that fails partway still tells how much went
    // out.
    if (bytesWritten != nullptr) *bytesWritten = static_cast<DWORD>(written);
    if (!ok) return FailFromErrno();
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Works out the absolute target first and seeks once at the end, so a refused target leaves the
// position as it was.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
    FileObject* object = LookUpFile(file);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    std::int64_t move = distance;
    if (distanceHigh != nullptr) {
        // The low half goes through an unsigned type so that its sign does not spill into the high
        // half: high 0 with low -1 means 4294967295, while high -1 with low -10 means -10.
        move = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh)) << 32) |
            static_cast<std::uint32_t>(distance));
    }
    std::int64_t base = 0;
    if (moveMethod == FILE_CURRENT) {
        base = lseek(object->fd, 0, SEEK_CUR);
    } else if (moveMethod == FILE_END) {
        struct stat info {};
        base = fstat(object->fd, &info) == 0 ? info.st_size : -1;
    } else if (moveMethod != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (base < 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    const std::int64_t target = base + move;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // Without distanceHigh the caller could not be told a position beyond 32 bits, so the move is
    // refused before it happens.
    if (distanceHigh == nullptr && target > 0xFFFFFFFFll) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (lseek(object->fd, static_cast<off_t>(target), SEEK_SET) < 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(target >> 32);
    // At position 4294967295 the returned low half equals INVALID_SET_FILE_POINTER; only the last
    // error of 0 tells that success from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(target);
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
    FileObject* object = LookUpFile(file);
    struct stat info {};
    if (object == nullptr || fstat(object->fd, &info) != 0) {
        SetLastError(object == nullptr ? ERROR_INVALID_HANDLE : ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
    // As in SetFilePointer, a valid low half can equal the failure value, so the last error has to
    // be cleared.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL FlushFileBuffers(HANDLE file) {
    FileObject* object = LookUpFile(file);
    if (object == nullptr) return Fail(ERROR_INVALID_HANDLE);
    if (fsync(object->fd) != 0) return FailFromErrno();
    return TRUE;
}

BOOL CloseHandle(HANDLE file) {
    {
        std::lock_guard<std::mutex> lock(gHandleLock);
        // Erasing under the lock comes first: when two calls close the same handle at once, only
        // one finds it and goes on to delete the object.
        if (gFiles.erase(file) == 0) return Fail(ERROR_INVALID_HANDLE);
    }
    auto* object = static_cast<FileObject*>(file);
    const int result = close(object->fd);
    delete object;
    // The handle is gone even when close reports an error, so the call must not be repeated with
    // it.
    if (result != 0) return FailFromErrno();
    return TRUE;
}

BOOL DeleteFileW(const wchar_t* fileName) {
    const std::string path = ToDiskPath(fileName);
    // IsDirectory follows links, so a link to a folder is refused here as well.
    if (IsDirectory(path)) return Fail(ERROR_ACCESS_DENIED);
    if (unlink(path.c_str()) != 0) return FailFromErrno();
    return TRUE;
}

BOOL CreateDirectoryW(const wchar_t* pathName, void*) {
    const std::string path = ToDiskPath(pathName);
    // For a path that is not empty, ENOENT from mkdir means a missing parent, hence the code that
    // differs from the general mapping.
    if (mkdir(path.c_str(), 0755) != 0)
        return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return TRUE;
}

BOOL RemoveDirectoryW(const wchar_t* pathName) {
    // rmdir removes only empty folders; the contents have to be deleted beforehand.
    if (rmdir(ToDiskPath(pathName).c_str()) != 0) return FailFromErrno();
    return TRUE;
}

BOOL SetCurrentDirectoryW(const wchar_t* pathName) {
    // The working directory belongs to the whole process, so this changes how relative paths
    // resolve in every thread.
    if (chdir(ToDiskPath(pathName).c_str()) != 0) return FailFromErrno();
    return TRUE;
}

DWORD GetFileAttributesW(const wchar_t* fileName) {
    const std::string path = ToDiskPath(fileName);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        // Saved because the lstat inside IsLink may overwrite errno.
        const int error = errno;
        // A link whose target is gone (or a loop of links) is still an entry: the link itself.
        if (IsLink(path)) return FILE_ATTRIBUTE_REPARSE_POINT;
        SetLastError(ErrorFromErrno(error));
        return INVALID_FILE_ATTRIBUTES;
    }
    const DWORD kind = S_ISDIR(info.st_mode)   ? FILE_ATTRIBUTE_DIRECTORY
                       : S_ISREG(info.st_mode) ? FILE_ATTRIBUTE_NORMAL
                                               : FILE_ATTRIBUTE_DEVICE;
    return IsLink(path) ? kind | FILE_ATTRIBUTE_REPARSE_POINT : kind;
}

BOOL MoveFileExW(const wchar_t* existingFileName, const wchar_t* newFileName, DWORD flags) {
    // Checked before either path is touched, so an armed fault leaves both entries as they were.
    if (gFault.load() == test::FileFault::kRenameFails) return Fail(ERROR_ACCESS_DENIED);
    const std::string from = ToDiskPath(existingFileName);
    const std::string to = ToDiskPath(newFileName);
    // The entries themselves: a link moves as the link, also when its target is gone.
    struct stat entry {};
    if (lstat(from.c_str(), &entry) != 0) return FailFromErrno();
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0 && lstat(to.c_str(), &entry) == 0)
        return Fail(ERROR_ALREADY_EXISTS);
    // rename could replace an empty folder by another folder; this check rules that out, also for
    // a link to a folder.
    if ((flags & MOVEFILE_REPLACE_EXISTING) != 0 && IsDirectory(to))
        return Fail(ERROR_ACCESS_DENIED);
    // rename works only within one file system. A move to another one fails with EXDEV, which is
    // mapped to ERROR_ACCESS_DENIED.
    if (rename(from.c_str(), to.c_str()) != 0) return FailFromErrno();
    if ((flags & MOVEFILE_WRITE_THROUGH) != 0) {
        SyncFolder(ParentFolder(to));
        // A move between folders changes both, so the source folder needs a sync of its own;
        // within one folder a single sync covers both names.
        if (ParentFolder(from) != ParentFolder(to)) SyncFolder(ParentFolder(from));
    }
    return TRUE;
}

BOOL ReplaceFileW(const wchar_t* replacedFileName, const wchar_t* replacementFileName,
                  const wchar_t* backupFileName, DWORD, void*, void*) {
    if (gFault.load() == test::FileFault::kRenameFails) return Fail(ERROR_ACCESS_DENIED);
    const std::string replaced = ToDiskPath(replacedFileName);
    const std::string replacement = ToDiskPath(replacementFileName);
    struct stat info {};
    if (stat(replaced.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return Fail(ERROR_FILE_NOT_FOUND);
    // Tested before the backup step, so a missing replacement does not cost the caller an earlier
    // backup.
    if (access(replacement.c_str(), F_OK) != 0) return FailFromErrno();
    if (backupFileName != nullptr) {
        // The backup is a second name of the old file, so the replaced name never goes
        // missing; a copy serves where the file system has no hard links.
        const std::string backup = ToDiskPath(backupFileName);
        // An old backup has to go first, because link and the copy both refuse a name that is
        // taken. ENOENT only means there was none.
        if (unlink(backup.c_str()) != 0 && errno != ENOENT) return FailFromErrno();
        if (link(replaced.c_str(), backup.c_str()) != 0 &&
            !CopyFileContents(replaced, backup))
            return FailFromErrno();
    }
    if (rename(replacement.c_str(), replaced.c_str()) != 0) return FailFromErrno();
    SyncFolder(ParentFolder(replaced));
    return TRUE;
}

HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data) {
    const std::string path = ToDiskPath(pattern);
    const std::size_t slash = path.find_last_of('/');
    // "fx\*.ptc" splits into the folder "fx/" and the pattern "*.ptc". Wildcards in an earlier
    // part are not expanded but taken as a literal folder name.
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last.empty()) {
        SetLastError(path.empty() ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Stays out of gFinds until an entry has been delivered, so the failing path below can simply
    // delete it.
    auto* find = new FindObject;
    if (last.find_first_of("*?") == std::string::npos) {
        FindEntry entry;
        if (FillEntry(path, last, entry)) find->entries.push_back(entry);
        else SetLastError(ErrorFromErrno(errno));
    } else {
        const std::string folder =
            slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
        if (DIR* dir = opendir(folder.c_str())) {
            while (const dirent* item = readdir(dir)) {
                if (!MatchesPattern(last.c_str(), item->d_name)) continue;
                FindEntry entry;
                if (FillEntry(folder + "/" + item->d_name, item->d_name, entry))
                    find->entries.push_back(entry);
                else
                    LeaveOut(*find, folder + "/" + item->d_name, "cannot be examined", ERROR_CANT_ACCESS_FILE);
            }
            closedir(dir);
            // Stands only when nothing matched: a delivered entry or one left out sets its own
            // code further down.
            SetLastError(ERROR_FILE_NOT_FOUND);
        } else {
            SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
        }
        // Readdir's order is arbitrary; listings must not be.
        std::sort(find->entries.begin(), find->entries.end(),
                  [](const FindEntry& a, const FindEntry& b) { return a.name < b.name; });
    }
    // Skips names that do not fit, so the first entry delivered need not be the first one listed.
    while (find->next < find->entries.size() && !CopyEntry(*find, find->entries[find->next], data))
        ++find->next;
    if (find->next == find->entries.size()) {
        if (find->leftOut != ERROR_SUCCESS) SetLastError(find->leftOut);
        delete find;
        return INVALID_HANDLE_VALUE;
    }
    ++find->next;
    {
        std::lock_guard<std::mutex> lock(gHandleLock);
        gFinds.insert(find);
    }
    SetLastError(ERROR_SUCCESS);
    return find;
}

BOOL FindNextFileW(HANDLE handle, WIN32_FIND_DATAW* data) {
    FindObject* find = nullptr;
    {
        std::lock_guard<std::mutex> lock(gHandleLock);
        if (gFinds.count(handle) != 0) find = static_cast<FindObject*>(handle);
    }
    if (find == nullptr) return Fail(ERROR_INVALID_HANDLE);
    while (find->next < find->entries.size()) {
        if (CopyEntry(*find, find->entries[find->next++], data)) return TRUE;
    }
    // next stays at the end, so further calls keep returning the same error until the handle is
    // closed.
    return Fail(find->leftOut != ERROR_SUCCESS ? find->leftOut : ERROR_NO_MORE_FILES);
}

// Needed once for each successful FindFirstFileW, also after FindNextFileW has reached the end,
// because nothing else frees the listing.
BOOL FindClose(HANDLE handle) {
    {
        std::lock_guard<std::mutex> lock(gHandleLock);
        if (gFinds.erase(handle) == 0) return Fail(ERROR_INVALID_HANDLE);
    }
    delete static_cast<FindObject*>(handle);
    return TRUE;
}

namespace test {
void SetFileFault(FileFault fault) { gFault.store(fault); }
}  // namespace test

}  // namespace win32
