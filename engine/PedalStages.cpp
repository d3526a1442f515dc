#include "engine/TabrelMiravoneAudioProcessor.h"
#include "engine/Dynamics.h"
#include "engine/FilterFunctions.h"
#include "engine/SoftClip.h"

// The overdrive pedal in the middle of the chain: tightening high-pass, "Bite" presence before the
// clipper, the level compressor, the tanh clipper, the fixed post-clip voicing, "Bite" again, the
// three-way tone stack, the final low-pass and the drive compensation with "Level"; and prepareToPlay,
// which prepares every DSP member of the chain for a rate and block size.

namespace
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
}

//==================================================================================================
void TabrelMiravoneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const double rate = FilterFunctions::sanitiseSampleRate (sampleRate);
    const auto rateF = (float) rate;
    preparedBlockSize = maximumExpectedSamplesPerBlock < 1 ? 64 : maximumExpectedSamplesPerBlock;
    preparedSampleRate = rate;

    if (! slotsInitialised.load (std::memory_order_relaxed))
        fillEmptySlotsOnFirstPrepare();

    resetMeters();

    const auto targets = readChainTargets (rateF);

    prepareCompressor (rate);
    prepareChannelMode (targets, rate);

    for (auto* filter : { &tightHighPass, &dcHighPass, &bodyLowShelf, &midPeak, &fizzLowPass,
                          &biteFlatPre, &biteFlatPost, &biteBoostPre, &biteBoostPost,
                          &toneFlatLowShelf, &toneFlatHighShelf, &toneBrightLowShelf, &toneBrightHighShelf,
                          &toneDarkLowShelf, &toneDarkHighShelf })
        filter->reset();

    designPedalFilters (rate);

    // State-variable filters: the cutoffs of the current parameters, kept below 0.49 × the rate.
    const auto hpfCutoff = FilterFunctions::clampCutoffBelowNyquist (FilterFunctions::hpfCutoff (targets.hpfHz), rate);
    const auto lpfCutoff = FilterFunctions::clampCutoffBelowNyquist (FilterFunctions::lpfCutoff (targets.lpfHz, rateF), rate);
    const auto resonance = static_cast<float> (1.0 / juce::MathConstants<double>::sqrt2);

    for (auto* filter : { &preHighPass, &postHighPass, &preLowPass, &postLowPass })
    {
        const bool highPass = filter == &preHighPass || filter == &postHighPass;
        filter->prepare (rate);
        filter->setType (highPass ? TwoChannelStateVariableFilter::Type::highPass
                                  : TwoChannelStateVariableFilter::Type::lowPass);
        filter->setResonance (resonance);
        filter->setCutoffFrequency (highPass ? hpfCutoff : lpfCutoff);
        filter->reset();
    }

    // Every smoothed value jumps to the current parameters; ramps are floor(rate × seconds) steps, the
    // seconds written 0.02f being the single-precision constant widened to double.
    const auto jump = [rate] (LinearRamp& smoothed, double seconds, float value)
    {
        smoothed.reset (rate, seconds);
        smoothed.setCurrentAndTargetValue (value);
    };

    jump (hpfCutoffSmoothed, 0.02, hpfCutoff);
    jump (lpfCutoffSmoothed, 0.02, lpfCutoff);
    jump (hpfActiveSmoothed, 0.04, FilterFunctions::isHpfActive (targets.hpfHz) ? 1.0f : 0.0f);
    jump (lpfActiveSmoothed, 0.02, FilterFunctions::isLpfActive (targets.lpfHz) ? 1.0f : 0.0f);
    jump (postAmountSmoothed, 0.02, targets.postAmount > 0.0f ? 1.0f : 0.0f);
    jump (driveGainSmoothed, (double) 0.02f, targets.driveGain);
    jump (toneSmoothed, (double) 0.02f, targets.tone);
    jump (biteSmoothed, (double) 0.02f, targets.bite);
    jump (levelSmoothed, (double) 0.02f, targets.level);
    jump (inputGainSmoothed, (double) 0.02f, targets.inputGain);
    jump (outputGainSmoothed, (double) 0.02f, targets.outputGain);
    prepareLimiter (targets, rate);
    jump (mixSmoothed, (double) 0.02f, targets.mix);
    jump (notBypassedSmoothed, (double) 0.02f, targets.notBypassed);
    jump (polaritySmoothed, (double) 0.05f, targets.polarity);

    // Delay of the processed signal: up to 6 ms, at most 8192 samples.
    maxDelaySamples = juce::jlimit (0, 8192, (int) std::ceil (rateF * 0.006f));
    wetDelay.setMaximumDelayInSamples (maxDelaySamples + 8);
    wetDelay.reset();
    jump (delaySamplesSmoothed, (double) 0.023f, readChainTargets (rateF).delaySamples);
}

