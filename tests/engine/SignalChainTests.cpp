/*
 * Runs audio through the whole processor and compares outputs, mostly bit for bit, between
 * processors that differ in one setting or in how the audio is fed. The cases cover block
 * splitting, mix at 0 and 100 %, bypass, the phase delay and polarity, non-finite and subnormal
 * input, the loading flag, one, two and three channels, and empty blocks. Several tests read
 * smoothed values after one short block to check ramp lengths and targets. The FilterFunctions
 * tests pin the pure cutoff, off-end and sample-rate rules; the tests after them check how the
 * engine applies those rules and that releaseResources keeps a pending editor refresh.
 */
#include "tests/engine/ChainTestSupport.h"

#include "engine/FilterFunctions.h"

using namespace chain_tests;

namespace
{
    constexpr double rate48k = 48000.0;

    // A processor at the layout defaults, prepared at 48 kHz for blocks of `blockSize`.
    std::unique_ptr<TabrelMiravoneAudioProcessor> makeDefaultProcessor (int blockSize = 512, double sampleRate = rate48k)
    {
        auto p = std::make_unique<TabrelMiravoneAudioProcessor>();
        setLayoutDefaults (*p);
        p->setRateAndBufferSizeDetails (sampleRate, blockSize);
        p->prepareToPlay (sampleRate, blockSize);
        return p;
    }

    // One empty MIDI buffer shared by every call; the processor takes no MIDI.
    juce::MidiBuffer noMidi;
}

//==================================================================================================
TEST (SignalChain, LongBlockEqualsHostBlocksOfThePreparedSize)
{
    // Both are prepared for 256-sample blocks. One then gets a single 1000-sample block and must
    // match, exactly and meters included, the other fed in host-sized pieces.
    auto split = makeDefaultProcessor (256);
    auto chunked = makeDefaultProcessor (256);

    for (auto* p : { split.get(), chunked.get() })
    {
        setParameter (*p, ParameterIds::ts9DriveKnob, 8.0f);
        setParameter (*p, ParameterIds::limiterButton, 2.0f);
        setParameter (*p, ParameterIds::msDelayForPhase, 2.5f);
    }

    const auto input = makeSignal (2, 1000, rate48k, 0.8f);
    auto viaOneBlock = copyOf (input);
    auto viaChunks = copyOf (input);

    split->processBlock (viaOneBlock, noMidi);

    // What the host would have sent had it used the prepared size: 256, 256, 256 and 232 samples.
    for (const auto& [start, length] : { std::pair { 0, 256 }, { 256, 256 }, { 512, 256 }, { 768, 232 } })
    {
        // Refers into viaChunks' own channel data from start for length samples, so the chunked
        // processor writes its output in place.
        juce::AudioBuffer<float> block (viaChunks.getArrayOfWritePointers(), 2, start, length);
        chunked->processBlock (block, noMidi);
    }

    EXPECT_EQ (largestDifference (viaOneBlock, viaChunks), 0.0f);
    EXPECT_EQ (split->outputMeterFollower.load(), chunked->outputMeterFollower.load());
    EXPECT_EQ (split->inputMeterLevel.load(), chunked->inputMeterLevel.load());
}

TEST (SignalChain, BlocksBeforeAnyPrepareAreProcessedOneSampleAtATime)
{
    TabrelMiravoneAudioProcessor p;
    // A processor that was never prepared has block size 0 but must still turn out finite samples.
    ASSERT_EQ (p.preparedBlockSize, 0);

    auto buffer = makeSignal (2, 100, 44100.0, 0.5f);
    p.processBlock (buffer, noMidi);

    // Every sample must be finite and either normal or zero; NaN, infinity and subnormals fail.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (isFiniteAndNormalOrZero (buffer.getSample (ch, i)));
}

