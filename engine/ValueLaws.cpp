/*
 * Maps the two filter cutoffs between a normalised 0..1 control position and hertz, snaps typed or
 * stored values to whole hertz, and converts them to and from text. Each law keeps 2% of the
 * travel for OFF: the bottom for the high-pass and the top for the low-pass. The rest is split
 * into a linear half that rises to a pivot and an exponential half that rises to 20 kHz, and each
 * ToNormalised function follows the same split in reverse.
 */
#include "engine/ValueLaws.h"
#include "engine/NumberReader.h"

#include <cmath>
#include <limits>

namespace ValueLaws
{
namespace
{
    constexpr float offFraction = 0.02f;
    constexpr float hpfPivot = 200.0f;
    constexpr float lpfPivot = 2000.0f;
    constexpr float topHz = 20000.0f;

    // The exponential half of both laws: equal normalised steps multiply the frequency by the same
    // factor. The power and the product are double; the exponent arrives in single precision.
    float exponentialSection (float pivot, float c) noexcept
    {
        // c runs from 0.5 to 1 here, so the exponent runs from 0 to 1; for the high-pass, c = 0.75
        // gives 200 * 100^0.5 = 2000 Hz.
        const float exponent = (c - 0.5f) * 2.0f;
        return (float) ((double) pivot * std::pow ((double) topHz / (double) pivot, (double) exponent));
    }

    float logPosition (float hz, float pivot) noexcept
    {
        return (float) (std::log ((double) hz / (double) pivot) / std::log ((double) topHz / (double) pivot));
    }

    float linearSpan (float pivot) noexcept { return std::max (pivot - 10.0f, 0.0001f); }
}

float hpfFromNormalised (float n) noexcept
{
    n = juce::jlimit (0.0f, 1.0f, n);

    if (n <= offFraction)
        return hpfOffValue;

    // Example: n = 0.51 gives c = 0.5, the top of the linear half, so the result is 10 + 190 = 200
    // Hz.
    const float c = (n - offFraction) / (1.0f - offFraction);

    if (c <= 0.5f)
        return 10.0f + 2.0f * c * (hpfPivot - 10.0f);

    return exponentialSection (hpfPivot, c);
}

float hpfToNormalised (float v) noexcept
{
    float r = roundHalfAway (v);

    if (! (r >= 10.0f)) // also catches NaN
        return 0.0f;

    r = std::min (r, topHz);

    // 200 Hz gives 0.49 + 0.02 = 0.51, the position hpfFromNormalised turns back into 200.
    if (r <= hpfPivot)
        return (r - 10.0f) / linearSpan (hpfPivot) * ((1.0f - offFraction) * 0.5f) + offFraction;

    const float t = logPosition (r, hpfPivot);
    // Example: 2000 Hz gives t = 0.5 and u = 0.75 * 0.98 + 0.02 = 0.755.
    const float u = (t * 0.5f + 0.5f) * (1.0f - offFraction) + offFraction;
    return juce::jlimit (offFraction, 1.0f, u);
}

float hpfSnap (float v) noexcept
{
    const float r = roundHalfAway (v);
    // Anything that rounds below 10 is OFF, NaN included: 9.4 becomes OFF and 9.5 becomes 10.
    return r >= 10.0f ? std::min (r, topHz) : hpfOffValue;
}

float lpfFromNormalised (float n) noexcept
{
    n = juce::jlimit (0.0f, 1.0f, n);

    if (n >= 1.0f - offFraction)
        return lpfOffValue;

    const float t = n / (1.0f - offFraction);

    // t = 0.5 gives 2000 Hz; above it the value is 2000 * 10^exponent.
    if (t <= 0.5f)
        return 10.0f + 2.0f * t * (lpfPivot - 10.0f);

    return exponentialSection (lpfPivot, t);
}

float lpfToNormalised (float v) noexcept
{
    float r = roundHalfAway (v);

    if (r > topHz)
        return 1.0f;

    r = std::isnan (r) ? 10.0f : juce::jlimit (10.0f, topHz, r);

    if (r <= lpfPivot)
        return (r - 10.0f) / linearSpan (lpfPivot) * ((1.0f - offFraction) * 0.5f);

    const float t = logPosition (r, lpfPivot);
    const float u = (t * 0.5f + 0.5f) * (1.0f - offFraction);
    return juce::jlimit (0.0f, 1.0f - offFraction, u);
}

float lpfSnap (float v) noexcept
{
    const float r = roundHalfAway (v);

    if (r > topHz)
        return lpfOffValue;

    // NaN and values below 10 become 10 and never OFF; only values that round above 20000 are OFF.
    return r >= 10.0f ? r : 10.0f;
}

juce::String hpfHzToText (float hz, int)
{
    if (! (roundHalfAway (hz) >= 10.0f))
        return "OFF";

    // Prints the rounded input rather than the snapped value, so 9.6 shows as 10.
    return juce::String (juce::roundToInt (hz));
}

juce::String lpfHzToText (float hz, int)
{
    if (roundHalfAway (hz) > topHz || std::isnan (hz))
        return "OFF";

    return juce::String (juce::roundToInt (hz));
}

float hpfHzFromText (const juce::String& text)
{
    if (text.trim().equalsIgnoreCase ("off"))
        return hpfOffValue;

    // Unreadable text reads as 0, which snaps to OFF here and to 10 Hz for the low-pass.
    return hpfSnap (parseTypedNumber (text));
}

float lpfHzFromText (const juce::String& text)
{
    if (text.trim().equalsIgnoreCase ("off"))
        return lpfOffValue;

    return lpfSnap (parseTypedNumber (text));
}
} // namespace ValueLaws

float parseTypedNumber (juce::String text)
{
    auto s = text.trim();

    // At most one unit suffix, first match wins; the letter suffixes match in any case.
    struct Suffix { const char* text; int length; };
    // "ms" comes before "s", so "5ms" loses both letters; with "s" first, "5m" would remain and
    // read as 0.
    static constexpr Suffix suffixes[] = { { "%", 1 }, { "db", 2 }, { "ms", 2 }, { "sec", 3 }, { "s", 1 }, { "x", 1 } };

    for (const auto& suffix : suffixes)
    {
        if (s.endsWithIgnoreCase (suffix.text))
        {
            s = s.dropLastCharacters (suffix.length).trim();
            break;
        }
    }

    if (s.isEmpty())
        return 0.0f;

    bool sawDigit = false, sawPoint = false;
    int index = 0;

    // Only a sign at the start, digits and one point pass this check: "1e3", "1.2.3" and "+-1" all
    // read as 0.
    for (auto p = s.getCharPointer(); ! p.isEmpty(); ++index)
    {
        const auto c = p.getAndAdvance();

        if (c >= '0' && c <= '9')
            sawDigit = true;
        else if ((c == '+' || c == '-') && index == 0)
            continue;
        else if (c == '.' && ! sawPoint)
            sawPoint = true;
        else
            return 0.0f;
    }

    // A lone sign or point has no digit, so it reads as 0.
    const auto value = readDecimalNumber (s);

    // A value beyond float's range would become infinite; it reads as 0 like any other non-number.
    if (! sawDigit || ! value.has_value() || std::abs (*value) > (double) std::numeric_limits<float>::max())
        return 0.0f;

    return (float) *value;
}
