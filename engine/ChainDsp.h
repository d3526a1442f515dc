#pragma once

#include "engine/FloatLanes.h"
#include "engine/LinearRamp.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// The filters and the delay line of the signal chain, each holding both channels in one set of lanes.
// Each computes per channel exactly what its JUCE counterpart computes per sample (the same operations
// in the same order, so the same roundings): `juce::dsp::IIR::Filter<float>::processSample`,
// `juce::dsp::StateVariableTPTFilter<float>::processSample` and the linear
// `juce::dsp::DelayLine<float>::popSample`. They run both channels in one register and allocate
// nothing after construction.

//==================================================================================================
// Second-order section, transposed direct form II, one coefficient set for both channels.
struct TwoChannelBiquad
{
    // Coefficients as JUCE stores them after normalising by a0: b0, b1, b2, a1, a2.
    std::array<float, 5> coefficients { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    FloatLanes b0 { 1.0f }, b1, b2, a1, a2;
    FloatLanes s0, s1;

    void setCoefficients (const juce::dsp::IIR::Coefficients<float>& c) noexcept
    {
        jassert (c.getFilterOrder() == 2);
        const auto* raw = c.getRawCoefficients();
        std::copy (raw, raw + 5, coefficients.begin());
        b0 = FloatLanes (raw[0]); b1 = FloatLanes (raw[1]); b2 = FloatLanes (raw[2]);
        a1 = FloatLanes (raw[3]); a2 = FloatLanes (raw[4]);
    }

    void reset() noexcept { s0 = s1 = FloatLanes(); }

    FloatLanes process (FloatLanes x) noexcept
    {
        const auto out = b0 * x + s0;
        s0 = b1 * x - a1 * out + s1;
        s1 = b2 * x - a2 * out;
        return out;
    }
};

// Two biquads that take the same input, run side by side: lanes 0, 1 are the first filter's
// channels, lanes 2, 3 the second's. Loaded from and stored back to their two members around a run.
struct ParallelBiquads
{
    FloatLanes b0, b1, b2, a1, a2, s0, s1;

    ParallelBiquads (const TwoChannelBiquad& first, const TwoChannelBiquad& second) noexcept
        : b0 (FloatLanes::lowPairs (first.b0, second.b0)), b1 (FloatLanes::lowPairs (first.b1, second.b1)),
          b2 (FloatLanes::lowPairs (first.b2, second.b2)), a1 (FloatLanes::lowPairs (first.a1, second.a1)),
          a2 (FloatLanes::lowPairs (first.a2, second.a2)), s0 (FloatLanes::lowPairs (first.s0, second.s0)),
          s1 (FloatLanes::lowPairs (first.s1, second.s1))
    {
    }

    void storeStates (TwoChannelBiquad& first, TwoChannelBiquad& second) const noexcept
    {
        first.s0 = FloatLanes::lowPairs (s0, FloatLanes());
        first.s1 = FloatLanes::lowPairs (s1, FloatLanes());
        second.s0 = FloatLanes::lowPairs (s0.highPairTwice(), FloatLanes());
        second.s1 = FloatLanes::lowPairs (s1.highPairTwice(), FloatLanes());
    }

    // x holds the channel pair in lanes 0 and 1; both filters take it.
    FloatLanes process (FloatLanes x) noexcept { return processLanes (x.lowPairTwice()); }

    // Each filter takes its own input: lanes 0, 1 for the first, 2, 3 for the second.
    FloatLanes processLanes (FloatLanes in) noexcept
    {
        const auto out = b0 * in + s0;
        s0 = b1 * in - a1 * out + s1;
        s1 = b2 * in - a2 * out;
        return out;
    }
};

//==================================================================================================
// Topology-preserving state-variable filter (resonance 1/sqrt 2 by default), high-pass or low-pass.
struct TwoChannelStateVariableFilter
{
    enum class Type { lowPass, highPass };

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        reset();
        update();
    }

    void setType (Type newType) noexcept { type = newType; }

    void setResonance (float newResonance) noexcept
    {
        resonance = newResonance;
        R2 = static_cast<float> (1.0 / resonance);
        update();
    }

    // Recomputes only when the cutoff moves; the coefficients depend on nothing else between prepares.
    void setCutoffFrequency (float hz) noexcept
    {
        if (hz != cutoff)
        {
            cutoff = hz;
            update();
        }
    }

    float getCutoffFrequency() const noexcept { return cutoff; }

    // What setCutoffFrequency computes, for filters that share one rate and resonance.
    struct Coefficients
    {
        float g, gPlusR2, h;
    };

    Coefficients getCoefficients() const noexcept { return { g, g + R2, h }; }
    double getSampleRate() const noexcept { return sampleRate; }