TEST (SignalChain, MixZeroGivesTheInputExactly)
{
    auto p = makeDefaultProcessor();
    // Every other stage is set to change the signal strongly, yet with mix at 0 the output must
    // equal the input bit for bit.
    setParameter (*p, ParameterIds::globalMix, 0.0f);
    setParameter (*p, ParameterIds::ts9DriveKnob, 10.0f);
    setParameter (*p, ParameterIds::wetPolarity, 1.0f);
    setParameter (*p, ParameterIds::hpfHz, 3000.0f);
    setParameter (*p, ParameterIds::limiterButton, 1.0f);
    // Prepared again so the new settings start without ramps.
    p->prepareToPlay (rate48k, 512);

    auto input = makeSignal (2, 4096, rate48k, 1.0f);
    input.setSample (0, 100, 1.0e7f);   // far above full scale: the dry path keeps it as it is
    // Close to float's lowest finite value, about -3.4e38; the dry path must keep it too.
    input.setSample (1, 200, -3.0e38f);
    auto output = copyOf (input);
    processInBlocks (*p, output, 512);

    EXPECT_EQ (largestDifference (input, output), 0.0f);
}

TEST (SignalChain, MixFullWithoutBypassGivesTheProcessedSignalOnly)
{
    // Two processors that differ only in the polarity of the processed signal: with the mix at 100 %
    // their outputs are each other's negatives (up to the rounding of dry + (wet - dry)), so no dry
    // signal is left in either.
    auto straight = makeDefaultProcessor();
    auto flipped = makeDefaultProcessor();
    setParameter (*flipped, ParameterIds::wetPolarity, 1.0f);
    flipped->prepareToPlay (rate48k, 512);

    auto a = makeSignal (2, 4096, rate48k, 0.7f);
    auto b = copyOf (a);
    processInBlocks (*straight, a, 512);
    processInBlocks (*flipped, b, 512);

    float largestSum = 0.0f;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4096; ++i)
            largestSum = std::max (largestSum, std::abs (a.getSample (ch, i) + b.getSample (ch, i)));

    // A sum below 1e-6 means the two outputs cancel.
    EXPECT_LT (largestSum, 1.0e-6f);
    // Both outputs being silent would also pass the sum check; a peak above 0.1 rules that out.
    EXPECT_GT (peakOf (a, 0), 0.1f);
}

TEST (SignalChain, BypassSettlesOnTheExactDryInputWithin20Ms)
{
    auto p = makeDefaultProcessor();
    setParameter (*p, ParameterIds::ts9DriveKnob, 9.0f);

    auto warmUp = makeSignal (2, 4096, rate48k, 0.6f, 2);
    processInBlocks (*p, warmUp, 512);

    setParameter (*p, ParameterIds::bypassOn, 1.0f);
    // 960 samples of ramp (48000 / 50, 20 ms) plus 4096 more.
    const auto input = makeSignal (2, 48000 / 50 + 4096, rate48k, 0.6f, 3);
    auto output = copyOf (input);
    processInBlocks (*p, output, 512);

    const int twentyMs = 960;
    // From sample 960 on, the output must equal the input exactly.
    EXPECT_EQ (largestDifference (input, output, twentyMs), 0.0f);
    EXPECT_GT (largestDifference (input, output), 0.01f); // it fades; it does not jump
    EXPECT_FALSE (p->notBypassedSmoothed.isSmoothing());

    // Off again: the processed signal comes back over the same ramp.
    setParameter (*p, ParameterIds::bypassOn, 0.0f);
    auto after = copyOf (input);
    processInBlocks (*p, after, 512);
    // After bypass is switched off again, the output from sample 960 on differs from the input by
    // more than 0.05, so the processed signal is back.
    EXPECT_GT (largestDifference (input, after, twentyMs), 0.05f);
}

