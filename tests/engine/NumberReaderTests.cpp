/*
 * Tests the three number readers. readDecimalNumber is strict: it accepts a whole string of ASCII
 * decimal digits with optional surrounding blanks, a sign and an exponent of at most three digits,
 * and returns an empty optional for anything else or for values outside the finite double range.
 * readNumberProperty accepts finite numeric vars and text the strict reader accepts.
 * readTypedParameterValue is lenient: it reads the leading number of host text, clamps it to the
 * float range and gives 0 when there is no number. One test sends random floats through the two
 * text forms the program writes and reads them back.
 */
#include "engine/NumberReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>

namespace
{
    // An empty optional, which is the expected result for every rejected input.
    const std::optional<double> refused;

    // Builds a string from UTF-8 bytes, so the non-ASCII cases reach the reader as real characters
    // rather than as raw bytes.
    juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }
    juce::String repeated (const char* text, int times) { return juce::String::repeatedString (text, times); }
}

TEST (NumberReader, AcceptsWhatHostsAndFilesWriteAndRefusesTheRest)
{
    struct Case { const char* name; juce::String text; std::optional<double> value; };
    // Texts of up to 64 characters are read and a 65th character is refused. Digits beyond double
    // precision round to the nearest double, while values outside the finite range, such as 1e309
    // or 1e-400, are refused rather than turned into infinity or zero.
    const Case cases[] = {
        // Plain decimals, as JUCE, hosts and earlier versions write them.
        { "whole", "0", 0.0 },
        { "JUCE's text of a double", "94.44406890869141", 94.44406890869141 },
        { "one decimal", "20001.0", 20001.0 },
        { "nine decimals of a baseline", "0.500000000", 0.5 },
        { "no whole part", ".5", 0.5 },
        { "no fraction", "7.", 7.0 },
        { "leading zeros", "000000000000000000000000000012.5", 12.5 },
        { "point only", ".", refused },
        { "two points", "1.2.3", refused },

        // Signs.
        { "minus", "-3.55", -3.55 },
        { "plus", "+4", 4.0 },
        { "plus with a fraction only", "+.25", 0.25 },
        { "sign only", "-", refused },
        { "two signs", "--1", refused },
        { "plus minus", "+-1", refused },
        { "sign behind", "1-", refused },

        // Blanks.
        { "blanks around", "  2.5\t", 2.5 },
        { "line ends around", "\r\n7\n", 7.0 },
        { "blank inside", "1 000", refused },
        { "blank after the sign", "- 1", refused },
        { "blanks only", " \t ", refused },
        { "no-break space before", utf8 ("\xc2\xa0" "1"), refused },

        // Exponents, short and absurdly long.
        { "JUCE's small number", "1e-05", 1e-5 },
        { "capital E", "1.5E3", 1500.0 },
        { "explicit plus", "2.5e+07", 2.5e7 },
        { "largest double", "1.7976931348623157e308", std::numeric_limits<double>::max() },
        { "smallest double", "4.9406564584124654e-324", std::numeric_limits<double>::denorm_min() },
        { "beyond a double", "1e309", refused },
        { "below a double", "1e-400", refused },
        { "exponent without digits", "1e", refused },
        { "exponent with a sign only", "1e+", refused },
        { "exponent without a number", "e5", refused },
        { "four exponent digits", "1e0001", refused },
        { "the fuzzer's value", "8.88888888888888888888888e88888888888888888888888888088", refused },
        { "ten thousand exponent digits", "1e" + repeated ("9", 10000), refused },
        { "ten thousand negative exponent digits", "1e-" + repeated ("8", 10000), refused },

        // Digits past any precision: the nearest double.
        { "0.1 written out exactly", "0.1000000000000000055511151231257827021181583404541015625", 0.1 },
        { "a one far behind the point", "1.000000000000000000000001", 1.0 },
        { "halfway above 1 and a bit", "1.00000000000000011102230246251565404236316680908203125001",
          1.0000000000000002220446049250313 },
        { "64 characters", "1." + repeated ("0", 62), 1.0 },
        { "65 characters", "1." + repeated ("0", 63), refused },
        { "ten thousand digits", repeated ("7", 10000), refused },

        // NaN and infinity spellings.
        { "nan", "nan", refused },
        { "NaN", "NaN", refused },
        { "signed nan", "-nan", refused },
        { "inf", "inf", refused },
        { "minus inf", "-inf", refused },
        { "Infinity", "Infinity", refused },
        { "MSVC's infinity", "1.#INF", refused },
        { "MSVC's NaN", "-1.#IND", refused },

        // Other forms nobody here writes.
        { "empty", "", refused },
        { "hexadecimal", "0x10", refused },
        { "hexadecimal float", "0x1p3", refused },
        { "decimal comma", "1,5", refused },
        { "unit", "5 dB", refused },
        { "trailing letters", "12abc", refused },

        // Digits other than ASCII ones.
        { "Arabic-Indic digits", utf8 ("\xd9\xa3\xd9\xa4"), refused },
        { "full-width digits", utf8 ("\xef\xbc\x91\xef\xbc\x92"), refused },
        { "a superscript two", utf8 ("1\xc2\xb2"), refused },
        { "a Devanagari digit behind ASCII ones", utf8 ("12\xe0\xa5\xa9"), refused },
    };

    // EXPECT_EQ on optionals compares presence first and then the exact double, so a value that is
    // close but not equal still fails.
    for (const auto& c : cases)
        EXPECT_EQ (readDecimalNumber (c.text), c.value) << c.name;

    // The sign of zero survives, as JUCE's reader keeps it.
    ASSERT_TRUE (readDecimalNumber ("-0").has_value());
    // -0 compares equal to 0, so only signbit can show that the sign survived.
    EXPECT_TRUE (std::signbit (*readDecimalNumber ("-0")));
}

