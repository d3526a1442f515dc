/*
 * Recomputes the pedal's signal chain sample by sample from the processor's live parameter values,
 * using JUCE IIR and state-variable filters plus a delay line. prepare must run first: it resets
 * every filter, gain and delay state and jumps each smoothed value to the current parameters.
 * process then splits the buffer into chunks of the prepared size. For each chunk, processChunk
 * sets the smoothed targets once and advances them per sample through the input gain, the
 * switchable pre and post filters, the bite crossfade, the compressor, the soft clipper, the tone
 * shelves, the limiter, the wet delay and the dry/wet mix. compGain and limiterGain keep three
 * slots: left, right and a linked gain driven by the louder channel. All three slots are updated
 * every stereo sample, so the channel-mode crossfade can move between them at any time.
 */
#include "tests/engine/ChainReference.h"

#include "engine/DriveLaw.h"
#include "engine/FilterFunctions.h"
#include "engine/SoftClip.h"

#include <cfloat>

namespace
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    // A NaN or infinite parameter reads as its default instead of spreading through the chain.
    float finiteOr (float v, float fallback) { return std::isfinite (v) ? v : fallback; }

    // Anything at or below -100 dB is exact silence; otherwise the gain is 10^(dB/20), so +6 dB
    // gives about 1.995.
    float decibelsToGain (float dB) { return dB <= -100.0f ? 0.0f : std::pow (10.0f, dB / 20.0f); }

    float clampValue (float v, float lo, float hi) { return std::clamp (v, lo, hi); }

    // A one-pole release coefficient with a 10 ms time constant in mode 2 and 150 ms otherwise.
    // The rate is floored at 1 so the exponent stays finite. At 48 kHz in mode 2 this gives
    // exp(-1/480), about 0.9979.
    float limiterRelease (int mode, float rate)
    {
        return std::exp (-1.0f / (std::max (1.0f, rate) * (mode == 2 ? 0.01f : 0.15f)));
    }

    // Above the threshold the target gain is (level/threshold)^(-2/3), so the output level l*g
    // grows only with the cube root of the input, a 3:1 ratio. For example, a level of 8 times the
    // threshold gives g = 0.25 and an output of twice the threshold. A falling gain (previous > g)
    // moves with the attack coefficient, and a rising one with the release coefficient.
    float compressorStep (float level, float previous, float threshold, float inverseThreshold, float attack, float release)
    {
        // The floor keeps the ratio finite for silent input.
        const float l = std::max (level, 1.0e-12f);
        float g = 1.0f;

        if (l > threshold)
            g = clampValue (1.0f / std::cbrt ((l * inverseThreshold) * (l * inverseThreshold)), 0.0f, 1.0f);

        if (previous > g)
            g = g * (1.0f - attack) + previous * attack;
        else
            g = g * (1.0f - release) + previous * release;

        return g;
    }

    // The target gain brings a peak down to the threshold, so a level of 2.0 gives about 0.4994. A
    // falling gain takes effect at once, and only recovery is smoothed through b.
    float limiterStep (float level, float previous, float b)
    {
        const float threshold = 0.99884937f;
        float g = level > threshold ? threshold / level : 1.0f;

        if (previous <= g)
            g = (1.0f - b) * g + b * previous;

        return g;
    }

    // A hard ceiling just below full scale, applied after the limiter gain so that a sample the
    // gain has not yet caught cannot pass it.
    float ceilingClamp (float v) { return clampValue (v, -0.99965467f, 0.99965467f); }
}

// Only a reference is held. The processor's parameter atomics are read on every chunk, so the
// processor must outlive this object.
ChainReference::ChainReference (TabrelMiravoneAudioProcessor& p) : processor (p) {}

// A null pointer reads as the fallback, so a parameter that was never bound behaves as its
// default.
float ChainReference::readParameter (const std::atomic<float>* value, float fallback) const
{
    return value == nullptr ? fallback : value->load();
}