TEST (SignalChain, SixMillisecondsAre288SamplesAt48k)
{
    auto delayed = makeDefaultProcessor();
    auto plain = makeDefaultProcessor();
    setParameter (*delayed, ParameterIds::msDelayForPhase, 6.0f);
    delayed->prepareToPlay (rate48k, 512);

    // 6 ms at 48 kHz is 0.006 × 48000 = 288 samples, which is also the largest delay the line is
    // sized for.
    EXPECT_EQ (delayed->maxDelaySamples, 288);
    EXPECT_EQ (delayed->delaySamplesSmoothed.getTargetValue(), 288.0f);

    auto a = makeSignal (2, 4096, rate48k, 0.5f);
    auto b = copyOf (a);
    processInBlocks (*delayed, a, 512);
    processInBlocks (*plain, b, 512);

    // With the mix at 100 % the output is the processed signal: 288 samples late.
    float largest = 0.0f;

    // Each processed sample must match the undelayed run 288 samples earlier, within 1e-6.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 288; i < 4096; ++i)
            largest = std::max (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i - 288)));

    EXPECT_LT (largest, 1.0e-6f);

    // Before the first processed sample arrives, the output is silence: dry + (0 - dry).
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 288; ++i)
            ASSERT_EQ (a.getSample (ch, i), 0.0f) << i;
}

TEST (SignalChain, DelayAndPolarityRampOverTheirTimes)
{
    auto p = makeDefaultProcessor();
    setParameter (*p, ParameterIds::msDelayForPhase, 6.0f);
    setParameter (*p, ParameterIds::wetPolarity, 1.0f);

    auto one = makeSignal (2, 1, rate48k, 0.5f);
    // One sample reads the new targets and advances each ramp one step, hence the minus 1.
    // (double) 0.023f is slightly above 0.023, so 48000 × it floors to 1104 and 1103 steps remain.
    // 0.05f gives 2400 steps with 2399 remaining, but 0.02f is slightly below 0.02 and floors to
    // 959.
    p->processBlock (one, noMidi);

    EXPECT_EQ (p->delaySamplesSmoothed.getRemainingSteps(), (int) std::floor (48000.0 * (double) 0.023f) - 1);
    EXPECT_EQ (p->polaritySmoothed.getRemainingSteps(), (int) std::floor (48000.0 * (double) 0.05f) - 1);
    EXPECT_EQ (p->notBypassedSmoothed.getRampLengthInSteps(), 959); // 0.02f s: one step short of 960

    // 2400 more samples cover the 2399 remaining polarity steps, the longest of these ramps.
    auto rest = makeSignal (2, 2400, rate48k, 0.5f);
    processInBlocks (*p, rest, 512);
    EXPECT_EQ (p->delaySamplesSmoothed.getCurrentValue(), 288.0f);
    EXPECT_EQ (p->polaritySmoothed.getCurrentValue(), -1.0f);
}

TEST (SignalChain, NonFiniteInputCountsAsSilenceAndLeavesNoTrace)
{
    auto clean = makeDefaultProcessor();
    auto dirty = makeDefaultProcessor();

    auto a = makeSignal (2, 2048, rate48k, 0.7f);
    // The clean copy holds 0 wherever the dirty copy gets NaN or ±infinity. Identical outputs show
    // non-finite input is read as 0 and leaves no state behind.
    for (const int i : { 10, 700, 701, 1500 })
        a.setSample (0, i, 0.0f);
    a.setSample (1, 900, 0.0f);

    auto b = copyOf (a);
    b.setSample (0, 10, NAN);
    b.setSample (0, 700, INFINITY);
    b.setSample (0, 701, -INFINITY);
    b.setSample (0, 1500, -NAN);
    b.setSample (1, 900, NAN);

    processInBlocks (*clean, a, 512);
    processInBlocks (*dirty, b, 512);

    EXPECT_EQ (largestDifference (a, b), 0.0f);
}

