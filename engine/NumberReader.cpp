#include "engine/NumberReader.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace
{
    using TextPointer = juce::String::CharPointerType;

    // Far above the longest number a host or JUCE writes ("-1.234567890123457e-308"), far below
    // anything that costs time to read.
    constexpr int maxNumberCharacters = 64;
    constexpr int maxExponentDigits = 3;

    bool isBlank (juce::juce_wchar c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

    TextPointer skipBlanks (TextPointer p) noexcept
    {
        while (isBlank (*p))
            ++p;

        return p;
    }

    // The longest run from start that has the shape of a decimal number: an optional sign, digits
    // with at most one point, and an exponent only where digits follow its "e" (and its sign).
    struct NumberShape
    {
        TextPointer start, end;
        int digits = 0;
        int exponentDigits = 0;
    };

    NumberShape scanNumberShape (TextPointer start) noexcept
    {
        NumberShape shape { start, start };
        auto p = start;

        if (*p == '+' || *p == '-')
            ++p;

        for (; isDigit (*p); ++p)
            ++shape.digits;

        if (*p == '.')
            for (++p; isDigit (*p); ++p)
                ++shape.digits;

        if (shape.digits > 0 && (*p == 'e' || *p == 'E'))
        {
            auto exponent = p + 1;

            if (*exponent == '+' || *exponent == '-')
                ++exponent;

            if (isDigit (*exponent))
            {
                for (; isDigit (*exponent); ++exponent)
                    ++shape.exponentDigits;

                p = exponent;
            }
        }

        shape.end = p;
        return shape;
    }

    // The value of a scanned number, or nothing when it has no digits, a long exponent, too many
    // characters, or a value out of a double's range.
    std::optional<double> valueOf (const NumberShape& shape)
    {
        // The characters of the shape are ASCII: bytes and characters count alike.
        const auto length = (int) (shape.end.getAddress() - shape.start.getAddress());

        if (shape.digits == 0 || shape.exponentDigits > maxExponentDigits || length > maxNumberCharacters)
            return std::nullopt;

        // from_chars reads a minus sign but no plus sign.
        const char* first = shape.start.getAddress();
        const char* const last = shape.end.getAddress();

        if (*first == '+')
            ++first;

        double value = 0.0;
        const auto result = std::from_chars (first, last, value, std::chars_format::general);

        // Out of a double's range (result_out_of_range): no number either.
        if (result.ec != std::errc() || result.ptr != last || ! std::isfinite (value))
            return std::nullopt;

        return value;
    }
}

std::optional<double> readDecimalNumber (const juce::String& text)
{
    const auto shape = scanNumberShape (skipBlanks (text.getCharPointer()));

    // Anything but blanks after the number ("1e", "1,5", a unit) refuses the text whole.
    if (! skipBlanks (shape.end).isEmpty())
        return std::nullopt;

    return valueOf (shape);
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
    // What follows the number is a unit or a comment, which JUCE's conversion ignores as well.
    const auto value = valueOf (scanNumberShape (skipBlanks (text.getCharPointer())));

    if (! value.has_value())
        return 0.0f;

    constexpr auto largest = (double) std::numeric_limits<float>::max();
    return (float) juce::jlimit (-largest, largest, *value);
}