void ChainReference::prepare (double sampleRate, int blockSize)
{
    const double rate = FilterFunctions::sanitiseSampleRate (sampleRate);
    const float rateF = (float) rate;
    // A block size below 1 falls back to 64, because it later sets the chunk length.
    preparedBlockSize = blockSize < 1 ? 64 : blockSize;
    preparedSampleRate = rate;

    const juce::dsp::ProcessSpec processSpec { rate, (juce::uint32) preparedBlockSize, 2 };

    // Compressor gains start at unity, which means no reduction.
    for (auto& g : compGain)
        g = 1.0f;

    // A 5 ms attack and a 200 ms release; at 48 kHz the attack coefficient is exp(-1/240), about
    // 0.9958.
    compAttackCoeff = (float) std::exp (-1.0 / (rate * 0.005));
    compReleaseCoeff = (float) std::exp (-1.0 / (rate * 0.2));

    const int channelMode = (int) clampValue (std::round (finiteOr (readParameter (processor.channelModeValue, 0.0f), 0.0f)), 0.0f, 1.0f);
    // dualMonoActive records which gain slots are live, so that applyChannelMode copies gains only
    // when the mode actually changes.
    dualMonoActive = channelMode == 1 ? 1 : 0;
    dualMonoWeightSmoothed.reset (rate, (double) 0.023f);
    dualMonoWeightSmoothed.setCurrentAndTargetValue ((float) dualMonoActive);

    std::array<Filter, 2>* all[] = { &tightHighPass, &dcHighPass, &bodyLowShelf, &midPeak, &fizzLowPass,
                                     &biteFlatPre, &biteFlatPost, &biteBoostPre, &biteBoostPost,
                                     &toneFlatLowShelf, &toneFlatHighShelf, &toneBrightLowShelf, &toneBrightHighShelf,
                                     &toneDarkLowShelf, &toneDarkHighShelf };
    for (auto* pair : all)
        for (auto& f : *pair)
            f.reset();

    // Both channels share one coefficient object. Resetting clears each filter's state so that
    // nothing from an earlier rate rings on.
    const auto assign = [] (std::array<Filter, 2>& pair, Coefficients::Ptr c)
    {
        pair[0].coefficients = c;
        pair[1].coefficients = c;
        pair[0].reset();
        pair[1].reset();
    };

    assign (tightHighPass, Coefficients::makeHighPass (rate, 80.0f, 0.7f));
    assign (dcHighPass, Coefficients::makeHighPass (rate, 12.0f, 0.707f));
    assign (bodyLowShelf, Coefficients::makeLowShelf (rate, 220.0f, 0.707f, std::pow (10.0f, 0.075f)));
    assign (midPeak, Coefficients::makePeakFilter (rate, 850.0f, 0.65f, std::pow (10.0f, 0.19f)));
    // The cutoff is kept at or below 49% of the rate: at 22.05 kHz it becomes 10804.5 Hz instead
    // of 11 kHz.
    assign (fizzLowPass, Coefficients::makeLowPass (rate, (float) std::min (0.49 * rate, 11000.0), 0.7f));
    // The flat and boosted (10^0.25, 5 dB) versions both run on every sample, and the bite knob
    // crossfades between them, so each keeps a current state while the knob moves.
    auto biteFlat = Coefficients::makePeakFilter (rate, 2500.0f, 0.5f, 1.0f);
    auto biteBoost = Coefficients::makePeakFilter (rate, 2500.0f, 0.5f, std::pow (10.0f, 0.25f));
    assign (biteFlatPre, biteFlat);
    assign (biteFlatPost, biteFlat);
    assign (biteBoostPre, biteBoost);
    assign (biteBoostPost, biteBoost);
    assign (toneFlatLowShelf, Coefficients::makeLowShelf (rate, 300.0f, 0.707f, 1.0f));
    assign (toneFlatHighShelf, Coefficients::makeHighShelf (rate, 900.0f, 0.707f, 1.0f));
    // Bright cuts the lows and lifts the highs by a factor of 10^0.4 (8 dB), and dark does the
    // opposite. The flat pair has unit gain, so the tone knob blends three fully running paths.
    assign (toneBrightLowShelf, Coefficients::makeLowShelf (rate, 300.0f, 0.707f, std::pow (10.0f, -0.4f)));
    assign (toneBrightHighShelf, Coefficients::makeHighShelf (rate, 900.0f, 0.707f, std::pow (10.0f, 0.4f)));
    assign (toneDarkLowShelf, Coefficients::makeLowShelf (rate, 300.0f, 0.707f, std::pow (10.0f, 0.4f)));
    assign (toneDarkHighShelf, Coefficients::makeHighShelf (rate, 900.0f, 0.707f, std::pow (10.0f, -0.4f)));

    const float hpfHz = readParameter (processor.hpfHzValue, 0.0f);
    const float lpfHz = readParameter (processor.lpfHzValue, 20001.0f);
    const float hpfCut = FilterFunctions::clampCutoffBelowNyquist (FilterFunctions::hpfCutoff (hpfHz), rate);
    const float lpfCut = FilterFunctions::clampCutoffBelowNyquist (FilterFunctions::lpfCutoff (lpfHz, rateF), rate);

    // Butterworth resonance; the pre and post pairs share the same cutoffs and differ only in
    // where they sit in the chain.
    for (auto* f : { &preHighPass, &postHighPass, &preLowPass, &postLowPass })
    {
        const bool hp = f == &preHighPass || f == &postHighPass;
        f->prepare (processSpec);
        f->setType (hp ? juce::dsp::StateVariableTPTFilterType::highpass : juce::dsp::StateVariableTPTFilterType::lowpass);
        f->setResonance ((float) (1.0 / std::sqrt (2.0)));
        f->setCutoffFrequency (hp ? hpfCut : lpfCut);
        f->reset();
    }

    // Sets the ramp length and lands on the value with no ramp, so the first chunk does not glide
    // in from zero.
    const auto jump = [rate] (Smoothed& s, double seconds, float value)
    {
        s.reset (rate, seconds);
        s.setCurrentAndTargetValue (value);
    };

    const float drive = clampValue (finiteOr (readParameter (processor.ts9DriveKnobValue, 5.0f), 5.0f), 0.0f, 10.0f);
    const float d = DriveLaw::driveFraction (drive);
    const float filterButton = std::round (finiteOr (readParameter (processor.filterButtonValue, 0.0f), 0.0f));
    const int limiterMode = (int) clampValue (std::round (finiteOr (readParameter (processor.limiterButtonValue, 0.0f), 0.0f)), 0.0f, 2.0f);

    jump (hpfCutoffSmoothed, 0.02, hpfCut);
    jump (lpfCutoffSmoothed, 0.02, lpfCut);
    jump (hpfActiveSmoothed, 0.04, FilterFunctions::isHpfActive (hpfHz) ? 1.0f : 0.0f);
    jump (lpfActiveSmoothed, 0.02, FilterFunctions::isLpfActive (lpfHz) ? 1.0f : 0.0f);
    jump (postAmountSmoothed, 0.02, filterButton > 0.0f ? 1.0f : 0.0f);

    for (auto& g : limiterGain)
        g = 1.0f;

    jump (driveGainSmoothed, (double) 0.02f, DriveLaw::driveGain (d));
    jump (toneSmoothed, (double) 0.02f, clampValue (finiteOr (readParameter (processor.ts9ToneKnobValue, 5.0f), 5.0f), 0.0f, 10.0f));
    jump (biteSmoothed, (double) 0.02f, clampValue (finiteOr (readParameter (processor.ts9BiteKnobValue, 0.0f), 0.0f), 0.0f, 10.0f));
    jump (levelSmoothed, (double) 0.02f, decibelsToGain (clampValue (finiteOr (readParameter (processor.ts9LevelKnobValue, 0.0f), 0.0f), -24.0f, 24.0f)));
    jump (inputGainSmoothed, (double) 0.02f, decibelsToGain (clampValue (finiteOr (readParameter (processor.inputGainValue, 0.0f), 0.0f), -30.0f, 30.0f)));
    jump (outputGainSmoothed, (double) 0.02f, decibelsToGain (clampValue (finiteOr (readParameter (processor.outputGainValue, 0.0f), 0.0f), -30.0f, 30.0f)));
    jump (limiterOnSmoothed, (double) 0.023f, limiterMode >= 1 ? 1.0f : 0.0f);
    jump (limiterReleaseSmoothed, (double) 0.023f, limiterRelease (limiterMode, rateF));
    jump (mixSmoothed, (double) 0.02f, clampValue (finiteOr (readParameter (processor.globalMixValue, 100.0f), 100.0f), 0.0f, 100.0f) / 100.0f);
    jump (notBypassedSmoothed, (double) 0.02f, processor.bypassOnValue->load() > 0.5f ? 0.0f : 1.0f);
    jump (polaritySmoothed, (double) 0.05f, processor.wetPolarityValue->load() > 0.5f ? -1.0f : 1.0f);

    // Room for the 6 ms maximum delay, rounded up: 288 samples at 48 kHz. The line itself is sized
    // 8 samples larger.
    maxDelaySamples = juce::jlimit (0, 8192, (int) std::ceil (rateF * 0.006f));
    wetDelay.setMaximumDelayInSamples (maxDelaySamples + 8);
    wetDelay.prepare (processSpec);
    wetDelay.reset();
    const float ms = clampValue (finiteOr (readParameter (processor.msDelayForPhaseValue, 0.0f), 0.0f), 0.0f, 6.0f);
    // Milliseconds to samples: 3 ms at 48 kHz is 144 samples.
    jump (delaySamplesSmoothed, (double) 0.023f, clampValue (ms * 0.001f * rateF, 0.0f, (float) maxDelaySamples));
}

