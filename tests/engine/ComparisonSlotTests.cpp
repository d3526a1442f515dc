/*
 * Tests for the processor's A/B comparison slots. They cover switching between two stored
 * parameter states, copy, reset and paste of slot blobs, per-slot preset names, and the dirty mark
 * measured against a captured baseline. They also cover the comparison texts and keys that decide
 * when an edit counts as a change. Most tests use PreparedProcessor, whose SetUp runs slot_test's
 * prepare, so the slots start as they are after a first prepare. Tests that need the earlier state
 * build a bare processor. RefreshCounter counts the change broadcasts the processor sends for the
 * editor.
 */
#include "engine/ParameterIds.h"
#include "engine/SlotComparison.h"
#include "tests/engine/SlotTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <thread>

using namespace slot_test;

namespace
{
    struct RefreshCounter : juce::ChangeListener
    {
        // The counter registers in its constructor and removes itself in its destructor, so the
        // processor must outlive it.
        explicit RefreshCounter (TabrelMiravoneAudioProcessor& p) : processor (p) { processor.addChangeListener (this); }
        ~RefreshCounter() override { processor.removeChangeListener (this); }
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

        // Delivers what is pending and returns how many refreshes arrived since the last call.
        int take()
        {
            // Change broadcasts arrive asynchronously on the message thread, so pending callbacks
            // are pumped before the count is read.
            testing_support::pumpMessages (30);
            const int n = count;
            // The count is reset on each read, so every take reports only the broadcasts since the
            // previous call. Tests call take once after construction to drop earlier broadcasts.
            count = 0;
            return n;
        }

        TabrelMiravoneAudioProcessor& processor;
        int count = 0;
    };

    struct PreparedProcessor : ::testing::Test
    {
        void SetUp() override { prepare (p); }
        TabrelMiravoneAudioProcessor p;
    };
}

TEST (ComparisonSlots, BeforeTheFirstPrepareSwitchingFindsNothingButStoresTheLiveValues)
{
    TabrelMiravoneAudioProcessor p;
    set (p, "ts9DriveKnob", 6.5f);

    // Slot B holds no blob yet, so this switch stores A's live values and stays on A.
    p.switchToStateB();

    EXPECT_TRUE (p.isStateA.load());
    EXPECT_FLOAT_EQ (get (p, "ts9DriveKnob"), 6.5f);
    EXPECT_NEAR (blobValue (storedBlob (p, 0), "ts9DriveKnob"), 6.5, 1e-6);
    EXPECT_TRUE (storedBlob (p, 1).isEmpty());

    // With slot 1 empty, both reading it and copying from it report failure.
    juce::MemoryBlock out;
    EXPECT_FALSE (p.getSlotState (1, out));
    EXPECT_FALSE (p.copySlot (1, 0));
}

TEST (ComparisonSlots, FirstPrepareFillsOnlyEmptySlotsAndOnlyOnce)
{
    TabrelMiravoneAudioProcessor p;
    set (p, "ts9DriveKnob", 2.0f);
    p.switchToStateB(); // stores A, finds B empty
    set (p, "ts9DriveKnob", 3.0f);

    // Slot 0 already holds Drive 2 and is kept; empty slot 1 takes the live Drive 3.
    p.fillEmptySlotsOnFirstPrepare();
    EXPECT_NEAR (blobValue (storedBlob (p, 0), "ts9DriveKnob"), 2.0, 1e-6);
    EXPECT_NEAR (blobValue (storedBlob (p, 1), "ts9DriveKnob"), 3.0, 1e-6);
    EXPECT_TRUE (p.slotsInitialised.load());

    {
        // Slot 1 is emptied under slotStateLock, and the second fill then leaves it empty, which
        // shows the fill runs only once.
        const juce::SpinLock::ScopedLockType lock (p.slotStateLock);
        p.slotStates[1].reset();
    }
    p.fillEmptySlotsOnFirstPrepare();
    EXPECT_TRUE (storedBlob (p, 1).isEmpty());
}