TEST (NumberReader, TheValuesThisProgramWritesReadBackBitForBit)
{
    // Tree values are the doubles of parameter floats, written as JUCE writes a double; baselines
    // have nine decimals. Each reads back as the float that JUCE's own reader makes of it.
    std::mt19937 random (21);
    // Even iterations draw from the parameter span -30 to 20001, and odd ones scale a signed
    // mantissa by 10^-44 up to 10^38 to cover the whole float range, subnormals included.
    std::uniform_real_distribution<float> inRange (-30.0f, 20001.0f);
    std::uniform_real_distribution<float> mantissa (-1.0f, 1.0f);
    std::uniform_int_distribution<int> scale (-44, 38);

    for (int i = 0; i < 20000; ++i)
    {
        const float f = i % 2 == 0 ? inRange (random) : mantissa (random) * std::pow (10.0f, (float) scale (random));

        if (! std::isfinite (f))
            continue;

        // The tree text is the var's text of the widened double, while the baseline text is that
        // double with nine fixed decimals.
        const auto treeText = juce::var ((double) f).toString();
        const auto baselineText = juce::String ((double) f, 9);

        for (const auto& text : { treeText, baselineText })
        {
            SCOPED_TRACE (text.toStdString());
            const auto read = readDecimalNumber (text);
            ASSERT_TRUE (read.has_value());
            // Both forms must give the same float that juce::String::getDoubleValue gives for the
            // same text.
            EXPECT_EQ ((float) *read, (float) text.getDoubleValue());
        }

        // Only the tree text must return the original float exactly, because nine fixed decimals
        // cannot hold small values such as 1e-44.
        EXPECT_EQ ((float) *readDecimalNumber (treeText), f) << treeText;
    }
}

TEST (NumberReader, PropertiesAreNumbersOrTextTheReaderAccepts)
{
    // A list and a block of raw bytes are var kinds that carry no number.
    juce::Array<juce::var> list { 1, 2 };
    juce::MemoryBlock bytes ("12", 2);

    struct Case { const char* name; juce::var value; std::optional<double> number; };
    // Any numeric var kind counts, with bool true read as 1. NaN and infinity are refused just as
    // they are in text.
    const Case cases[] = {
        { "double", 2.5, 2.5 },
        { "int", 7, 7.0 },
        { "int64", (juce::int64) 1 << 40, 1099511627776.0 },
        { "bool", true, 1.0 },
        { "accepted text", " -1.5e1 ", -15.0 },
        { "refused text", "8.88888888888888888888888e88888888888888888888888888088", refused },
        { "NaN", std::numeric_limits<double>::quiet_NaN(), refused },
        { "infinity", std::numeric_limits<double>::infinity(), refused },
        { "void", juce::var(), refused },
        { "array", list, refused },
        { "binary", bytes, refused },
    };

    for (const auto& c : cases)
        EXPECT_EQ (readNumberProperty (c.value), c.number) << c.name;
}

TEST (NumberReader, TypedParameterValuesReadTheLeadingNumber)
{
    struct Case { const char* text; float value; };
    // Trailing text is ignored and text with no leading number gives 0. Values beyond the float
    // range but inside the double range clamp to ±float max, while values beyond a double give 0.
    const Case cases[] = {
        { "5", 5.0f },
        { "-3 dB", -3.0f },
        { "  +2.5e2Hz", 250.0f },
        { ".5ms", 0.5f },
        { "7.", 7.0f },
        { "1e", 1.0f },            // an "e" without digits belongs to what follows
        { "12abc", 12.0f },
        { "abc", 0.0f },
        { "", 0.0f },
        { "- 1", 0.0f },
        { "1e39", std::numeric_limits<float>::max() },
        { "-1e39", -std::numeric_limits<float>::max() },
        { "1e999", 0.0f },         // beyond a double: refused, as no number
        { "8.88888888888888888888888e88888888888888888888888888088", 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (readTypedParameterValue (c.text), c.value) << c.text;

    // A run of 100000 digits gives 0 rather than a clamped maximum.
    EXPECT_EQ (readTypedParameterValue (repeated ("9", 100000)), 0.0f);
}
