/*
 * Turns a path, a stream or a block of memory into a tinyxml2 document, each form handing on to
 * the next simpler one, so that parse errors are reported in one place.
 */
#include "Core/Data/XmlRead.h"

#include "Core/Base/Log.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"

#include <memory>
#include <vector>

namespace data {

BRResultEnum ParseXml(tinyxml2::XMLDocument& document, const char* text, std::size_t length,
                      const std::wstring& sourceName) {
    if (document.Parse(text, length) == tinyxml2::XML_SUCCESS) return BR_OK;
    // ErrorStr is read before Clear, which resets the error along with the nodes.
    BR_LOG_ERROR(L"cannot parse %s: %s\n") % sourceName % document.ErrorStr();
    document.Clear();
    return BR_FAIL;
}

BRResultEnum ParseXml(tinyxml2::XMLDocument& document, base::Stream& stream, const std::wstring& sourceName) {
    const std::uint32_t size = stream.GetSize();
    // One byte longer, zero-terminated.
    std::vector<char> text(std::size_t{size} + 1, '\0');
    const std::uint32_t got = stream.Read(text.data(), size);
    if (got != size) {
        BR_LOG_ERROR(L"cannot read %s: %u of %u bytes\n") % sourceName % got % size;
        document.Clear();
        return BR_FAIL;
    }
    return ParseXml(document, text.data(), size, sourceName);
}

BRResultEnum LoadXml(tinyxml2::XMLDocument& document, const std::wstring& path, bool* found) {
    std::unique_ptr<file::FileInfo> info(file::FileManager::Instance().GetFileInfo(path));
    // Set before the first return, so a file that exists but cannot be opened still counts as
    // found; Lang::Load relies on the difference.
    if (found != nullptr) *found = info != nullptr;
    if (info == nullptr) return BR_FAIL;
    std::unique_ptr<base::Stream> stream(info->Open());
    if (stream == nullptr) {
        BR_LOG_ERROR(L"cannot open %s\n") % path;
        return BR_FAIL;
    }
    return ParseXml(document, *stream, path);
}

}  // namespace data
