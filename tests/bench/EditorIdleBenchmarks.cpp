// What the open window costs the message thread while audio runs in real time: CPU time of the
// message thread per second of wall time, and how often the window repaints. Needs an X display
// (run under Xvfb). Two cases:
//
//   BM_EditorIdle/0   silent input, measured after every fade has settled: nothing should paint
//   BM_EditorIdle/1   a 1 kHz sine at -6 dBFS that keeps both meters moving
#include "engine/TabrelMiravoneAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cmath>
#include <ctime>
#include <thread>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }

    // The window's content: the editor, and a count of every paint pass over any part of it.
    struct CountingContent : juce::Component
    {
        explicit CountingContent (juce::Component& editor)
        {
            addAndMakeVisible (editor);
            setSize (editor.getWidth(), editor.getHeight());
        }

        void paintOverChildren (juce::Graphics&) override { ++paints; }

        int paints = 0;
    };

    // Feeds the processor blocks at the pace a sound card would.
    struct RealTimeAudio
    {
        RealTimeAudio (juce::AudioProcessor& p, bool sine) : processor (p), withSine (sine)
        {
            thread = std::thread ([this] { run(); });
        }

        ~RealTimeAudio()
        {
            running.store (false);
            thread.join();
        }

        void run()
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            const auto period = std::chrono::duration<double> (blockSize / sampleRate);
            auto next = std::chrono::steady_clock::now();
            double phase = 0.0;

            while (running.load())
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto v = withSine ? (float) (0.5 * std::sin (phase)) : 0.0f;
                    phase += 2.0 * juce::MathConstants<double>::pi * 1000.0 / sampleRate;
                    buffer.setSample (0, i, v);
                    buffer.setSample (1, i, v);
                }

                processor.processBlock (buffer, midi);
                next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
                std::this_thread::sleep_until (next);
            }
        }

        juce::AudioProcessor& processor;
        const bool withSine;
        std::atomic<bool> running { true };
        std::thread thread;
    };
}

static void BM_EditorIdle (benchmark::State& state)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        state.SkipWithError ("needs an X display (run under xvfb-run)");
        return;
    }

    const bool sine = state.range (0) != 0;
    TabrelMiravoneAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    CountingContent content (*editor);
    content.addToDesktop (0);
    content.setVisible (true);

    RealTimeAudio audio (processor, sine);
    auto* messages = juce::MessageManager::getInstance();

    // Let the window map and every start-up fade settle.
    messages->runDispatchLoopUntil (1500);

    double cpuPerSecond = 0.0, paintsPerSecond = 0.0;

    for (auto _ : state)
    {
        constexpr int measureMs = 3000;
        const int paintsBefore = content.paints;
        const auto cpuBefore = threadCpuSeconds();
        messages->runDispatchLoopUntil (measureMs);
        cpuPerSecond = (threadCpuSeconds() - cpuBefore) / (measureMs / 1000.0);
        paintsPerSecond = (content.paints - paintsBefore) / (measureMs / 1000.0);
    }

    state.counters["cpu_percent_of_one_core"] = cpuPerSecond * 100.0;
    state.counters["paints_per_second"] = paintsPerSecond;

    content.removeFromDesktop();
    content.removeChildComponent (editor.get());
    editor.reset();
}

BENCHMARK (BM_EditorIdle)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);
