/*
 * Cuts a line into trimmed tokens, handed out one by one from a moving position. Next finds the
 * coming delimiter, takes the text before it and steps past it; the stream operators pass that
 * token to the number parsers. Once the last token is taken the position becomes kNoPosition, and
 * further calls change no value.
 */
#include "Core/Base/TextTokenizer.h"

#include "Core/Base/NumberText.h"

namespace base {

namespace {
constexpr const char* kBlanks = " \t";
}

std::string TrimBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

TextTokenizer::TextTokenizer(const char* text, char delimiter, bool skipEmpty)
    : mText(TrimBlanks(text != nullptr ? text : "")), mDelimiter(delimiter), mSkipEmpty(skipEmpty) {
    // Positions are 32-bit with all bits set meaning none; longer texts are cut.
    if (mText.size() >= kNoPosition) mText.resize(kNoPosition - 1);
}

// A trailing delimiter is followed by one more, empty token: "a," gives "a" and "", or just "a"
// with skipEmpty.
bool TextTokenizer::Next(std::string* out) {
    while (mPosition != kNoPosition) {
        const std::size_t start = mPosition;
        const std::size_t delimiter = mText.find(mDelimiter, start);
        const std::size_t end = delimiter == std::string::npos ? mText.size() : delimiter;
        bool empty;
        if (out != nullptr) {
            *out = TrimBlanks(mText.substr(start, end - start));
            empty = mSkipEmpty && out->empty();
        } else {
            // Finds out whether the token is blank without building it; npos, when only blanks
            // follow, also compares as at or past end.
            empty = mSkipEmpty && mText.find_first_not_of(kBlanks, start) >= end;
        }
        mPosition = delimiter == std::string::npos ? kNoPosition : static_cast<std::uint32_t>(end + 1);
        if (!empty) return true;
    }
    return false;
}

TextTokenizer& TextTokenizer::operator>>(std::int32_t& value) {
    std::string token;
    if (Next(&token)) value = ParseInt(token);
    return *this;
}

TextTokenizer& TextTokenizer::operator>>(float& value) {
    std::string token;
    if (Next(&token)) value = ParseFloat(token);
    return *this;
}

}  // namespace base
