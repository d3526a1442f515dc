#include "engine/NumberReader.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace
{
    // Far above the longest number a host or JUCE writes ("-1.234567890123457e-308"), far below
    // anything that costs time to read.
    constexpr int maxNumberCharacters = 64;
    constexpr int maxExponentDigits = 3;

    bool isBlank (juce::juce_wchar c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }
}

std::optional<double> readDecimalNumber (const juce::String& text)
{
    // The accepted characters are ASCII; they are copied out for from_chars as they are checked.
    char number[maxNumberCharacters];
    int length = 0;

    auto p = text.getCharPointer();
    const auto next = [&p] { return p.isEmpty() ? (juce::juce_wchar) 0 : *p; };
    const auto take = [&] { number[length++] = (char) p.getAndAdvance(); };
    const auto roomLeft = [&length] { return length < maxNumberCharacters; };

    while (isBlank (next()))
        ++p;

    if (next() == '+' || next() == '-')
        take();

    int digits = 0;

    while (isDigit (next()) && roomLeft()) { take(); ++digits; }

    if (next() == '.' && roomLeft())
    {
        take();
        while (isDigit (next()) && roomLeft()) { take(); ++digits; }
    }

    if (digits == 0)
        return std::nullopt;

    if ((next() == 'e' || next() == 'E') && roomLeft())
    {
        take();

        if ((next() == '+' || next() == '-') && roomLeft())
            take();

        int exponentDigits = 0;
        while (isDigit (next()) && roomLeft()) { take(); ++exponentDigits; }

        if (exponentDigits == 0 || exponentDigits > maxExponentDigits)
            return std::nullopt;
    }

    while (isBlank (next()))
        ++p;

    // Anything left over, including a number cut short by the length limit, is refused whole.
    if (! p.isEmpty())
        return std::nullopt;

    // from_chars reads a minus sign but no plus sign.
    const char* const first = number[0] == '+' ? number + 1 : number;
    const char* const last = number + length;

    double value = 0.0;
    const auto result = std::from_chars (first, last, value, std::chars_format::general);

    // Out of a double's range (result_out_of_range): no number either.
    if (result.ec != std::errc() || result.ptr != last || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

std::optional<double> readNumberProperty (const juce::var& value)
{
    if (value.isString())
        return readDecimalNumber (value.toString());

    if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
    {
        const auto number = (double) value;

        if (std::isfinite (number))
            return number;
    }

    return std::nullopt;
}

float readTypedParameterValue (const juce::String& text)
{
    // The longest prefix that has the shape of a number goes to the reader; the rest is a unit or
    // a comment that JUCE's conversion ignores as well.
    auto p = text.getCharPointer();
    while (isBlank (*p))
        ++p;

    const auto start = p;

    if (*p == '+' || *p == '-')
        ++p;

    while (isDigit (*p))
        ++p;

    if (*p == '.')
        for (++p; isDigit (*p); ++p) {}

    if (*p == 'e' || *p == 'E')
    {
        auto exponent = p + 1;

        if (*exponent == '+' || *exponent == '-')
            ++exponent;

        if (isDigit (*exponent))
        {
            while (isDigit (*exponent))
                ++exponent;

            p = exponent;
        }
    }

    const auto value = readDecimalNumber (juce::String (start, p));

    if (! value.has_value())
        return 0.0f;

    constexpr auto largest = (double) std::numeric_limits<float>::max();
    return (float) juce::jlimit (-largest, largest, *value);
}