TEST_F (PreparedProcessor, SwitchingKeepsEveryValueOfEachSlotAndTheBypass)
{
    set (p, "bypassOn", 1.0f);
    set (p, "ts9DriveKnob", 7.0f);
    set (p, "hpfHz", 120.0f);

    p.switchToStateB();
    EXPECT_FALSE (p.isStateA.load());
    EXPECT_FLOAT_EQ (get (p, "ts9DriveKnob"), 5.0f); // B holds the state of the first prepare
    EXPECT_EQ (get (p, "bypassOn"), 1.0f);

    // These edits are made while B is active.
    set (p, "ts9DriveKnob", 1.5f);
    set (p, "limiterButton", 2.0f);
    set (p, "bypassOn", 0.0f);

    p.switchToStateA();
    EXPECT_TRUE (p.isStateA.load());
    EXPECT_FLOAT_EQ (get (p, "ts9DriveKnob"), 7.0f);
    EXPECT_FLOAT_EQ (get (p, "hpfHz"), 120.0f);
    // The limiter change made on B does not reach A, which keeps 0.
    EXPECT_EQ (get (p, "limiterButton"), 0.0f);
    EXPECT_EQ (get (p, "bypassOn"), 0.0f); // the bypass is global

    p.switchToStateB();
    EXPECT_FLOAT_EQ (get (p, "ts9DriveKnob"), 1.5f);
    EXPECT_EQ (get (p, "limiterButton"), 2.0f);
    // hpfHz 120 was set on A only; B returns to its own value.
    EXPECT_EQ (get (p, "hpfHz"), 0.0f);

    // Switching to the active slot does nothing.
    set (p, "ts9DriveKnob", 4.0f);
    p.switchToStateB();
    EXPECT_FLOAT_EQ (get (p, "ts9DriveKnob"), 4.0f);

    // Neither stored blob has a bypassOn node, which is why switching leaves the bypass as it is.
    for (int slot = 0; slot < 2; ++slot)
        EXPECT_FALSE (paramNode (blobTree (storedBlob (p, slot)), "bypassOn").isValid()) << slot;
}

TEST_F (PreparedProcessor, ASwitchToASlotWithoutBaselineCapturesOne)
{
    // Switching captures a baseline for the slot it arrives at, and a freshly captured slot is
    // clean.
    EXPECT_FALSE (p.slotHasBaseline[1].load());
    p.switchToStateB();
    EXPECT_TRUE (p.slotHasBaseline[1].load());
    EXPECT_FALSE (p.slotDirty[1].load());
    EXPECT_FLOAT_EQ (p.slotBaseline01[1][2].load(), 0.5f); // Drive 5 of 0..10
}

TEST_F (PreparedProcessor, CopyResetAndPaste)
{
    set (p, "ts9DriveKnob", 9.0f);
    p.setSlotPresetName (0, "User/Lead");
    // A's baseline is taken at Drive 9, so the Tone edit that follows makes A dirty.
    p.captureSlotBaseline (0);
    set (p, "ts9ToneKnob", 2.0f); // A is dirty now

    // The same slot, and indices outside 0..1.
    EXPECT_TRUE (p.copySlot (0, 0));
    EXPECT_TRUE (p.copySlot (-1, 7)); // A to B
    // B now holds A's live values, including the Tone edit that was not captured.
    EXPECT_NEAR (blobValue (storedBlob (p, 1), "ts9ToneKnob"), 2.0, 1e-6);

    juce::String nameA, nameB;
    // The copy carries A's name, dirty mark and baseline along with the values: Drive 9 of 0..10
    // is stored as 0.9.
    p.getSlotPresetNames (nameA, nameB);
    EXPECT_EQ (nameB, "User/Lead");
    EXPECT_TRUE (p.slotDirty[1].load());
    EXPECT_TRUE (p.slotHasBaseline[1].load());
    EXPECT_FLOAT_EQ (p.slotBaseline01[1][2].load(), 0.9f);

    // Reset of the inactive slot leaves the live values alone.
    ASSERT_TRUE (p.resetSlotToDefaults (1));
    EXPECT_FLOAT_EQ (get (p, "ts9DriveKnob"), 9.0f);
    // After the reset, slot 1 holds default Drive 5, the default name and a clean mark.
    EXPECT_NEAR (blobValue (storedBlob (p, 1), "ts9DriveKnob"), 5.0, 1e-6);
    p.getSlotPresetNames (nameA, nameB);
    EXPECT_EQ (nameB, "Factory/Default");
    EXPECT_FALSE (p.slotDirty[1].load());

    // Paste B's blob into the active slot: applied at once, keys stripped, bypass untouched.
    set (p, "bypassOn", 1.0f);
    juce::MemoryBlock clip;
    ASSERT_TRUE (p.getSlotState (1, clip));
    // Extra isStateA and presetName properties are added to the blob. The checks below show that
    // neither reaches the live state.
    auto withKeys = blobTree (clip);
    withKeys.setProperty ("isStateA", false, nullptr);
    withKeys.setProperty ("presetName", "User/X", nullptr);
    ASSERT_TRUE (p.setSlotState (0, wrapXml (*withKeys.createXml())));
    EXPECT_FLOAT_EQ (get (p, "ts9DriveKnob"), 5.0f);
    EXPECT_EQ (get (p, "bypassOn"), 1.0f);
    EXPECT_FALSE (p.parameters.state.hasProperty ("presetName"));

    // A paste that is not a slot blob changes nothing.
    EXPECT_FALSE (p.setSlotState (1, juce::MemoryBlock ("junk", 4)));
    // Slot 1 still holds the default Drive 5 from the reset.
    EXPECT_NEAR (blobValue (storedBlob (p, 1), "ts9DriveKnob"), 5.0, 1e-6);
}

