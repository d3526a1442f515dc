#pragma once

#include <algorithm>
#include <cmath>

// The filter cutoffs of the channel and the one sample-rate rule that the whole engine shares.
// Pure single-precision functions (the rate sanitiser works in double, as JUCE hands rates over).
// A value that is not a number counts as the "OFF" end of its filter.
namespace FilterFunctions
{
    // Rates a host may report that the engine cannot design filters for (0, negative, not a number,
    // absurdly low) fall back to this one.
    inline constexpr double fallbackSampleRate = 44100.0;
    inline constexpr double minimumSampleRate = 8000.0;
    // Far above any interface; beyond it the 12 Hz high-pass poles would round onto the unit circle in
    // single precision and smoothing ramps would overflow their step counts.
    inline constexpr double maximumSampleRate = 1536000.0;

    // The rate every part of the engine uses, in prepareToPlay and in processBlock alike: below 8000 Hz
    // or not finite becomes 44100 Hz; 8000 Hz itself is kept; above the maximum is held at the maximum.
    inline double sanitiseSampleRate (double sampleRate) noexcept
    {
        if (! std::isfinite (sampleRate) || sampleRate < minimumSampleRate)
            return fallbackSampleRate;

        return std::min (sampleRate, maximumSampleRate);
    }

    inline float roundHalfAway (float v) noexcept { return std::round (v); }

    inline bool isHpfActive (float hpfHz) noexcept
    {
        return roundHalfAway (hpfHz) >= 10.0f; // false for NaN
    }

    inline bool isLpfActive (float lpfHz) noexcept
    {
        return roundHalfAway (lpfHz) <= 20000.0f; // false for NaN
    }

    inline float hpfCutoff (float hpfHz) noexcept
    {
        const auto r = roundHalfAway (hpfHz);

        if (! (r >= 10.0f))
            return 10.0f;

        return std::min (r, 20000.0f);
    }

    inline float lpfCutoff (float lpfHz, float sampleRate) noexcept
    {
        auto r = roundHalfAway (lpfHz);

        if (! (r <= 20000.0f))
            r = 20000.0f; // above the range, "OFF" and NaN

        return std::min (0.49f * sampleRate, std::max (r, 10.0f));
    }

    // A state-variable filter driven to half its design rate turns its state non-finite; both cutoffs
    // stay at or below 0.49 × the rate the filters were prepared for.
    inline float clampCutoffBelowNyquist (float cutoffHz, double preparedSampleRate) noexcept
    {
        return std::min (cutoffHz, 0.49f * static_cast<float> (preparedSampleRate));
    }
}
