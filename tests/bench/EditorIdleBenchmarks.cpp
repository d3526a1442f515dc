// What the open window costs the message thread while audio runs in real time: CPU time of the
// message thread per second of wall time, and how often the window repaints. Needs an X display
// (run under Xvfb). The cases:
//
//   BM_EditorIdle/0   silent input, measured after every fade has settled: nothing should paint
//   BM_EditorIdle/1   a 1 kHz sine at up to -6 dBFS, swelling at 2 Hz so both meters keep moving
//   BM_EditorIdle/2   silent input, bypassed: the window dimmed and held
//   BM_EditorIdle/3   silent input, the extra-controls panel open
//   BM_EditorIdle/4   silent input, the preset browser open
//
// A held state (2 to 4) is entered as the keys B, I and P do it and measured once its fade has
// settled; the same window is measured plainly idle just before, in the same run, so the two CPU
// figures can be compared although other work on the machine makes either one noisy.
#include "engine/TabrelMiravoneAudioProcessor.h"
#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"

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
            double phase = 0.0, swellPhase = 0.0;

            while (running.load())
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    // A steady tone would settle the meters; a slow swell keeps them moving.
                    const auto swell = 0.55 + 0.45 * std::sin (swellPhase);
                    const auto v = withSine ? (float) (0.5 * swell * std::sin (phase)) : 0.0f;
                    phase += 2.0 * juce::MathConstants<double>::pi * 1000.0 / sampleRate;
                    swellPhase += 2.0 * juce::MathConstants<double>::pi * 2.0 / sampleRate;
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

namespace
{
    // Message-thread CPU seconds per wall second and paints per second over a stretch of the
    // message loop. The loop itself polls (JUCE's timed dispatch sleeps 1 ms between empty
    // polls), so the figures are compared with the same loop run without a window.
    struct LoopCost
    {
        double cpuPercent = 0.0;
        double paintsPerSecond = 0.0;
    };

    LoopCost measureLoop (int milliseconds, const int* paintCounter)
    {
        const int paintsBefore = paintCounter != nullptr ? *paintCounter : 0;
        const auto cpuBefore = threadCpuSeconds();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
        const auto seconds = milliseconds / 1000.0;

        LoopCost cost;
        cost.cpuPercent = (threadCpuSeconds() - cpuBefore) / seconds * 100.0;
        cost.paintsPerSecond = paintCounter != nullptr ? (*paintCounter - paintsBefore) / seconds : 0.0;
        return cost;
    }
}

namespace
{
    enum IdleCase
    {
        silentCase = 0,
        sineCase = 1,
        bypassedCase = 2,
        panelOpenCase = 3,
        browserOpenCase = 4
    };

    // Whether the window still shows the held state of the case (the plain window always does).
    bool isHolding (TabrelMiravoneAudioProcessorEditor& editor, int idleCase)
    {
        switch (idleCase)
        {
            case bypassedCase:    return editor.bypassDimOverlay.isVisible() && editor.bypassDimOverlay.getAlpha() > 0.7f;
            case panelOpenCase:   return editor.extraControlsPanel.isShowing();
            case browserOpenCase: return editor.presetBrowserCallout != nullptr && editor.presetBrowserCallout->isShowing();
            default:              return true;
        }
    }

    // The command that the key of each held state sends; 0 for the plain window.
    int commandFor (int idleCase)
    {
        switch (idleCase)
        {
            case bypassedCase:    return EditorCommandIds::toggleBypass;
            case panelOpenCase:   return EditorCommandIds::toggleExtraControls;
            case browserOpenCase: return EditorCommandIds::togglePresetBrowser;
            default:              return 0;
        }
    }
}

static void BM_EditorIdle (benchmark::State& state)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        state.SkipWithError ("needs an X display (run under xvfb-run)");
        return;
    }

    constexpr int measureMs = 3000;
    constexpr int settleMs = 1500;
    const auto idleCase = (int) state.range (0);
    const int command = commandFor (idleCase);
    TabrelMiravoneAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    RealTimeAudio audio (processor, idleCase == sineCase);

    LoopCost withoutWindow, plainWindow, withWindow;

    for (auto _ : state)
    {
        withoutWindow = measureLoop (measureMs, nullptr);

        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        CountingContent content (*editor);
        content.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        content.setVisible (true);

        // Let the window map and every start-up fade settle.
        measureLoop (settleMs, nullptr);

        if (command != 0)
        {
            plainWindow = measureLoop (measureMs, &content.paints);
            editor->handleCommandMessage (command);
            measureLoop (settleMs, nullptr);
        }

        withWindow = measureLoop (measureMs, &content.paints);

        if (auto* miravone = dynamic_cast<TabrelMiravoneAudioProcessorEditor*> (editor.get());
            miravone == nullptr || ! isHolding (*miravone, idleCase))
        {
            state.SkipWithError ("the window did not hold the state it was measured in");
        }

        if (command != 0)
            editor->handleCommandMessage (command);

        content.removeFromDesktop();
        content.removeChildComponent (editor.get());
    }

    state.counters["window_cpu_percent_of_one_core"] = withWindow.cpuPercent - withoutWindow.cpuPercent;
    state.counters["loop_cpu_percent_without_window"] = withoutWindow.cpuPercent;
    state.counters["paints_per_second"] = withWindow.paintsPerSecond;

    if (command != 0)
    {
        state.counters["plain_window_cpu_percent_of_one_core"] = plainWindow.cpuPercent - withoutWindow.cpuPercent;
        state.counters["plain_paints_per_second"] = plainWindow.paintsPerSecond;
    }
}

BENCHMARK (BM_EditorIdle)
    ->Arg (silentCase)->Arg (sineCase)->Arg (bypassedCase)->Arg (panelOpenCase)->Arg (browserOpenCase)
    ->Iterations (1)->Unit (benchmark::kMillisecond);