TEST (SignalChain, WhileLoadingTheAudioPassesAndOnlyTheMetersMove)
{
    auto loading = makeDefaultProcessor();
    auto reference = makeDefaultProcessor();

    auto warm = makeSignal (2, 2048, rate48k, 0.5f, 4);
    auto warmCopy = copyOf (warm);
    processInBlocks (*loading, warm, 512);
    processInBlocks (*reference, warmCopy, 512);

    // A state is being applied: parameter moves must not start any ramp, and no state may move.
    loading->isLoadingState = true;
    // A drive move during loading must not start a ramp, which is checked below.
    setParameter (*loading, ParameterIds::ts9DriveKnob, 1.0f);
    // The meter is zeroed so the check below shows that meters still rise during loading.
    loading->outputMeterFollower = 0.0f;

    auto input = makeSignal (2, 1024, rate48k, 0.9f, 5);
    input.setSample (0, 3, NAN);
    input.setSample (1, 4, INFINITY);
    input.setSample (1, 5, 1.0e-41f); // subnormal
    auto output = copyOf (input);
    processInBlocks (*loading, output, 512);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1024; ++i)
        {
            const auto in = input.getSample (ch, i);
            // The output is the input untouched, except that non-finite and subnormal samples
            // (below FLT_MIN in magnitude) become 0.
            const auto expected = std::isfinite (in) && std::abs (in) >= FLT_MIN ? in : 0.0f;
            ASSERT_EQ (output.getSample (ch, i), expected) << ch << " " << i;
        }

    // A 0.9-amplitude signal must lift the zeroed follower above 0.5.
    EXPECT_GT (loading->outputMeterFollower.load(), 0.5f);
    EXPECT_GT (loading->inputMeterLevel.load(), 0.0f);
    EXPECT_FALSE (loading->driveGainSmoothed.isSmoothing());

    // Processing continues from the old states, as if the loading blocks had never come.
    loading->isLoadingState = false;
    setParameter (*loading, ParameterIds::ts9DriveKnob, 5.0f);
    auto next = makeSignal (2, 2048, rate48k, 0.5f, 6);
    auto nextCopy = copyOf (next);
    processInBlocks (*loading, next, 512);
    processInBlocks (*reference, nextCopy, 512);
    // Identical output from here on shows the loading blocks changed no filter, delay or ramp
    // state.
    EXPECT_EQ (largestDifference (next, nextCopy), 0.0f);
}

TEST (SignalChain, OneTwoAndThreeChannels)
{
    auto mono = makeDefaultProcessor();
    auto stereo = makeDefaultProcessor();
    auto three = makeDefaultProcessor();

    const auto input = makeSignal (3, 2048, rate48k, 0.6f);

    juce::AudioBuffer<float> monoBuffer (1, 2048);
    monoBuffer.copyFrom (0, 0, input, 0, 0, 2048);
    auto stereoBuffer = juce::AudioBuffer<float> (2, 2048);
    stereoBuffer.copyFrom (0, 0, input, 0, 0, 2048);
    stereoBuffer.copyFrom (1, 0, input, 1, 0, 2048);
    auto threeBuffer = copyOf (input);
    threeBuffer.setSample (2, 17, NAN); // not ours: passes untouched

    processInBlocks (*mono, monoBuffer, 512);
    processInBlocks (*stereo, stereoBuffer, 512);
    processInBlocks (*three, threeBuffer, 512);

    // The first two channels as in stereo; the third untouched.
    for (int i = 0; i < 2048; ++i)
    {
        // The first two channels must equal the stereo run bit for bit, so the third channel
        // affects nothing.
        ASSERT_EQ (threeBuffer.getSample (0, i), stereoBuffer.getSample (0, i));
        ASSERT_EQ (threeBuffer.getSample (1, i), stereoBuffer.getSample (1, i));

        if (i != 17)
        {
            ASSERT_EQ (threeBuffer.getSample (2, i), input.getSample (2, i));
        }
    }

    EXPECT_TRUE (std::isnan (threeBuffer.getSample (2, 17)));

    // Mono: the first channel is processed, and the same way as a stereo pair whose second channel is
    // identical (one level for both detectors) up to the order of the make-up multiplications.
    auto twin = makeDefaultProcessor();
    juce::AudioBuffer<float> twinBuffer (2, 2048), monoInput (1, 2048);
    twinBuffer.copyFrom (0, 0, input, 0, 0, 2048);
    twinBuffer.copyFrom (1, 0, input, 0, 0, 2048);
    monoInput.copyFrom (0, 0, input, 0, 0, 2048);
    processInBlocks (*twin, twinBuffer, 512);

    // Differing from the input by more than 0.01 shows the mono channel was processed.
    EXPECT_GT (largestDifference (monoBuffer, monoInput), 0.01f);

    for (int i = 0; i < 2048; ++i)
        ASSERT_NEAR (monoBuffer.getSample (0, i), twinBuffer.getSample (0, i), 1.0e-5f) << i;
}

