/*
 * Tests for the level compressor, the output limiter and the handover between linked stereo and
 * dual-mono detection. Some tests call Dynamics' gain functions directly. Others run
 * processLimiter alone on FloatLanes frames through chainStretch, and the rest process whole
 * buffers with processBlock and measure them with the chain_tests helpers. makeWithLimiter sets
 * layout defaults, the limiter mode and the channel mode before prepare, so smoothed controls
 * start at their targets.
 */
#include "tests/engine/ChainTestSupport.h"

#include "engine/Dynamics.h"
#include "engine/DriveLaw.h"

using namespace chain_tests;

namespace
{
    std::unique_ptr<TabrelMiravoneAudioProcessor> makeWithLimiter (int mode, int channelMode = 0, double rate = 44100.0)
    {
        auto p = std::make_unique<TabrelMiravoneAudioProcessor>();
        // Defaults come first so the constructor's preset does not affect the test. The mode
        // parameters are set before prepare so that nothing ramps.
        setLayoutDefaults (*p);
        setParameter (*p, ParameterIds::limiterButton, (float) mode);
        setParameter (*p, ParameterIds::channelMode, (float) channelMode);
        p->setRateAndBufferSizeDetails (rate, 512);
        p->prepareToPlay (rate, 512);
        return p;
    }

    // Runs the limiter stage alone on `frames` (lanes 0 and 1), with the control values that the
    // prepared processor holds (nothing ramps after a prepare).
    void runLimiterAlone (TabrelMiravoneAudioProcessor& p, std::vector<FloatLanes>& frames, bool stereo)
    {
        // Frames go through in chunks of at most ChainStretch::maxFrames, the frame count the loop
        // uses for chainStretch.wet.
        for (size_t start = 0; start < frames.size(); start += ChainStretch::maxFrames)
        {
            const auto n = (int) std::min (frames.size() - start, (size_t) ChainStretch::maxFrames);
            // The controls for this chunk are filled before its frames are loaded and limited.
            p.fillStretchControls (n, stereo);

            for (int i = 0; i < n; ++i)
                p.chainStretch.wet[i] = frames[start + (size_t) i];

            p.processLimiter (n, stereo);

            for (int i = 0; i < n; ++i)
                frames[start + (size_t) i] = p.chainStretch.wet[i];
        }
    }

    std::vector<FloatLanes> sineFrames (int n, double rate, double hz, float first, float second)
    {
        std::vector<FloatLanes> frames;

        for (int i = 0; i < n; ++i)
        {
            const auto s = (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate);
            // The two lanes are in phase, with peaks `first` and `second`.
            frames.push_back (FloatLanes::pair (first * s, second * s));
        }

        return frames;
    }
}

//==================================================================================================
TEST (LevelCompressor, StaticGainAtFullScaleWithDriveAtZero)
{
    const auto threshold = DriveLaw::compressorThreshold (0.0f);
    const auto gain = Dynamics::compressorStaticGain (1.0f, threshold, 1.0f / threshold);
    EXPECT_NEAR (gain, 0.7943f, 1.0e-4f); // (1 / 0.70795)^(-2/3): -2 dB for 3 dB over the threshold
    // At the threshold, and in silence, the gain is exactly 1.
    EXPECT_EQ (Dynamics::compressorStaticGain (threshold, threshold, 1.0f / threshold), 1.0f);
    EXPECT_EQ (Dynamics::compressorStaticGain (0.0f, threshold, 1.0f / threshold), 1.0f);

    // Reached with the 5 ms attack, released with the 200 ms release.
    const double rate = 48000.0;
    // These are one-pole coefficients exp(-1 / (rate * time)): 240 samples for 5 ms and 9600 for
    // 200 ms at 48 kHz.
    const auto attack = (float) std::exp (-1.0 / (rate * 0.005));
    const auto release = (float) std::exp (-1.0 / (rate * 0.2));
    const Dynamics::CompressorSettings settings (threshold, 1.0f / threshold, 1.0f, attack, release);

    auto g = FloatLanes (1.0f);

    // After 240 samples, one time constant, the gain has covered 1 - e^-1 of the way from 1 to the
    // static gain.
    for (int n = 1; n <= 240; ++n)
        g = Dynamics::compressorGains (FloatLanes (1.0f), g, settings);

    EXPECT_NEAR (g.lane0(), gain + (1.0f - gain) * std::exp (-1.0f), 1.0e-4f);

    // 4800 more samples, or 20 attack time constants, settle it at the static gain.
    for (int n = 0; n < 4800; ++n)
        g = Dynamics::compressorGains (FloatLanes (1.0f), g, settings);

    EXPECT_NEAR (g.lane0(), gain, 1.0e-5f);

    for (int n = 0; n < 9600; ++n) // 200 ms of silence
        g = Dynamics::compressorGains (FloatLanes(), g, settings);

    // One release time constant later, the gain has recovered 1 - e^-1 of its distance to 1.
    EXPECT_NEAR (g.lane0(), 1.0f - (1.0f - gain) * std::exp (-1.0f), 1.0e-4f);
}

