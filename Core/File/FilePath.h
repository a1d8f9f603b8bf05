#pragma once
// Path helpers. Paths are wide strings; '/' and '\' both count as separators.

#include <string>

namespace file {

// Everything up to and including the last separator; empty when there is none.
std::wstring GetFolder(const std::wstring& path);
// Every '\' becomes '/', trailing '/' are removed, then one '/' is appended; a path that is
// empty after the removal stays empty.
std::wstring NormalizeFolderPath(const std::wstring& path);

}  // namespace file
