#pragma once

#include "engine/FloatLanes.h"

#include <juce_core/juce_core.h>

#include <cmath>

// A smoothed control value with linear ramps: the behaviour and the arithmetic of
// juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> (the same step, the same additions,
// the same end on the exact target), with its state open to the chain, so that the ramps of up to
// four values can advance together in one register (fillRampRows) instead of one call per value per
// sample.
class LinearRamp
{
public:
    // floor(sampleRate × seconds) steps; the current value jumps to the target.
    void reset (double sampleRate, double rampLengthInSeconds) noexcept
    {
        reset ((int) std::floor (rampLengthInSeconds * sampleRate));
    }

    void reset (int numSteps) noexcept
    {
        stepsToTarget = numSteps;
        setCurrentAndTargetValue (target);
    }

    void setCurrentAndTargetValue (float newValue) noexcept
    {
        target = current = newValue;
        countdown = 0;
    }

    void setTargetValue (float newValue) noexcept
    {
       #if JUCE_MAJOR_VERSION >= 8
        // JUCE 8's SmoothedValue ignores a target within a rounding error of the current one.
        if (juce::approximatelyEqual (newValue, target))
            return;
       #else
        if (newValue == target)
            return;
       #endif

        if (stepsToTarget <= 0)
        {
            setCurrentAndTargetValue (newValue);
            return;
        }

        target = newValue;
        countdown = stepsToTarget;
        step = (target - current) / (float) countdown;
    }

    float getNextValue() noexcept
    {
        if (! isSmoothing())
            return target;

        --countdown;
        current = isSmoothing() ? current + step : target;
        return current;
    }

    float skip (int numSamples) noexcept
    {
        if (numSamples >= countdown)
        {
            setCurrentAndTargetValue (target);
            return target;
        }

        current += step * (float) numSamples;
        countdown -= numSamples;
        return current;
    }

    bool isSmoothing() const noexcept { return countdown > 0; }
    float getCurrentValue() const noexcept { return current; }
    float getTargetValue() const noexcept { return target; }
    int getRemainingSteps() const noexcept { return countdown; }
    int getRampLengthInSteps() const noexcept { return stepsToTarget; }

private:
    friend struct LinearRampGroup;

    float current = 0.0f, target = 0.0f, step = 0.0f;
    int countdown = 0, stepsToTarget = 0;
};

// Up to four ramps advanced together, sample by sample, each lane exactly as getNextValue would.
struct LinearRampGroup
{
    LinearRamp* ramps[4] {};

    bool anySmoothing() const noexcept
    {
        for (auto* r : ramps)
            if (r != nullptr && r->isSmoothing())
                return true;

        return false;
    }

    // Writes numFrames values of each of the groups' ramps to rows[i * stride + 4 * g + lane]. Groups
    // at rest fill their rows with their targets; the ramping ones advance together in one loop, so
    // that their chains of additions overlap instead of queueing.
    template <std::size_t numGroups>
    static void fill (LinearRampGroup (&groups)[numGroups], float* rows, int stride, int numFrames) noexcept
    {
        int ramping[numGroups] {};
        std::size_t numRamping = 0;

        for (std::size_t g = 0; g < numGroups; ++g)
        {
            if (groups[g].anySmoothing())
            {
                ramping[numRamping++] = (int) g;
                continue;
            }

            float target[4] {};

            for (int lane = 0; lane < 4; ++lane)
                if (auto* r = groups[g].ramps[lane])
                    target[lane] = r->target;

            for (int i = 0; i < numFrames; ++i)
                std::copy (target, target + 4, rows + i * stride + 4 * (int) g);
        }

        switch (numRamping)
        {
            case 0: break;
            case 1: advance<1> (groups, ramping, rows, stride, numFrames); break;
            case 2: if constexpr (numGroups >= 2) advance<2> (groups, ramping, rows, stride, numFrames); break;
            case 3: if constexpr (numGroups >= 3) advance<3> (groups, ramping, rows, stride, numFrames); break;
            case 4: if constexpr (numGroups >= 4) advance<4> (groups, ramping, rows, stride, numFrames); break;
            default: advance<numGroups> (groups, ramping, rows, stride, numFrames); break;
        }
    }

private:
    struct Lanes
    {
        float current[4] {}, step[4] {}, target[4] {};
        int countdown[4] {};
    };

    Lanes load() const noexcept
    {
        Lanes l;

        for (int lane = 0; lane < 4; ++lane)
            if (auto* r = ramps[lane])
            {
                l.current[lane] = r->current;
                l.step[lane] = r->step;
                l.target[lane] = r->target;
                l.countdown[lane] = r->countdown;
            }

        return l;
    }

    void store (const Lanes& l) noexcept
    {
        for (int lane = 0; lane < 4; ++lane)
            if (auto* r = ramps[lane])
            {
                r->countdown = l.countdown[lane];
                r->current = r->countdown > 0 ? l.current[lane] : r->target;
            }
    }

    template <std::size_t count, std::size_t numGroups>
    static void advance (LinearRampGroup (&groups)[numGroups], const int* which, float* rows, int stride, int numFrames) noexcept
    {
        Lanes lanes[count];

        for (std::size_t k = 0; k < count; ++k)
            lanes[k] = groups[(std::size_t) which[k]].load();

#if MIRAVONE_FLOAT_LANES_SSE
        __m128 value[count], steps[count], targets[count];
        __m128i remaining[count];

        for (std::size_t k = 0; k < count; ++k)
        {
            value[k] = _mm_loadu_ps (lanes[k].current);
            steps[k] = _mm_loadu_ps (lanes[k].step);
            targets[k] = _mm_loadu_ps (lanes[k].target);
            remaining[k] = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (lanes[k].countdown));
        }

        const auto zero = _mm_setzero_si128();
        const auto one = _mm_set1_epi32 (1);

        for (int i = 0; i < numFrames; ++i)
        {
            for (std::size_t k = 0; k < count; ++k)
            {
                // A lane still ramping counts down; it adds its step while steps remain and lands on
                // the exact target with the last one. A lane at rest holds its target.
                const auto wasSmoothing = _mm_cmpgt_epi32 (remaining[k], zero);
                remaining[k] = _mm_sub_epi32 (remaining[k], _mm_and_si128 (wasSmoothing, one));
                const auto stillSmoothing = _mm_castsi128_ps (_mm_cmpgt_epi32 (remaining[k], zero));
                value[k] = _mm_or_ps (_mm_and_ps (stillSmoothing, _mm_add_ps (value[k], steps[k])),
                                      _mm_andnot_ps (stillSmoothing, targets[k]));
                _mm_storeu_ps (rows + i * stride + 4 * which[k], value[k]);
            }
        }

        for (std::size_t k = 0; k < count; ++k)
        {
            _mm_storeu_ps (lanes[k].current, value[k]);
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (lanes[k].countdown), remaining[k]);
        }
#else
        for (int i = 0; i < numFrames; ++i)
            for (std::size_t k = 0; k < count; ++k)
                for (int lane = 0; lane < 4; ++lane)
                {
                    auto& l = lanes[k];

                    if (l.countdown[lane] > 0)
                    {
                        --l.countdown[lane];
                        l.current[lane] = l.countdown[lane] > 0 ? l.current[lane] + l.step[lane] : l.target[lane];
                    }
                    else
                    {
                        l.current[lane] = l.target[lane];
                    }

                    rows[i * stride + 4 * which[k] + lane] = l.current[lane];
                }
#endif

        for (std::size_t k = 0; k < count; ++k)
            groups[(std::size_t) which[k]].store (lanes[k]);
    }
};
