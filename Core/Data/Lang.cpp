/*
 * Keeps user-visible texts in a tinyxml2 document and looks them up by section and id on demand,
 * walking the tree on each call. Load and LoadText both go through Reset, so the old table is gone
 * even when the new text turns out to be broken. The document owns its nodes, and mRoot merely
 * points into it, so the two are set and dropped together. A null mRoot is the state after a
 * failed parse, and GetString answers it with the missing text.
 */
#include "Core/Data/Lang.h"

#include "Core/Base/Encoding.h"
#include "Core/Base/Log.h"
#include "Core/Data/XmlRead.h"
#include "Core/File/FileManager.h"

namespace lang {

namespace {

constexpr const char* kRootName = "Lang";

// "\n" (a backslash and the letter n) is the only escape of the table's texts.
std::wstring ExpandNewlines(const std::wstring& text) {
    // The result is at most as long as the input: the four characters a\nb become three. A
    // backslash before another character, or at the very end, is copied as it is. Two backslashes
    // and an n give one backslash and a line feed.
    std::wstring result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == L'\\' && at + 1 < text.size() && text[at + 1] == L'n') {
            result += L'\n';
            ++at;
        } else {
            result += text[at];
        }
    }
    return result;
}

// The entry's text: its first text child; a comment standing before the text is skipped.
std::wstring EntryText(const tinyxml2::XMLElement& entry) {
    for (const tinyxml2::XMLNode* node = entry.FirstChild(); node != nullptr; node = node->NextSibling()) {
        // An entry without a text child gives an empty string, which GetString returns as a found
        // text, not as the missing one.
        if (node->ToText() != nullptr) return base::ToWide(node->Value(), base::ENCODING_UTF8);
    }
    return std::wstring();
}

}  // namespace

Lang::Lang(base::SingletoneRegistry& registry) : base::Singletone<Lang>(registry) { SetInstance(this); }

Lang* Lang::Create() { return new Lang; }

Lang::~Lang() {
    UnLoad();
    if (sInstance == this) SetInstance(nullptr);
}

std::vector<base::SingletoneBase*> Lang::GetDependencies() {
    // Peek: sorting at exit must not create the file manager when nothing used it.
    if (file::FileManager* manager = file::FileManager::Peek()) return {manager};
    return {};
}

void Lang::Reset() {
    UnLoad();
    mDocument = new tinyxml2::XMLDocument(true);
}

void Lang::Load(const std::wstring& path) {
    Reset();
    bool found = false;
    const BRResultEnum result = data::LoadXml(*mDocument, path, &found);
    if (!found) {
        // Not an error for the game, which then shows the missing text everywhere.
        BR_LOG(L"language table %s not found\n") % path;
        // The empty root belongs to the document, so UnLoad frees it with the rest.
        mRoot = mDocument->NewElement(kRootName);
        mDocument->InsertEndChild(mRoot);
        return;
    }
    if (result == BR_OK) FindRoot(path);
}

void Lang::LoadText(const char* text, std::size_t length, const std::wstring& sourceName) {
    Reset();
    if (data::ParseXml(*mDocument, text, length, sourceName) == BR_OK) FindRoot(sourceName);
}

void Lang::FindRoot(const std::wstring& sourceName) {
    mRoot = mDocument->FirstChildElement(kRootName);
    if (mRoot == nullptr) BR_LOG_ERROR(L"no \"Lang\" element in %s\n") % sourceName;
}

void Lang::UnLoad() {
    delete mDocument;
    mDocument = nullptr;
    // The element died with its document, and GetString tests this pointer before it follows it.
    mRoot = nullptr;
}

std::wstring Lang::GetString(const std::wstring& section, const std::wstring& id) const {
    if (mDocument == nullptr || mRoot == nullptr) return mMissingText;
    const tinyxml2::XMLElement* sectionElement = mRoot->FirstChildElement(base::FromWide(section, base::ENCODING_UTF8).c_str());
    if (sectionElement == nullptr) return mMissingText;
    // Attributes are UTF-8 in the document, so the id is converted once, before the loop.
    const std::string wantedId = base::FromWide(id, base::ENCODING_UTF8);
    for (const tinyxml2::XMLElement* entry = sectionElement->FirstChildElement(); entry != nullptr;
         entry = entry->NextSiblingElement()) {
        const char* entryId = entry->Attribute("id");
        if (entryId != nullptr && wantedId == entryId) return ExpandNewlines(EntryText(*entry));
    }
    return mMissingText;
}

std::wstring GetText(const std::wstring& section, const std::wstring& id) {
    return Lang::Instance().GetString(section, id);
}

}  // namespace lang