TEST (LevelCompressor, PreparedCoefficientsAndUnityStates)
{
    auto p = makeWithLimiter (0, 0, 48000.0);
    // The prepared coefficients match 48000 * 0.005 = 240 and 48000 * 0.2 = 9600 samples, and
    // every compressor gain starts at 1.
    EXPECT_FLOAT_EQ (p->compAttackCoeff, (float) std::exp (-1.0 / 240.0));
    EXPECT_FLOAT_EQ (p->compReleaseCoeff, (float) std::exp (-1.0 / 9600.0));

    for (const auto g : p->compGain)
        EXPECT_EQ (g, 1.0f);
}

TEST (LevelCompressor, StereoLinksBothChannelsAndDualMonoDoesNot)
{
    const auto quietChannelRms = [] (int channelMode)
    {
        auto p = makeWithLimiter (0, channelMode, 48000.0);
        setParameter (*p, ParameterIds::ts9DriveKnob, 0.0f);
        // The processor is prepared again after the Drive change, so it starts without a ramp.
        p->prepareToPlay (48000.0, 512);

        juce::AudioBuffer<float> buffer (2, 24000);
        for (int i = 0; i < 24000; ++i)
        {
            const auto s = (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / 48000.0);
            buffer.setSample (0, i, 2.0f * s);   // far over the -3 dBFS threshold
            buffer.setSample (1, i, 0.005f * s); // far under it
        }

        processInBlocks (*p, buffer, 512);
        // The RMS is taken over the second half, after the gains have settled. compGain[2] is the
        // linked detector's gain.
        return std::pair { rmsOf (buffer, 1, 12000), p->compGain[2] };
    };

    const auto [linkedRms, linkedGain] = quietChannelRms (0);
    const auto [dualRms, dualGain] = quietChannelRms (1);

    // The linked detector follows the loud channel in both modes; only "Stereo" applies it to the
    // quiet channel.
    EXPECT_LT (linkedGain, 0.9f);
    EXPECT_LT (dualGain, 0.9f);
    EXPECT_LT (linkedRms / dualRms, 0.9f);
}

//==================================================================================================
TEST (Limiter, SineOfPeakTwoStaysUnderTheCeilingInBothModes)
{
    for (const int mode : { 1, 2 })
        for (const bool stereo : { false, true })
        {
            auto p = makeWithLimiter (mode);
            // One second of a 441 Hz sine, with peaks 2.0 and 1.7, goes through each mode, in mono
            // and stereo lanes.
            auto frames = sineFrames (44100, 44100.0, 441.0, 2.0f, 1.7f);
            runLimiterAlone (*p, frames, stereo);

            float peak = 0.0f;
            for (const auto& f : frames)
                peak = std::max ({ peak, std::abs (f.lane0()), stereo ? std::abs (f.lane1()) : 0.0f });

            EXPECT_LE (peak, Dynamics::limiterCeiling) << mode << stereo;
            // A peak above 0.99 shows the limiter brings the level down to the ceiling rather than
            // far below it.
            EXPECT_GT (peak, 0.99f) << mode << stereo;
        }
}

TEST (Limiter, SineOfPeakTwoThroughTheWholeChain)
{
    for (const int mode : { 1, 2 })
    {
        auto p = makeWithLimiter (mode);
        // The higher output gain, re-prepared so it applies from the first sample, drives the
        // whole chain into the limiter.
        setParameter (*p, ParameterIds::outputGain, 18.0f);
        p->prepareToPlay (44100.0, 512);

        auto buffer = makeSine (2, 44100, 44100.0, 441.0, 2.0f);
        processInBlocks (*p, buffer, 512);

        // dry + (wet - dry) may round one step past the limited value.
        EXPECT_LE (peakOf (buffer, 0), Dynamics::limiterCeiling + 1.0e-6f) << mode;
        EXPECT_LE (peakOf (buffer, 1), Dynamics::limiterCeiling + 1.0e-6f) << mode;
        EXPECT_GT (peakOf (buffer, 0), 0.99f) << mode;
    }
}

