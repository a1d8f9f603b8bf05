#pragma once
// Special entries for the tests of code above the platform layer that must meet them (named
// pipes in place of a file), kept here so that only the platform's own folders touch POSIX.

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gvtest {

// A named pipe at path; false when it cannot be made.
inline bool MakeNamedPipe(const std::filesystem::path& path) { return mkfifo(path.c_str(), 0600) == 0; }

// Opens the pipe at path for writing without waiting and closes it again, so that a reader
// blocked in its open returns and meets the end at once. Nothing happens where no pipe is.
inline void KnockOnPipe(const std::filesystem::path& path) {
    const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
}

// Opens the pipe at path for reading without waiting, so that a writer blocked in its open
// returns and can write into the pipe while it stays open. -1 where no pipe is; ClosePipe ends it.
inline int OpenPipeReader(const std::filesystem::path& path) { return open(path.c_str(), O_RDONLY | O_NONBLOCK); }
inline void ClosePipe(int reader) {
    if (reader >= 0) close(reader);
}

}  // namespace gvtest