// A 1000-sample buffer with a prepared size of 512 runs as chunks of 512 and 488, each with fresh
// targets. Channels beyond the second are left untouched.
void ChainReference::process (juce::AudioBuffer<float>& buffer, double hostSampleRate)
{
    juce::ScopedNoDenormals noDenormals; // as the processor runs
    const int numSamples = buffer.getNumSamples();
    const int numChannels = std::min (buffer.getNumChannels(), 2);
    const int chunk = std::max (preparedBlockSize, 1);

    for (int start = 0; start < numSamples; start += chunk)
    {
        float* channels[2] {};

        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch] = buffer.getWritePointer (ch) + start;

        processChunk (channels, numChannels, std::min (chunk, numSamples - start), hostSampleRate);
    }
}

// w = 1 selects the per-channel gains and w = 0 the linked gain; the weight ramps over 23 ms. On a
// switch, non-finite gains restart at unity. Entering dual mono seeds both channels from the
// linked gain, and leaving it seeds the linked gain with the deeper of the two reductions, so no
// level jumps up at the change.
void ChainReference::applyChannelMode (int mode, bool stereo)
{
    const int want = (stereo && mode == 1) ? 1 : 0;

    if (stereo && want != dualMonoActive)
    {
        for (int i = 0; i < 3; ++i)
        {
            if (! std::isfinite (limiterGain[i])) limiterGain[i] = 1.0f;
            if (! std::isfinite (compGain[i])) compGain[i] = 1.0f;
        }

        if (want == 1)
        {
            limiterGain[0] = limiterGain[2];
            limiterGain[1] = limiterGain[2];
            compGain[0] = compGain[2];
            compGain[1] = compGain[2];
        }
        else
        {
            limiterGain[2] = std::min (limiterGain[0], limiterGain[1]);
            compGain[2] = std::min (compGain[0], compGain[1]);
        }

        dualMonoActive = want;
    }

    dualMonoWeightSmoothed.setTargetValue ((float) want);
}