TEST (Limiter, ReleaseCoefficientsAndRecovery)
{
    struct Case { int mode; float coefficient; };

    for (const auto& c : { Case { 1, 0.99984884f }, Case { 2, 0.99773500f } })
    {
        auto p = makeWithLimiter (c.mode);
        EXPECT_NEAR (p->limiterReleaseCoeff, c.coefficient, 2.0e-7f) << c.mode;

        // One transient of 2.0, then silence: instant attack to threshold / 2, then the gain's
        // distance from 1 shrinks by the coefficient on every sample.
        std::vector<FloatLanes> frames (2000, FloatLanes());
        // A single 2.0 transient is followed by 1999 silent samples.
        frames[0] = FloatLanes::pair (2.0f, 0.0f);
        runLimiterAlone (*p, frames, false);

        const auto first = Dynamics::limiterThreshold / 2.0f;
        // The expected gain after 1999 release steps is 1 - (1 - first) * coeff^1999.
        const auto expected = 1.0 - (1.0 - first) * std::pow ((double) p->limiterReleaseCoeff, 1999.0);
        EXPECT_NEAR (p->limiterGain[0], expected, 1.0e-4) << c.mode;
        EXPECT_LT (p->limiterGain[0], 1.0f);
    }
}

TEST (Limiter, QuietSamplesPassUnchangedOnceTheGainIsBackAtOne)
{
    auto p = makeWithLimiter (2);
    auto frames = sineFrames (4410, 44100.0, 441.0, 0.9f, 0.5f);
    // At peaks of 0.9 and 0.5, every frame must come out bit-identical to the input.
    const auto original = frames;
    runLimiterAlone (*p, frames, true);

    for (size_t i = 0; i < frames.size(); ++i)
    {
        ASSERT_EQ (frames[i].lane0(), original[i].lane0()) << i;
        ASSERT_EQ (frames[i].lane1(), original[i].lane1()) << i;
    }
}

TEST (Limiter, LinkedInStereoPerChannelInDualMono)
{
    for (const int channelMode : { 0, 1 })
    {
        auto p = makeWithLimiter (1, channelMode);
        auto frames = sineFrames (4410, 44100.0, 441.0, 2.0f, 0.1f);
        runLimiterAlone (*p, frames, true);

        float quietPeak = 0.0f;
        // Only the second half is measured, after the limiter has settled; 2205 is half of 4410.
        for (size_t i = 2205; i < frames.size(); ++i)
            quietPeak = std::max (quietPeak, std::abs (frames[i].lane1()));

        if (channelMode == 0)
            EXPECT_LT (quietPeak, 0.06f); // reduced with the loud channel
        else
            EXPECT_FLOAT_EQ (quietPeak, 0.1f); // untouched
    }
}

TEST (Limiter, OffStopsAfterItsFadeAndThenPassesExactly)
{
    auto fading = makeWithLimiter (1);
    auto neverOn = makeWithLimiter (0);

    // Both processors get the same output gain and block size. fading starts with the limiter on,
    // and neverOn with it off.
    for (auto* p : { fading.get(), neverOn.get() })
    {
        setParameter (*p, ParameterIds::outputGain, 12.0f);
        p->prepareToPlay (44100.0, 256);
    }

    setParameter (*fading, ParameterIds::limiterButton, 0.0f);
    auto a = makeSignal (2, 8192, 44100.0, 1.0f);
    auto b = copyOf (a);
    processInBlocks (*fading, a, 256);
    processInBlocks (*neverOn, b, 256);

    // 23 ms at 44.1 kHz is floor(1014.3) = 1014 steps.
    const int rampSteps = (int) std::floor (44100.0 * (double) 0.023f);
    EXPECT_EQ (rampSteps, 1014);
    EXPECT_GT (largestDifference (a, b), 0.01f);
    // The two outputs differ during the fade and are identical from sample 1014 on.
    EXPECT_EQ (largestDifference (a, b, rampSteps), 0.0f);

    // The idle limiter holds unity gains for the next time it is switched on.
    for (const auto g : fading->limiterGain)
        EXPECT_EQ (g, 1.0f);

    EXPECT_FALSE (fading->limiterOnSmoothed.isSmoothing());
}

