#include "engine/TabrelMiravoneAudioProcessor.h"
#include "engine/DriveLaw.h"
#include "engine/FilterFunctions.h"

#include <cfloat>

// The audio path, in the order a block travels: input gain, pre filters, pedal, post filters, output
// gain, limiter, delay and polarity, mix, meters. processBlock reads each parameter once per block
// through its cached atomic pointer, allocates nothing, locks nothing and builds no string.

namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;

    // Input samples beyond +120 dBFS are held there on the way into the processing path, so that no
    // finite input, however large, can overflow a filter state or the compressor's detector. The dry
    // path keeps the sample as it came.
    constexpr float maximumProcessedInput = 1.0e6f;

    float readRaw (const std::atomic<float>* value, float fallback) noexcept
    {
        return value != nullptr ? value->load (relaxed) : fallback;
    }

    float finiteOr (float v, float fallback) noexcept
    {
        return std::isfinite (v) ? v : fallback;
    }

    // Choice parameters: nearest whole number (halves away from zero) within 0..maximum.
    int readChoice (const std::atomic<float>* value, int maximum) noexcept
    {
        const auto v = finiteOr (readRaw (value, 0.0f), 0.0f);
        return (int) std::clamp (std::round (v), 0.0f, (float) maximum);
    }

    float gainTarget (const std::atomic<float>* value, float lowest, float highest) noexcept
    {
        const auto dB = std::clamp (finiteOr (readRaw (value, 0.0f), 0.0f), lowest, highest);
        return DriveLaw::gainFromDecibels (dB);
    }

    // Derived control values of a stretch: per sample while their source ramps, else computed once
    // and copied (a value that does not ramp is the same on every sample).
    template <typename Derive>
    void deriveControls (ChainStretch& s, int numFrames, bool ramps, std::initializer_list<int> fields, Derive&& derive) noexcept
    {
        for (int i = 0; i < (ramps ? numFrames : 1); ++i)
            derive (s.controls[i]);

        if (! ramps)
            for (int i = 1; i < numFrames; ++i)
                for (const auto field : fields)
                    s.controls[i][field] = s.controls[0][field];
    }

    FloatLanes finiteOrZero (FloatLanes x) noexcept
    {
        return LaneMask::lessOrEqual (FloatLanes::abs (x), FloatLanes (FLT_MAX)).select (x, FloatLanes());
    }

    // No subnormal leaves processBlock, on any platform (flush-to-zero already covers x64).
    FloatLanes flushSubnormals (FloatLanes x) noexcept
    {
        return LaneMask::lessOrEqual (FloatLanes (FLT_MIN), FloatLanes::abs (x)).select (x, FloatLanes());
    }
}

//==================================================================================================
void TabrelMiravoneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = std::min (buffer.getNumChannels(), 2);
    const int chunk = std::max (preparedBlockSize, 1);

    if (numSamples > chunk)
    {
        // Chunks of the prepared size refer to the host's channel memory; nothing is copied. Only the
        // channels the chain processes are referred to, so no channel-pointer array is ever allocated.
        auto* const* channels = buffer.getArrayOfWritePointers();

        for (int start = 0; start < numSamples; start += chunk)
        {
            const int length = std::min (numSamples - start, chunk);
            juce::AudioBuffer<float> part (channels, numChannels, start, length);
            processBlock (part, midi);
        }

        return;
    }

    const double sampleRate = FilterFunctions::sanitiseSampleRate (getSampleRate());

    if (numSamples <= 0 || numChannels <= 0)
    {
        writeAudioTimeStamp();
        return;
    }

    updateAudioActivity();

    if (isLoadingState.load (relaxed))
        processLoadingPassThrough (buffer, numChannels, numSamples, sampleRate);
    else
        processChain (buffer, numChannels, numSamples, sampleRate);
}

