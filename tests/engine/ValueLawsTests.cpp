/*
 * Tests the filter value laws and typed-number parsing as pure functions: normalised positions map
 * to Hz, Hz snap to whole numbers with an off value at each end, and text converts both ways. HPF
 * off is 0 Hz and LPF off is 20001 Hz, and the tests pin where off begins and the round trip
 * between the ends.
 */
#include "engine/ValueLaws.h"

#include <gtest/gtest.h>

using namespace ValueLaws;

TEST (HpfLaw, ReferencePoints)
{
    struct Case { float normalised, hz; };
    const Case cases[] = { { -1.0f, 0.0f }, { 0.0f, 0.0f }, { 0.01f, 0.0f }, { 0.02f, 0.0f },
                           { 0.51f, 200.0f }, { 1.0f, 20000.0f }, { 2.0f, 20000.0f } };

    for (const auto& c : cases)
        EXPECT_NEAR (hpfSnap (hpfFromNormalised (c.normalised)), c.hz, 1e-3f) << c.normalised;

    // Just above the off boundary the HPF law starts at 10 Hz, its lowest real cutoff.
    EXPECT_NEAR (hpfFromNormalised (0.02f + 1e-6f), 10.0f, 0.01f);
    // 0.755 is midway between 0.51 (200 Hz) and 1.0 (20000 Hz) and must land on sqrt(200 × 20000)
    // = 2000 Hz, so that segment is logarithmic in frequency.
    EXPECT_NEAR (hpfFromNormalised (0.755f), std::sqrt (200.0f * 20000.0f), 1.0f);
}

TEST (HpfLaw, RoundTripHoldsEveryWholeFrequencyAboveTheOffBoundary)
{
    EXPECT_FLOAT_EQ (hpfToNormalised (10.0f), 0.02f);
    // 10 Hz maps exactly onto the off boundary, so going back gives off rather than 10, which is
    // why the loop starts at 11 Hz.
    EXPECT_EQ (hpfFromNormalised (hpfToNormalised (10.0f)), 0.0f);

    for (int hz = 11; hz <= 20000; hz += (hz < 300 ? 1 : 37))
        EXPECT_EQ (hpfSnap (hpfFromNormalised (hpfToNormalised ((float) hz))), (float) hz) << hz;

    EXPECT_EQ (hpfToNormalised (9.4f), 0.0f);
    EXPECT_EQ (hpfToNormalised (25000.0f), 1.0f);
}

TEST (LpfLaw, ReferencePoints)
{
    struct Case { float normalised, hz; };
    // The LPF mirrors the HPF: 0.98 and above is off, reported as 20001 Hz, while the bottom
    // clamps to 10 Hz instead of turning off.
    const Case cases[] = { { -1.0f, 10.0f }, { 0.0f, 10.0f }, { 0.49f, 2000.0f }, { 0.98f, 20001.0f },
                           { 1.0f, 20001.0f } };

    for (const auto& c : cases)
        EXPECT_NEAR (lpfSnap (lpfFromNormalised (c.normalised)), c.hz, 1e-3f) << c.normalised;

    EXPECT_LT (lpfFromNormalised (0.98f - 1e-6f), 20000.0f);
}

TEST (LpfLaw, RoundTripHoldsEveryWholeFrequencyBelowTheOffBoundary)
{
    EXPECT_FLOAT_EQ (lpfToNormalised (20000.0f), 0.98f);
    // 20000 Hz maps onto the LPF off boundary, so its round trip returns 20001, and the loop below
    // stops at 19999.
    EXPECT_EQ (lpfFromNormalised (lpfToNormalised (20000.0f)), 20001.0f);

    for (int hz = 10; hz <= 19999; hz += (hz < 2100 ? 1 : 29))
        EXPECT_EQ (lpfSnap (lpfFromNormalised (lpfToNormalised ((float) hz))), (float) hz) << hz;

    EXPECT_EQ (lpfToNormalised (20000.5f), 1.0f);
    EXPECT_EQ (lpfToNormalised (3.0f), 0.0f);
}