TEST (SignalChain, ChannelModeHasNoEffectInMono)
{
    auto linked = makeDefaultProcessor();
    auto dual = makeDefaultProcessor();
    setParameter (*dual, ParameterIds::channelMode, 1.0f);

    for (auto* p : { linked.get(), dual.get() })
    {
        // Limiter mode 2, +12 dB of output gain and a 1.5-amplitude input give the limiter work to
        // do, so linked and dual-mono detection would have a chance to differ.
        setParameter (*p, ParameterIds::limiterButton, 2.0f);
        setParameter (*p, ParameterIds::outputGain, 12.0f);
        p->prepareToPlay (rate48k, 512);
    }

    juce::AudioBuffer<float> a (1, 4096);
    // A single-channel buffer, so channel mode has no second channel to act on.
    a.copyFrom (0, 0, makeSignal (1, 4096, rate48k, 1.5f), 0, 0, 4096);
    auto b = copyOf (a);
    processInBlocks (*linked, a, 512);
    processInBlocks (*dual, b, 512);

    EXPECT_EQ (largestDifference (a, b), 0.0f);
}

TEST (SignalChain, AnEmptyBlockOnlyStampsTheTime)
{
    auto p = makeDefaultProcessor();
    auto warm = makeSignal (2, 512, rate48k, 0.5f);
    p->processBlock (warm, noMidi);

    const auto follower = p->outputMeterFollower.load();
    // The time stamp is zeroed and the drive moved, so the empty block's effects can be seen.
    p->lastAudioTimeSeconds = 0.0;
    setParameter (*p, ParameterIds::ts9DriveKnob, 9.0f);

    juce::AudioBuffer<float> empty (2, 0);
    p->processBlock (empty, noMidi);

    EXPECT_GT (p->lastAudioTimeSeconds.load(), 0.0);
    // The meter follower keeps its value, so no audio path ran.
    EXPECT_EQ (p->outputMeterFollower.load(), follower);
    EXPECT_FALSE (p->driveGainSmoothed.isSmoothing()); // no targets were read

    // Zero channels with 64 samples counts as empty as well.
    juce::AudioBuffer<float> noChannels (0, 64);
    p->lastAudioTimeSeconds = 0.0;
    p->processBlock (noChannels, noMidi);
    EXPECT_GT (p->lastAudioTimeSeconds.load(), 0.0);
}

//==================================================================================================
TEST (FilterFunctions, OffEndsAndCutoffs)
{
    using namespace FilterFunctions;

    // The HPF switches on between 9.4 and 9.5 Hz, and NaN is off.
    EXPECT_FALSE (isHpfActive (0.0f));
    EXPECT_FALSE (isHpfActive (9.4f));
    EXPECT_TRUE (isHpfActive (9.5f));
    EXPECT_TRUE (isHpfActive (10.0f));
    EXPECT_FALSE (isHpfActive (NAN));
    // The cutoff is clamped to 10..20000 Hz, and NaN gives 10.
    EXPECT_EQ (hpfCutoff (10.0f), 10.0f);
    EXPECT_EQ (hpfCutoff (0.0f), 10.0f);
    EXPECT_EQ (hpfCutoff (25000.0f), 20000.0f);
    EXPECT_EQ (hpfCutoff (NAN), 10.0f);

    // The LPF is on up to 20000 Hz exactly; 20000.5 and above are off, as is NaN.
    EXPECT_FALSE (isLpfActive (20001.0f));
    EXPECT_FALSE (isLpfActive (20000.5f));
    EXPECT_TRUE (isLpfActive (20000.0f));
    EXPECT_FALSE (isLpfActive (NAN));
    // The cutoff is clamped to 10..20000 Hz and also to 0.49 × the rate, so 40 kHz gives 19600;
    // NaN gives 20000.
    EXPECT_EQ (lpfCutoff (20000.0f, 48000.0f), 20000.0f);
    EXPECT_EQ (lpfCutoff (20000.0f, 40000.0f), 19600.0f);
    EXPECT_EQ (lpfCutoff (20001.0f, 96000.0f), 20000.0f);
    EXPECT_EQ (lpfCutoff (3.0f, 48000.0f), 10.0f);
    EXPECT_EQ (lpfCutoff (NAN, 48000.0f), 20000.0f);

    // 0.49 × 32000 = 15680 and 0.49 × 8000 = 3920, while 1000 Hz is below 0.49 × 48000 = 23520 and
    // stays.
    EXPECT_EQ (clampCutoffBelowNyquist (20000.0f, 32000.0), 15680.0f);
    EXPECT_EQ (clampCutoffBelowNyquist (4500.0f, 8000.0), 3920.0f);
    EXPECT_EQ (clampCutoffBelowNyquist (1000.0f, 48000.0), 1000.0f);
}

