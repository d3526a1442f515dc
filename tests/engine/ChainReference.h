#pragma once

#include "engine/TabrelMiravoneAudioProcessor.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// The signal chain written the straightforward way: one sample at a time, one channel at a time,
// every smoothed value advanced and every state-variable cutoff set on every sample, with JUCE's own
// IIR filters, state-variable filters and delay line. It reads the same raw parameter values as the
// processor it is bound to, so the two can be run side by side; the processor's output must match it.
class ChainReference
{
public:
    explicit ChainReference (TabrelMiravoneAudioProcessor& processorToReadParametersFrom);

    void prepare (double sampleRate, int blockSize);

    // One host block, with the same splitting into chunks of the prepared size. hostSampleRate is what
    // getSampleRate() returns to the processor.
    void process (juce::AudioBuffer<float>& buffer, double hostSampleRate);

    // Exposed for tests that look at the detectors.
    float limiterGain[3] { 1.0f, 1.0f, 1.0f };
    float compGain[3] { 1.0f, 1.0f, 1.0f };

private:
    using Filter = juce::dsp::IIR::Filter<float>;
    using Svf = juce::dsp::StateVariableTPTFilter<float>;
    using Smoothed = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    void processChunk (float* const* channels, int numChannels, int numSamples, double hostSampleRate);
    float readParameter (const std::atomic<float>* value, float fallback) const;
    void applyChannelMode (int mode, bool stereo);
    float filterStage (Svf& hp, Svf& lp, int channel, float x, float amount, float hpfActive, float lpfActive);

    TabrelMiravoneAudioProcessor& processor;

    std::array<Filter, 2> tightHighPass, dcHighPass, bodyLowShelf, midPeak, fizzLowPass;
    std::array<Filter, 2> biteFlatPre, biteFlatPost, biteBoostPre, biteBoostPost;
    std::array<Filter, 2> toneFlatLowShelf, toneFlatHighShelf, toneBrightLowShelf, toneBrightHighShelf,
                          toneDarkLowShelf, toneDarkHighShelf;

    Svf preHighPass, preLowPass, postHighPass, postLowPass;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> wetDelay;
    int maxDelaySamples = 0;

    Smoothed notBypassedSmoothed, inputGainSmoothed, outputGainSmoothed, mixSmoothed, limiterOnSmoothed,
             limiterReleaseSmoothed, dualMonoWeightSmoothed, toneSmoothed, biteSmoothed, levelSmoothed,
             postAmountSmoothed, polaritySmoothed, hpfCutoffSmoothed, lpfCutoffSmoothed, hpfActiveSmoothed,
             lpfActiveSmoothed, delaySamplesSmoothed, driveGainSmoothed;

    float compAttackCoeff = 0.0f, compReleaseCoeff = 0.0f;
    int dualMonoActive = 0;
    int preparedBlockSize = 0;
    double preparedSampleRate = 44100.0;
};
