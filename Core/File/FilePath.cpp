/*
 * Splits and normalises paths purely as text, without asking the file system. The name, folder and
 * extension helpers cut at the place LastSeparator finds, so they agree on paths that mix both
 * separators, and folder plus file name gives the path back. Utf16Less stands apart and compares
 * keys character by character through Utf16Key.
 */
#include "Core/File/FilePath.h"

#include <algorithm>

namespace file {

namespace {

bool IsSeparator(wchar_t character) { return character == L'/' || character == L'\\'; }

// The later of the last '/' and the last '\'; npos when there is neither.
std::size_t LastSeparator(const std::wstring& path) {
    const std::size_t slash = path.rfind(L'/');
    const std::size_t backslash = path.rfind(L'\\');
    // npos is the largest size_t, so std::max would pick it over a real position; both missing
    // cases are settled first.
    if (slash == std::wstring::npos) return backslash;
    if (backslash == std::wstring::npos) return slash;
    return std::max(slash, backslash);
}

// A code point's place in UTF-16 unit order: characters U+E000..U+FFFF come after every
// surrogate pair.
std::uint32_t Utf16Key(wchar_t character) {
    const auto code = static_cast<std::uint32_t>(character);
    // U+10000 is the pair D800 DC00 in UTF-16 and so sorts before U+E000. The added 0x110000 moves
    // U+E000 to 0x11E000, above the last code point 0x10FFFF.
    return code >= 0xE000 && code <= 0xFFFF ? code + 0x110000 : code;
}

}  // namespace

bool HasUtf8Bom(const void* bytes) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    return b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
}

std::wstring GetFileName(const std::wstring& path) {
    const std::size_t last = LastSeparator(path);
    return last == std::wstring::npos ? path : path.substr(last + 1);
}

std::wstring GetFileNameWithoutExtension(const std::wstring& path) {
    const std::wstring name = GetFileName(path);
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

std::wstring GetExtension(const std::wstring& path) {
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos) return {};
    const std::size_t last = LastSeparator(path);
    if (last != std::wstring::npos && last > dot) return {};
    return path.substr(dot);
}

std::wstring GetFolder(const std::wstring& path) {
    const std::size_t last = LastSeparator(path);
    return last == std::wstring::npos ? std::wstring() : path.substr(0, last + 1);
}

std::wstring GetFolderWithoutDrive(const std::wstring& path) {
    const std::size_t last = LastSeparator(path);
    if (last == std::wstring::npos) return {};
    const std::size_t colon = path.find(L':');
    if (colon == std::wstring::npos) return path.substr(0, last + 1);
    if (colon + 1 < path.size() && !IsSeparator(path[colon + 1])) return {};
    // Reached when the ':' ends the path, as in a/b:, where no folder follows it. It also keeps
    // the subtraction below from wrapping.
    if (last <= colon) return {};
    // For C:/a/b.txt the colon is at 1 and the last separator at 4, so three characters from index
    // 2 give /a/.
    return path.substr(colon + 1, last - colon);
}

std::wstring RemoveTrailingSeparators(const std::wstring& path) {
    std::size_t end = path.size();
    while (end > 0 && IsSeparator(path[end - 1])) --end;
    return path.substr(0, end);
}

std::wstring NormalizeFolderPath(const std::wstring& path) {
    std::wstring result = path;
    // Converting first lets the trimming below catch a trailing '\' too.
    std::replace(result.begin(), result.end(), L'\\', L'/');
    while (!result.empty() && result.back() == L'/') result.pop_back();
    if (!result.empty()) result += L'/';
    return result;
}

bool Utf16Less::operator()(const std::wstring& a, const std::wstring& b) const {
    // A string that is the beginning of another sorts before it.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](wchar_t x, wchar_t y) { return Utf16Key(x) < Utf16Key(y); });
}

}  // namespace file
