#pragma once

#include <algorithm>
#include <cmath>

// The meter scale shared by the engine's followers and the editor's meters: linear in dB with 0.5 per
// 56 dB below -30 dB and 0.5 per 24 dB above -18 dB (-24 dB at 0.5, 0 dB at 1), blended between the
// two with a smoothstep.
inline float meterPositionFromDb (float dB) noexcept
{
    if (! (dB > -80.0f))
        return 0.0f;

    const auto v = std::min (dB, 0.0f);
    const auto lower = (v + 80.0f) / 56.0f * 0.5f;
    const auto upper = (v + 24.0f) / 24.0f * 0.5f + 0.5f;
    const auto t = std::clamp ((v + 30.0f) / 12.0f, 0.0f, 1.0f);
    const auto s = (3.0f - 2.0f * t) * t * t;
    const auto p = lower + s * (upper - lower);

    if (! std::isfinite (p) || p < 0.0f)
        return 0.0f;

    if (p > 1.0f)
        return 1.0f;

    return p < 0.0005f ? 0.0f : p;
}

// Meter position of a linear level (floored at -140 dB so silence maps to 0 without a log of 0).
inline float meterPositionFromLevel (float level) noexcept
{
    return meterPositionFromDb (20.0f * std::log10 (std::max (1.0e-7f, level)));
}
