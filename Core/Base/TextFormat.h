#pragma once
// The printf-like formatter, fed one argument at a time:
//
//     base::TextFormat format(L"LevelSelectLevel%d");
//     format % 7;
//     const std::wstring& name = format.GetText();   // "LevelSelectLevel7"
//
// The argument's type decides how it is written (number or text); the conversion letter only
// ends the directive and picks the base: "x"/"X" hexadecimal, "o" octal, "b" binary,
// anything else decimal. Flags: "-" left, "=" centre, "0" zero fill, "+", space, "#" prefix.
// Padding is always spaces (or zeros with "0"); the precision is parsed but never used.

#include "Core/Base/NoCopy.h"

#include <cstdint>
#include <string>

namespace base {

template <class Char>
class BasicTextFormat : public NoCopy {
public:
    using String = std::basic_string<Char>;

    // One conversion directive, cleared before each one is parsed.
    struct Specification {
        std::uint32_t width = 0;
        std::uint32_t precision = 0;
        std::uint8_t zeroFill = 0;
        std::uint8_t plusSign = 0;
        std::uint8_t spaceSign = 0;
        std::uint8_t upperCase = 0;
        std::uint8_t alternate = 0;
        std::uint32_t floatStyle = 0;  // 0 g, 1 e, 2 f; no writer reads it
        std::uint32_t alignment = 0;   // 0 right, 1 left, 2 centre
        std::uint32_t base = 0;        // 0 decimal, 1 hexadecimal, 2 octal, 3 binary
    };

    // Writes into its own string; parses up to the first conversion.
    explicit BasicTextFormat(const Char* format);
    explicit BasicTextFormat(const String& format);
    // Without a format: Attach before use.
    BasicTextFormat();

    // Writes into output (not owned) from now on; starts the format over, unparsed (Start).
    void Attach(String* output, const String& format);
    // Parses up to the first conversion.
    void Start();
    // Copies literal text up to the next complete conversion; true when the format is used up.
    bool ParseNext();

    // Each feeds one conversion and parses on to the next; ignored once the format is used up.
    BasicTextFormat& operator%(std::uint32_t value);
    BasicTextFormat& operator%(std::int32_t value);
    BasicTextFormat& operator%(std::uint64_t value);
    BasicTextFormat& operator%(std::int64_t value);
    BasicTextFormat& operator%(const String& text);
    BasicTextFormat& operator%(const Char* text);

    // The argument writers (they do not parse on).
    void PutUnsigned(std::uint32_t value);
    void PutInt(std::int32_t value);
    void PutUnsigned64(std::uint64_t value);
    void PutInt64(std::int64_t value);
    void PutText(const Char* text, std::size_t length);
    void PutChar(Char c);

    // Appends the rest of the format, conversions included, unchanged.
    void Flush();
    // Flushes and returns the output.
    const String& GetText();

    bool IsFinished() const { return mFinished != 0; }
    const Specification& GetSpecification() const { return mSpecification; }

private:
    template <class Fed>
    BasicTextFormat& Feed(const Fed& put);
    String Digits(std::uint64_t value) const;
    void PutNumber(const String& characters);
    void PutZeroFilled(const String& characters);
    void PutJustified(const Char* text, std::size_t length);

    Specification mSpecification;
    String* mOutput;
    String mFormat;
    std::uint32_t mPosition = 0;
    std::uint8_t mFinished = 0;
    String mOwnOutput;
};

using TextFormat = BasicTextFormat<wchar_t>;
// The same formatter over 8-bit characters.
using TextFormatA = BasicTextFormat<char>;

extern template class BasicTextFormat<wchar_t>;
extern template class BasicTextFormat<char>;

}  // namespace base
