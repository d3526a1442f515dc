// Speed of the signal chain at 48 kHz, stereo, 512-sample blocks, against a floor measured in the same
// run: the pedal's thirty biquads alone (fifteen pairs, two channels) as a plain transposed direct
// form II loop over the same block. Figures are nanoseconds per stereo frame.
//
//   BM_ProcessBlockDefault   processBlock with the default parameters (nothing ramps)
//   BM_ProcessBlockRamping   processBlock with every smoothed value ramping on every block
//   BM_PedalBiquadFloor      the floor
//   BM_ChainOverFloor        all three interleaved block by block, with the ratios chain / floor
#include "engine/ParameterIds.h"
#include "engine/TabrelMiravoneAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numSourceBlocks = 64;

    // A guitar-like input around -8 dBFS peak: two partials, a swell and a little noise.
    juce::AudioBuffer<float> makeSource()
    {
        juce::AudioBuffer<float> source (2, blockSize * numSourceBlocks);
        std::mt19937 random (7);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < source.getNumSamples(); ++i)
            {
                const auto t = i / sampleRate;
                const auto swell = 0.6 + 0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 0.7 * t);
                const auto tone = 0.7 * std::sin (2.0 * juce::MathConstants<double>::pi * (110.0 + 2.0 * ch) * t)
                                + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 1250.0 * t);
                source.setSample (ch, i, (float) (0.4 * swell * tone) + 0.01f * noise (random));
            }

        return source;
    }

    void setLayoutDefaults (TabrelMiravoneAudioProcessor& p)
    {
        for (auto* parameter : p.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                ranged->setValueNotifyingHost (ranged->getDefaultValue());
    }

    struct ChainRun
    {
        std::unique_ptr<TabrelMiravoneAudioProcessor> processor = std::make_unique<TabrelMiravoneAudioProcessor>();
        juce::AudioBuffer<float> source = makeSource();
        juce::AudioBuffer<float> block { 2, blockSize };
        juce::MidiBuffer midi;
        int sourceBlock = 0;
        int phase = 0;

        ChainRun()
        {
            setLayoutDefaults (*processor);
            processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor->prepareToPlay (sampleRate, blockSize);
        }

        void process()
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, source, ch, sourceBlock * blockSize, blockSize);

            sourceBlock = (sourceBlock + 1) % numSourceBlocks;
            processor->processBlock (block, midi);
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }

        // New targets for every smoothed value, set straight into the raw values as automation on
        // the audio thread would; every ramp (20 ms or longer) outlasts the 10.7 ms block. The filters
        // go through on, off and another cutoff, so that both their active amounts and their cutoffs
        // keep ramping; the limiter between "Off" and "Aggro", so that its on-amount and release ramp.
        void moveEveryValue()
        {
            auto& p = *processor;
            const bool odd = (++phase & 1) != 0;
            const int quarter = phase & 3;

            p.bypassOnValue->store (odd ? 1.0f : 0.0f);
            p.inputGainValue->store (odd ? 6.0f : -3.0f);
            p.outputGainValue->store (odd ? -6.0f : 3.0f);
            p.globalMixValue->store (odd ? 40.0f : 90.0f);
            p.limiterButtonValue->store (odd ? 2.0f : 0.0f);
            p.channelModeValue->store (odd ? 1.0f : 0.0f);
            p.ts9ToneKnobValue->store (odd ? 2.0f : 8.0f);
            p.ts9BiteKnobValue->store (odd ? 7.0f : 1.0f);
            p.ts9LevelKnobValue->store (odd ? 4.0f : -4.0f);
            p.filterButtonValue->store (odd ? 1.0f : 0.0f);
            p.wetPolarityValue->store (odd ? 1.0f : 0.0f);
            p.hpfHzValue->store (odd ? 0.0f : (quarter == 0 ? 90.0f : 250.0f));
            p.lpfHzValue->store (odd ? 20001.0f : (quarter == 0 ? 6000.0f : 3500.0f));
            p.msDelayForPhaseValue->store (odd ? 3.0f : 0.5f);
            p.ts9DriveKnobValue->store (odd ? 7.0f : 3.0f);
        }
    };

    // The floor: thirty biquads with the pedal's own coefficients, fifteen in a row per channel, one
    // sample at a time, in the plain scalar transposed direct form II.
    struct BiquadFloor
    {
        struct Section { float b0, b1, b2, a1, a2; };
        std::array<Section, 15> sections {};
        float state[2][15][2] {};
        juce::AudioBuffer<float> source = makeSource();
        juce::AudioBuffer<float> block { 2, blockSize };
        int sourceBlock = 0;

        explicit BiquadFloor (const TabrelMiravoneAudioProcessor& p)
        {
            const TwoChannelBiquad* filters[] = { &p.tightHighPass, &p.biteFlatPre, &p.biteBoostPre, &p.dcHighPass,
                                                  &p.bodyLowShelf, &p.midPeak, &p.biteFlatPost, &p.biteBoostPost,
                                                  &p.toneFlatLowShelf, &p.toneFlatHighShelf, &p.toneBrightLowShelf,
                                                  &p.toneBrightHighShelf, &p.toneDarkLowShelf, &p.toneDarkHighShelf,
                                                  &p.fizzLowPass };

            for (size_t f = 0; f < sections.size(); ++f)
            {
                const auto& c = filters[f]->coefficients;
                sections[f] = { c[0], c[1], c[2], c[3], c[4] };
            }
        }

        void process()
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, source, ch, sourceBlock * blockSize, blockSize);

            sourceBlock = (sourceBlock + 1) % numSourceBlocks;

            for (int ch = 0; ch < 2; ++ch)
            {
                auto* x = block.getWritePointer (ch);
                auto& s = state[ch];

                for (int n = 0; n < blockSize; ++n)
                {
                    float v = x[n];

                    for (size_t f = 0; f < sections.size(); ++f)
                    {
                        const auto& c = sections[f];
                        const float out = c.b0 * v + s[f][0];
                        s[f][0] = c.b1 * v - c.a1 * out + s[f][1];
                        s[f][1] = c.b2 * v - c.a2 * out;
                        v = out;
                    }

                    x[n] = v;
                }
            }

            benchmark::DoNotOptimize (block.getReadPointer (0));
        }
    };

    void reportPerFrame (benchmark::State& state)
    {
        state.counters["ns_per_frame"] = benchmark::Counter ((double) blockSize,
                                                             benchmark::Counter::kIsIterationInvariantRate
                                                                 | benchmark::Counter::kInvert);
        state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
    }
}