// The host bypass skips processBlock altogether; "bypassOn" fades inside the chain. No DSP state is
// touched here (the next prepare resets it), and a pending editor refresh is kept: dropping it would
// leave an open editor showing stale slot names.
void TabrelMiravoneAudioProcessor::releaseResources() {}

//==================================================================================================
// A state, slot or preset is being applied: the audio passes unchanged (non-finite and subnormal
// samples become 0) and is only metered. No smoothed value, filter, delay or detector moves.
void TabrelMiravoneAudioProcessor::processLoadingPassThrough (juce::AudioBuffer<float>& buffer, int numChannels,
                                                              int numSamples, double sampleRate) noexcept
{
    const auto dB = readRaw (inputGainValue, 0.0f);
    const auto gain = dB <= -100.0f ? 0.0f : std::pow (10.0f, dB / 20.0f);

    float inputPeak = 0.0f;
    float channelPeaks[2] {};

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
        {
            auto x = samples[i];

            if (! std::isfinite (x) || std::abs (x) < FLT_MIN)
                samples[i] = x = 0.0f;

            if (const auto scaled = std::abs (x * gain); std::isfinite (scaled))
                inputPeak = std::max (inputPeak, scaled);

            channelPeaks[ch] = std::max (channelPeaks[ch], std::abs (x));
        }
    }

    updateMeterFollower (inputMeterFollower, inputMeterLevel, inputPeak, sampleRate, numSamples);
    const auto outputPeak = numChannels > 1 ? std::max (channelPeaks[0], channelPeaks[1]) : channelPeaks[0];
    updateMeterFollower (outputMeterFollower, outputMeterLevel, outputPeak, sampleRate, numSamples);
    writeAudioTimeStamp();
}

//==================================================================================================
TabrelMiravoneAudioProcessor::ChainTargets TabrelMiravoneAudioProcessor::readChainTargets (float sampleRate) const noexcept
{
    ChainTargets t {};

    t.notBypassed = readRaw (bypassOnValue, 0.0f) > 0.5f ? 0.0f : 1.0f;
    t.inputGain = gainTarget (inputGainValue, -30.0f, 30.0f);
    t.outputGain = gainTarget (outputGainValue, -30.0f, 30.0f);
    t.mix = std::clamp (finiteOr (readRaw (globalMixValue, 100.0f), 100.0f), 0.0f, 100.0f) / 100.0f;
    t.limiterMode = readChoice (limiterButtonValue, 2);
    t.channelMode = readChoice (channelModeValue, 1);
    t.tone = std::clamp (finiteOr (readRaw (ts9ToneKnobValue, 5.0f), 5.0f), 0.0f, 10.0f);
    t.bite = std::clamp (finiteOr (readRaw (ts9BiteKnobValue, 0.0f), 0.0f), 0.0f, 10.0f);
    t.level = gainTarget (ts9LevelKnobValue, -24.0f, 24.0f);
    t.postAmount = (float) readChoice (filterButtonValue, 1);
    t.polarity = readRaw (wetPolarityValue, 0.0f) > 0.5f ? -1.0f : 1.0f;
    t.hpfHz = readRaw (hpfHzValue, 0.0f);
    t.lpfHz = readRaw (lpfHzValue, 20001.0f);

    const auto delayMs = std::clamp (finiteOr (readRaw (msDelayForPhaseValue, 0.0f), 0.0f), 0.0f, 6.0f);
    t.delaySamples = std::clamp (delayMs * 0.001f * sampleRate, 0.0f, (float) maxDelaySamples);

    const auto drive = std::clamp (finiteOr (readRaw (ts9DriveKnobValue, 5.0f), 5.0f), 0.0f, 10.0f);
    t.driveFraction = DriveLaw::driveFraction (drive);
    t.driveGain = DriveLaw::driveGain (t.driveFraction);
    return t;
}

