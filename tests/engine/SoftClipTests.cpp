#include "engine/SoftClip.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <random>
#include <vector>

namespace
{
    std::uint32_t bitsOf (float v)
    {
        std::uint32_t b;
        std::memcpy (&b, &v, sizeof b);
        return b;
    }

    // Distance in units in the last place between two finite floats of the same sign.
    std::int64_t ulpsBetween (float a, float b)
    {
        if (a == b)
            return 0;

        if (std::signbit (a) != std::signbit (b))
            return INT64_MAX;

        return std::abs ((std::int64_t) bitsOf (a) - (std::int64_t) bitsOf (b));
    }

    std::vector<float> clipperInputs()
    {
        std::vector<float> inputs { 0.0f, -0.0f, 1.0e-30f, -1.0e-30f, FLT_MIN, 1.0e-8f, 0.17328679f, 0.34657359f,
                                    0.5f, 1.0f, -1.0f, 8.66f, 9.0f, 9.5f, 9.50001f, 20.0f, -64.0f, 1.0e30f, -FLT_MAX };
        std::mt19937 random (3);
        std::uniform_real_distribution<float> wide (-12.0f, 12.0f), exponent (-40.0f, 3.0f);

        for (int i = 0; i < 200000; ++i)
            inputs.push_back (wide (random));

        for (int i = 0; i < 100000; ++i)
            inputs.push_back ((i & 1 ? -1.0f : 1.0f) * std::pow (2.0f, exponent (random)));

        // Every float in a stretch around the knee and around ln2 / 4 (where expm1's reduction turns).
        for (float v = 0.15f; v < 0.2f; v = std::nextafter (v, 1.0f))
            inputs.push_back (v);

        return inputs;
    }
}

TEST (SoftClip, LaneFormIsTheScalarFormBitForBit)
{
    const auto inputs = clipperInputs();

    for (size_t i = 0; i + 1 < inputs.size(); i += 2)
    {
        const auto lanes = SoftClip::tanhPair (FloatLanes::pair (inputs[i], inputs[i + 1]));
        ASSERT_EQ (bitsOf (lanes.lane0()), bitsOf (SoftClip::tanh (inputs[i]))) << inputs[i];
        ASSERT_EQ (bitsOf (lanes.lane1()), bitsOf (SoftClip::tanh (inputs[i + 1]))) << inputs[i + 1];
        ASSERT_EQ (lanes.lane2(), 0.0f);
    }
}

// Within one unit in the last place of the exact value everywhere (almost always the correctly
// rounded float), so within the library tanhf's own error of it.
TEST (SoftClip, AgreesWithTheExactTanhToOneUlp)
{
    std::int64_t largestVsExact = 0, largestVsLibrary = 0;
    size_t notCorrectlyRounded = 0;
    const auto inputs = clipperInputs();

    for (const auto x : inputs)
    {
        const auto ours = SoftClip::tanh (x);
        const auto exact = (float) std::tanh ((double) x);
        const auto library = std::tanh (x);

        ASSERT_TRUE (std::isfinite (ours)) << x;
        ASSERT_LE (std::abs (ours), 1.0f) << x;
        largestVsExact = std::max (largestVsExact, ulpsBetween (ours, exact));
        largestVsLibrary = std::max (largestVsLibrary, ulpsBetween (ours, library));
        notCorrectlyRounded += ours != exact ? 1 : 0;
    }

    EXPECT_LE (largestVsExact, 1);
    EXPECT_LE (largestVsLibrary, 2);
    EXPECT_LT (notCorrectlyRounded, inputs.size() / 10000);

    EXPECT_EQ (bitsOf (SoftClip::tanh (-0.0f)), bitsOf (-0.0f));
    EXPECT_EQ (SoftClip::tanh (9.5f), 1.0f);
    EXPECT_EQ (SoftClip::tanh (-1.0e30f), -1.0f);
    EXPECT_EQ (SoftClip::tanh (1.0e-30f), 1.0e-30f);
}