TEST_F (PreparedProcessor, ResetOfTheActiveSlotAppliesTheDefaultsButNotTheBypass)
{
    set (p, "bypassOn", 1.0f);
    set (p, "inputGain", 6.0f);
    set (p, "lpfHz", 800.0f);
    set (p, "channelMode", 1.0f);
    p.setSlotPresetName (0, "User/Odd");

    ASSERT_TRUE (p.resetSlotToDefaults (0));

    // Every parameter must be ranged. All of them return to their defaults except bypassOn, which
    // keeps 1.
    for (auto* param : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        ASSERT_NE (ranged, nullptr);

        if (ranged->paramID == "bypassOn")
            EXPECT_EQ (ranged->getValue(), 1.0f);
        else
            EXPECT_FLOAT_EQ (ranged->getValue(), ranged->getDefaultValue()) << ranged->paramID;
    }

    juce::String nameA, nameB;
    p.getSlotPresetNames (nameA, nameB);
    // A reset also restores the default name and captures a clean baseline.
    EXPECT_EQ (nameA, "Factory/Default");
    EXPECT_TRUE (p.slotHasBaseline[0].load());
    EXPECT_FALSE (p.slotDirty[0].load());
}

TEST_F (PreparedProcessor, CopyOfTheActiveSlotHoldsAChangeMadeJustBefore)
{
    // The tree learns of parameter changes only when values are flushed into it; the copy must not
    // read it without that flush.
    set (p, "ts9DriveKnob", 8.5f);
    // Copying from the active slot sees the Drive 8.5 set just before.
    ASSERT_TRUE (p.copySlot (0, 1));
    EXPECT_NEAR (blobValue (storedBlob (p, 1), "ts9DriveKnob"), 8.5, 1e-6);

    // getSlotStateTree of the active slot must also see an edit made just before.
    set (p, "ts9DriveKnob", 1.25f);
    juce::ValueTree tree;
    ASSERT_TRUE (p.getSlotStateTree (0, tree));
    EXPECT_NEAR ((double) paramNode (tree, "ts9DriveKnob").getProperty ("value"), 1.25, 1e-6);
}

TEST (ComparisonSlots, PresetNames)
{
    TabrelMiravoneAudioProcessor p;

    struct Case { juce::String given, stored; };
    const Case cases[] = { { "  User/Lead \t", "User/Lead" }, { "   ", "Factory/Default" }, { "", "Factory/Default" },
                           { "Default", "Default" } };

    for (const auto& c : cases)
    {
        // Slot index 5 lands in B and A keeps its name. Names are trimmed, and empty or
        // whitespace-only names become Factory/Default.
        p.setSlotPresetName (5, c.given);
        juce::String a, b;
        p.getSlotPresetNames (a, b);
        EXPECT_EQ (b, c.stored);
        EXPECT_EQ (a, "Factory/Default");
    }

    // "\n" is whitespace only, so B gets the default name.
    p.setSlotPresetNames (" A ", "\n");
    juce::String a, b;
    p.getSlotPresetNames (a, b);
    EXPECT_EQ (a, "A");
    EXPECT_EQ (b, "Factory/Default");
}

TEST (ComparisonSlots, SetSlotInfoClampsAndKeepsDirtyOnlyWithABaseline)
{
    TabrelMiravoneAudioProcessor p;

    // The dirty flag is dropped because the slot is given no baseline.
    p.setSlotInfo (1, "User/X", true, false, { 0.5f });
    EXPECT_FALSE (p.slotDirty[1].load());
    EXPECT_FALSE (p.slotHasBaseline[1].load());

    // -3 lands in slot 0. Baseline values are clamped into 0..1, NaN becomes 0, and entries not
    // given, such as index 13, are 0. The empty name becomes Factory/Default.
    p.setSlotInfo (-3, "", true, true, { 2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.25f });
    EXPECT_TRUE (p.slotDirty[0].load());
    EXPECT_EQ (p.slotBaseline01[0][0].load(), 1.0f);
    EXPECT_EQ (p.slotBaseline01[0][1].load(), 0.0f);
    EXPECT_EQ (p.slotBaseline01[0][2].load(), 0.0f);
    EXPECT_EQ (p.slotBaseline01[0][3].load(), 0.25f);
    EXPECT_EQ (p.slotBaseline01[0][13].load(), 0.0f);

    juce::String a, b;
    p.getSlotPresetNames (a, b);
    EXPECT_EQ (a, "Factory/Default");
    EXPECT_EQ (b, "User/X");
}