void TabrelMiravoneAudioProcessor::designPedalFilters (double sampleRate)
{
    const auto set = [] (Coefficients::Ptr c, std::initializer_list<TwoChannelBiquad*> filters)
    {
        for (auto* filter : filters)
            filter->setCoefficients (*c);
    };

    // The gain-1 filters have equal numerator and denominator: the flat side of each crossfade.
    set (Coefficients::makeHighPass (sampleRate, 80.0f, 0.7f), { &tightHighPass });
    set (Coefficients::makeHighPass (sampleRate, 12.0f, 0.707f), { &dcHighPass });
    set (Coefficients::makeLowShelf (sampleRate, 220.0f, 0.707f, std::pow (10.0f, 0.075f)), { &bodyLowShelf });
    set (Coefficients::makePeakFilter (sampleRate, 850.0f, 0.65f, std::pow (10.0f, 0.19f)), { &midPeak });
    set (Coefficients::makeLowPass (sampleRate, (float) std::min (0.49 * sampleRate, 11000.0), 0.7f), { &fizzLowPass });
    set (Coefficients::makePeakFilter (sampleRate, 2500.0f, 0.5f, 1.0f), { &biteFlatPre, &biteFlatPost });
    set (Coefficients::makePeakFilter (sampleRate, 2500.0f, 0.5f, std::pow (10.0f, 0.25f)), { &biteBoostPre, &biteBoostPost });
    set (Coefficients::makeLowShelf (sampleRate, 300.0f, 0.707f, 1.0f), { &toneFlatLowShelf });
    set (Coefficients::makeHighShelf (sampleRate, 900.0f, 0.707f, 1.0f), { &toneFlatHighShelf });
    set (Coefficients::makeLowShelf (sampleRate, 300.0f, 0.707f, std::pow (10.0f, -0.4f)), { &toneBrightLowShelf });
    set (Coefficients::makeHighShelf (sampleRate, 900.0f, 0.707f, std::pow (10.0f, 0.4f)), { &toneBrightHighShelf });
    set (Coefficients::makeLowShelf (sampleRate, 300.0f, 0.707f, std::pow (10.0f, 0.4f)), { &toneDarkLowShelf });
    set (Coefficients::makeHighShelf (sampleRate, 900.0f, 0.707f, std::pow (10.0f, -0.4f)), { &toneDarkHighShelf });
}

