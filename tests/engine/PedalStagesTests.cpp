/*
 * Checks the pedal stage from three sides: the pure drive, tone and bite laws at reference knob
 * settings and for out-of-range input, the biquad sections the processor designs (read straight
 * from their stored coefficients), and the same tone and bite shifts measured as the output RMS of
 * a quiet sine run through the whole chain. The last tests check prepareToPlay. It must replace an
 * unusable rate and block size, size the delay line from the rate, land the listed smoothed values
 * on their targets without a ramp, and leave no trace of earlier audio.
 */
#include "tests/engine/ChainTestSupport.h"

#include "engine/DriveLaw.h"

#include <complex>

using namespace chain_tests;

namespace
{
    // Amplitude ratio to dB as 20·log10, so 2.0 gives about 6.02 dB and 0.707 about -3.01 dB; a
    // gain of zero gives minus infinity.
    float decibels (double gain) { return (float) (20.0 * std::log10 (gain)); }

    // |H| in dB of a designed section at one frequency.
    float responseDb (const TwoChannelBiquad& f, double hz, double sampleRate)
    {
        // Coefficients are read as b0, b1, b2 in c[0..2] and a1, a2 in c[3..4], with a0 already
        // normalised to 1.
        const auto& c = f.coefficients;
        // z here is e^(-jω) with ω = 2π·hz/rate, so powers of z act as the delays z^-1 and z^-2;
        // at 12 kHz and 48 kHz, ω = π/2 and z = -j.
        const auto z = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * hz / sampleRate);
        const auto h = ((double) c[0] + (double) c[1] * z + (double) c[2] * z * z)
                     / (1.0 + (double) c[3] * z + (double) c[4] * z * z);
        return decibels (std::abs (h));
    }

    // Sets the rate and block size through both calls, as a host would; 512 matches the block size
    // the measuring helpers feed.
    std::unique_ptr<TabrelMiravoneAudioProcessor> makePedal (double sampleRate = 48000.0)
    {
        auto p = std::make_unique<TabrelMiravoneAudioProcessor>();
        setLayoutDefaults (*p);
        p->setRateAndBufferSizeDetails (sampleRate, 512);
        p->prepareToPlay (sampleRate, 512);
        return p;
    }

    // Steady-state RMS of the chain's output for a quiet sine (the clipper and the compressor stay
    // linear at this level, so ratios between knob settings are the filters' gains).
    float outputRmsFor (float hz, float tone, float bite)
    {
        auto p = makePedal();
        // Drive at 0 gives a drive gain of exactly 1 (first reference point below), so the clipper
        // sees the quiet sine unamplified.
        setParameter (*p, ParameterIds::ts9DriveKnob, 0.0f);
        setParameter (*p, ParameterIds::ts9ToneKnob, tone);
        setParameter (*p, ParameterIds::ts9BiteKnob, bite);
        // Prepared again after the knobs move, so every smoothed value starts at its target
        // instead of ramping through the measured second.
        p->prepareToPlay (48000.0, 512);

        // One second at 48 kHz with amplitude 0.001, about -60 dBFS.
        auto buffer = makeSine (2, 48000, 48000.0, hz, 0.001f);
        processInBlocks (*p, buffer, 512);
        return rmsOf (buffer, 0, 24000);
    }
}

