/*
 * Expands a printf-like format one argument at a time. ParseNext copies literal text to the output
 * and stops behind a complete directive, whose settings then wait in mSpecification. An argument
 * operator goes through Feed, which writes the value with those settings and parses on to the next
 * directive. Numbers are turned into characters first and padded afterwards, while text goes
 * straight to padding. GetText adds whatever is left of the format.
 */
#include "Core/Base/TextFormat.h"

#include <type_traits>

namespace base {

namespace {

// The values give the order in which the parts of a directive must come: ParseNext rejects a
// character whose class is lower than the one before. Equal classes may repeat, so "%-+5lld" is
// accepted, while "%5-d" breaks at the minus and leaves "-d" in the output.
enum CharClass { kInvalid = 0, kFlag = 1, kDigit = 2, kLength = 4, kConversion = 5 };

// What one directive has read so far; width, precision and the alternate flag reach
// the directive only when its conversion letter arrives.
struct ParseState {
    bool digitSeen = false;
    bool dotSeen = false;
    std::uint32_t width = 0;
    std::uint32_t precision = 0;
    std::uint8_t alternate = 0;
};

// Examines one directive character (code 1 to 127) and records its effect.
template <class Spec>
CharClass Classify(std::uint32_t c, Spec& spec, ParseState& state) {
    switch (c) {
        case ' ': spec.spaceSign = 1; return kFlag;
        case '#': state.alternate = 1; return kFlag;
        case '+': spec.plusSign = 1; return kFlag;
        case '-': spec.alignment = 1; return kFlag;
        case '=': spec.alignment = 2; return kFlag;
        case '.':
            if (state.dotSeen) return kInvalid;
            // Marking a digit as seen makes a zero after the dot part of the precision. Otherwise
            // it would count as the zero-fill flag, a lower class than the dot, and break the
            // directive.
            state.dotSeen = state.digitSeen = true;
            return kDigit;
        // Length letters change nothing, because the C++ type of the argument already fixes its
        // size.
        case 'h': case 'l': case 'L': return kLength;
        case 'c': case 'd': case 'i': case 'n': case 'p': case 's': case 'u': return kConversion;
        case 'x': spec.base = 1; return kConversion;
        case 'X': spec.base = 1; spec.upperCase = 1; return kConversion;
        case 'o': spec.base = 2; return kConversion;
        case 'b': spec.base = 3; return kConversion;
        case 'e': spec.floatStyle = 1; return kConversion;
        case 'E': spec.floatStyle = 1; spec.upperCase = 1; return kConversion;
        case 'f': spec.floatStyle = 2; return kConversion;
        case 'g': spec.floatStyle = 0; return kConversion;
        case 'G': spec.floatStyle = 0; spec.upperCase = 1; return kConversion;
        default: break;
    }
    // Only a zero ahead of the other digits is a flag: "%05d" gives zero fill and width 5, "%10d"
    // gives width 10 without zero fill.
    if (c == '0' && !state.digitSeen) {
        spec.zeroFill = 1;
        return kFlag;
    }
    if (c >= '0' && c <= '9') {
        state.digitSeen = true;
        std::uint32_t& target = state.dotSeen ? state.precision : state.width;
        target = target * 10 + (c - '0');
        return kDigit;
    }
    return kInvalid;
}

}  // namespace

template <class Char>
BasicTextFormat<Char>::BasicTextFormat() : mOutput(&mOwnOutput) {}

// A null format acts as an empty one, so the formatter is finished at once and ignores its
// arguments.
template <class Char>
BasicTextFormat<Char>::BasicTextFormat(const Char* format)
    : BasicTextFormat(String(format != nullptr ? format : String())) {}

template <class Char>
BasicTextFormat<Char>::BasicTextFormat(const String& format) : mOutput(&mOwnOutput) {
    // The body may already write to mOwnOutput: the initialiser list only took its address, but
    // all members are constructed by now.
    Attach(&mOwnOutput, format);
    Start();
}

// Text already in output is kept and appended to. Start must follow before the first argument,
// since Feed would otherwise write that argument with default settings ahead of the literal text.
template <class Char>
void BasicTextFormat<Char>::Attach(String* output, const String& format) {
    mSpecification = Specification();
    mOutput = output != nullptr ? output : &mOwnOutput;
    mFormat = format;
    // Positions are 32-bit; a longer format is cut.
    if (mFormat.size() > 0xFFFFFFFFu) mFormat.resize(0xFFFFFFFFu);
    mPosition = 0;
    mFinished = 0;
}

template <class Char>
void BasicTextFormat<Char>::Start() {
    mFinished = ParseNext() ? 1 : 0;
}

// For "a%5db" the first call writes "a", stores width 5 and returns false with the position on
// "b". After 7 is fed, the next call writes "b" and returns true, which leaves "a    7b".
template <class Char>
bool BasicTextFormat<Char>::ParseNext() {
    mSpecification = Specification();
    const std::size_t size = mFormat.size();
    while (mPosition < size) {
        const Char c = mFormat[mPosition];
        if (c != Char('%')) {
            mOutput->push_back(c);
            ++mPosition;
            continue;
        }
        ++mPosition;
        // A percent sign that ends the format stands for itself.
        if (mPosition == size) {
            mOutput->push_back(Char('%'));
            continue;
        }
        mSpecification = Specification();
        ParseState state;
        int lastClass = kInvalid;
        while (mPosition < size) {
            const Char s = mFormat[mPosition];
            const auto code = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(s));
            // Characters outside 1 to 127 are not looked up and break the directive.
            const int charClass =
                (code >= 1 && code <= 127) ? Classify(code, mSpecification, state) : kInvalid;
            ++mPosition;
            // This path also turns "%%" into a single percent sign, as the second one has no
            // class.
            if (charClass == kInvalid || charClass < lastClass) {
                // A broken directive leaves only the offending character.
                mOutput->push_back(s);
                break;
            }
            if (charClass == kConversion) {
                mSpecification.width = state.width;
                mSpecification.precision = state.precision;
                mSpecification.alternate = state.alternate;
                return false;
            }
            lastClass = charClass;
            // A directive cut off by the end of the format leaves just its last character: "50%5l"
            // becomes "50l".
            if (mPosition == size) mOutput->push_back(s);
        }
    }
    return true;
}

