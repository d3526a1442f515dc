#pragma once

#include <algorithm>
#include <cmath>

// The pedal's knob laws: how "Drive", "Tone" and "Bite" become gains and crossfade weights, the
// level compressor's threshold and make-up that follow the drive, and the dB law of the gain
// controls. Single precision throughout, as the audio thread computes them.
namespace DriveLaw
{
    // 10^(dB/20), or silence at and below -100 dB.
    inline float gainFromDecibels (float dB) noexcept
    {
        return dB <= -100.0f ? 0.0f : std::pow (10.0f, dB / 20.0f);
    }

    // Knob 0..10 → 0..1; a knob value that is not a number counts as 0.
    inline float driveFraction (float driveKnob) noexcept
    {
        const auto d = driveKnob / 10.0f;
        return std::isnan (d) ? 0.0f : std::clamp (d, 0.0f, 1.0f);
    }

    // The clipper's input gain: 1 at knob 0, about 4.40 at 5, about 36.2 at 10.
    inline float driveGain (float d) noexcept
    {
        const auto dB = (0.4f * d * d + 0.6f * d) * 22.0f + 8.0f;
        const auto lin = gainFromDecibels (dB);
        return std::clamp (1.0f + d * 1.15f * (lin - 1.0f), 1.0f, 64.0f);
    }

    // Output compensation for a drive gain: 1 at knob 0, about 0.739 at 5, about 0.382 at 10.
    inline float driveCompensation (float d, float gain) noexcept
    {
        return std::clamp (1.08f * std::pow (gain, -0.45f), 0.08f, 1.0f) * std::pow (10.0f, (5.0f * d) / 20.0f);
    }

    // Level compressor before the clipper: -3 dBFS at knob 0 down to -8 dBFS at 10 ...
    inline float compressorThreshold (float d) noexcept
    {
        return std::pow (10.0f, (-3.0f - 5.0f * d) / 20.0f);
    }

    // ... with 0 to +5 dB of make-up.
    inline float compressorMakeUp (float d) noexcept
    {
        return std::pow (10.0f, (5.0f * d) / 20.0f);
    }

    struct ToneWeights
    {
        float bright = 0.0f, dark = 0.0f;
    };

    // Knob 0 is the full dark path, 5 the flat path, 10 the full bright path; at most one weight is
    // non-zero.
    inline ToneWeights toneWeights (float tone) noexcept
    {
        const auto t = std::isfinite (tone) ? std::clamp (tone, 0.0f, 10.0f) : 0.0f;
        const auto u = (t - 5.0f) * 1.6f;
        return { std::clamp (u * 0.125f, 0.0f, 1.0f), std::clamp (-u * 0.125f, 0.0f, 1.0f) };
    }

    inline float biteWeight (float bite) noexcept
    {
        const auto w = bite * 0.1f;
        return std::isnan (w) ? 0.0f : std::clamp (w, 0.0f, 1.0f);
    }
}
