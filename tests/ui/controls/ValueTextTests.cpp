#include <gtest/gtest.h>

#include "ui/controls/ValueText.h"

namespace
{
struct SignCase
{
    const char* text;
    const char* expected;
};

const SignCase signCases[] = {
    { "-0", "0" },
    { "-0.00", "0.00" },
    { "-0,0 dB", "0,0 dB" },
    { "-0.0 dB", "0.0 dB" },
    { "-00", "00" },
    { "-0.", "0." },
    { "-0 Hz -1", "0 Hz -1" },   // the scan ends at the first other character
    { "-0.01", "-0.01" },
    { "-0.5 dB", "-0.5 dB" },
    { "-10", "-10" },
    { "-.0", "-.0" },            // no zero right after the sign
    { "-", "-" },
    { "-dB", "-dB" },
    { "0.0", "0.0" },
    { "", "" },
    { "+0", "+0" },
    { "-6.0 dB", "-6.0 dB" },
};
}

TEST (RemoveNegativeZeroSign, DropsTheSignOnlyBeforeAZeroValue)
{
    for (const auto& c : signCases)
        EXPECT_EQ (removeNegativeZeroSign (c.text), juce::String (c.expected)) << "text \"" << c.text << "\"";
}

TEST (RemoveNegativeZeroSign, MatchesJuceFormattingOfTinyNegativeValues)
{
    // What a slider prints for a value that rounds to zero from below.
    EXPECT_EQ (removeNegativeZeroSign (juce::String (-0.001, 1)), "0.0");
    EXPECT_EQ (removeNegativeZeroSign (juce::String (-0.004, 2)), "0.00");
    EXPECT_EQ (removeNegativeZeroSign (juce::String (-0.01, 2)), "-0.01");
}
