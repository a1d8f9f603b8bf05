/*
 * Builds a layout from an XML layer list and answers queries about it. The constructor fetches the
 * list through the parent container and hands the text to Parse, which fills mEntries, the owner
 * of the descriptions, and mList, which points into it in list order. Name, index and folder
 * queries then work on these two alone, while opening a file or testing that one exists goes to
 * the parent with mPath put in front.
 */
#include "Core/File/PsdFolder.h"

#include "Core/Base/Encoding.h"
#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/File/FileContainer.h"

#include <tinyxml2.h>

#include <cwctype>
#include <memory>

namespace file {

namespace {

// Lower-cases one character at a time, so the length never changes. Characters above 0xFFFF pass
// through unchanged, because the argument type of towlower may be only 16 bits wide.
std::wstring LowerCase(const std::wstring& text) {
    std::wstring result = text;
    for (wchar_t& character : result) {
        if (static_cast<std::uint32_t>(character) <= 0xFFFF) character = static_cast<wchar_t>(std::towlower(character));
    }
    return result;
}

std::wstring FolderKey(const std::wstring& folder) { return LowerCase(NormalizeFolderPath(folder)); }

// A text shorter than start does not match, and an empty start matches every text.
bool StartsWith(const std::wstring& text, const std::wstring& start) {
    return text.compare(0, start.size(), start) == 0;
}

}  // namespace

PsdFolder::PsdFolder(const std::wstring& path, FileContainer* parent) : ImageContainer(path, parent) {
    if (parent == nullptr) return;
    const std::wstring listPath = path + L"/layers.xml";
    std::unique_ptr<FileInfo> info(parent->GetFileInfo(listPath));
    // A missing list is a normal case and is not logged, unlike one that exists but cannot be
    // opened or read.
    if (!info) return;  // a folder of loose images
    std::unique_ptr<base::Stream> stream(info->Open());
    if (!stream) {
        BR_LOG_ERROR(L"cannot open %s: the layout is empty\n") % listPath;
        return;
    }
    const std::uint32_t size = stream->GetSize();
    // The extra zero byte meets Parse's demand that text[size] be 0. The size is widened before 1
    // is added, so that with a 64-bit size_t the largest 32-bit size does not wrap to 0.
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\0');
    // A short read counts as a failure, so a cut-off list is not parsed.
    if (const std::uint32_t got = stream->Read(buffer.data(), size); got != size) {
        BR_LOG_ERROR(L"cannot read %s: %u of %u bytes, the layout is empty\n") % listPath % got % size;
        return;
    }
    Parse(buffer.data(), size, listPath);
}

void PsdFolder::Parse(const char* text, std::uint32_t size, const std::wstring& sourceName) {
    tinyxml2::XMLDocument document(true);
    if (document.Parse(text, size) != tinyxml2::XML_SUCCESS) {
        BR_LOG_ERROR(L"cannot parse %s: %s, the layout is empty\n") % sourceName % document.ErrorStr();
        return;
    }
    const tinyxml2::XMLElement* root = document.FirstChildElement("Layers");
    if (root == nullptr) {
        BR_LOG_ERROR(L"no \"Layers\" element in %s: the layout is empty\n") % sourceName;
        return;
    }
    for (const tinyxml2::XMLElement* layer = root->FirstChildElement("Layer"); layer != nullptr;
         layer = layer->NextSiblingElement("Layer")) {
        const char* nameText = layer->Attribute("name");
        // The first layer without a name ends the reading: layers before it stay in the layout,
        // and those after it are not added.
        if (nameText == nullptr) break;
        const std::wstring name = base::ToWide(nameText, base::ENCODING_UTF8);
        // The Query calls leave a variable alone when its attribute is missing or is not a number,
        // so these starting values are the defaults: fully 255 for opacity and 0 for the rest.
        int x = 0, y = 0, width = 0, height = 0, index = 0;
        unsigned opacity = 255;
        layer->QueryIntAttribute("x", &x);
        layer->QueryIntAttribute("y", &y);
        layer->QueryIntAttribute("width", &width);
        layer->QueryIntAttribute("height", &height);
        layer->QueryUnsignedAttribute("opacity", &opacity);
        layer->QueryIntAttribute("ind", &index);
        // A repeated name keeps its first entry, which the steps below then update.
        auto [entry, added] = mEntries.emplace(
            name, base::ImageInfo(name, x, y, width, height, opacity, index, true, false));
        base::ImageInfo& image = entry->second;
        if (const char* group = layer->Attribute("cache")) image.mCacheGroup = base::ToWide(group, base::ENCODING_UTF8);
        if (const char* atlas = layer->Attribute("atlas")) {
            // Missing corners default to the whole atlas; v counts from the bottom.
            double tu1 = 0.0, tv1 = 0.0, tu2 = 1.0, tv2 = 1.0;
            layer->QueryDoubleAttribute("tu1", &tu1);
            layer->QueryDoubleAttribute("tv1", &tv1);
            layer->QueryDoubleAttribute("tu2", &tu2);
            layer->QueryDoubleAttribute("tv2", &tv2);
            image.mU = static_cast<float>(tu1);
            // The flip makes v count from the top, so the upper edge tv2 becomes the origin.
            // Corners tu1 0.25, tv1 0.5, tu2 0.75, tv2 1.0 give mU 0.25, mV 0, mDU 0.5 and mDV
            // 0.5.
            image.mV = static_cast<float>(1.0 - tv2);
            image.mDU = static_cast<float>(tu2 - tu1);
            image.mDV = static_cast<float>(tv2 - tv1);
            image.mIsAtlas = true;
            // The root path and the attribute are joined with no separator between them, and the
            // folder's own mPath is not added here.
            image.mAtlasName = GetRootPath() + base::ToWide(atlas, base::ENCODING_UTF8);
        }
        // The address stays good while further layers are added, because std::map does not move
        // its nodes.
        mList.push_back(&image);
    }
}

// The name is not looked up in mEntries, so a file that is no element can be opened too, and it
// must carry its extension.
base::Stream* PsdFolder::OpenFile(const std::wstring& fileName) {
    return mParent == nullptr ? nullptr : mParent->OpenFile(mPath + L"/" + fileName);
}

ImageFileInfo* PsdFolder::GetImageFileInfo(const std::wstring& name, const wchar_t* const* extensions,
                                           std::uint32_t count, std::uint32_t* foundIndex) {
    const auto found = mEntries.find(name);
    if (found == mEntries.end() || mParent == nullptr) return nullptr;
    const base::ImageInfo& image = found->second;
    std::wstring path = name;
    // The parent tries the extensions and the one it finds is appended: "ui/button" with ".png"
    // becomes "ui/button.png". The path leaves out mPath because OpenFile adds it. For an atlas
    // element, or without extensions, *foundIndex is not written.
    if (!image.mIsAtlas && extensions != nullptr && count > 0) {
        std::uint32_t index = 0;
        if (!mParent->FileExists(mPath + L"/" + name, extensions, count, &index)) return nullptr;
        if (foundIndex != nullptr) *foundIndex = index;
        path += extensions[index];
    }
    return new ImageFileInfo(GetFileNameWithoutExtension(name), path, this, mParent->mIsArchive, image);
}

const base::ImageInfo* PsdFolder::FindImageInfo(const std::wstring& name) {
    const auto found = mEntries.find(name);
    return found == mEntries.end() ? nullptr : &found->second;
}

const base::ImageInfo* PsdFolder::GetImageInfo(std::uint32_t index) {
    return index < mList.size() ? mList[index] : nullptr;
}

// Counts repeated names as well, so each index below the result is valid for GetImageInfo.
std::uint32_t PsdFolder::GetImageCount() { return static_cast<std::uint32_t>(mList.size()); }

BRResultEnum PsdFolder::ListImages(const std::wstring& folder, bool recursive, std::vector<std::wstring>& list,
                                   bool relative) {
    const std::wstring start = FolderKey(folder);
    for (const base::ImageInfo* image : mList) {
        if (!StartsWith(image->mName, start)) continue;
        const std::wstring below = image->mName.substr(start.size());
        // With start "ui/", the element "ui/a" is always listed, but "ui/icons/b" leaves
        // "icons/b", whose slash marks a deeper folder, and is listed only when recursive.
        if (!recursive && below.find(L'/') != std::wstring::npos) continue;
        list.push_back(relative ? below : image->mName);
    }
    return BR_OK;
}

BRResultEnum PsdFolder::ListImageFolders(const std::wstring& folder, std::vector<std::wstring>& list,
                                         bool relative) {
    const std::wstring start = FolderKey(folder);
    // Tells "nothing listed yet" apart from an empty sub-folder name, which would otherwise equal
    // the initial value of last.
    bool any = false;
    std::wstring last;
    for (const auto& [name, image] : mEntries) {
        if (!StartsWith(name, start)) continue;
        // Searching from the end of start skips the slashes of the folder itself; an element with
        // no further slash lies directly in it and names no sub-folder.
        const std::size_t slash = name.find(L'/', start.size());
        if (slash == std::wstring::npos) continue;
        const std::wstring sub = name.substr(start.size(), slash - start.size());
        // The map is sorted, so names sharing a sub-folder are neighbours and comparing with the
        // last one is enough. For start "ui/", the names "ui/icons/a", "ui/icons/b" and
        // "ui/menu/c" give "icons" and "menu".
        if (any && sub == last) continue;
        list.push_back(relative ? sub : start + sub);
        last = sub;
        any = true;
    }
    return BR_OK;
}

bool PsdFolder::ImageExists(const std::wstring& name) { return mEntries.count(LowerCase(name)) != 0; }

bool PsdFolder::ImageFileExists(const std::wstring& name) {
    // Asks the parent for a file and does not consult the layout. The 6 is the number of
    // extensions tried, so kTextureExtensions must hold at least that many.
    return mParent != nullptr && mParent->FileExists(mPath + L"/" + name, kTextureExtensions, 6, nullptr);
}

bool PsdFolder::ImageFolderExists(const std::wstring& folder) {
    const std::wstring start = FolderKey(folder);
    for (const auto& [name, image] : mEntries) {
        // The size test keeps an element whose name is exactly start from counting as its own
        // content.
        if (StartsWith(name, start) && name.size() > start.size()) return true;
    }
    return false;
}

}  // namespace file
