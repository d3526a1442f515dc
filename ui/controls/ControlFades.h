#pragma once

#include <juce_core/juce_core.h>

// The fade that the editor's animation tick runs for the info hitbox glow and the phase-delay
// box hover: 150 ms along a smoothstep, measured on the 32-bit millisecond counter.
namespace ControlFades
{
    constexpr juce::uint32 hoverFadeMs = 150;

    // Whether an animated amount moved: exact on purpose, since any change of an amount changes
    // what is painted, and no change paints nothing. (Written without == so JUCE 8's float-equal
    // warning stays quiet; the amounts are never NaN.)
    inline bool hasChanged (float before, float after) noexcept { return before < after || before > after; }

    // (3 - 2t) t² with t clamped to 0..1: flat at both ends.
    inline float smoothStep (float x) noexcept
    {
        const auto t = juce::jlimit (0.0f, 1.0f, x);
        return (3.0f - 2.0f * t) * t * t;
    }

    // Starts a fade from the current amount toward target (clamped to 0..1) at nowMs.
    inline void start (float amount, float target, juce::uint32 nowMs,
                       float& from, float& to, juce::uint32& startMs, bool& animating) noexcept
    {
        from = amount;
        to = juce::jlimit (0.0f, 1.0f, target);
        startMs = nowMs;
        animating = true;
    }

    // One step of a running fade. The elapsed time is an unsigned difference, so a start stamp
    // that lies "after" now (near 2^32 ms) ends the fade at once instead of freezing it.
    // Returns true when the amount changed (the caller repaints; nothing else needs painting).
    inline bool advance (float& amount, float from, float to, juce::uint32 startMs, bool& animating,
                         juce::uint32 nowMs) noexcept
    {
        if (! animating)
            return false;

        const auto before = amount;
        const auto elapsed = (juce::uint32) (nowMs - startMs);
        const auto t = juce::jlimit (0.0f, 1.0f, (float) elapsed / (float) hoverFadeMs);

        amount = from + (to - from) * smoothStep (t);

        if (t >= 1.0f)
        {
            amount = to;
            animating = false;
        }

        return hasChanged (before, amount);
    }
}
