// Concurrency of the state and slot code: a host restores state and the user switches slots on the
// message thread while the audio thread runs blocks and host automation. Meant to run under the
// sanitizers of the fuzz build as well (AddressSanitizer/UBSan, or ThreadSanitizer).

#include "tests/engine/SlotTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
 // AddressSanitizer builds, detected by GCC's macro or by Clang's feature test, provide the malloc
 // hooks the allocation test uses.
 #define MIRAVONE_HAS_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define MIRAVONE_HAS_ALLOCATION_HOOKS 1
 #endif
#endif

#if defined (MIRAVONE_HAS_ALLOCATION_HOOKS)
 #include <sanitizer/allocator_interface.h>
#endif

using namespace slot_test;

namespace
{
    // Saved states that differ in every slot detail, and some that are refused or half usable.
    std::vector<juce::MemoryBlock> makeStates()
    {
        // Five states: a default one; one with B active, changed and bypassed; one with A changed
        // and bypass off; a copy of that last one with a byte corrupted; and an 8-byte header with
        // no text.
        std::vector<juce::MemoryBlock> states;
        TabrelMiravoneAudioProcessor source;
        prepare (source);

        states.push_back (saveState (source));

        set (source, "ts9DriveKnob", 10.0f);
        set (source, "ts9LevelKnob", 24.0f);
        set (source, "inputGain", 30.0f);
        set (source, "limiterButton", 2.0f);
        set (source, "msDelayForPhase", 6.0f);
        source.switchToStateB();
        set (source, "hpfHz", 2000.0f);
        set (source, "lpfHz", 100.0f);
        set (source, "filterButton", 1.0f);
        set (source, "wetPolarity", 1.0f);
        set (source, "globalMix", 30.0f);
        set (source, "bypassOn", 1.0f);
        states.push_back (saveState (source));

        source.switchToStateA();
        set (source, "outputGain", -30.0f);
        set (source, "channelMode", 1.0f);
        set (source, "bypassOn", 0.0f);
        states.push_back (saveState (source));

        auto broken = states.back();
        // Flipping bits in the middle byte damages the text, giving a state that may be refused or
        // only partly usable.
        static_cast<char*> (broken.getData())[broken.getSize() / 2] ^= 0x55;
        states.push_back (broken);
        // A bare header whose declared length runs far past the data, which must be refused.
        states.push_back (juce::MemoryBlock ("\x56\x43\x32\x21\xff\xff\xff\xff", 8));
        return states;
    }

    void fillInput (juce::AudioBuffer<float>& buffer, double& phase, std::mt19937& random)
    {
        std::uniform_real_distribution<float> noise (-0.2f, 0.2f);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // A 220 Hz sine at 48 kHz plus noise. The second channel is the negated first, so both
            // channels carry signal.
            const float s = 0.7f * (float) std::sin (phase) + noise (random);
            phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / 48000.0;

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.setSample (ch, i, ch == 0 ? s : -s);
        }
    }
}