TEST (DriveLaw, ReferencePoints)
{
    // Each row gives the knob and the values that follow from its drive fraction d: gain,
    // compensation, compressor threshold in dB and make-up in dB.
    struct Case { float knob, gain, compensation, thresholdDb, makeUpDb; };
    const Case cases[] = { { 0.0f, 1.0f, 1.0f, -3.0f, 0.0f },
                           { 5.0f, 4.40f, 0.739f, -5.5f, 2.5f },
                           { 10.0f, 36.22f, 0.382f, -8.0f, 5.0f } };

    for (const auto& c : cases)
    {
        const auto d = DriveLaw::driveFraction (c.knob);
        const auto gain = DriveLaw::driveGain (d);
        // A relative tolerance of 0.1 %: ±0.0044 at a gain of 4.40 and ±0.036 at 36.22.
        EXPECT_NEAR (gain, c.gain, c.gain * 0.001f) << c.knob; // "about" 4.40 and 36.2
        EXPECT_NEAR (DriveLaw::driveCompensation (d, gain), c.compensation, 0.001f) << c.knob;
        EXPECT_NEAR (decibels (DriveLaw::compressorThreshold (d)), c.thresholdDb, 1.0e-4f) << c.knob;
        EXPECT_NEAR (decibels (DriveLaw::compressorMakeUp (d)), c.makeUpDb, 1.0e-4f) << c.knob;
    }

    // Whatever the knob: gain within 1..64, the compensation before its make-up term within 0.08..1.
    for (const auto knob : { -100.0f, NAN, 0.001f, 7.3f, 1000.0f, INFINITY })
    {
        // Negative, NaN, tiny, huge and infinite knobs must all map to a fraction that keeps gain
        // and compensation in range.
        const auto d = DriveLaw::driveFraction (knob);
        const auto gain = DriveLaw::driveGain (d);
        EXPECT_GE (gain, 1.0f) << knob;
        EXPECT_LE (gain, 64.0f) << knob;
        // Dividing out the make-up leaves the compensation's own term; at knob 10 that is 0.382 /
        // 10^(5/20) ≈ 0.382 / 1.778 ≈ 0.215.
        const auto beforeMakeUp = DriveLaw::driveCompensation (d, gain) / DriveLaw::compressorMakeUp (d);
        // The 1e-6 margins absorb float rounding at the range ends.
        EXPECT_GE (beforeMakeUp, 0.08f - 1.0e-6f) << knob;
        EXPECT_LE (beforeMakeUp, 1.0f + 1.0e-6f) << knob;
    }

    // NaN maps exactly to the knob-0 end, not just into range.
    EXPECT_EQ (DriveLaw::driveFraction (NAN), 0.0f);
}

