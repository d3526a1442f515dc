/*
 * Shared helpers for the chain tests: they build a prepared processor, set its parameters through
 * the parameter objects, make repeatable test signals, feed a buffer through processBlock in
 * host-sized blocks, and measure the result. A typical test makes a processor, sets parameters,
 * makes a signal and a copy, processes both and compares them by peak, RMS or largest sample
 * difference. The signals are repeatable because the noise comes from a seeded mt19937, so equal
 * arguments give equal buffers.
 */
#pragma once

#include "engine/ParameterIds.h"
#include "engine/TabrelMiravoneAudioProcessor.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace chain_tests
{
    // Sets a parameter through its own object, as a host or the editor would (the value law applies).
    inline void setParameter (TabrelMiravoneAudioProcessor& p, const char* id, float value)
    {
        auto* parameter = p.parameters.getParameter (id);
        // An ASSERT in a void helper returns from this helper only, not from the calling test. The
        // id is streamed into the message so the failure names it.
        ASSERT_NE (parameter, nullptr) << id;
        // convertTo0to1 maps the plain value into the parameter's normalised range, so the
        // parameter's own range decides the value that is stored.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    inline std::unique_ptr<TabrelMiravoneAudioProcessor> makeProcessor (double sampleRate, int blockSize)
    {
        auto p = std::make_unique<TabrelMiravoneAudioProcessor>();
        // The rate and block details and prepareToPlay get the same values, so later reads of the
        // processor's rate agree with what was prepared.
        p->setRateAndBufferSizeDetails (sampleRate, blockSize);
        p->prepareToPlay (sampleRate, blockSize);
        return p;
    }

    // The pedal's parameters at their layout defaults, whatever preset the constructor loaded.
    inline void setLayoutDefaults (TabrelMiravoneAudioProcessor& p)
    {
        // Only ranged parameters have a default to return to; the dynamic_cast skips all others.
        for (auto* parameter : p.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                ranged->setValueNotifyingHost (ranged->getDefaultValue());
    }

    // A guitar-like test signal: two partials, a slow swell and a little noise; peak about `level`.
    inline juce::AudioBuffer<float> makeSignal (int numChannels, int numSamples, double sampleRate, float level,
                                                unsigned seed = 1)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* samples = buffer.getWritePointer (ch);

            for (int i = 0; i < numSamples; ++i)
            {
                const auto t = (double) i / sampleRate;
                // The swell moves between 0.1 and 1.0 at 1.3 Hz, and each channel's phase is
                // offset by ch radians.
                const auto swell = 0.55 + 0.45 * std::sin (2.0 * juce::MathConstants<double>::pi * 1.3 * t + ch);
                // The fundamental is 110 Hz on channel 0 and 147 Hz on channel 1, with a fixed
                // 1870 Hz partial on both.
                const auto tone = 0.7 * std::sin (2.0 * juce::MathConstants<double>::pi * (110.0 + 37.0 * ch) * t)
                                + 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 1870.0 * t);
                // |swell * tone| is at most 0.95 and the noise at most 0.05 * level, so no sample
                // exceeds `level`.
                samples[i] = level * (float) (swell * tone) + 0.05f * level * noise (random);
            }
        }

        return buffer;
    }

    inline juce::AudioBuffer<float> makeSine (int numChannels, int numSamples, double sampleRate, double hz, float peak)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, peak * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / sampleRate));

        return buffer;
    }

    inline juce::AudioBuffer<float> copyOf (const juce::AudioBuffer<float>& source)
    {
        juce::AudioBuffer<float> copy;
        // makeCopyOf allocates its own storage, so later processing of `source` leaves the copy as
        // it was.
        copy.makeCopyOf (source);
        return copy;
    }

    // Processes `buffer` in host blocks of `blockSize` samples (the last one shorter).
    inline void processInBlocks (TabrelMiravoneAudioProcessor& p, juce::AudioBuffer<float>& buffer, int blockSize)
    {
        juce::MidiBuffer midi;

        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            // For example, 1000 samples in blocks of 256 give blocks of 256, 256, 256 and 232.
            const int length = std::min (blockSize, buffer.getNumSamples() - start);
            // This constructor refers to the existing channel data from `start` on, so
            // processBlock writes its output straight into `buffer`.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
            p.processBlock (block, midi);
        }
    }

    inline bool isFiniteAndNormalOrZero (float v)
    {
        // This is true for zero and for finite values of magnitude at least FLT_MIN. It is false
        // for subnormals, NaN and infinities.
        return std::isfinite (v) && (v == 0.0f || std::abs (v) >= FLT_MIN);
    }

    // Largest |a - b| over every channel and sample (infinity for a size mismatch or a non-finite pair).
    inline float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int fromSample = 0)
    {
        // A shape mismatch gives infinity so that any bound the test checks fails.
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return INFINITY;

        float largest = 0.0f;

        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = fromSample; i < a.getNumSamples(); ++i)
            {
                const auto x = a.getSample (ch, i), y = b.getSample (ch, i);

                // Skipping equal pairs keeps two equal infinities from producing inf - inf = NaN.
                if (x == y)
                    continue;

                const auto d = std::abs (x - y);
                // A NaN or infinite difference sets the result to infinity, and later std::max
                // calls keep it there.
                largest = std::isfinite (d) ? std::max (largest, d) : INFINITY;
            }

        return largest;
    }

    inline float peakOf (const juce::AudioBuffer<float>& b, int channel, int fromSample = 0)
    {
        float peak = 0.0f;

        for (int i = fromSample; i < b.getNumSamples(); ++i)
            peak = std::max (peak, std::abs (b.getSample (channel, i)));

        return peak;
    }

    inline float rmsOf (const juce::AudioBuffer<float>& b, int channel, int fromSample)
    {
        double sum = 0.0;

        for (int i = fromSample; i < b.getNumSamples(); ++i)
            sum += (double) b.getSample (channel, i) * b.getSample (channel, i);

        // The max with 1 avoids dividing by zero when fromSample is at or past the end; the result
        // is then 0.
        return (float) std::sqrt (sum / std::max (1, b.getNumSamples() - fromSample));
    }
}
