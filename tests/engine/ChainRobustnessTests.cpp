// Whatever the rate, block size, parameter values or input, no output sample is NaN, infinite or
// subnormal. A state-variable filter driven to half its design rate turns its state non-finite, and
// that state then reaches the output even at mix 0 and with the bypass on (the mix is
// dry + (wet - dry) × amount); these tests hold the cutoffs below 0.49 × the prepared rate to it.
#include "tests/engine/ChainTestSupport.h"

using namespace chain_tests;

namespace
{
    // Counts output samples of the first two channels that are not finite or are subnormal.
    int countBadSamples (const juce::AudioBuffer<float>& buffer)
    {
        int bad = 0;

        for (int ch = 0; ch < std::min (2, buffer.getNumChannels()); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                bad += isFiniteAndNormalOrZero (buffer.getSample (ch, i)) ? 0 : 1;

        return bad;
    }

    juce::AudioBuffer<float> loudNoise (int numChannels, int numSamples, unsigned seed)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> noise (-4.0f, 4.0f);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, noise (random));

        return buffer;
    }

    struct FilterAtTheEdge
    {
        double sampleRate;
        float hpfHz, lpfHz;
    };

    void PrintTo (const FilterAtTheEdge& c, std::ostream* os) { *os << c.sampleRate << " Hz, HPF " << c.hpfHz << ", LPF " << c.lpfHz; }

    class FiltersNearNyquist : public ::testing::TestWithParam<FilterAtTheEdge> {};
}

TEST_P (FiltersNearNyquist, StayFiniteAtMixZeroAndWhenBypassed)
{
    const auto c = GetParam();

    for (const bool bypassed : { false, true })
    {
        auto p = std::make_unique<TabrelMiravoneAudioProcessor>();
        setLayoutDefaults (*p);
        setParameter (*p, ParameterIds::globalMix, 0.0f);
        setParameter (*p, ParameterIds::bypassOn, bypassed ? 1.0f : 0.0f);
        setParameter (*p, ParameterIds::hpfHz, c.hpfHz);
        setParameter (*p, ParameterIds::lpfHz, c.lpfHz);
        p->setRateAndBufferSizeDetails (c.sampleRate, 256);
        p->prepareToPlay (c.sampleRate, 256);

        const auto input = loudNoise (2, (int) c.sampleRate, 1);
        auto output = copyOf (input);
        processInBlocks (*p, output, 256);

        EXPECT_EQ (countBadSamples (output), 0);
        EXPECT_EQ (largestDifference (input, output), 0.0f); // mix 0: exactly the input
        EXPECT_LE (p->hpfCutoffSmoothed.getCurrentValue(), 0.49f * (float) c.sampleRate);
        EXPECT_LE (p->lpfCutoffSmoothed.getCurrentValue(), 0.49f * (float) c.sampleRate);
        EXPECT_TRUE (std::isfinite (p->preHighPass.s1.lane0()) && std::isfinite (p->preLowPass.s2.lane1()));
    }
}

INSTANTIATE_TEST_SUITE_P (Mend, FiltersNearNyquist,
                          ::testing::Values (FilterAtTheEdge { 8000.0, 0.0f, 4500.0f },
                                             FilterAtTheEdge { 32000.0, 17000.0f, 20001.0f },
                                             FilterAtTheEdge { 8000.0, 20000.0f, 19999.0f },
                                             FilterAtTheEdge { 22050.0, 15000.0f, 12000.0f },
                                             FilterAtTheEdge { 8000.5, 3999.0f, 3999.0f }));

// The host changes its rate without preparing again: the filters keep the rate they were designed
// for, so their cutoffs stay below 0.49 × that one, whatever getSampleRate() says.
TEST (ChainRobustness, CutoffsFollowThePreparedRateNotTheHostsLaterOne)
{
    auto p = std::make_unique<TabrelMiravoneAudioProcessor>();
    setLayoutDefaults (*p);
    setParameter (*p, ParameterIds::hpfHz, 15000.0f);
    setParameter (*p, ParameterIds::lpfHz, 18000.0f);
    p->setRateAndBufferSizeDetails (8000.0, 128);
    p->prepareToPlay (8000.0, 128);
    p->setRateAndBufferSizeDetails (96000.0, 128);

    auto output = loudNoise (2, 32000, 2);
    processInBlocks (*p, output, 128);

    EXPECT_EQ (countBadSamples (output), 0);
    EXPECT_EQ (p->hpfCutoffSmoothed.getTargetValue(), 3920.0f);
    EXPECT_EQ (p->lpfCutoffSmoothed.getTargetValue(), 3920.0f);
    EXPECT_EQ (p->maxDelaySamples, 48);
}