TEST (DriveLaw, ToneAndBiteWeights)
{
    struct Case { float tone, bright, dark; };
    // Tone below 5 weights the dark path and above 5 the bright one, linearly: 2.5 gives dark 0.5
    // and 7.5 gives bright 0.5. At 5 both weights are 0, which leaves the flat path. Values beyond
    // 10 clamp to 1, and NaN counts as 0, which gives full dark.
    const Case cases[] = { { 0.0f, 0.0f, 1.0f }, { 2.5f, 0.0f, 0.5f }, { 5.0f, 0.0f, 0.0f },
                           { 7.5f, 0.5f, 0.0f }, { 10.0f, 1.0f, 0.0f }, { 20.0f, 1.0f, 0.0f }, { NAN, 0.0f, 1.0f } };

    for (const auto& c : cases)
    {
        const auto w = DriveLaw::toneWeights (c.tone);
        EXPECT_FLOAT_EQ (w.bright, c.bright) << c.tone;
        EXPECT_FLOAT_EQ (w.dark, c.dark) << c.tone;
    }

    // Bite weight is knob / 10, with exact ends, and NaN counts as 0.
    EXPECT_EQ (DriveLaw::biteWeight (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (DriveLaw::biteWeight (5.0f), 0.5f);
    EXPECT_EQ (DriveLaw::biteWeight (10.0f), 1.0f);
    EXPECT_EQ (DriveLaw::biteWeight (NAN), 0.0f);
}

TEST (PedalStages, DesignedFilterResponses)
{
    const double rate = 96000.0; // far enough from Nyquist to read the shelves' plateaus
    auto p = makePedal (rate);

    struct Case { const TwoChannelBiquad* filter; double hz; float db; float tolerance; };
    // Shelves are read at 10 Hz or at 20 to 30 kHz for their plateaus (±8 dB tone, 1.5 dB body)
    // and peaks at their centres. High and low passes are read at their cutoffs, where a
    // second-order section's gain equals its Q, so decibels(0.7) is about -3.10 dB. Flat sections
    // must be within 1e-5 dB of unity.
    const Case cases[] = {
        { &p->toneBrightLowShelf, 10.0, -8.0f, 0.05f },  { &p->toneBrightLowShelf, 20000.0, 0.0f, 0.05f },
        { &p->toneBrightHighShelf, 10.0, 0.0f, 0.05f },  { &p->toneBrightHighShelf, 30000.0, 8.0f, 0.05f },
        { &p->toneDarkLowShelf, 10.0, 8.0f, 0.05f },     { &p->toneDarkLowShelf, 20000.0, 0.0f, 0.05f },
        { &p->toneDarkHighShelf, 10.0, 0.0f, 0.05f },    { &p->toneDarkHighShelf, 30000.0, -8.0f, 0.05f },
        { &p->toneFlatLowShelf, 300.0, 0.0f, 1.0e-5f },  { &p->toneFlatHighShelf, 900.0, 0.0f, 1.0e-5f },
        { &p->biteBoostPre, 2500.0, 5.0f, 0.01f },       { &p->biteBoostPost, 2500.0, 5.0f, 0.01f },
        { &p->biteFlatPre, 2500.0, 0.0f, 1.0e-5f },      { &p->biteFlatPost, 700.0, 0.0f, 1.0e-5f },
        { &p->bodyLowShelf, 10.0, 1.5f, 0.05f },         { &p->midPeak, 850.0, 3.8f, 0.01f },
        { &p->tightHighPass, 80.0, decibels (0.7), 0.02f }, { &p->dcHighPass, 12.0, decibels (0.707), 0.02f },
        { &p->fizzLowPass, 11000.0, decibels (0.7), 0.02f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (responseDb (*c.filter, c.hz, rate), c.db, c.tolerance) << c.hz;

    // Both filters of a pair and both bite positions share one coefficient set.
    EXPECT_EQ (p->biteBoostPre.coefficients, p->biteBoostPost.coefficients);
    // The comparison is of whole coefficient arrays, so pre and post sections must be designed
    // identically, not just closely.
    EXPECT_EQ (p->biteFlatPre.coefficients, p->biteFlatPost.coefficients);
}

TEST (PedalStages, FinalLowPassFollowsTheRate)
{
    // At 16 kHz an 11 kHz cutoff would pass Nyquist (8 kHz), so it drops to 0.49 × 16000 = 7840
    // Hz; at 44.1 and 192 kHz the 11 kHz cutoff stays.
    for (const auto& [rate, hz] : { std::pair { 16000.0, 7840.0f }, { 44100.0, 11000.0f }, { 192000.0, 11000.0f } })
    {
        auto p = makePedal (rate);
        // JUCE's own low-pass design with Q 0.7 is the reference; the processor's five stored
        // coefficients must match JUCE's five raw ones bit for bit.
        const auto expected = juce::dsp::IIR::Coefficients<float>::makeLowPass (rate, hz, 0.7f);
        const auto* raw = expected->getRawCoefficients();

        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (p->fizzLowPass.coefficients[(size_t) i], raw[i]) << rate;
    }
}

TEST (PedalStages, ToneAndBiteMeasuredThroughTheChain)
{
    // Tone: the bright path lifts the highs by 8 dB and cuts the lows by 8 dB against the flat
    // path; the dark path the other way round.
    const auto flatLow = outputRmsFor (40.0f, 5.0f, 0.0f), flatHigh = outputRmsFor (12000.0f, 5.0f, 0.0f);
    // Tone 10 against tone 5 at 12 kHz is the bright high shelf's +8 dB; the next three lines
    // check the other shelf and the dark path.
    EXPECT_NEAR (decibels (outputRmsFor (12000.0f, 10.0f, 0.0f) / flatHigh), 8.0f, 0.3f);
    EXPECT_NEAR (decibels (outputRmsFor (40.0f, 10.0f, 0.0f) / flatLow), -8.0f, 0.3f);
    EXPECT_NEAR (decibels (outputRmsFor (12000.0f, 0.0f, 0.0f) / flatHigh), -8.0f, 0.3f);
    EXPECT_NEAR (decibels (outputRmsFor (40.0f, 0.0f, 0.0f) / flatLow), 8.0f, 0.3f);

    // Bite: +5 dB at 2.5 kHz before and again after the clipper; halfway is a linear crossfade.
    const auto flatBite = outputRmsFor (2500.0f, 5.0f, 0.0f);
    // Full bite applies the 5 dB boost twice, before and after the clipper, so 10 dB in all.
    EXPECT_NEAR (decibels (outputRmsFor (2500.0f, 5.0f, 10.0f) / flatBite), 10.0f, 0.1f);
    // At weight 0.5 the linear gain 10^0.25 ≈ 1.778 crossfades with 1 to give 1.389 per stage. Two
    // stages give 1.929, about 5.71 dB, not the 5 dB a midpoint in dB would give.
    const auto half = 1.0 + 0.5 * (std::pow (10.0, 0.25) - 1.0);
    EXPECT_NEAR (decibels (outputRmsFor (2500.0f, 5.0f, 5.0f) / flatBite), decibels (half * half), 0.1f);
    // At 200 Hz, far below the 2.5 kHz boost, full bite may add only 0 to 1 dB.
    EXPECT_NEAR (decibels (outputRmsFor (200.0f, 5.0f, 10.0f) / outputRmsFor (200.0f, 5.0f, 0.0f)), 0.5f, 0.5f);
}

TEST (PedalStages, PrepareWithNothingUsableFallsBackTo44100And64)
{
    auto p = std::make_unique<TabrelMiravoneAudioProcessor>();
    // A rate of 0 and a block of 0 are both unusable, so prepare falls back to 44100 Hz and 64
    // samples.
    p->prepareToPlay (0.0, 0);

    EXPECT_EQ (p->preparedBlockSize, 64);
    EXPECT_EQ (p->preparedSampleRate, 44100.0);
    // 6 ms of samples: 0.006 × 44100 = 264.6, which becomes 265.
    EXPECT_EQ (p->maxDelaySamples, 265);
    EXPECT_EQ (p->notBypassedSmoothed.getRampLengthInSteps(), 881); // 0.02f s at 44100: one short of 882
    EXPECT_EQ (p->postAmountSmoothed.getRampLengthInSteps(), 882);  // 0.02 s
    // 1764 steps are 0.04 s at 44100 Hz.
    EXPECT_EQ (p->hpfActiveSmoothed.getRampLengthInSteps(), 1764);
    EXPECT_EQ (p->preHighPass.getSampleRate(), 44100.0);

    struct Case { double rate; int maxDelay; };
    // The same 6 ms at other rates: 0.006 × 48000 = 288 and 0.006 × 8000 = 48, while 0.006 ×
    // 1536000 = 9216 is capped at 8192.
    for (const auto& c : { Case { 48000.0, 288 }, Case { 96000.0, 576 }, Case { 1536000.0, 8192 }, Case { 8000.0, 48 } })
    {
        p->prepareToPlay (c.rate, 32);
        EXPECT_EQ (p->maxDelaySamples, c.maxDelay) << c.rate;
    }
}

TEST (PedalStages, PrepareJumpsToTheCurrentSettingsWithoutRamps)
{
    auto p = makePedal();
    auto running = makeSignal (2, 4096, 48000.0, 0.5f);
    // Audio runs first so the ramps and states have a history before the knobs move.
    processInBlocks (*p, running, 512);

    setParameter (*p, ParameterIds::ts9DriveKnob, 10.0f);
    setParameter (*p, ParameterIds::globalMix, 40.0f);
    setParameter (*p, ParameterIds::inputGain, -6.0f);
    setParameter (*p, ParameterIds::hpfHz, 500.0f);
    setParameter (*p, ParameterIds::limiterButton, 2.0f);
    setParameter (*p, ParameterIds::channelMode, 1.0f);
    setParameter (*p, ParameterIds::bypassOn, 1.0f);
    p->setRateAndBufferSizeDetails (96000.0, 256);
    // Re-prepared at a new rate and block size after moving knobs that each drive a ramp or a
    // mode.
    p->prepareToPlay (96000.0, 256);

    // None of these ramps may still be moving; each must already sit at the value the current
    // knobs give.
    for (const auto* ramp : { &p->notBypassedSmoothed, &p->inputGainSmoothed, &p->outputGainSmoothed, &p->mixSmoothed,
                              &p->limiterOnSmoothed, &p->limiterReleaseSmoothed, &p->dualMonoWeightSmoothed,
                              &p->toneSmoothed, &p->biteSmoothed, &p->levelSmoothed, &p->postAmountSmoothed,
                              &p->polaritySmoothed, &p->hpfCutoffSmoothed, &p->lpfCutoffSmoothed, &p->hpfActiveSmoothed,
                              &p->lpfActiveSmoothed, &p->delaySamplesSmoothed, &p->driveGainSmoothed })
        EXPECT_FALSE (ramp->isSmoothing());

    // Knob 10 is drive fraction 1.
    EXPECT_FLOAT_EQ (p->driveGainSmoothed.getCurrentValue(), DriveLaw::driveGain (1.0f));
    // globalMix is set in percent, so 40 gives 0.4.
    EXPECT_FLOAT_EQ (p->mixSmoothed.getCurrentValue(), 0.4f);
    EXPECT_FLOAT_EQ (p->inputGainSmoothed.getCurrentValue(), DriveLaw::gainFromDecibels (-6.0f));
    EXPECT_EQ (p->hpfCutoffSmoothed.getCurrentValue(), 500.0f);
    // 500 Hz is above the HPF's off end, so the filter is fully active.
    EXPECT_EQ (p->hpfActiveSmoothed.getCurrentValue(), 1.0f);
    // limiterButton 2 turns the limiter on and also sets limiterMode to 2.
    EXPECT_EQ (p->limiterOnSmoothed.getCurrentValue(), 1.0f);
    EXPECT_EQ (p->limiterMode, 2);
    EXPECT_EQ (p->dualMonoActive, 1);
    // Bypass on leaves the not-bypassed weight at 0 at once.
    EXPECT_EQ (p->notBypassedSmoothed.getCurrentValue(), 0.0f);
    EXPECT_EQ (p->preparedBlockSize, 256);
}

TEST (PedalStages, NoStateOfThePreviousRunSurvivesAPrepare)
{
    auto used = makePedal();
    setParameter (*used, ParameterIds::limiterButton, 1.0f);
    setParameter (*used, ParameterIds::msDelayForPhase, 4.0f);
    setParameter (*used, ParameterIds::lpfHz, 2000.0f);
    auto noise = makeSignal (2, 8192, 48000.0, 2.0f);
    // Hard noise through limiter, phase delay and LPF fills the filter, delay and detector states
    // before the re-prepare.
    processInBlocks (*used, noise, 512);

    used->prepareToPlay (48000.0, 512);

    auto fresh = std::make_unique<TabrelMiravoneAudioProcessor>();
    setLayoutDefaults (*fresh);
    // Every parameter is copied by index, so both processors hold the same normalised values.
    for (auto* parameter : used->getParameters())
        fresh->getParameters()[parameter->getParameterIndex()]->setValueNotifyingHost (parameter->getValue());
    fresh->setRateAndBufferSizeDetails (48000.0, 512);
    fresh->prepareToPlay (48000.0, 512);

    auto a = makeSignal (2, 4096, 48000.0, 0.8f, 2);
    auto b = copyOf (a);
    processInBlocks (*used, a, 512);
    processInBlocks (*fresh, b, 512);
    // Bit-identical output means the re-prepare cleared every state the first run had left.
    EXPECT_EQ (largestDifference (a, b), 0.0f);
}
