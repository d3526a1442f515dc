/*
 * Tests the processor's level meters. This covers the dB-to-position scale, the peak follower that
 * attacks at once and releases exponentially per block, and the timer that lets the meters fall
 * and clears audioActive after blocks stop. It also covers the play-head rule for audioActive and
 * the reset done by prepareToPlay. Most tests call processBlock, updateMeterFollower and
 * timerCallback directly and read the atomic fields afterwards. The timer test stops the real
 * timer and moves the two time stamps back by hand to simulate elapsed time, while one test lets
 * the real timer run by pumping messages.
 */
#include "tests/engine/ChainTestSupport.h"

#include "engine/MeterScale.h"

using namespace chain_tests;

namespace
{
    // Gives wall-clock seconds on the same clock as the time stamps it is compared with and
    // assigned to.
    double nowSeconds() { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

    // A play head whose position carries only the playing and recording flags, or that has no
    // position at all when hasPosition is false.
    struct StoppedTransport final : juce::AudioPlayHead
    {
        bool playing = false, recording = false, hasPosition = true;

        juce::Optional<PositionInfo> getPosition() const override
        {
            if (! hasPosition)
                return {};

            PositionInfo info;
            info.setIsPlaying (playing);
            info.setIsRecording (recording);
            return info;
        }
    };
}

TEST (MeterScale, ReferencePoints)
{
    struct Case { float dB, position; };
    // From -80 to -24 dB the position rises evenly, by 0.5 over 56 dB; for example, -60 dB gives
    // 20 × 0.5 / 56 = 0.17857. At or below -80 dB and for NaN the position is 0, and at or above 0
    // dB it is 1.
    const Case cases[] = { { -200.0f, 0.0f }, { -80.0f, 0.0f }, { -60.0f, 0.17857f }, { -40.0f, 0.35714f },
                           { -30.0f, 0.44643f }, { -24.0f, 0.5f },   { -20.0f, 0.57981f }, { -18.0f, 0.625f },
                           { -12.0f, 0.75f },    { -6.0f, 0.875f },  { -3.0f, 0.9375f },   { 0.0f, 1.0f },
                           { 12.0f, 1.0f },      { NAN, 0.0f },      { INFINITY, 1.0f },   { -INFINITY, 0.0f } };

    for (const auto& c : cases)
        EXPECT_NEAR (meterPositionFromDb (c.dB), c.position, 2.0e-5f) << c.dB;

    // Positions below 0.0005 read as 0: just above -80 dB the scale starts at 0, not at a sliver.
    EXPECT_EQ (meterPositionFromDb (-79.95f), 0.0f);
    // On that slope, -79.9 dB gives 0.1 × 0.5 / 56 ≈ 0.00089, which is kept, while -79.95 dB gives
    // about 0.00045, which falls under 0.0005 and becomes 0.
    EXPECT_GT (meterPositionFromDb (-79.9f), 0.0005f);
    // A level of 1e-4 is -80 dB, so it reads 0, and a level of 0 reads 0 as well.
    EXPECT_EQ (meterPositionFromLevel (1.0e-4f), 0.0f);
    EXPECT_EQ (meterPositionFromLevel (0.0f), 0.0f);
}

TEST (Meters, FollowerAttacksAtOnceAndReleasesPerBlock)
{
    auto p = makeProcessor (48000.0, 512);
    setLayoutDefaults (*p);
    // With globalMix at 0 both meters see the same signal, so the input and output followers can
    // be checked against one expected value.
    setParameter (*p, ParameterIds::globalMix, 0.0f); // the output is the input
    p->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> full (2, 512);
    // The left channel alternates between +1 and -1 and the right is silent, so the block's peak
    // is exactly 1 and the attack takes it at once.
    for (int i = 0; i < 512; ++i)
        full.setSample (0, i, (i & 1) ? 1.0f : -1.0f);
    full.clear (1, 0, 512);

    juce::MidiBuffer midi;
    p->processBlock (full, midi);
    EXPECT_EQ (p->outputMeterFollower.load(), 1.0f);
    EXPECT_EQ (p->outputMeterLevel.load(), 1.0f);
    EXPECT_EQ (p->inputMeterLevel.load(), 1.0f);

    // One block lasts 512 / 48000 ≈ 0.010667 s, and divided by the 0.1 s constant that gives
    // exp(-0.10667) ≈ 0.89883 per block. After ten silent blocks the follower is about 0.344.
    const auto perBlock = std::exp (-(512.0 / 48000.0) / (double) 0.1f);
    EXPECT_NEAR (perBlock, 0.89883, 1.0e-5);
    double expected = 1.0;

    for (int block = 0; block < 10; ++block)
    {
        juce::AudioBuffer<float> silence (2, 512);
        silence.clear();
        p->processBlock (silence, midi);
        expected *= perBlock;
        // A silent block has peak 0, so each block only multiplies the follower by the release
        // factor.
        EXPECT_NEAR (p->outputMeterFollower.load(), expected, 1.0e-6) << block;
        EXPECT_NEAR (p->inputMeterFollower.load(), expected, 1.0e-6) << block;
    }

    EXPECT_NEAR (p->outputMeterLevel.load(), meterPositionFromLevel ((float) expected), 1.0e-6f);
}

TEST (Meters, FollowerIgnoresNonFiniteAndNegativePeaks)
{
    auto p = makeProcessor (48000.0, 512);
    // The first call sets the follower to 0.5. The NaN peak then contributes nothing, and the
    // follower only releases by one block's factor.
    p->updateMeterFollower (p->inputMeterFollower, p->inputMeterLevel, 0.5f, 48000.0, 512);
    p->updateMeterFollower (p->inputMeterFollower, p->inputMeterLevel, NAN, 48000.0, 512);
    EXPECT_NEAR (p->inputMeterFollower.load(), 0.5 * 0.89883, 1.0e-5);

    // No usable rate or length: the follower takes the peak at once (k = 1 keeps the old value).
    p->updateMeterFollower (p->inputMeterFollower, p->inputMeterLevel, -1.0f, 0.0, 512);
    // A negative peak with rate 0 leaves the follower exactly where it was.
    EXPECT_NEAR (p->inputMeterFollower.load(), 0.5 * 0.89883, 1.0e-5);
}

TEST (Meters, TimerLetsTheMetersFallAndClearsTheFlagWhenBlocksStop)
{
    auto p = makeProcessor (48000.0, 512);
    // Stopping the timer ensures that only the hand-made timerCallback calls below change the
    // meters between checks.
    p->stopTimer(); // driven by hand below

    p->inputMeterFollower = 1.0f;
    p->outputMeterFollower = 0.5f;
    p->audioActive = true;

    // Audio ran 10 ms ago: nothing decays, the decay clock follows.
    const auto now = nowSeconds();
    p->lastAudioTimeSeconds = now - 0.01;
    p->timerCallback();
    EXPECT_EQ (p->inputMeterFollower.load(), 1.0f);
    EXPECT_TRUE (p->audioActive.load());
    // The decay clock is moved to the time of this call, so the next decay step is measured from
    // here rather than from an older stamp.
    EXPECT_GE (p->lastMeterDecayTimeSeconds.load(), now);

    // 100 ms without a block, the timer's last step 1 s ago: one step of at most 0.15 s.
    p->lastAudioTimeSeconds = now - 0.1;
    p->lastMeterDecayTimeSeconds = now - 1.0;
    p->timerCallback();
    // A full second has passed, but the step is capped at 0.15 s, which with a 0.15 s constant
    // gives exp(-1): 1 becomes 0.368 and 0.5 becomes 0.184.
    EXPECT_NEAR (p->inputMeterFollower.load(), std::exp (-1.0), 1.0e-3);
    EXPECT_NEAR (p->outputMeterFollower.load(), 0.5 * std::exp (-1.0), 1.0e-3);
    EXPECT_NEAR (p->inputMeterLevel.load(), meterPositionFromLevel (p->inputMeterFollower.load()), 1.0e-6f);
    EXPECT_TRUE (p->audioActive.load());

    // 0.2 s without a block: the flag goes. Ticks of 16 ms then multiply the followers by
    // exp(-0.016 / 0.15) each, until both are under 1e-5 (-100 dB) and everything reads 0: from
    // full scale that takes about 1.7 s.
    p->lastAudioTimeSeconds = nowSeconds() - 0.21;
    // More than 0.2 s has passed since the last block, so this call clears audioActive.
    p->timerCallback();
    EXPECT_FALSE (p->audioActive.load());

    int ticks = 0;

    while (p->inputMeterFollower.load() > 0.0f && ticks < 1000)
    {
        // Setting the decay clock 16 ms back before each call makes every timerCallback exactly
        // one 16 ms decay step.
        p->lastMeterDecayTimeSeconds = nowSeconds() - 0.016;
        p->timerCallback();
        ++ticks;

        if (p->inputMeterFollower.load() > 0.0f)
        {
            // A value just above 1e-5 shrinks by at most a factor of 0.8988 in one step, so any
            // non-zero value under 0.89e-5 would mean it had passed the floor without being
            // zeroed.
            EXPECT_GT (p->inputMeterFollower.load(), 1.0e-5f * 0.89f);
        }
    }

    // From exp(-1) the count is ln(1e-5 / 0.368) / -0.10667 = -10.513 / -0.10667 ≈ 98.6, rounded
    // up to 99 ticks, allowing for a tick or two of slack.
    EXPECT_NEAR (ticks, std::ceil (std::log (1.0e-5 / std::exp (-1.0)) / (-0.016 / 0.15)), 2.0);

    EXPECT_EQ (p->inputMeterFollower.load(), 0.0f);
    EXPECT_EQ (p->outputMeterFollower.load(), 0.0f);
    EXPECT_EQ (p->inputMeterLevel.load(), 0.0f);
    EXPECT_EQ (p->outputMeterLevel.load(), 0.0f);
}

TEST (Meters, RealTimerClearsTheFlagAfterTheLastBlock)
{
    auto p = makeProcessor (48000.0, 512);
    auto block = makeSignal (2, 512, 48000.0, 0.9f);
    juce::MidiBuffer midi;
    p->processBlock (block, midi);
    ASSERT_TRUE (p->audioActive.load());
    ASSERT_GT (p->outputMeterLevel.load(), 0.5f);

    // The three waits first fall short of the 0.2 s flag limit, then pass it, then outlast the
    // meters' fall to zero.
    testing_support::pumpMessages (100);
    EXPECT_TRUE (p->audioActive.load());

    testing_support::pumpMessages (300);
    EXPECT_FALSE (p->audioActive.load()); // 0.2 s after the last block
    EXPECT_GT (p->outputMeterLevel.load(), 0.0f);

    testing_support::pumpMessages (2200);
    EXPECT_EQ (p->outputMeterLevel.load(), 0.0f);
    EXPECT_EQ (p->inputMeterLevel.load(), 0.0f);
}

TEST (Meters, AudioActivityFollowsThePlayHead)
{
    auto p = makeProcessor (48000.0, 64);
    StoppedTransport transport;
    juce::MidiBuffer midi;

    // Each call processes one fresh 64-sample block and returns the activity flag that block left
    // behind.
    const auto process = [&]
    {
        auto block = makeSignal (2, 64, 48000.0, 0.5f);
        p->processBlock (block, midi);
        return p->audioActive.load();
    };

    EXPECT_TRUE (process()); // no play head: running

    p->setPlayHead (&transport);
    EXPECT_FALSE (process()); // stopped
    EXPECT_GT (p->outputMeterLevel.load(), 0.0f); // the meters still follow

    // Recording alone counts as running, even while not playing.
    transport.recording = true;
    EXPECT_TRUE (process());

    transport.recording = false;
    transport.playing = true;
    EXPECT_TRUE (process());

    transport.playing = false;
    transport.hasPosition = false;
    EXPECT_TRUE (process()); // no position: running

    // The play head is detached because transport is destroyed before p at the end of the test.
    p->setPlayHead (nullptr);
}

TEST (Meters, PrepareZeroesTheMeters)
{
    auto p = makeProcessor (48000.0, 512);
    auto block = makeSignal (2, 512, 48000.0, 0.9f);
    juce::MidiBuffer midi;
    p->processBlock (block, midi);
    ASSERT_GT (p->inputMeterLevel.load(), 0.0f);

    // Clearing the stamp first shows that prepareToPlay sets it again to a current time.
    p->lastAudioTimeSeconds = 0.0;
    p->prepareToPlay (48000.0, 512);

    EXPECT_EQ (p->inputMeterLevel.load(), 0.0f);
    EXPECT_EQ (p->outputMeterLevel.load(), 0.0f);
    EXPECT_EQ (p->inputMeterFollower.load(), 0.0f);
    EXPECT_EQ (p->outputMeterFollower.load(), 0.0f);
    EXPECT_GT (p->lastAudioTimeSeconds.load(), 0.0);
}
