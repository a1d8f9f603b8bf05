#pragma once
// The abstract base of everything that holds files under relative paths.
//
// Candidate extensions are an array of NUL-terminated wide strings and a count; an empty
// extension stands for the name unchanged. foundIndex (may be null) receives the index of the
// extension that matched.

#include <cstdint>
#include <string>

namespace base {
class Stream;
}

namespace file {

class FileInfo;

class Container {
public:
    Container() = default;
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;
    virtual ~Container() = default;

    // A new FileInfo (the caller deletes it), or null when no candidate exists.
    virtual FileInfo* GetFileInfo(const std::wstring& path, const wchar_t* const* extensions = nullptr,
                                  std::uint32_t count = 0, std::uint32_t* foundIndex = nullptr) = 0;
    // A new stream positioned at 0 over the container's own storage, or null.
    virtual base::Stream* OpenFile(const std::wstring& path) = 0;
    // The prefix that turns a path of this container into one the file manager understands.
    virtual std::wstring GetRootPath() = 0;
};

}  // namespace file
