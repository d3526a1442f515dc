// The processor runs both channels in one register, runs each stage over a stretch of samples before
// the next, and skips per-sample work for values that do not ramp. None of that may change a single
// sample: its output must equal the plain per-sample form, bit for bit, while every parameter moves.
// Every operation in both forms is the same IEEE operation in the same order (the clipper's lane form
// is the scalar SoftClip::tanh lane by lane, and both forms call the same cbrtf), so exact equality is
// the right test; a tolerance would hide a wrong order of operations.
#include "tests/engine/ChainReference.h"
#include "tests/engine/ChainTestSupport.h"

using namespace chain_tests;

namespace
{
    struct Scenario
    {
        const char* name;
        double sampleRate;
        int preparedBlockSize;
        int numChannels;
        unsigned seed;
        double laterHostRate; // 0: the host keeps the prepared rate
    };

    void PrintTo (const Scenario& s, std::ostream* os) { *os << s.name; }

    class ChainMatchesReference : public ::testing::TestWithParam<Scenario> {};

    // One random parameter change with a value anywhere in its range, or at an end of it.
    void moveOneParameter (TabrelMiravoneAudioProcessor& p, std::mt19937& random)
    {
        static const char* const ids[] = { ParameterIds::inputGain, ParameterIds::outputGain, ParameterIds::ts9DriveKnob,
                                           ParameterIds::ts9ToneKnob, ParameterIds::ts9BiteKnob, ParameterIds::ts9LevelKnob,
                                           ParameterIds::limiterButton, ParameterIds::channelMode, ParameterIds::hpfHz,
                                           ParameterIds::lpfHz, ParameterIds::filterButton, ParameterIds::wetPolarity,
                                           ParameterIds::msDelayForPhase, ParameterIds::globalMix, ParameterIds::bypassOn };

        auto* parameter = p.parameters.getParameter (ids[random() % std::size (ids)]);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        const auto pick = random() % 8;
        parameter->setValueNotifyingHost (pick == 0 ? 0.0f : pick == 1 ? 1.0f : unit (random));
    }
}

TEST_P (ChainMatchesReference, SampleForSampleWhileEveryParameterMoves)
{
    const auto scenario = GetParam();
    auto processor = makeProcessor (scenario.sampleRate, scenario.preparedBlockSize);
    auto& p = *processor;
    setLayoutDefaults (p);
    setParameter (p, ParameterIds::limiterButton, 1.0f); // start with the limiter running
    setParameter (p, ParameterIds::hpfHz, 120.0f);
    p.prepareToPlay (scenario.sampleRate, scenario.preparedBlockSize);

    ChainReference reference (p);
    reference.prepare (scenario.sampleRate, scenario.preparedBlockSize);

    std::mt19937 random (scenario.seed);
    std::uniform_int_distribution<int> blockLength (1, scenario.preparedBlockSize * 2 + 37);
    std::uniform_real_distribution<float> level (0.05f, 3.0f);
    const auto signal = makeSignal (scenario.numChannels, 1 << 16, scenario.sampleRate, 1.0f, scenario.seed);
    double hostRate = scenario.sampleRate;
    int position = 0, blocksWithDifferences = 0, samplesCompared = 0;
    juce::MidiBuffer midi;

    for (int blockIndex = 0; blockIndex < 400 || samplesCompared < 120000; ++blockIndex)
    {
        const auto changes = (int) (random() % 4);

        for (int c = 0; c < changes; ++c)
            moveOneParameter (p, random);

        if (blockIndex == 200 && scenario.laterHostRate > 0.0)
        {
            hostRate = scenario.laterHostRate; // the host changes its rate without preparing again
            p.setRateAndBufferSizeDetails (hostRate, scenario.preparedBlockSize);
        }

        const int length = blockLength (random);
        const float gain = level (random);
        juce::AudioBuffer<float> viaProcessor (scenario.numChannels, length);

        for (int ch = 0; ch < scenario.numChannels; ++ch)
            for (int i = 0; i < length; ++i)
                viaProcessor.setSample (ch, i, gain * signal.getSample (ch, (position + i) % signal.getNumSamples()));

        position += length;
        auto viaReference = copyOf (viaProcessor);

        p.processBlock (viaProcessor, midi);
        reference.process (viaReference, hostRate);

        const auto difference = largestDifference (viaProcessor, viaReference);

        if (difference != 0.0f && blocksWithDifferences++ < 3)
            ADD_FAILURE() << "block " << blockIndex << " (" << length << " samples): largest difference " << difference;

        samplesCompared += length;
    }

    EXPECT_EQ (blocksWithDifferences, 0);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (p.compGain[i], reference.compGain[i]) << i;
        EXPECT_EQ (p.limiterGain[i], reference.limiterGain[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, ChainMatchesReference,
                          ::testing::Values (Scenario { "stereo48k", 48000.0, 256, 2, 11, 0.0 },
                                            Scenario { "mono44k", 44100.0, 512, 1, 12, 0.0 },
                                            Scenario { "stereo96k_smallBlocks", 96000.0, 64, 2, 13, 0.0 },
                                            Scenario { "stereo8k", 8000.0, 128, 2, 14, 0.0 },
                                            Scenario { "stereo32k_hostMovesTo48k", 32000.0, 300, 2, 15, 48000.0 },
                                            Scenario { "mono22k_hostMovesTo11k", 22050.0, 100, 1, 16, 11025.0 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Values no parameter object would hand over (not a number, infinite, far outside the ranges) reach
// the audio thread only through a broken host or a bug; both forms must still agree and stay finite.
TEST (ChainMatchesReferenceWithRawValues, OutOfRangeAndNonFiniteValues)
{
    auto processor = makeProcessor (44100.0, 128);
    auto& p = *processor;
    ChainReference reference (p);
    reference.prepare (44100.0, 128);

    std::atomic<float>* raws[] = { p.inputGainValue, p.outputGainValue, p.ts9DriveKnobValue, p.ts9ToneKnobValue,
                                   p.ts9BiteKnobValue, p.ts9LevelKnobValue, p.limiterButtonValue, p.channelModeValue,
                                   p.hpfHzValue, p.lpfHzValue, p.filterButtonValue, p.wetPolarityValue,
                                   p.msDelayForPhaseValue, p.globalMixValue, p.bypassOnValue };
    const float extremes[] = { NAN, INFINITY, -INFINITY, 1.0e30f, -1.0e30f, -0.5f, 0.5f, 2.5f, 1.0e-40f, 25000.0f, 9.5f };

    std::mt19937 random (5);
    const auto signal = makeSignal (2, 128 * 300, 44100.0, 1.5f, 5);
    juce::MidiBuffer midi;

    for (int blockIndex = 0; blockIndex < 300; ++blockIndex)
    {
        const auto which = random() % std::size (raws);
        const auto extreme = extremes[random() % std::size (extremes)];
        raws[which]->store (extreme);
        SCOPED_TRACE (testing::Message() << "raw " << which << " = " << extreme);

        juce::AudioBuffer<float> a (2, 128);

        for (int ch = 0; ch < 2; ++ch)
            a.copyFrom (ch, 0, signal, ch, blockIndex * 128, 128);

        auto b = copyOf (a);
        p.processBlock (a, midi);
        reference.process (b, 44100.0);

        ASSERT_EQ (largestDifference (a, b), 0.0f) << "block " << blockIndex;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 128; ++i)
                ASSERT_TRUE (std::isfinite (a.getSample (ch, i))) << blockIndex;
    }
}
