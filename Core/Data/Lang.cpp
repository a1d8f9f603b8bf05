#include "Core/Data/Lang.h"

#include "Core/Base/Log.h"
#include "Core/Data/XmlRead.h"
#include "Core/Base/Encoding.h"

namespace lang {

namespace {

constexpr const char* kRootName = "Lang";

// "\n" (a backslash and the letter n) is the only escape of the table's texts.
std::wstring ExpandNewlines(const std::wstring& text) {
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

// The entry's text: its first text child, so that a comment before the text is no text.
std::wstring EntryText(const tinyxml2::XMLElement& entry) {
    for (const tinyxml2::XMLNode* node = entry.FirstChild(); node != nullptr; node = node->NextSibling()) {
        if (node->ToText() != nullptr) return base::ToWide(node->Value(), base::ENCODING_UTF8);
    }
    return std::wstring();
}

}  // namespace

Lang::Lang(base::SingletoneRegistry& registry) : base::Singletone<Lang>(registry) { SetInstance(this); }

Lang::~Lang() {
    UnLoad();
    if (sInstance == this) SetInstance(nullptr);
}

std::vector<base::SingletoneBase*> Lang::GetDependencies() { return {}; }

void Lang::Reset() {
    UnLoad();
    mDocument = new tinyxml2::XMLDocument(true);
}

void Lang::LoadText(const char* text, std::size_t length, const std::wstring& sourceName) {
    Reset();
    if (data::ParseXml(*mDocument, text, length, sourceName) != BR_OK) return;
    mRoot = mDocument->FirstChildElement(kRootName);
    if (mRoot == nullptr) BR_LOG_ERROR(L"no \"Lang\" element in %s\n") % sourceName;
}

void Lang::UnLoad() {
    delete mDocument;
    mDocument = nullptr;
    mRoot = nullptr;
}

std::wstring Lang::GetString(const std::wstring& section, const std::wstring& id) const {
    if (mDocument == nullptr || mRoot == nullptr) return mMissingText;
    const tinyxml2::XMLElement* sectionElement = mRoot->FirstChildElement(base::FromWide(section, base::ENCODING_UTF8).c_str());
    if (sectionElement == nullptr) return mMissingText;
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