// Writing comes before parsing, because ParseNext clears the settings that the writer needs.
template <class Char>
template <class Fed>
BasicTextFormat<Char>& BasicTextFormat<Char>::Feed(const Fed& put) {
    if (mFinished != 0) return *this;
    put();
    mFinished = ParseNext() ? 1 : 0;
    return *this;
}

template <class Char>
BasicTextFormat<Char>& BasicTextFormat<Char>::operator%(std::uint32_t value) {
    return Feed([&] { PutUnsigned(value); });
}

template <class Char>
BasicTextFormat<Char>& BasicTextFormat<Char>::operator%(std::int32_t value) {
    return Feed([&] { PutInt(value); });
}

template <class Char>
BasicTextFormat<Char>& BasicTextFormat<Char>::operator%(std::uint64_t value) {
    return Feed([&] { PutUnsigned64(value); });
}

template <class Char>
BasicTextFormat<Char>& BasicTextFormat<Char>::operator%(std::int64_t value) {
    return Feed([&] { PutInt64(value); });
}

template <class Char>
BasicTextFormat<Char>& BasicTextFormat<Char>::operator%(const String& text) {
    return Feed([&] { PutText(text.data(), text.size()); });
}

// Null is written as empty text; it still uses up its directive and is padded to the width.
template <class Char>
BasicTextFormat<Char>& BasicTextFormat<Char>::operator%(const Char* text) {
    return *this % String(text != nullptr ? text : String());
}

// Builds the digits from the lowest up, inserting each in front: 255 in base 16 gives "f", then
// "ff". With "#", 255 becomes "0xff" and octal 8 becomes "010"; binary and decimal get no prefix.
template <class Char>
typename BasicTextFormat<Char>::String BasicTextFormat<Char>::Digits(std::uint64_t value) const {
    static const char kLower[] = "0123456789abcdef";
    static const char kUpper[] = "0123456789ABCDEF";
    const char* symbols = mSpecification.upperCase != 0 ? kUpper : kLower;
    unsigned radix = 10;
    String prefix;
    switch (mSpecification.base) {
        case 1:
            radix = 16;
            if (mSpecification.alternate != 0)
                prefix = mSpecification.upperCase != 0 ? String{Char('0'), Char('X')}
                                                       : String{Char('0'), Char('x')};
            break;
        case 2:
            radix = 8;
            if (mSpecification.alternate != 0) prefix = String(1, Char('0'));
            break;
        case 3: radix = 2; break;
        default: break;
    }
    String digits;
    // The body runs before the test so that 0 still yields one digit.
    do {
        digits.insert(digits.begin(), Char(symbols[value % radix]));
        value /= radix;
    } while (value != 0);
    return prefix + digits;
}

// The width is a minimum, so longer numbers are written whole. Zero fill wins over alignment: 7
// under "%-05d" becomes "00007".
template <class Char>
void BasicTextFormat<Char>::PutNumber(const String& characters) {
    if (mSpecification.width > characters.size()) {
        if (mSpecification.zeroFill != 0) {
            PutZeroFilled(characters);
        } else {
            PutJustified(characters.data(), characters.size());
        }
        return;
    }
    mOutput->append(characters);
}