TEST (FilterFunctions, OneRateRuleForPrepareAndProcess)
{
    using namespace FilterFunctions;

    struct Case { double in, out; };
    // Rates of 8000 Hz and up pass unchanged, fractions included. Anything below 8000, zero,
    // negative, NaN and infinity fall back to 44100, and very high finite rates clamp to
    // maximumSampleRate.
    const Case cases[] = { { 8000.0, 8000.0 }, { 8000.5, 8000.5 }, { 7999.9, 44100.0 }, { 0.0, 44100.0 },
                           { -1.0, 44100.0 }, { NAN, 44100.0 }, { INFINITY, 44100.0 }, { 192000.0, 192000.0 },
                           { 1.0e12, maximumSampleRate } };

    for (const auto& c : cases)
        EXPECT_EQ (sanitiseSampleRate (c.in), c.out) << c.in;
}

// The value laws never hold 10 Hz (HPF) or 20000 Hz (LPF); the engine's own test of a value turns
// them on all the same, which a raw value shows.
TEST (SignalChain, FilterOffEndsAsTheEngineSeesThem)
{
    auto p = makeDefaultProcessor();
    auto one = makeSignal (2, 1, rate48k, 0.1f);

    // Raw values are written straight into parameter storage, outside the parameters' ranges, so
    // the engine's own on/off test sees 0 and 20001.
    p->hpfHzValue->store (0.0f);
    p->lpfHzValue->store (20001.0f);
    p->processBlock (one, noMidi);
    EXPECT_EQ (p->hpfActiveSmoothed.getTargetValue(), 0.0f);
    EXPECT_EQ (p->lpfActiveSmoothed.getTargetValue(), 0.0f);

    // Exactly 10 and 20000 count as on.
    p->hpfHzValue->store (10.0f);
    p->lpfHzValue->store (20000.0f);
    p->processBlock (one, noMidi);
    EXPECT_EQ (p->hpfActiveSmoothed.getTargetValue(), 1.0f);
    EXPECT_EQ (p->hpfCutoffSmoothed.getTargetValue(), 10.0f);
    EXPECT_EQ (p->lpfActiveSmoothed.getTargetValue(), 1.0f);
    EXPECT_EQ (p->lpfCutoffSmoothed.getTargetValue(), 20000.0f);

    // At 40 kHz the LPF stops at 0.49 × the rate.
    auto slow = makeDefaultProcessor (512, 40000.0);
    slow->lpfHzValue->store (20000.0f);
    slow->processBlock (one, noMidi);
    EXPECT_EQ (slow->lpfCutoffSmoothed.getTargetValue(), 19600.0f);
}