//==================================================================================================
TEST (ChannelMode, HandOverStartsTheNewDetectorFromTheOldGain)
{
    auto p = makeWithLimiter (1, 0);
    ASSERT_EQ (p->dualMonoActive, 0);

    // Each detector gets a distinct value so the handover can be traced. The NaN in compGain[1] is
    // overwritten by the handover.
    p->limiterGain[0] = 0.9f; p->limiterGain[1] = 0.95f; p->limiterGain[2] = 0.5f;
    p->compGain[0] = 0.8f; p->compGain[1] = NAN; p->compGain[2] = 0.6f;

    // In dual mono, both per-channel detectors start from the linked gain at index 2. The weight
    // ramps towards 1.
    p->handleChannelMode (1, true);
    EXPECT_EQ (p->dualMonoActive, 1);
    EXPECT_EQ (p->limiterGain[0], 0.5f);
    EXPECT_EQ (p->limiterGain[1], 0.5f);
    EXPECT_EQ (p->compGain[0], 0.6f);
    EXPECT_EQ (p->compGain[1], 0.6f);
    EXPECT_EQ (p->dualMonoWeightSmoothed.getTargetValue(), 1.0f);
    EXPECT_EQ (p->dualMonoWeightSmoothed.getRemainingSteps(), 1014); // 23 ms

    p->limiterGain[0] = 0.7f; p->limiterGain[1] = 0.4f;
    p->compGain[0] = INFINITY; p->compGain[1] = 0.3f;
    // Back in stereo, the linked gain takes the lower channel value: 0.4 from 0.7 and 0.4, and 0.3
    // from infinity and 0.3. The non-finite compGain[0] comes back as 1.
    p->handleChannelMode (0, true);
    EXPECT_EQ (p->dualMonoActive, 0);
    EXPECT_EQ (p->limiterGain[2], 0.4f);
    EXPECT_EQ (p->compGain[2], 0.3f);
    EXPECT_EQ (p->compGain[0], 1.0f);

    // In mono nothing is handed over and the weight aims at 0.
    p->handleChannelMode (1, false);
    EXPECT_EQ (p->dualMonoActive, 0);
    EXPECT_EQ (p->dualMonoWeightSmoothed.getTargetValue(), 0.0f);
}

TEST (ChannelMode, SwitchingWhileLimitingCrossfadesWithoutAJump)
{
    auto p = makeWithLimiter (1, 0);
    setParameter (*p, ParameterIds::outputGain, 12.0f);
    p->prepareToPlay (44100.0, 256);

    // 0.2 s of in-phase sines are used, with the loud channel at peak 1.0 and the quiet one at
    // 0.05.
    juce::AudioBuffer<float> buffer (2, 8820);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto s = (float) std::sin (2.0 * juce::MathConstants<double>::pi * 441.0 * i / 44100.0);
        buffer.setSample (0, i, s);
        buffer.setSample (1, i, 0.05f * s);
    }

    // Both halves refer into `buffer`. The first is processed in stereo, then the mode switches
    // and the second is processed in dual mono.
    auto first = juce::AudioBuffer<float> (buffer.getArrayOfWritePointers(), 2, 0, 4410);
    processInBlocks (*p, first, 256);
    setParameter (*p, ParameterIds::channelMode, 1.0f);
    auto second = juce::AudioBuffer<float> (buffer.getArrayOfWritePointers(), 2, 4410, 4410);
    processInBlocks (*p, second, 256);

    // The quiet channel's level rises over the 23 ms weight ramp, never in one step: the largest
    // change between neighbouring samples stays that of the signal itself.
    float largestStep = 0.0f;
    for (int i = 4411; i < 8820; ++i)
        largestStep = std::max (largestStep, std::abs (buffer.getSample (1, i) - buffer.getSample (1, i - 1)));

    float steadyStep = 0.0f;
    for (int i = 8000; i < 8820; ++i)
        steadyStep = std::max (steadyStep, std::abs (buffer.getSample (1, i) - buffer.getSample (1, i - 1)));

    // The largest step between neighbouring samples after the switch stays within 1.2 times the
    // steady step at the end, so there is no jump.
    EXPECT_LT (largestStep, steadyStep * 1.2f);
    // The quiet channel ends louder than it was while linked: more than 1.5 times its peak over
    // samples 3000..4399.
    EXPECT_GT (peakOf (buffer, 1, 8000), peakOf (juce::AudioBuffer<float> (buffer.getArrayOfWritePointers(), 2, 3000, 1400), 1) * 1.5f);
}
