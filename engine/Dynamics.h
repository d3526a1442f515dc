#pragma once

#include "engine/FloatLanes.h"

#include <cmath>

// Per-sample gain laws of the level compressor and the output limiter. Both keep three detectors in
// lanes 0, 1 and 2 (first channel, second channel, linked) and compute all of them on every stereo
// sample, so that a change of channel mode can crossfade between linked and per-channel gains.
namespace Dynamics
{
    inline constexpr float compressorLevelFloor = 1.0e-12f;
    inline constexpr float limiterThreshold = 0.99884937f; // 10^(-0.0005), -0.01 dBFS
    inline constexpr float limiterCeiling = 0.99965467f;   // 10^(-0.00015), -0.003 dBFS

    struct CompressorSettings
    {
        FloatLanes threshold, inverseThreshold, makeUp;
        FloatLanes attack, oneMinusAttack, release, oneMinusRelease;

        CompressorSettings (float thresholdValue, float inverseThresholdValue, float makeUpValue,
                            float attackCoeff, float releaseCoeff) noexcept
            : threshold (thresholdValue), inverseThreshold (inverseThresholdValue), makeUp (makeUpValue),
              attack (attackCoeff), oneMinusAttack (1.0f - attackCoeff),
              release (releaseCoeff), oneMinusRelease (1.0f - releaseCoeff)
        {
        }
    };

    // The static 3:1 hard-knee gain of one level, (L/T)^(-2/3) above the threshold.
    inline float compressorStaticGain (float level, float threshold, float inverseThreshold) noexcept
    {
        const auto l = std::max (level, compressorLevelFloor);

        if (! (l > threshold))
            return 1.0f;

        const auto r = l * inverseThreshold;
        return std::clamp (1.0f / std::cbrt (r * r), 0.0f, 1.0f);
    }

    // New detector gains for the levels in each lane, smoothed against the previous gains: 5 ms towards
    // more reduction, 200 ms back.
    inline FloatLanes compressorGains (FloatLanes levels, FloatLanes previous, const CompressorSettings& s) noexcept
    {
        const auto floored = FloatLanes::max (levels, FloatLanes (compressorLevelFloor));
        auto target = FloatLanes (1.0f);

        // The cube roots only where a level is over the threshold; most samples of most signals are not.
        if (const auto over = LaneMask::greaterThan (floored, s.threshold).lanes(); over != 0)
        {
            const auto r = floored * s.inverseThreshold;
            const auto squared = r * r;
            const float sq[4] { squared.lane0(), squared.lane1(), squared.lane2(), squared.lane3() };
            float g[4] { 1.0f, 1.0f, 1.0f, 1.0f };

            for (int lane = 0; lane < 4; ++lane)
                if ((over & (1 << lane)) != 0)
                    g[lane] = std::clamp (1.0f / std::cbrt (sq[lane]), 0.0f, 1.0f);

            target = FloatLanes (g[0], g[1], g[2], g[3]);
        }

        const auto attacking = LaneMask::greaterThan (previous, target);
        return target * attacking.select (s.oneMinusAttack, s.oneMinusRelease)
             + previous * attacking.select (s.attack, s.release);
    }

    // New limiter gains: threshold / L above the threshold, instant attack, one-pole release with b.
    inline FloatLanes limiterGains (FloatLanes levels, FloatLanes previous, FloatLanes release) noexcept
    {
        const auto threshold = FloatLanes (limiterThreshold);
        // Exactly 1 at or below the threshold (threshold / threshold), threshold / L above it.
        const auto target = threshold / FloatLanes::max (levels, threshold);
        const auto rising = LaneMask::lessOrEqual (previous, target);
        return rising.select ((FloatLanes (1.0f) - release) * target + release * previous, target);
    }

    inline FloatLanes clampToCeiling (FloatLanes x) noexcept
    {
        return FloatLanes::min (FloatLanes::max (x, FloatLanes (-limiterCeiling)), FloatLanes (limiterCeiling));
    }

    // [|x0|, |x1|, max(|x0|, |x1|), 0]: the levels of the three detectors.
    inline FloatLanes stereoLevels (FloatLanes x) noexcept
    {
        const auto a = FloatLanes::abs (x);
        const auto linked = FloatLanes::max (a, FloatLanes (a.lane1()));
        return FloatLanes (a.lane0(), a.lane1(), linked.lane0(), 0.0f);
    }

    inline FloatLanes lane2Everywhere (FloatLanes x) noexcept { return FloatLanes (x.lane2()); }
}