TEST (FilterSnap, OffEndsAndRounding)
{
    struct Case { float in, hpf, lpf; };
    // Snapping rounds to the nearest whole Hz: HPF treats anything under 9.5 as off and caps at
    // 20000, while LPF clamps up to 10 and turns 20000.5 and above into 20001.
    const Case cases[] = { { -5.0f, 0.0f, 10.0f },  { 0.0f, 0.0f, 10.0f },     { 9.4f, 0.0f, 10.0f },
                           { 9.5f, 10.0f, 10.0f },  { 120.4f, 120.0f, 120.0f }, { 20000.0f, 20000.0f, 20000.0f },
                           { 20000.5f, 20000.0f, 20001.0f }, { 1e9f, 20000.0f, 20001.0f } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (hpfSnap (c.in), c.hpf) << c.in;
        EXPECT_EQ (lpfSnap (c.in), c.lpf) << c.in;
    }
}

TEST (FilterText, ValueToText)
{
    struct Case { float hz; const char* hpf; const char* lpf; };
    const Case cases[] = { { 0.0f, "OFF", "0" },     { 9.4f, "OFF", "9" },       { 9.5f, "10", "10" },
                           { 120.0f, "120", "120" }, { 20000.0f, "20000", "20000" },
                           { 20000.5f, "20000", "OFF" }, { 20001.0f, "20001", "OFF" } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (hpfHzToText (c.hz, 10), c.hpf) << c.hz;
        EXPECT_EQ (lpfHzToText (c.hz, 10), c.lpf) << c.hz;
    }
}

TEST (FilterText, TextToValue)
{
    struct Case { const char* text; float hpf, lpf; };
    // "off" matches in any case and with surrounding spaces; text that does not parse, such as
    // "abc" or "120 Hz", becomes 0 and is then snapped, giving HPF off and LPF 10 Hz.
    const Case cases[] = { { "off", 0.0f, 20001.0f },  { "  OFF ", 0.0f, 20001.0f }, { "Off", 0.0f, 20001.0f },
                           { "5", 0.0f, 10.0f },        { "9.5", 10.0f, 10.0f },       { "120", 120.0f, 120.0f },
                           { "25000", 20000.0f, 20001.0f }, { "120 Hz", 0.0f, 10.0f }, { "20000.4", 20000.0f, 20000.0f },
                           { "20000.5", 20000.0f, 20001.0f }, { "abc", 0.0f, 10.0f } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (hpfHzFromText (c.text), c.hpf) << c.text;
        EXPECT_EQ (lpfHzFromText (c.text), c.lpf) << c.text;
    }
}

TEST (ParseTypedNumber, AcceptedAndRefusedForms)
{
    struct Case { const char* text; float value; };
    // Plain decimals with an optional sign and a dB, %, x, ms, sec or s unit in any case are
    // accepted; exponents, commas, repeated signs or points, inf, nan, Hz and trailing junk all
    // yield 0.
    const Case cases[] = {
        { "-6 dB", -6.0f }, { "50 %", 50.0f }, { "2.5x", 2.5f }, { "10ms", 10.0f }, { "3 sec", 3.0f },
        { "-0.5", -0.5f },  { "+4", 4.0f },    { ".5", 0.5f },   { "7.", 7.0f },    { "12S", 12.0f },
        { "4 DB", 4.0f },   { " 8 ", 8.0f },
        { "1e3", 0.0f },    { "1,5", 0.0f },   { "1.2.3", 0.0f }, { "--1", 0.0f },  { "-", 0.0f },
        { "", 0.0f },       { "inf", 0.0f },   { "nan", 0.0f },   { "5 Hz", 0.0f }, { "1-", 0.0f },
        { "%", 0.0f },      { "5 % %", 0.0f }, { "1e999", 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseTypedNumber (c.text), c.value) << '"' << c.text << '"';

    // A number too large for a float is not finite once converted; it must not leak out as inf.
    EXPECT_TRUE (std::isfinite (parseTypedNumber (juce::String::repeatedString ("9", 39))));
}