//==================================================================================================
namespace
{
    // The pedal over one stretch. Filters that take the same input run side by side in one register
    // (the two bite filters, the flat and bright tone shelves); every filter runs on every sample,
    // whatever the knobs, so the crossfades never switch a filter in or out.
    template <bool stereo>
    void runPedal (TabrelMiravoneAudioProcessor& p, const TabrelMiravoneAudioProcessor::BlockConstants& block,
                   int numFrames) noexcept
    {
        using C = ChainStretch;
        auto& s = p.chainStretch;

        auto tight = p.tightHighPass, dc = p.dcHighPass, body = p.bodyLowShelf, mid = p.midPeak, fizz = p.fizzLowPass;
        auto darkLow = p.toneDarkLowShelf, darkHigh = p.toneDarkHighShelf;
        ParallelBiquads bitePre (p.biteFlatPre, p.biteBoostPre), bitePost (p.biteFlatPost, p.biteBoostPost);
        ParallelBiquads toneLow (p.toneFlatLowShelf, p.toneBrightLowShelf);
        ParallelBiquads toneHigh (p.toneFlatHighShelf, p.toneBrightHighShelf);

        const Dynamics::CompressorSettings compressor (block.compThreshold, block.compInverseThreshold, block.compMakeUp,
                                                       p.compAttackCoeff, p.compReleaseCoeff);
        auto compGains = FloatLanes (p.compGain[0], p.compGain[1], p.compGain[2], 1.0f);
        const auto compensation = FloatLanes (block.compensation);

        // Three passes over the stretch, each sample for sample in order: the chain between them is
        // feed-forward, and the clipper, with no state of its own, then runs without waiting on the
        // filters' recurrences.
        for (int i = 0; i < numFrames; ++i)
        {
            const auto* c = s.controls[i];
            auto x = tight.process (s.wet[i]);

            // "Bite" before the clipper: flat and boosted in lanes 0-1 and 2-3.
            const auto ab = bitePre.process (x);
            x = ab + FloatLanes (c[C::biteWeight]) * (ab.highPairTwice() - ab);

            // Level compressor.
            if constexpr (stereo)
            {
                compGains = Dynamics::compressorGains (Dynamics::stereoLevels (x), compGains, compressor);
                const auto weight = FloatLanes (c[C::weight]);
                const auto linked = Dynamics::lane2Everywhere (compGains);
                x = compressor.makeUp * compGains * x * weight
                  + x * compressor.makeUp * linked * (FloatLanes (1.0f) - weight);
            }
            else
            {
                compGains = Dynamics::compressorGains (FloatLanes::abs (x), compGains, compressor);
                x = compressor.makeUp * compGains * x;
            }

            s.wet[i] = x;
        }

        for (int i = 0; i < numFrames; ++i)
            s.wet[i] = SoftClip::tanhPair (s.wet[i] * FloatLanes (s.controls[i][C::clipGain]));

        for (int i = 0; i < numFrames; ++i)
        {
            auto x = mid.process (body.process (dc.process (s.wet[i])));

            const auto ab = bitePost.process (x);
            x = ab + FloatLanes (s.controls[i][C::biteWeight]) * (ab.highPairTwice() - ab);

            // Tone stack: flat n and bright br side by side, dark dk alone.
            const auto nbr = toneHigh.processLanes (toneLow.process (x));
            const auto dk = darkHigh.process (darkLow.process (x));
            x = nbr + (nbr.highPairTwice() - nbr) * FloatLanes (s.controls[i][C::bright]) + (dk - nbr) * FloatLanes (s.controls[i][C::dark]);

            x = fizz.process (x);
            s.wet[i] = x * compensation * FloatLanes (s.controls[i][C::level]);
        }

        const auto keep = [] (TwoChannelBiquad& member, const TwoChannelBiquad& local)
        {
            member.s0 = local.s0;
            member.s1 = local.s1;
        };

        keep (p.tightHighPass, tight); keep (p.dcHighPass, dc); keep (p.bodyLowShelf, body);
        keep (p.midPeak, mid); keep (p.fizzLowPass, fizz);
        keep (p.toneDarkLowShelf, darkLow); keep (p.toneDarkHighShelf, darkHigh);
        bitePre.storeStates (p.biteFlatPre, p.biteBoostPre);
        bitePost.storeStates (p.biteFlatPost, p.biteBoostPost);
        toneLow.storeStates (p.toneFlatLowShelf, p.toneBrightLowShelf);
        toneHigh.storeStates (p.toneFlatHighShelf, p.toneBrightHighShelf);

        p.compGain[0] = compGains.lane0();

        if constexpr (stereo)
        {
            p.compGain[1] = compGains.lane1();
            p.compGain[2] = compGains.lane2();
        }
    }
}

void TabrelMiravoneAudioProcessor::processPedalStages (const BlockConstants& block, int numFrames, bool stereo) noexcept
{
    if (stereo)
        runPedal<true> (*this, block, numFrames);
    else
        runPedal<false> (*this, block, numFrames);
}