TabrelMiravoneAudioProcessor::BlockConstants TabrelMiravoneAudioProcessor::setBlockTargets (bool stereo, double sampleRate) noexcept
{
    const auto rate = (float) sampleRate;
    const auto t = readChainTargets (rate);

    notBypassedSmoothed.setTargetValue (t.notBypassed);
    inputGainSmoothed.setTargetValue (t.inputGain);
    outputGainSmoothed.setTargetValue (t.outputGain);
    mixSmoothed.setTargetValue (t.mix);
    handleLimiterMode (t.limiterMode, rate);
    handleChannelMode (t.channelMode, stereo);
    toneSmoothed.setTargetValue (t.tone);
    biteSmoothed.setTargetValue (t.bite);
    levelSmoothed.setTargetValue (t.level);
    postAmountSmoothed.setTargetValue (t.postAmount);
    polaritySmoothed.setTargetValue (t.polarity);

    // An inactive filter keeps its last cutoff while its active amount fades out.
    const bool hpfActive = FilterFunctions::isHpfActive (t.hpfHz);
    const bool lpfActive = FilterFunctions::isLpfActive (t.lpfHz);

    if (hpfActive)
        hpfCutoffSmoothed.setTargetValue (FilterFunctions::clampCutoffBelowNyquist (FilterFunctions::hpfCutoff (t.hpfHz),
                                                                                  preparedSampleRate));
    if (lpfActive)
        lpfCutoffSmoothed.setTargetValue (FilterFunctions::clampCutoffBelowNyquist (FilterFunctions::lpfCutoff (t.lpfHz, rate),
                                                                                  preparedSampleRate));

    hpfActiveSmoothed.setTargetValue (hpfActive ? 1.0f : 0.0f);
    lpfActiveSmoothed.setTargetValue (lpfActive ? 1.0f : 0.0f);
    delaySamplesSmoothed.setTargetValue (t.delaySamples);
    driveGainSmoothed.setTargetValue (t.driveGain);

    // From the drive target, not the smoothed drive.
    BlockConstants block;
    block.compensation = DriveLaw::driveCompensation (t.driveFraction, t.driveGain);
    block.compThreshold = DriveLaw::compressorThreshold (t.driveFraction);
    block.compInverseThreshold = 1.0f / std::max (block.compThreshold, 1.0e-12f);
    block.compMakeUp = DriveLaw::compressorMakeUp (t.driveFraction);
    block.limiterActive = limiterOnSmoothed.getCurrentValue() > 1.0e-6f || limiterOnSmoothed.getTargetValue() > 1.0e-6f;
    return block;
}

