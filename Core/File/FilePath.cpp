#include "Core/File/FilePath.h"

namespace file {

std::wstring GetFolder(const std::wstring& path) {
    const std::size_t last = path.find_last_of(L"/\\");
    return last == std::wstring::npos ? std::wstring() : path.substr(0, last + 1);
}

std::wstring NormalizeFolderPath(const std::wstring& path) {
    std::wstring result = path;
    for (wchar_t& character : result) {
        if (character == L'\\') character = L'/';
    }
    while (!result.empty() && result.back() == L'/') result.pop_back();
    if (!result.empty()) result += L'/';
    return result;
}

}  // namespace file