// Both filters always run so that their states follow the signal. hpfActive and lpfActive fade
// each filter in, and amount fades the whole stage against its input. For example, amount 0.5 with
// only the high-pass active gives x + 0.5(h - x).
float ChainReference::filterStage (Svf& hp, Svf& lp, int channel, float x, float amount, float hpfActive, float lpfActive)
{
    const float h = hp.processSample (channel, x);
    const float a = x + hpfActive * (h - x);
    const float l = lp.processSample (channel, a);
    const float b = a + lpfActive * (l - a);
    return x + amount * (b - x);
}

void ChainReference::processChunk (float* const* channels, int numChannels, int numSamples, double hostSampleRate)
{
    const double sampleRate = FilterFunctions::sanitiseSampleRate (hostSampleRate);
    const float rateF = (float) sampleRate;

    // While the processor loads a state the buffer is returned unchanged and no smoothed value
    // advances.
    if (numSamples <= 0 || numChannels <= 0 || processor.isLoadingState.load())
        return;

    const bool stereo = numChannels == 2;

    // Targets, in the documented order.
    notBypassedSmoothed.setTargetValue (processor.bypassOnValue->load() > 0.5f ? 0.0f : 1.0f);
    inputGainSmoothed.setTargetValue (decibelsToGain (clampValue (finiteOr (readParameter (processor.inputGainValue, 0.0f), 0.0f), -30.0f, 30.0f)));
    outputGainSmoothed.setTargetValue (decibelsToGain (clampValue (finiteOr (readParameter (processor.outputGainValue, 0.0f), 0.0f), -30.0f, 30.0f)));
    mixSmoothed.setTargetValue (clampValue (finiteOr (readParameter (processor.globalMixValue, 100.0f), 100.0f), 0.0f, 100.0f) / 100.0f);

    const int limiterMode = (int) clampValue (std::round (finiteOr (readParameter (processor.limiterButtonValue, 0.0f), 0.0f)), 0.0f, 2.0f);
    limiterOnSmoothed.setTargetValue (limiterMode >= 1 ? 1.0f : 0.0f);
    limiterReleaseSmoothed.setTargetValue (limiterRelease (limiterMode, rateF));

    const int channelMode = (int) clampValue (std::round (finiteOr (readParameter (processor.channelModeValue, 0.0f), 0.0f)), 0.0f, 1.0f);
    applyChannelMode (channelMode, stereo);

    toneSmoothed.setTargetValue (clampValue (finiteOr (readParameter (processor.ts9ToneKnobValue, 5.0f), 5.0f), 0.0f, 10.0f));
    biteSmoothed.setTargetValue (clampValue (finiteOr (readParameter (processor.ts9BiteKnobValue, 0.0f), 0.0f), 0.0f, 10.0f));
    levelSmoothed.setTargetValue (decibelsToGain (clampValue (finiteOr (readParameter (processor.ts9LevelKnobValue, 0.0f), 0.0f), -24.0f, 24.0f)));
    postAmountSmoothed.setTargetValue (clampValue (std::round (finiteOr (readParameter (processor.filterButtonValue, 0.0f), 0.0f)), 0.0f, 1.0f));
    polaritySmoothed.setTargetValue (processor.wetPolarityValue->load() > 0.5f ? -1.0f : 1.0f);

    const float hpfHz = readParameter (processor.hpfHzValue, 0.0f);
    const float lpfHz = readParameter (processor.lpfHzValue, 20001.0f);

    // A cutoff target moves only while its filter is on, so switching a filter off fades its
    // amount to zero at the last cutoff rather than sweeping it.
    if (FilterFunctions::isHpfActive (hpfHz))
        hpfCutoffSmoothed.setTargetValue (FilterFunctions::clampCutoffBelowNyquist (FilterFunctions::hpfCutoff (hpfHz), preparedSampleRate));
    if (FilterFunctions::isLpfActive (lpfHz))
        lpfCutoffSmoothed.setTargetValue (FilterFunctions::clampCutoffBelowNyquist (FilterFunctions::lpfCutoff (lpfHz, rateF), preparedSampleRate));

    hpfActiveSmoothed.setTargetValue (FilterFunctions::isHpfActive (hpfHz) ? 1.0f : 0.0f);
    lpfActiveSmoothed.setTargetValue (FilterFunctions::isLpfActive (lpfHz) ? 1.0f : 0.0f);

    const float ms = clampValue (finiteOr (readParameter (processor.msDelayForPhaseValue, 0.0f), 0.0f), 0.0f, 6.0f);
    delaySamplesSmoothed.setTargetValue (clampValue (ms * 0.001f * rateF, 0.0f, (float) maxDelaySamples));

    const float drive = clampValue (finiteOr (readParameter (processor.ts9DriveKnobValue, 5.0f), 5.0f), 0.0f, 10.0f);
    const float d = DriveLaw::driveFraction (drive);
    const float driveTarget = DriveLaw::driveGain (d);
    driveGainSmoothed.setTargetValue (driveTarget);

    // Per-block constants from the drive target.
    const float compensation = clampValue (1.08f * std::pow (driveTarget, -0.45f), 0.08f, 1.0f) * std::pow (10.0f, (5.0f * d) / 20.0f);
    // -3 dB at d = 0 (about 0.708), falling to -8 dB at d = 1 (about 0.398).
    const float threshold = std::pow (10.0f, (-3.0f - 5.0f * d) / 20.0f);
    const float inverseThreshold = 1.0f / std::max (threshold, 1.0e-12f);
    const float makeUp = std::pow (10.0f, (5.0f * d) / 20.0f);
    // Decided once per chunk: the limiter runs when it is on or is fading in or out.
    const bool limiterActive = limiterOnSmoothed.getCurrentValue() > 1.0e-6f || limiterOnSmoothed.getTargetValue() > 1.0e-6f;

    for (int n = 0; n < numSamples; ++n)
    {
        const float notBypassed = notBypassedSmoothed.getNextValue();
        const float inputGain = inputGainSmoothed.getNextValue();
        const float outputGain = outputGainSmoothed.getNextValue();
        const float mix = mixSmoothed.getNextValue();
        const float limiterOn = limiterOnSmoothed.getNextValue();
        const float release = limiterReleaseSmoothed.getNextValue();
        const float w = stereo ? clampValue (dualMonoWeightSmoothed.getNextValue(), 0.0f, 1.0f) : 1.0f;
        const float tone = toneSmoothed.getNextValue();
        const float bite = biteSmoothed.getNextValue();
        const float level = levelSmoothed.getNextValue();
        const float post = postAmountSmoothed.getNextValue();
        const float polarity = polaritySmoothed.getNextValue();
        const float hpfCut = hpfCutoffSmoothed.getNextValue();
        const float lpfCut = lpfCutoffSmoothed.getNextValue();
        const float hpfActive = hpfActiveSmoothed.getNextValue();
        const float lpfActive = lpfActiveSmoothed.getNextValue();
        const float delay = delaySamplesSmoothed.getNextValue();
        const float driveGain = driveGainSmoothed.getNextValue();

        // Cutoffs are set on every sample so that the smoothed sweeps reach the filters.
        for (auto* f : { &preHighPass, &postHighPass })
            f->setCutoffFrequency (hpfCut);
        for (auto* f : { &preLowPass, &postLowPass })
            f->setCutoffFrequency (lpfCut);

        // u runs from -8 to 8. For example, t = 7.5 gives u = 4, bright = 0.5 and dark = 0, and t
        // = 5 leaves only the flat path.
        const float t = std::isfinite (tone) ? clampValue (tone, 0.0f, 10.0f) : 0.0f;
        const float u = (t - 5.0f) * 1.6f;
        const float bright = clampValue (u * 0.125f, 0.0f, 1.0f);
        const float dark = clampValue (-u * 0.125f, 0.0f, 1.0f);
        const float biteW = clampValue (bite * 0.1f, 0.0f, 1.0f);
        // pre and post add up to one, so the filter button moves the filters from before the drive
        // to after it through a crossfade.
        const float pre = 1.0f - post;

        float dry[2] {}, x[2] {};

        for (int c = 0; c < numChannels; ++c)
        {
            float in = channels[c][n];
            in = std::isfinite (in) ? in : 0.0f;
            // The dry path keeps the cleaned input, so a NaN input leaves silence even at a mix of
            // 0.
            dry[c] = in;
            x[c] = clampValue (in, -1.0e6f, 1.0e6f) * inputGain;

            // When pre is effectively zero the pre filters are skipped entirely and their state is
            // held as it was.
            if (pre > 1.0e-6f)
                x[c] = filterStage (preHighPass, preLowPass, c, x[c], pre, hpfActive, lpfActive);

            x[c] = tightHighPass[(size_t) c].processSample (x[c]);
            const float a = biteFlatPre[(size_t) c].processSample (x[c]);
            const float b = biteBoostPre[(size_t) c].processSample (x[c]);
            x[c] = a + biteW * (b - a);
        }

        // Level compressor.
        if (stereo)
        {
            // The linked detector follows the louder channel. All three gains advance on every
            // sample, so whichever slot w fades toward is already current.
            const float gL = compressorStep (std::max (std::abs (x[0]), std::abs (x[1])), compGain[2], threshold, inverseThreshold, compAttackCoeff, compReleaseCoeff);
            const float g0 = compressorStep (std::abs (x[0]), compGain[0], threshold, inverseThreshold, compAttackCoeff, compReleaseCoeff);
            const float g1 = compressorStep (std::abs (x[1]), compGain[1], threshold, inverseThreshold, compAttackCoeff, compReleaseCoeff);
            x[0] = makeUp * g0 * x[0] * w + x[0] * makeUp * gL * (1.0f - w);
            x[1] = makeUp * g1 * x[1] * w + x[1] * makeUp * gL * (1.0f - w);
            compGain[0] = g0;
            compGain[1] = g1;
            compGain[2] = gL;
        }
        else
        {
            const float g = compressorStep (std::abs (x[0]), compGain[0], threshold, inverseThreshold, compAttackCoeff, compReleaseCoeff);
            x[0] = makeUp * g * x[0];
            compGain[0] = g;
        }

        for (int c = 0; c < numChannels; ++c)
        {
            const auto i = (size_t) c;
            // The drive gain is floored at 1, so the clipper input is never attenuated.
            float v = SoftClip::tanh (x[c] * std::max (driveGain, 1.0f));
            v = dcHighPass[i].processSample (v);
            v = bodyLowShelf[i].processSample (v);
            v = midPeak[i].processSample (v);
            const float a = biteFlatPost[i].processSample (v);
            const float b = biteBoostPost[i].processSample (v);
            v = a + biteW * (b - a);
            const float nn = toneFlatHighShelf[i].processSample (toneFlatLowShelf[i].processSample (v));
            const float br = toneBrightHighShelf[i].processSample (toneBrightLowShelf[i].processSample (v));
            const float dk = toneDarkHighShelf[i].processSample (toneDarkLowShelf[i].processSample (v));
            // bright and dark are never both above zero, so at most one coloured path blends with
            // the flat one.
            v = nn + (br - nn) * bright + (dk - nn) * dark;
            v = fizzLowPass[i].processSample (v);
            v = v * compensation * level;

            if (post > 1.0e-6f)
                v = filterStage (postHighPass, postLowPass, c, v, post, hpfActive, lpfActive);

            x[c] = v * outputGain;
        }

        if (limiterActive)
        {
            if (stereo)
            {
                const float gL = limiterStep (std::max (std::abs (x[0]), std::abs (x[1])), limiterGain[2], release);
                const float g0 = limiterStep (std::abs (x[0]), limiterGain[0], release);
                const float g1 = limiterStep (std::abs (x[1]), limiterGain[1], release);
                const float y0L = ceilingClamp (x[0] * gL), y1L = ceilingClamp (x[1] * gL);
                const float y0 = ceilingClamp (x[0] * g0), y1 = ceilingClamp (x[1] * g1);
                // limiterOn crossfades the limited signal against the unlimited one, so switching
                // modes does not click.
                x[0] = x[0] + limiterOn * (y0 * w + y0L * (1.0f - w) - x[0]);
                x[1] = x[1] + limiterOn * (y1 * w + y1L * (1.0f - w) - x[1]);
                limiterGain[0] = g0;
                limiterGain[1] = g1;
                limiterGain[2] = gL;
            }
            else
            {
                const float g = limiterStep (std::abs (x[0]), limiterGain[0], release);
                x[0] = x[0] + limiterOn * (ceilingClamp (x[0] * g) - x[0]);
                limiterGain[0] = g;
            }
        }

        const float dSamples = clampValue (finiteOr (delay, 0.0f), 0.0f, (float) maxDelaySamples);

        for (int c = 0; c < numChannels; ++c)
        {
            wetDelay.pushSample (c, x[c]);
            const float wet = wetDelay.popSample (c, dSamples) * polarity;
            // Bypass or a mix of 0 gives the dry input exactly; a mix of 0.4 gives 60% dry and 40%
            // wet.
            float out = dry[c] + (wet - dry[c]) * mix * notBypassed;

            // Subnormal results are flushed to zero.
            if (std::abs (out) < FLT_MIN)
                out = 0.0f;

            channels[c][n] = out;
        }
    }

    if (! limiterActive)
    {
        // With the limiter idle for the whole chunk its gains return to unity, so it starts fresh
        // when switched on again.
        for (auto& g : limiterGain)
            g = 1.0f;

        limiterOnSmoothed.skip (numSamples);
        limiterReleaseSmoothed.skip (numSamples);
    }
}
