/*
 * Checks LinearRamp against juce::SmoothedValue with linear smoothing, and checks
 * LinearRampGroup::fill against stepping each ramp by hand. The first test drives both smoothers
 * with one seeded random sequence of resets, value sets, skips and steps, and requires exact
 * equality of every observable after each operation. The second puts four ramps into random states
 * and keeps copies of them. It lets fill write the ramps into interleaved rows, then compares each
 * written value and each ramp's final state with its copy stepped one value at a time.
 */
#include "engine/LinearRamp.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <gtest/gtest.h>

#include <random>

// The chain's smoothed values must behave exactly as juce::SmoothedValue<float> (linear): the same
// values on every step, the same end on the exact target, the same response to every call.
TEST (LinearRamp, StepForStepTheSameAsJuceSmoothedValue)
{
    // The fixed seed makes a failing sequence reproducible, and the operation index printed with
    // each assertion locates the failing step.
    std::mt19937 random (8);
    std::uniform_real_distribution<float> value (-100.0f, 100.0f);
    LinearRamp ramp;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> juceRamp;

    for (int operation = 0; operation < 200000; ++operation)
    {
        // Values 0 to 5 pick the special operations, with 3 and 4 both setting a target so that
        // target changes come twice as often. The six values 6 to 11 fall to the default, so about
        // half of all operations are plain steps.
        switch (random() % 12)
        {
            case 0: { const auto steps = (int) (random() % 300); ramp.reset (steps); juceRamp.reset (steps); break; }
            // The rate runs from 8000 to 107999. The ramp time is the float 0.023 widened to
            // double, and both smoothers receive that same double.
            case 1: { const auto rate = 8000.0 + random() % 100000; ramp.reset (rate, (double) 0.023f); juceRamp.reset (rate, (double) 0.023f); break; }
            case 2: { const auto v = value (random); ramp.setCurrentAndTargetValue (v); juceRamp.setCurrentAndTargetValue (v); break; }
            // Half the time the new target equals the current target, which exercises the case
            // where the target does not change.
            case 3: case 4: { const auto v = (random() & 1) ? value (random) : ramp.getTargetValue(); ramp.setTargetValue (v); juceRamp.setTargetValue (v); break; }
            // Skips of up to 399 steps often run past the end of a ramp, and the returned value
            // must match as well.
            case 5: { const auto n = (int) (random() % 400); ASSERT_EQ (ramp.skip (n), juceRamp.skip (n)); break; }
            default: ASSERT_EQ (ramp.getNextValue(), juceRamp.getNextValue()) << operation; break;
        }

        // These checks run after every operation, not only after steps, so the state left by
        // resets and set calls must match too.
        ASSERT_EQ (ramp.isSmoothing(), juceRamp.isSmoothing()) << operation;
        ASSERT_EQ (ramp.getCurrentValue(), juceRamp.getCurrentValue()) << operation;
        ASSERT_EQ (ramp.getTargetValue(), juceRamp.getTargetValue()) << operation;
    }
}

TEST (LinearRamp, GroupFillIsFourRampsSteppedOneByOne)
{
    std::mt19937 random (9);
    std::uniform_real_distribution<float> value (-1.0f, 1000.0f);

    for (int round = 0; round < 500; ++round)
    {
        LinearRamp ramps[4], copies[4];

        // Each lane gets a random length of 0 to 99 steps, a start value, a target (a third of
        // them unchanged) and a partial skip, so the lanes are at different points of their ramps.
        for (int lane = 0; lane < 4; ++lane)
        {
            ramps[lane].reset ((int) (random() % 100));
            ramps[lane].setCurrentAndTargetValue (value (random));
            ramps[lane].setTargetValue (random() % 3 == 0 ? ramps[lane].getTargetValue() : value (random));
            ramps[lane].skip ((int) (random() % 50));
            // The copies are taken before fill, so they can replay the same steps independently
            // afterwards.
            copies[lane] = ramps[lane];
        }

        // The four ramps as the second of two groups (the first one at rest), with a gap in the rows.
        const bool withGap = round % 5 == 0;
        LinearRamp resting[4];
        resting[1].setCurrentAndTargetValue (3.0f);
        // Each group has four lane pointers. Group 0 holds the resting ramps plus two null lanes;
        // group 1 holds the ramps under test, with lane 2 null in every fifth round.
        LinearRampGroup groups[2] { { { &resting[0], &resting[1], nullptr, nullptr } },
                                    { { &ramps[0], &ramps[1], withGap ? nullptr : &ramps[2], &ramps[3] } } };
        const int frames = 1 + (int) (random() % 64);
        // Each frame is a row of 12 floats: group 0 fills columns 0 to 3 and group 1 fills columns
        // 4 to 7, while columns 8 to 11 lie beyond both groups. Every cell starts at -7 so that an
        // untouched cell is visible.
        const int stride = 12;
        std::vector<float> rows ((size_t) (frames * stride), -7.0f);
        LinearRampGroup::fill (groups, rows.data(), stride, frames);

        for (int i = 0; i < frames; ++i)
            for (int lane = 0; lane < 4; ++lane)
            {
                if (withGap && lane == 2)
                    continue;

                // Lane L of group 1 in frame i sits at i × 12 + 4 + L; for example, frame 2, lane
                // 1 is index 29.
                ASSERT_EQ (rows[(size_t) (i * stride + 4 + lane)], copies[lane].getNextValue()) << round << " " << i << " " << lane;
                ASSERT_EQ (rows[(size_t) (i * stride + 8 + lane)], -7.0f); // the stride's gap is left alone
            }

        for (int i = 0; i < frames; ++i)
        {
            // resting[1] writes its held 3 on every frame, and column 2, a null lane in group 0,
            // receives 0 instead of keeping -7.
            ASSERT_EQ (rows[(size_t) (i * stride + 1)], 3.0f);
            ASSERT_EQ (rows[(size_t) (i * stride + 2)], 0.0f);
        }

        for (int lane = 0; lane < 4; ++lane)
        {
            if (withGap && lane == 2)
                continue;

            // After fill, each real ramp must have advanced by exactly frames steps: the same
            // current value, the same remaining steps and the same next value as its copy.
            EXPECT_EQ (ramps[lane].getCurrentValue(), copies[lane].getCurrentValue());
            EXPECT_EQ (ramps[lane].getRemainingSteps(), copies[lane].getRemainingSteps());
            EXPECT_EQ (ramps[lane].getNextValue(), copies[lane].getNextValue());
        }
    }
}