// Needs a width greater than the length of characters, or the subtractions below would wrap. The
// zeros go behind a plus, a minus or a hexadecimal prefix: -42 under "%05d" becomes "-0042", and
// 255 under "%#08x" becomes "0x0000ff".
template <class Char>
void BasicTextFormat<Char>::PutZeroFilled(const String& characters) {
    std::size_t width = mSpecification.width;
    std::size_t start = 0;
    if (!characters.empty() && (characters[0] == Char('+') || characters[0] == Char('-'))) {
        mOutput->push_back(characters[0]);
        start = 1;
    } else if (characters.size() > 2 && characters[0] == Char('0') &&
               (characters[1] == Char('x') || characters[1] == Char('X'))) {
        // The prefix keeps a lower-case x even for upper-case digits.
        mOutput->push_back(Char('0'));
        mOutput->push_back(Char('x'));
        start = 2;
    }
    width -= start;
    const std::size_t rest = characters.size() - start;
    mOutput->append(width - rest, Char('0'));
    mOutput->append(characters, start, rest);
}

// The width must not be below length, as the unsigned padding would wrap. When centred text leaves
// an odd padding, the extra space goes to the right: width 8 and length 3 give 2 spaces before and
// 3 after.
template <class Char>
void BasicTextFormat<Char>::PutJustified(const Char* text, std::size_t length) {
    const std::size_t padding = mSpecification.width - length;
    switch (mSpecification.alignment) {
        case 1:
            mOutput->append(text, length);
            mOutput->append(padding, Char(' '));
            break;
        case 2:
            mOutput->append(padding / 2, Char(' '));
            mOutput->append(text, length);
            mOutput->append(padding - padding / 2, Char(' '));
            break;
        default:
            mOutput->append(padding, Char(' '));
            mOutput->append(text, length);
            break;
    }
}

template <class Char>
void BasicTextFormat<Char>::PutUnsigned(std::uint32_t value) {
    PutNumber(Digits(value));
}

template <class Char>
void BasicTextFormat<Char>::PutUnsigned64(std::uint64_t value) {
    PutNumber(Digits(value));
}

template <class Char>
void BasicTextFormat<Char>::PutInt(std::int32_t value) {
    // Other bases write the 32-bit two's-complement pattern without a sign.
    if (mSpecification.base != 0) {
        PutUnsigned(static_cast<std::uint32_t>(value));
        return;
    }
    PutInt64(value);
}

template <class Char>
void BasicTextFormat<Char>::PutInt64(std::int64_t value) {
    if (mSpecification.base != 0) {
        PutUnsigned64(static_cast<std::uint64_t>(value));
        return;
    }
    // Negating in unsigned arithmetic also covers the lowest value, whose magnitude of 2 to the
    // power 63 has no signed 64-bit form.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    String characters;
    if (value < 0) {
        // The sign is joined to the digits before padding, so it counts towards the width. If both
        // flags are set, plus wins over space.
        characters.push_back(Char('-'));
    } else if (mSpecification.plusSign != 0) {
        characters.push_back(Char('+'));
    } else if (mSpecification.spaceSign != 0) {
        characters.push_back(Char(' '));
    }
    PutNumber(characters + Digits(magnitude));
}

// Zero fill has no effect on text, which is padded with spaces, and text longer than the width is
// not cut.
template <class Char>
void BasicTextFormat<Char>::PutText(const Char* text, std::size_t length) {
    if (mSpecification.width > length) {
        PutJustified(text, length);
        return;
    }
    mOutput->append(text, length);
}

// Writes the character as it is, without looking at width or alignment.
template <class Char>
void BasicTextFormat<Char>::PutChar(Char c) {
    mOutput->push_back(c);
}

// A directive still waiting for its argument has been parsed past and does not appear: "a%db%d"
// without arguments yields "ab%d".
template <class Char>
void BasicTextFormat<Char>::Flush() {
    if (mPosition < mFormat.size()) mOutput->append(mFormat, mPosition, String::npos);
    mPosition = static_cast<std::uint32_t>(mFormat.size());
}

// A second call adds nothing, because the position is then at the end. The reference points to the
// live output, so it must not outlive the formatter when the own string is used.
template <class Char>
const typename BasicTextFormat<Char>::String& BasicTextFormat<Char>::GetText() {
    Flush();
    return *mOutput;
}

// The member templates are defined here and not in the header, so another character type needs its
// own line.
template class BasicTextFormat<wchar_t>;
template class BasicTextFormat<char>;

}  // namespace base