// 8000 Hz is one rate in prepareToPlay and processBlock alike.
TEST (ChainRobustness, EightKilohertzIsEightKilohertzEverywhere)
{
    auto p = makeProcessor (8000.0, 128);
    setParameter (*p, ParameterIds::msDelayForPhase, 6.0f);
    setParameter (*p, ParameterIds::lpfHz, 19000.0f);

    auto block = loudNoise (2, 128, 3);
    juce::MidiBuffer midi;
    p->processBlock (block, midi);

    EXPECT_EQ (p->preparedSampleRate, 8000.0);
    EXPECT_EQ (p->delaySamplesSmoothed.getTargetValue(), 48.0f); // 6 ms at 8000 Hz, not at 44100 Hz
    EXPECT_EQ (p->lpfCutoffSmoothed.getTargetValue(), 3920.0f);
}

TEST (ChainRobustness, HugeAndSubnormalInputs)
{
    auto p = makeProcessor (48000.0, 512);
    setParameter (*p, ParameterIds::inputGain, 30.0f);
    setParameter (*p, ParameterIds::outputGain, 30.0f);
    setParameter (*p, ParameterIds::ts9LevelKnob, 24.0f);
    setParameter (*p, ParameterIds::globalMix, 50.0f);

    juce::AudioBuffer<float> buffer (2, 4096);
    std::mt19937 random (4);
    const float specials[] = { FLT_MAX, -FLT_MAX, 3.0e38f, 1.0e20f, -1.0e7f, 1.0e-40f, -1.0e-45f, FLT_MIN, 0.0f, NAN, INFINITY };

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4096; ++i)
            buffer.setSample (ch, i, specials[random() % std::size (specials)]);

    processInBlocks (*p, buffer, 512);
    EXPECT_EQ (countBadSamples (buffer), 0);

    // And the chain recovers: ordinary audio afterwards comes out ordinary.
    auto after = makeSignal (2, 48000, 48000.0, 0.5f);
    processInBlocks (*p, after, 512);
    EXPECT_EQ (countBadSamples (after), 0);
    EXPECT_LT (peakOf (after, 0, 24000), 1.0e4f);
    EXPECT_GT (peakOf (after, 0, 24000), 0.01f);
}

// Bounded, deterministic: every combination below, each with random extreme parameter values and
// nasty input, and the host's blocks now shorter, now longer than the prepared size.
TEST (ChainRobustness, RandomisedRatesBlocksParametersAndInput)
{
    const double rates[] = { 8000.0, 8000.5, 22050.0, 32000.0, 44100.0, 192000.0, NAN, 0.0, -1.0, 7999.0, 1.0e9, INFINITY };
    const int preparedSizes[] = { 1, 7, 64, 512, 4096 };
    const int hostSizes[] = { 1, 7, 64, 512, 4096, 5000 };
    const float extremes[] = { NAN, INFINITY, -INFINITY, 1.0e30f, -1.0e30f, 0.0f, 1.0f, 2.0f, 10.0f, 20000.0f,
                               20001.0f, -30.0f, 30.0f, 1.0e-40f, 0.49f, 0.51f, 9.5f, 6.0f, 100.0f, -24.0f };

    std::mt19937 random (2024);
    int blocks = 0, samples = 0, bad = 0;

    for (const auto rate : rates)
        for (const auto preparedSize : preparedSizes)
        {
            auto p = std::make_unique<TabrelMiravoneAudioProcessor>();
            p->setRateAndBufferSizeDetails (rate, preparedSize);
            p->prepareToPlay (rate, preparedSize);

            std::atomic<float>* raws[] = { p->inputGainValue, p->outputGainValue, p->ts9DriveKnobValue, p->ts9ToneKnobValue,
                                           p->ts9BiteKnobValue, p->ts9LevelKnobValue, p->limiterButtonValue, p->channelModeValue,
                                           p->hpfHzValue, p->lpfHzValue, p->filterButtonValue, p->wetPolarityValue,
                                           p->msDelayForPhaseValue, p->globalMixValue, p->bypassOnValue };

            for (int round = 0; round < 6; ++round)
            {
                for (int k = 0; k < 4; ++k)
                    raws[random() % std::size (raws)]->store (extremes[random() % std::size (extremes)]);

                if (round == 3) // the host's rate moves without a prepare
                    p->setRateAndBufferSizeDetails (rates[random() % std::size (rates)], preparedSize);

                const int channels = 1 + (int) (random() % 3);
                const int length = hostSizes[random() % std::size (hostSizes)];
                auto buffer = loudNoise (channels, length, (unsigned) random());

                for (int k = 0; k < length / 50 + 1; ++k)
                    buffer.setSample ((int) (random() % (unsigned) channels), (int) (random() % (unsigned) length),
                                      extremes[random() % std::size (extremes)] * 1.0e8f);

                juce::MidiBuffer midi;
                p->processBlock (buffer, midi);

                bad += countBadSamples (buffer);
                samples += length * std::min (channels, 2);
                ++blocks;
            }

            ASSERT_EQ (bad, 0) << "rate " << rate << ", prepared " << preparedSize;
        }

    EXPECT_EQ (blocks, (int) (std::size (rates) * std::size (preparedSizes) * 6));
    EXPECT_GT (samples, 100000);
}