    void reset() noexcept { s1 = s2 = FloatLanes(); }

    FloatLanes process (FloatLanes x) noexcept { return process (x, gLanes, gPlusR2, hLanes); }

    FloatLanes process (FloatLanes x, const Coefficients& c) noexcept
    {
        return process (x, FloatLanes (c.g), FloatLanes (c.gPlusR2), FloatLanes (c.h));
    }

    FloatLanes process (FloatLanes x, FloatLanes gValue, FloatLanes gPlusR2Value, FloatLanes hValue) noexcept
    {
        const auto yHP = hValue * (x - s1 * gPlusR2Value - s2);
        const auto yBP = yHP * gValue + s1;
        s1 = yHP * gValue + yBP;
        const auto yLP = yBP * gValue + s2;
        s2 = yBP * gValue + yLP;
        return type == Type::highPass ? yHP : yLP;
    }

    Type type = Type::lowPass;
    double sampleRate = 44100.0;
    float cutoff = 1000.0f;
    float resonance = static_cast<float> (1.0 / juce::MathConstants<double>::sqrt2);
    float g = 0.0f, R2 = static_cast<float> (1.0 / resonance), h = 0.0f;
    FloatLanes gLanes, gPlusR2, hLanes;
    FloatLanes s1, s2;

private:
    void update() noexcept
    {
        g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate));
        h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));
        gLanes = FloatLanes (g);
        gPlusR2 = FloatLanes (g + R2);
        hLanes = FloatLanes (h);
    }

public:
    TwoChannelStateVariableFilter() noexcept { update(); }
};

//==================================================================================================
// Delay of the processed signal with linear interpolation. Sized once for the longest delay the
// engine ever asks for (8192 samples), so preparing never allocates.
struct WetDelayLine
{
    static constexpr int capacityFrames = 16384; // a power of two above 8192 + 2
    static constexpr int frameMask = capacityFrames - 1;

    void setMaximumDelayInSamples (int samples) noexcept { maximumDelay = juce::jlimit (0, capacityFrames - 2, samples); }
    int getMaximumDelayInSamples() const noexcept { return maximumDelay; }

    void reset() noexcept
    {
        std::fill (ring.begin(), ring.end(), 0.0f);
        position = 0;
    }

    // Push before pop: a delay of 0 returns the frame just pushed.
    void push (FloatLanes frame) noexcept { frame.storePair (&ring[(size_t) (2 * position)]); }

    FloatLanes pop (float delayInSamples) noexcept
    {
        const auto delay = juce::jlimit (0.0f, (float) maximumDelay, delayInSamples);
        const auto delayInt = static_cast<int> (std::floor (delay));
        const auto delayFrac = delay - (float) delayInt;

        const auto index1 = (position - delayInt) & frameMask;
        const auto index2 = (index1 - 1) & frameMask;
        const auto value1 = FloatLanes::loadPair (&ring[(size_t) (2 * index1)]);
        const auto value2 = FloatLanes::loadPair (&ring[(size_t) (2 * index2)]);

        position = (position + 1) & frameMask;
        return value1 + FloatLanes (delayFrac) * (value2 - value1);
    }

private:
    std::vector<float> ring = std::vector<float> ((size_t) (2 * capacityFrames), 0.0f);
    int position = 0;
    int maximumDelay = 0;
};

//==================================================================================================
// Working memory of one stretch of a block: the control values of each sample (every smoothed value
// already advanced) and the dry and processed frames. A block is processed in stretches of at most
// maxFrames samples, each stage over the whole stretch before the next; the chain is feed-forward,
// so that order gives the same samples as running every stage sample by sample.
struct ChainStretch
{
    static constexpr int maxFrames = 64;

    // One row per sample. The first twenty are the smoothed values, in groups of four that advance
    // together (two spare); then values derived from them; then the state-variable coefficients of
    // the sample's cutoffs, which the pre and post filters share.
    enum Control
    {
        notBypassed, inputGain, outputGain, mix,
        limiterOn, limiterRelease, dualMonoWeight, tone,
        bite, level, postAmount, polarity,
        hpfCutoff, lpfCutoff, hpfActive, lpfActive,
        delaySamples, driveGain, spareRamp1, spareRamp2,
        bright, dark, biteWeight, preAmount, clipGain, weight, delay, spare3,
        highPassG, highPassGPlusR2, highPassH, lowPassG, lowPassGPlusR2, lowPassH, spare4, spare5,
        numControls
    };

    static constexpr int numRampGroups = 5;

    alignas (16) float controls[maxFrames][numControls];
    FloatLanes dry[maxFrames], wet[maxFrames];
};