void TabrelMiravoneAudioProcessor::fillStretchControls (int numFrames, bool stereo) noexcept
{
    using C = ChainStretch;
    auto& s = chainStretch;

    const bool toneRamps = toneSmoothed.isSmoothing(), biteRamps = biteSmoothed.isSmoothing();
    const bool postRamps = postAmountSmoothed.isSmoothing(), driveRamps = driveGainSmoothed.isSmoothing();
    const bool weightRamps = stereo && dualMonoWeightSmoothed.isSmoothing();
    const bool delayRamps = delaySamplesSmoothed.isSmoothing();
    const bool cutoffsRamp = hpfCutoffSmoothed.isSmoothing() || lpfCutoffSmoothed.isSmoothing();

    // Every smoothed value advances one step per sample; the weight only in stereo (in mono the
    // dynamics are per channel by nature and the weight is 1).
    LinearRampGroup groups[C::numRampGroups] {
        { { &notBypassedSmoothed, &inputGainSmoothed, &outputGainSmoothed, &mixSmoothed } },
        { { &limiterOnSmoothed, &limiterReleaseSmoothed, stereo ? &dualMonoWeightSmoothed : nullptr, &toneSmoothed } },
        { { &biteSmoothed, &levelSmoothed, &postAmountSmoothed, &polaritySmoothed } },
        { { &hpfCutoffSmoothed, &lpfCutoffSmoothed, &hpfActiveSmoothed, &lpfActiveSmoothed } },
        { { &delaySamplesSmoothed, &driveGainSmoothed, nullptr, nullptr } }
    };

    LinearRampGroup::fill (groups, &s.controls[0][0], C::numControls, numFrames);

    deriveControls (s, numFrames, toneRamps, { C::bright, C::dark }, [] (float* c)
    {
        const auto w = DriveLaw::toneWeights (c[C::tone]);
        c[C::bright] = w.bright;
        c[C::dark] = w.dark;
    });

    deriveControls (s, numFrames, biteRamps, { C::biteWeight }, [] (float* c) { c[C::biteWeight] = DriveLaw::biteWeight (c[C::bite]); });
    deriveControls (s, numFrames, postRamps, { C::preAmount }, [] (float* c) { c[C::preAmount] = 1.0f - c[C::postAmount]; });
    deriveControls (s, numFrames, driveRamps, { C::clipGain }, [] (float* c) { c[C::clipGain] = std::max (c[C::driveGain], 1.0f); });

    deriveControls (s, numFrames, weightRamps, { C::weight }, [stereo] (float* c)
    {
        c[C::weight] = stereo ? std::clamp (c[C::dualMonoWeight], 0.0f, 1.0f) : 1.0f;
    });

    const auto maxDelay = (float) maxDelaySamples;
    deriveControls (s, numFrames, delayRamps, { C::delay }, [maxDelay] (float* c)
    {
        c[C::delay] = std::clamp (finiteOr (c[C::delaySamples], 0.0f), 0.0f, maxDelay);
    });

    // The state-variable coefficients of each sample's cutoffs, computed only when a cutoff moves; the
    // pre and post filters share one rate and resonance, so they share these.
    deriveControls (s, numFrames, cutoffsRamp,
                    { C::highPassG, C::highPassGPlusR2, C::highPassH, C::lowPassG, C::lowPassGPlusR2, C::lowPassH },
                    [this] (float* c)
    {
        preHighPass.setCutoffFrequency (c[C::hpfCutoff]);
        preLowPass.setCutoffFrequency (c[C::lpfCutoff]);
        const auto hp = preHighPass.getCoefficients(), lp = preLowPass.getCoefficients();
        c[C::highPassG] = hp.g;
        c[C::highPassGPlusR2] = hp.gPlusR2;
        c[C::highPassH] = hp.h;
        c[C::lowPassG] = lp.g;
        c[C::lowPassGPlusR2] = lp.gPlusR2;
        c[C::lowPassH] = lp.h;
    });
}

//==================================================================================================
// Both filters always run while the stage runs; the active amounts fade each one in and out, and the
// stage amount crossfades the pair between the pre and post positions. A sample whose stage amount is
// at or below 1e-6 skips the stage, and its filters' states do not move. The filters run as local
// copies, so that their states stay in registers across the stretch.
void TabrelMiravoneAudioProcessor::processFilterStage (TwoChannelStateVariableFilter& highPass,
                                                       TwoChannelStateVariableFilter& lowPass,
                                                       int amountControl, int numFrames) noexcept
{
    using C = ChainStretch;
    auto& s = chainStretch;
    auto hp = highPass, lp = lowPass;

    for (int i = 0; i < numFrames; ++i)
    {
        const auto* c = s.controls[i];
        const auto amount = c[amountControl];

        if (! (amount > 1.0e-6f))
            continue;

        const auto x = s.wet[i];
        const auto h = hp.process (x, FloatLanes (c[C::highPassG]), FloatLanes (c[C::highPassGPlusR2]), FloatLanes (c[C::highPassH]));
        const auto a = x + FloatLanes (c[C::hpfActive]) * (h - x);
        const auto l = lp.process (a, FloatLanes (c[C::lowPassG]), FloatLanes (c[C::lowPassGPlusR2]), FloatLanes (c[C::lowPassH]));
        const auto b = a + FloatLanes (c[C::lpfActive]) * (l - a);
        s.wet[i] = x + FloatLanes (amount) * (b - x);
    }

    highPass.s1 = hp.s1;
    highPass.s2 = hp.s2;
    lowPass.s1 = lp.s1;
    lowPass.s2 = lp.s2;
}