TEST (StateStress, RestoresAndSlotSwitchesWhileAudioRuns)
{
    const auto states = makeStates();

    TabrelMiravoneAudioProcessor p;
    prepare (p);

    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 }, nonFiniteSamples { 0 };

    // The audio thread processes blocks, counts non-finite output samples and automates parameters
    // until stop is set.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        std::mt19937 random (7);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        double phase = 0.0;
        const char* automated[] = { "ts9DriveKnob", "hpfHz", "globalMix", "ts9ToneKnob" };

        while (! stop.load())
        {
            fillInput (buffer, phase, random);
            p.processBlock (buffer, midi);

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        nonFiniteSamples.fetch_add (1);

            // Host automation arrives on the audio thread.
            const auto n = blocks.fetch_add (1);
            // Every third block automates a parameter. Since n steps by 3, n % 4 runs 0, 3, 2, 1
            // and so reaches all four names.
            if (n % 3 == 0)
                p.parameters.getParameter (automated[n % 4])->setValueNotifyingHost (unit (random));
        }
    });

    std::mt19937 random (11);
    const auto until = juce::Time::getMillisecondCounter() + 2500;
    int step = 0;

    // Runs for at least 2.5 seconds and until the audio thread has done 200 blocks, whichever
    // comes later.
    while (juce::Time::getMillisecondCounter() < until || blocks.load() < 200)
    {
        // Nine message-thread actions in turn: restore a random state, switch to B or A, copy
        // slots, save, reset a slot, copy slot 1's state into slot 0, capture a baseline, or pump
        // messages so queued work runs.
        switch (step++ % 9)
        {
            case 0: loadState (p, states[(size_t) random() % states.size()]); break;
            case 1: p.switchToStateB(); break;
            case 2: p.switchToStateA(); break;
            case 3: p.copySlot ((int) (random() % 2), (int) (random() % 2)); break;
            case 4: (void) saveState (p); break;
            case 5: p.resetSlotToDefaults ((int) (random() % 2)); break;
            case 6:
            {
                juce::MemoryBlock clip;
                // The copy happens only when slot 1 yields a state.
                if (p.getSlotState (1, clip))
                    p.setSlotState (0, clip);
                break;
            }
            case 7: p.captureSlotBaseline ((int) (random() % 2)); break;
            default: testing_support::pumpMessages (1); break;
        }
    }

    stop.store (true);
    audio.join();

    EXPECT_GT (blocks.load(), 100);
    EXPECT_EQ (nonFiniteSamples.load(), 0);
    // Neither guard flag may be left set once the restores and switches have finished.
    EXPECT_FALSE (p.isLoadingState.load());
    EXPECT_FALSE (p.pauseDirtyTracking.load());

    for (auto* param : p.getParameters())
        EXPECT_TRUE (std::isfinite (param->getValue()));

    // What the instance holds after all this is still a state it can save and read back.
    const auto saved = saveState (p);
    TabrelMiravoneAudioProcessor q;
    loadState (q, saved);
    // Reading the saved state into a fresh instance and saving again must give a state of the same
    // size.
    EXPECT_EQ (saveState (q).getSize(), saved.getSize());
}

#if defined (MIRAVONE_HAS_ALLOCATION_HOOKS)
namespace
{
    // Set only on the automation thread, so allocations made by other threads are not counted.
    thread_local bool countAllocationsHere = false;
    std::atomic<int> allocationsCounted { 0 };

    // The sanitizer calls this for every allocation in the process, and it counts only those made
    // on a thread that set the flag.
    void countAllocation (const volatile void*, size_t)
    {
        if (countAllocationsHere)
            allocationsCounted.fetch_add (1);
    }

    // The hook API takes both hooks, and frees are not counted.
    void ignoreFree (const volatile void*) {}
}
#endif

TEST (StateStress, DirtyTrackingAllocatesNothingOffTheMessageThread)
{
#if ! defined (MIRAVONE_HAS_ALLOCATION_HOOKS)
    GTEST_SKIP() << "needs the sanitizer allocator hooks; runs in the fuzz build";
#else
    // Static, so the hooks are installed once per process. A nonzero return means installation
    // succeeded.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks (countAllocation, ignoreFree) != 0;
    ASSERT_TRUE (installed);

    TabrelMiravoneAudioProcessor p;
    prepare (p);
    // The baseline is taken at the current values, so drive and mix at driveBase and mixBase are
    // clean.
    p.captureSlotBaseline (0);
    testing_support::pumpMessages (20);

    auto* drive = p.parameters.getParameter ("ts9DriveKnob");
    auto* mix = p.parameters.getParameter ("globalMix");
    const float driveBase = drive->getValue(), mixBase = mix->getValue();
    const juce::String otherCopyOfMixId ("globalMix");
    int flips = 0;

    std::thread automation ([&]
    {
        countAllocationsHere = true;

        // 2000 steps alternate away from the baseline and back. The 1000 even steps leave slot 0
        // dirty and the 1000 odd ones clear it, so flips must come to 1000.
        for (int i = 0; i < 2000; ++i)
        {
            // Away from the baseline and back: every change flips the dirty mark.
            const bool away = i % 2 == 0;
            drive->setValueNotifyingHost (away ? 0.9f : driveBase);
            mix->setValueNotifyingHost (away ? 0.25f : mixBase);
            p.parameterChanged (otherCopyOfMixId, 0.0f); // found by its text, not its address
            p.updateSlotDirtyState (0);
            flips += p.slotDirty[0].load() ? 1 : 0;
        }

        countAllocationsHere = false;
    });
    automation.join();

    EXPECT_EQ (allocationsCounted.load(), 0);
    EXPECT_EQ (flips, 1000);
    // Changes made off the message thread leave a refresh pending for later.
    EXPECT_TRUE (p.slotRefreshFromOtherThreadPending.load());
#endif
}
