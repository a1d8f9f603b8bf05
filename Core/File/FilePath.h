#pragma once
// Path helpers. Paths are wide strings; '/' and '\' both count as separators.

#include <cstdint>
#include <string>

namespace file {

// The first three bytes are EF BB BF; the caller guarantees three bytes.
bool HasUtf8Bom(const void* bytes);
// The part after the last separator (the whole path when there is none).
std::wstring GetFileName(const std::wstring& path);
// The file name up to its last '.', when that '.' is not the name's first character
// (a/.cfg gives .cfg, x/b.c.d gives b.c).
std::wstring GetFileNameWithoutExtension(const std::wstring& path);
// From the last '.' to the end, '.' included; empty when there is no '.' or a separator
// follows it (a.b/c gives the empty string).
std::wstring GetExtension(const std::wstring& path);
// Everything up to and including the last separator; empty when there is none.
std::wstring GetFolder(const std::wstring& path);
// The folder without a drive: after a ':' the part from just behind it to the last separator,
// or empty when the ':' is followed by something other than a separator (C:a/b).
std::wstring GetFolderWithoutDrive(const std::wstring& path);
// The path without its trailing run of separators.
std::wstring RemoveTrailingSeparators(const std::wstring& path);
// Every '\' becomes '/', trailing '/' are removed, then one '/' is appended; a path that is
// empty after the removal stays empty.
std::wstring NormalizeFolderPath(const std::wstring& path);

// Orders wide strings as their UTF-16 forms compare unit by unit (the order of archive
// directories and of the mount table); wchar_t holds whole code points here.
struct Utf16Less {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

}  // namespace file