void TabrelMiravoneAudioProcessor::processChain (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples,
                                                 double sampleRate) noexcept
{
    const bool stereo = numChannels > 1;
    const auto block = setBlockTargets (stereo, sampleRate);

    auto* first = buffer.getWritePointer (0);
    auto* second = stereo ? buffer.getWritePointer (1) : nullptr;
    auto& s = chainStretch;

    const auto inputLimit = FloatLanes (maximumProcessedInput);
    FloatLanes inputPeak, outputPeak;

    for (int start = 0; start < numSamples; start += ChainStretch::maxFrames)
    {
        const int numFrames = std::min (numSamples - start, ChainStretch::maxFrames);
        fillStretchControls (numFrames, stereo);

        // Input: a non-finite sample counts as 0; dry is the input before the input gain.
        for (int i = 0; i < numFrames; ++i)
        {
            const auto in = stereo ? FloatLanes::pair (first[start + i], second[start + i])
                                   : FloatLanes::pair (first[start + i], 0.0f);
            const auto dry = finiteOrZero (in);
            const auto wet = FloatLanes::min (FloatLanes::max (dry, FloatLanes (-maximumProcessedInput)), inputLimit)
                           * FloatLanes (s.controls[i][ChainStretch::inputGain]);
            s.dry[i] = dry;
            s.wet[i] = wet;
            inputPeak = FloatLanes::max (inputPeak, FloatLanes::abs (wet));
        }

        processFilterStage (preHighPass, preLowPass, ChainStretch::preAmount, numFrames);
        processPedalStages (block, numFrames, stereo);
        processFilterStage (postHighPass, postLowPass, ChainStretch::postAmount, numFrames);

        for (int i = 0; i < numFrames; ++i)
            s.wet[i] = s.wet[i] * FloatLanes (s.controls[i][ChainStretch::outputGain]);

        if (block.limiterActive)
            processLimiter (numFrames, stereo);

        // Delay and polarity of the processed signal, then the mix with the dry input; the mix amount
        // falls to 0 with the bypass fade, so a bypassed chain outputs exactly the dry input.
        for (int i = 0; i < numFrames; ++i)
        {
            const auto* c = s.controls[i];
            wetDelay.push (s.wet[i]);
            const auto wet = wetDelay.pop (c[ChainStretch::delay]) * FloatLanes (c[ChainStretch::polarity]);
            const auto dry = s.dry[i];
            const auto out = flushSubnormals (dry + (wet - dry) * FloatLanes (c[ChainStretch::mix])
                                                    * FloatLanes (c[ChainStretch::notBypassed]));

            first[start + i] = out.lane0();

            if (stereo)
                second[start + i] = out.lane1();

            outputPeak = FloatLanes::max (outputPeak, FloatLanes::abs (out));
        }
    }

    if (! block.limiterActive)
        resetIdleLimiter (numSamples);

    const auto largest = [stereo] (FloatLanes peaks) { return stereo ? std::max (peaks.lane0(), peaks.lane1()) : peaks.lane0(); };
    updateMeterFollower (inputMeterFollower, inputMeterLevel, largest (inputPeak), sampleRate, numSamples);
    updateMeterFollower (outputMeterFollower, outputMeterLevel, largest (outputPeak), sampleRate, numSamples);
    writeAudioTimeStamp();
}

//==================================================================================================
// Audio counts as running unless the host's play head reports a position that is neither playing nor
// recording (no play head, or no position, counts as running).
void TabrelMiravoneAudioProcessor::updateAudioActivity() noexcept
{
    bool active = true;

    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            active = position->getIsPlaying() || position->getIsRecording();

    audioActive.store (active, relaxed);
}
