#pragma once

#include <juce_core/juce_core.h>

// Value laws and text conversions of the two filter cutoffs, and the tolerant number reader that
// those texts and the state reader share. Pure functions: the engine, the state code and the editor
// use the same ones.
namespace ValueLaws
{
    // "OFF" ends of the two filter ranges.
    inline constexpr float hpfOffValue = 0.0f;
    inline constexpr float lpfOffValue = 20001.0f;

    inline constexpr float hpfRangeStart = 0.0f,  hpfRangeEnd = 20000.0f;
    inline constexpr float lpfRangeStart = 10.0f, lpfRangeEnd = 20001.0f;

    // Nearest whole number, halves away from zero.
    inline float roundHalfAway (float v) noexcept { return std::round (v); }

    float hpfFromNormalised (float normalised) noexcept;
    float hpfToNormalised (float hz) noexcept;
    float hpfSnap (float hz) noexcept;

    float lpfFromNormalised (float normalised) noexcept;
    float lpfToNormalised (float hz) noexcept;
    float lpfSnap (float hz) noexcept;

    juce::String hpfHzToText (float hz, int maximumLength);
    juce::String lpfHzToText (float hz, int maximumLength);
    float hpfHzFromText (const juce::String& text);
    float lpfHzFromText (const juce::String& text);
}

// Reads a number typed by a user or stored in a state: optional sign, digits, one decimal point and
// at most one unit suffix ("%", "db", "ms", "sec", "s", "x"). Anything else reads as 0, as does a
// number the number reader refuses (longer than it reads, say).
float parseTypedNumber (juce::String text);