TEST (ComparisonText, ReferencePoints)
{
    struct Case { const char* id; float value; const char* text; };
    // Drive shows two decimals and mix shows whole numbers. hpf reads OFF when it rounds below 10
    // and lpf when it rounds above 20000. A tiny negative gain keeps its minus sign, and the exact
    // half 0.125 rounds to 0.12.
    const Case cases[] = {
        { "ts9DriveKnob", 5.001f, "5.00" }, { "ts9DriveKnob", 5.004f, "5.00" }, { "ts9DriveKnob", 5.006f, "5.01" },
        { "globalMix", 99.6f, "100" },      { "globalMix", 100.0f, "100" },     { "hpfHz", 0.0f, "OFF" },
        { "hpfHz", 9.4f, "OFF" },           { "hpfHz", 9.6f, "10" },            { "lpfHz", 20000.6f, "OFF" },
        { "lpfHz", 20001.0f, "OFF" },       { "lpfHz", 19999.6f, "20000" },     { "limiterButton", 2.0f, "2" },
        { "inputGain", -0.004f, "-0.00" },  { "inputGain", 0.0f, "0.00" },      { "msDelayForPhase", 0.125f, "0.12" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parameterComparisonText (c.id, c.value), c.text) << c.id << " " << c.value;
}

TEST (ComparisonText, KeysAreEqualExactlyWhenTextsAre)
{
    // The dirty tracking compares keys on the audio thread; the texts are the reference.
    TabrelMiravoneAudioProcessor p;
    std::mt19937 random (1234);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (const auto& tracked : p.trackedComparisons)
    {
        ASSERT_NE (tracked.parameter, nullptr);
        const auto& id = tracked.parameter->paramID;
        // The two maps check that text and key match one to one. The first value giving a text
        // fixes its key and the reverse, and any later value pairing them differently fails.
        std::map<juce::String, std::int64_t> keyOfText;
        std::map<std::int64_t, juce::String> textOfKey;

        const auto check = [&] (float value)
        {
            const auto text = parameterComparisonText (id, value);
            const auto key = parameterComparisonKey (tracked.kind, value);
            const auto [k, insertedKey] = keyOfText.emplace (text, key);
            const auto [t, insertedText] = textOfKey.emplace (key, text);
            ASSERT_EQ (k->second, key) << id << " " << value;
            ASSERT_EQ (t->second, text) << id << " " << value;
        };

        // 200001 evenly spaced normalised positions, both ends included, are checked, followed by
        // 200000 random positions from a fixed seed.
        for (int i = 0; i <= 200000; ++i)
            check (tracked.range->convertFrom0to1 ((float) i / 200000.0f));

        for (int i = 0; i < 200000; ++i)
            check (tracked.range->convertFrom0to1 (unit (random)));

        // Exact halves and values next to them, where rounding rules differ.
        const auto start = tracked.range->start, end = tracked.range->end;
        // The range is walked in 4000 steps. At each step the exact .005 and .5 ties above
        // floor(v) are checked, together with their float neighbours and their negations.
        for (float v = start; v <= end; v += (end - start) / 4000.0f)
            for (const float half : { 0.005f, 0.5f })
            {
                const float h = std::floor (v) + half;
                check (h);
                check (std::nextafter (h, 1e9f));
                check (std::nextafter (h, -1e9f));
                check (-h);
            }

        // Signed zeros and exact binary halves are checked last.
        check (0.0f);
        check (-0.0f);
        check (0.125f);
        check (-0.125f);
        check (2.5f);
        check (-2.5f);
    }
}

TEST_F (PreparedProcessor, DirtyMarkFollowsEditsAtDisplayResolution)
{
    p.captureSlotBaseline (0);
    RefreshCounter refreshes (p);
    refreshes.take();

    set (p, "globalMix", 99.6f); // still reads 100
    EXPECT_FALSE (p.slotDirty[0].load());
    EXPECT_EQ (refreshes.take(), 0);

    // The first edit that changes the displayed text flips the mark and sends one refresh.
    set (p, "ts9DriveKnob", 6.0f);
    EXPECT_TRUE (p.slotDirty[0].load());
    EXPECT_EQ (refreshes.take(), 1);

    set (p, "ts9ToneKnob", 1.0f); // dirty already: no flip, no refresh
    EXPECT_EQ (refreshes.take(), 0);

    // Returning both knobs to their baseline values clears the mark with a single refresh.
    set (p, "ts9ToneKnob", 5.0f);
    set (p, "ts9DriveKnob", 5.0f);
    EXPECT_FALSE (p.slotDirty[0].load());
    EXPECT_EQ (refreshes.take(), 1);

    set (p, "bypassOn", 1.0f); // never part of a slot
    EXPECT_FALSE (p.slotDirty[0].load());

    // A capture makes the current values the reference.
    set (p, "hpfHz", 300.0f);
    EXPECT_TRUE (p.slotDirty[0].load());
    p.captureSlotBaseline (0);
    EXPECT_FALSE (p.slotDirty[0].load());

    // Edits of the active slot never touch the inactive slot's mark.
    p.slotHasBaseline[1].store (true);
    set (p, "hpfHz", 600.0f);
    EXPECT_TRUE (p.slotDirty[0].load());
    EXPECT_FALSE (p.slotDirty[1].load());
}

TEST_F (PreparedProcessor, ASlotWithoutBaselineNeverBecomesDirty)
{
    ASSERT_FALSE (p.slotHasBaseline[0].load());
    // Without a baseline there is nothing to compare the edit against.
    set (p, "ts9DriveKnob", 9.0f);
    EXPECT_FALSE (p.slotDirty[0].load());
}

TEST_F (PreparedProcessor, ChangeGuard)
{
    p.captureSlotBaseline (0);
    // Capturing a baseline leaves the guard at 0, which is closed.
    EXPECT_EQ (p.changeGuardUntilMs.load(), 0);

    const auto now = juce::Time::getMillisecondCounter();

    // An open guard (in the future) ignores changes.
    p.changeGuardUntilMs.store ((int) (now + 100000u));
    set (p, "ts9DriveKnob", 9.0f);
    EXPECT_FALSE (p.slotDirty[0].load());

    // A guard in the past, also one that reads negative as an int, is closed.
    for (const juce::uint32 guard : { now - 1000u, now + 0x80000000u })
    {
        p.changeGuardUntilMs.store ((int) guard);
        // Setting 5, the baseline value, and then 8 makes a real change on every pass, even though
        // the previous pass already left Drive at 8.
        set (p, "ts9DriveKnob", 5.0f);
        set (p, "ts9DriveKnob", 8.0f);
        EXPECT_TRUE (p.slotDirty[0].load()) << guard;
    }
}

TEST_F (PreparedProcessor, ChangesFromAnotherThreadReachTheEditorThroughTheTimer)
{
    p.captureSlotBaseline (0);
    RefreshCounter refreshes (p);
    refreshes.take();

    std::thread automation ([this] { set (p, "ts9DriveKnob", 7.0f); });
    automation.join();

    // The mark flips on the setting thread itself; the editor refresh is deferred through the
    // pending flag.
    EXPECT_TRUE (p.slotDirty[0].load());
    EXPECT_TRUE (p.slotRefreshFromOtherThreadPending.load());
    EXPECT_FALSE (p.editorRefreshPending.load()); // nothing was posted from that thread

    EXPECT_EQ (refreshes.take(), 1); // the 16 ms timer turned the flag into one refresh
    EXPECT_FALSE (p.slotRefreshFromOtherThreadPending.load());
}

TEST_F (PreparedProcessor, PresetLoadNamesTheActiveSlotAndMakesItClean)
{
    p.switchToStateB();
    set (p, "ts9DriveKnob", 2.0f);
    // The load acts on active slot B. It sets B's name and captures a clean baseline from the live
    // values: Drive 2 of 0..10 becomes 0.2.
    p.handlePresetLoaded ("User/Crunch");

    juce::String a, b;
    p.getSlotPresetNames (a, b);
    EXPECT_EQ (a, "Factory/Default");
    EXPECT_EQ (b, "User/Crunch");
    EXPECT_TRUE (p.slotHasBaseline[1].load());
    EXPECT_FALSE (p.slotDirty[1].load());
    EXPECT_FLOAT_EQ (p.slotBaseline01[1][2].load(), 0.2f);
}