static void BM_ProcessBlockDefault (benchmark::State& state)
{
    ChainRun run;

    for (auto _ : state)
        run.process();

    reportPerFrame (state);
}

static void BM_ProcessBlockRamping (benchmark::State& state)
{
    ChainRun run;

    for (auto _ : state)
    {
        run.moveEveryValue();
        run.process();
    }

    reportPerFrame (state);
}

static void BM_PedalBiquadFloor (benchmark::State& state)
{
    ChainRun prepared;
    BiquadFloor floor (*prepared.processor);

    for (auto _ : state)
        floor.process();

    reportPerFrame (state);
}

// The three measured block by block in turn, so that clock changes hit all of them alike.
static void BM_ChainOverFloor (benchmark::State& state)
{
    ChainRun defaults, ramping;
    BiquadFloor floor (*defaults.processor);
    double defaultSeconds = 0.0, rampingSeconds = 0.0, floorSeconds = 0.0;

    using Clock = std::chrono::steady_clock;
    const auto seconds = [] (Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double> (b - a).count(); };

    for (auto _ : state)
    {
        ramping.moveEveryValue();

        const auto t0 = Clock::now();
        defaults.process();
        const auto t1 = Clock::now();
        ramping.process();
        const auto t2 = Clock::now();
        floor.process();
        const auto t3 = Clock::now();

        defaultSeconds += seconds (t0, t1);
        rampingSeconds += seconds (t1, t2);
        floorSeconds += seconds (t2, t3);
    }

    const auto frames = (double) state.iterations() * blockSize;
    state.counters["chain_ns_per_frame"] = defaultSeconds / frames * 1.0e9;
    state.counters["ramping_ns_per_frame"] = rampingSeconds / frames * 1.0e9;
    state.counters["floor_ns_per_frame"] = floorSeconds / frames * 1.0e9;
    state.counters["ratio_chain_to_floor"] = defaultSeconds / floorSeconds;
    state.counters["ratio_ramping_to_floor"] = rampingSeconds / floorSeconds;
}

BENCHMARK (BM_ProcessBlockDefault);
BENCHMARK (BM_ProcessBlockRamping);
BENCHMARK (BM_PedalBiquadFloor);
BENCHMARK (BM_ChainOverFloor)->MinTime (2.0);
