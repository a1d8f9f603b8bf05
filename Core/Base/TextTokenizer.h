#pragma once
// Splits one line of narrow text at a delimiter into tokens trimmed of spaces and tabs, and
// reads numbers from them (in the C locale).

#include <cstdint>
#include <string>

namespace base {

class TextTokenizer {
public:
    // The text is copied and trimmed of spaces and tabs at both ends. With skipEmpty, tokens
    // that are empty after trimming are passed over.
    TextTokenizer(const char* text, char delimiter, bool skipEmpty);

    // Takes the next token into out (which may be null); false when none is left.
    bool Next(std::string* out);

    // The next token as a decimal integer (0 when it is no number); unchanged without a token.
    TextTokenizer& operator>>(std::int32_t& value);
    // The same for a decimal floating-point number.
    TextTokenizer& operator>>(float& value);

private:
    static constexpr std::uint32_t kNoPosition = 0xFFFFFFFFu;

    std::string mText;
    char mDelimiter;
    // Index where the next token starts; kNoPosition once the last token was taken.
    std::uint32_t mPosition = 0;
    bool mSkipEmpty;
};

// Trims spaces and tabs (only those) from both ends.
std::string TrimBlanks(const std::string& text);

}  // namespace base