TEST (SignalChain, TurningAFilterOffFadesItOutAtItsLastCutoff)
{
    auto p = makeDefaultProcessor();
    setParameter (*p, ParameterIds::hpfHz, 1000.0f);
    setParameter (*p, ParameterIds::lpfHz, 3000.0f);
    p->prepareToPlay (rate48k, 512);

    auto warm = makeSignal (2, 2048, rate48k, 0.5f);
    processInBlocks (*p, warm, 512);

    setParameter (*p, ParameterIds::hpfHz, 0.0f);
    setParameter (*p, ParameterIds::lpfHz, 20001.0f);
    auto one = makeSignal (2, 1, rate48k, 0.5f);
    p->processBlock (one, noMidi);

    // Both filters fade their active weights without moving the cutoff: the HPF over 40 ms (1920
    // samples) and the LPF over 20 ms (960), each with one step already taken.
    EXPECT_EQ (p->hpfActiveSmoothed.getRemainingSteps(), 1920 - 1); // 40 ms
    EXPECT_EQ (p->lpfActiveSmoothed.getRemainingSteps(), 960 - 1);  // 20 ms
    EXPECT_EQ (p->hpfCutoffSmoothed.getTargetValue(), 1000.0f);
    EXPECT_EQ (p->lpfCutoffSmoothed.getTargetValue(), 3000.0f);

    // 1919 more samples finish the HPF ramp exactly.
    auto rest = makeSignal (2, 1919, rate48k, 0.5f);
    processInBlocks (*p, rest, 512);
    EXPECT_EQ (p->hpfActiveSmoothed.getCurrentValue(), 0.0f);
    EXPECT_EQ (p->lpfActiveSmoothed.getCurrentValue(), 0.0f);
    // The filter still holds the 1000 Hz cutoff at the end of its fade.
    EXPECT_EQ (p->preHighPass.getCutoffFrequency(), 1000.0f);

}

TEST (SignalChain, FilterPlacementCrossfadesWithBothStagesRunning)
{
    auto p = makeDefaultProcessor();
    setParameter (*p, ParameterIds::hpfHz, 400.0f);
    p->prepareToPlay (rate48k, 512);

    auto warm = makeSignal (2, 1024, rate48k, 0.5f);
    processInBlocks (*p, warm, 512);
    EXPECT_EQ (p->postHighPass.s1.lane0(), 0.0f); // the post stage has not run yet

    // filterButton 1 moves the filters after the drive; the move crossfades over 960 samples, and
    // both stages run during it.
    setParameter (*p, ParameterIds::filterButton, 1.0f);
    auto block = makeSignal (2, 480, rate48k, 0.5f);
    const auto preBefore = p->preHighPass.s1.lane0();
    p->processBlock (block, noMidi);

    EXPECT_TRUE (p->postAmountSmoothed.isSmoothing());
    // After 480 of the 960 steps, 480 remain.
    EXPECT_EQ (p->postAmountSmoothed.getRemainingSteps(), 960 - 480);
    EXPECT_NE (p->postHighPass.s1.lane0(), 0.0f);
    EXPECT_NE (p->preHighPass.s1.lane0(), preBefore);

    // After 20 ms only the post stage runs: the pre filters' states freeze.
    auto rest = makeSignal (2, 480, rate48k, 0.5f);
    // The second 480 samples finish the crossfade.
    p->processBlock (rest, noMidi);
    const auto frozen = p->preHighPass.s1.lane0();
    auto later = makeSignal (2, 512, rate48k, 0.5f);
    p->processBlock (later, noMidi);
    // With only the post stage running, the pre filter's state stays fixed.
    EXPECT_EQ (p->preHighPass.s1.lane0(), frozen);
}

// Hosts call releaseResources when they stop (VST3 twice at the end); an editor refresh requested
// just before must still arrive, or an open editor keeps showing stale slot names.
TEST (SignalChain, ReleaseResourcesKeepsAPendingEditorRefresh)
{
    struct Counter final : juce::ChangeListener
    {
        int messages = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
    };

    auto p = makeDefaultProcessor();
    Counter counter;
    p->addChangeListener (&counter);
    // Any message pending from construction is drained before the count starts.
    testing_support::pumpMessages (20);
    counter.messages = 0;

    p->requestEditorRefresh();
    p->releaseResources();
    // Called twice, as some hosts do at the end of playback.
    p->releaseResources();
    testing_support::pumpMessages (100);

    EXPECT_GE (counter.messages, 1);
    // The pending flag is cleared once the message has been delivered.
    EXPECT_FALSE (p->editorRefreshPending.load());
    p->removeChangeListener (&counter);
}
