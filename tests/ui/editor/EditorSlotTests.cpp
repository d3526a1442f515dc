/*
 * Tests the A/B slot side of the editor: the display text, slot switching, refresh after a host
 * restore or while hidden, the dirty mark against each slot's baseline, the flash overlay, reading
 * slot values, and the state menu's copy and paste. The clipboard that copy and paste use is
 * shared by every editor in the process. Tests that fill it therefore clear it at the end, and a
 * test that pastes in one editor can read what another copied. ShownEditor puts the editor on the
 * desktop for tests where it must count as showing.
 */
#include "tests/ui/editor/EditorTestSupport.h"
#include "tests/engine/SlotTestSupport.h"
#include "tests/support/TestSupport.h"
#include "engine/SlotBlobs.h"
#include "ui/editor/KorStateMenu.h"

#include <gtest/gtest.h>

using editor_test::EditorFixture;

namespace
{
    // A window on the desktop, so the editor counts as showing.
    struct ShownEditor
    {
        // Adds the editor to the desktop and shows it, and the destructor takes it off again, so
        // the editor counts as showing for the fixture's lifetime.
        explicit ShownEditor (TabrelMiravoneAudioProcessorEditor& e) : editor (e)
        {
            editor.addToDesktop (0);
            editor.setVisible (true);
        }

        ~ShownEditor() { editor.removeFromDesktop(); }

        TabrelMiravoneAudioProcessorEditor& editor;
    };

    // Returns the open state menu, the callout's first child, or null when no menu is open.
    KorStateMenu* openStateMenu (TabrelMiravoneAudioProcessorEditor& e)
    {
        auto* box = e.stateMenuCallout.getComponent();
        return box != nullptr ? dynamic_cast<KorStateMenu*> (box->getChildComponent (0)) : nullptr;
    }
}

TEST (EditorSlotDisplay, DisplayTextFromNameAndDirtyFlag)
{
    EditorFixture f;
    auto& e = *f.editor;

    struct Case { const char* name; bool dirty; const char* shown; };
    // The shown text is the name's last segment after "/", trimmed and padded with a space on each
    // side, with " * " appended when the slot is dirty. A name that starts or ends with "/" is
    // shown whole, and a blank or empty name shows Default.
    const Case cases[] { { "Factory/Default", false, " Default " },
                         { "User/Crunch", true, " Crunch * " },
                         { "User/Live/Lead", false, " Lead " },
                         { "Loose", false, " Loose " },
                         { "  Factory/Warm  ", false, " Warm " },
                         { "/Leading", false, " /Leading " },
                         { "Trailing/", false, " Trailing/ " },
                         { "   ", false, " Default " },
                         { "", true, " Default * " } };

    for (const auto& c : cases)
    {
        e.slotPresetNames[e.activeSlot] = c.name;
        e.slotDirty[e.activeSlot] = c.dirty;
        e.updatePresetDisplay();
        EXPECT_EQ (e.presetDisplayButton.getButtonText(), c.shown) << c.name;
    }
}

TEST (EditorSlotDisplay, ARefusedSwitchLeavesTheButtonsOnTheProcessorsSlot)
{
    // Before the first prepare the processor has no slot blobs and refuses to switch.
    EditorFixture f;
    auto& e = *f.editor;

    // Without a prepare the processor refuses the switch, and the buttons stay on the processor's
    // slot, A.
    editor_test::click (e.slotBButton);

    ASSERT_TRUE (f.processor.isStateA.load());
    EXPECT_EQ (e.activeSlot, 0);
    EXPECT_TRUE (e.slotAButton.active);
    EXPECT_FALSE (e.slotBButton.active);
}

TEST (EditorSlotDisplay, ClickingSlotsSwitchesAndShowsEachSlotsName)
{
    EditorFixture f;
    f.processor.prepareToPlay (48000.0, 256);
    auto& e = *f.editor;

    // The name is set on the processor for slot B; the editor shows it once it switches there.
    f.processor.setSlotPresetName (1, "User/Other");
    editor_test::click (e.slotBButton);

    EXPECT_FALSE (f.processor.isStateA.load());
    EXPECT_EQ (e.activeSlot, 1);
    EXPECT_TRUE (e.slotBButton.active);
    EXPECT_EQ (e.presetDisplayButton.getButtonText(), " Other ");

    editor_test::click (e.slotAButton);
    EXPECT_TRUE (f.processor.isStateA.load());
    EXPECT_EQ (e.presetDisplayButton.getButtonText(), " Default ");
}

TEST (EditorSlotDisplay, AHostRestoreWithBActiveLatchesB)
{
    TabrelMiravoneAudioProcessor source;
    source.prepareToPlay (48000.0, 256);
    // Saves a session whose active slot is B and whose slot B is named Restored.
    source.switchToStateB();
    source.setSlotPresetName (1, "User/Restored");
    juce::MemoryBlock state;
    source.getStateInformation (state);

    EditorFixture f;
    f.processor.prepareToPlay (48000.0, 256);
    auto& e = *f.editor;
    ShownEditor shown (e);
    ASSERT_EQ (e.activeSlot, 0);

    f.processor.setStateInformation (state.getData(), (int) state.getSize());
    // Runs the loop so the editor picks up the restored state.
    testing_support::pumpMessages (100);

    EXPECT_EQ (e.activeSlot, 1);
    EXPECT_TRUE (e.slotBButton.active);
    EXPECT_FALSE (e.slotAButton.active);
    EXPECT_EQ (e.presetDisplayButton.getButtonText(), " Restored ");
}

TEST (EditorSlotDisplay, AChangeWhileHiddenIsAppliedOnShow)
{
    EditorFixture f;
    auto& e = *f.editor;
    ShownEditor shown (e);

    // A refresh asked for while the editor is hidden is only marked as pending.
    e.setVisible (false);
    f.processor.setSlotPresetName (0, "User/WhileHidden");
    f.processor.requestEditorRefresh();
    testing_support::pumpMessages (100);
    EXPECT_TRUE (e.slotRefreshPending);
    EXPECT_EQ (e.presetDisplayButton.getButtonText(), " Default ");

    // Showing the editor applies the pending refresh.
    e.setVisible (true);
    testing_support::pumpMessages (100);
    EXPECT_FALSE (e.slotRefreshPending);
    EXPECT_EQ (e.presetDisplayButton.getButtonText(), " WhileHidden ");
}

TEST (EditorSlotDisplay, DirtyMarkFollowsTheActiveSlotWithinOneTick)
{
    EditorFixture f;
    f.processor.prepareToPlay (48000.0, 256);
    auto& e = *f.editor;

    // Slot B being dirty puts no mark on the display while A is active.
    f.processor.slotDirty[1].store (true);
    e.runTick (juce::Time::getMillisecondCounter());
    EXPECT_EQ (e.presetDisplayButton.getButtonText(), " Default ");

    f.processor.slotDirty[0].store (true);
    e.runTick (juce::Time::getMillisecondCounter());
    EXPECT_EQ (e.presetDisplayButton.getButtonText(), " Default * ");
}

TEST (EditorSlotDisplay, AFreshInstanceOpensCleanAndMarksItsFirstEdit)
{
    // A host scan or a new insert: no preset loaded, no slot switched, no state restored.
    EditorFixture f;
    auto& e = *f.editor;

    EXPECT_TRUE (f.processor.slotHasBaseline[0].load());
    EXPECT_FALSE (f.processor.slotDirty[0].load());
    EXPECT_EQ (e.presetDisplayButton.getButtonText(), " Default ");

    // A fresh instance already has a baseline. Moving drive to 7.0 marks the slot dirty, and
    // moving it back to 5.0 clears the mark, so dirtiness compares current values with the
    // baseline.
    f.setParameter ("ts9DriveKnob", 7.0f);
    e.runTick (juce::Time::getMillisecondCounter());
    EXPECT_TRUE (f.processor.slotDirty[0].load());
    EXPECT_EQ (e.presetDisplayButton.getButtonText(), " Default * ");

    f.setParameter ("ts9DriveKnob", 5.0f);
    e.runTick (juce::Time::getMillisecondCounter());
    EXPECT_FALSE (f.processor.slotDirty[0].load());
    EXPECT_EQ (e.presetDisplayButton.getButtonText(), " Default ");
}

TEST (EditorSlotDisplay, ARestoredSessionKeepsItsBaselineWhenTheWindowOpens)
{
    // Saved dirty: drive moved away from the slot's reference.
    TabrelMiravoneAudioProcessor source;
    source.prepareToPlay (48000.0, 256);
    // Takes the baseline first, so the move to 0.9 below makes slot A dirty.
    source.captureSlotBaseline (0);
    source.parameters.getParameter ("ts9DriveKnob")->setValueNotifyingHost (0.9f);
    ASSERT_TRUE (source.slotDirty[0].load());
    juce::MemoryBlock state;
    source.getStateInformation (state);

    TabrelMiravoneAudioProcessor restored;
    restored.prepareToPlay (48000.0, 256);
    restored.setStateInformation (state.getData(), (int) state.getSize());
    // Keeps the restored baseline entry to show the new editor does not replace it.
    const auto baseline = restored.slotBaseline01[0][2].load();

    // Creating the editor keeps the restored dirty flag and baseline.
    std::unique_ptr<juce::AudioProcessorEditor> editor (restored.createEditor());
    EXPECT_TRUE (restored.slotDirty[0].load());
    EXPECT_FLOAT_EQ (restored.slotBaseline01[0][2].load(), baseline);
    EXPECT_EQ (dynamic_cast<TabrelMiravoneAudioProcessorEditor&> (*editor).presetDisplayButton.getButtonText(), " Default * ");
}

TEST (EditorSlotDisplay, FlashesFollowTheirTargetsAndRepeat)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto& overlay = e.buttonFlashOverlay;

    // -1 flashes the B button twice at 0.4 alpha, rounded only at its top right.
    e.flashSlotButton (-1);
    EXPECT_EQ (overlay.getBounds(), e.slotBButton.getBounds());
    EXPECT_EQ (overlay.repeats, 2);
    EXPECT_FLOAT_EQ (overlay.peakAlpha, 0.4f);
    EXPECT_FALSE (overlay.roundTopLeft);
    EXPECT_TRUE (overlay.roundTopRight);

    // A target inside the info panel moves the overlay into that panel, and the next target moves
    // it back to the editor.
    e.flashComponent (e.manualButton, 0.4f);
    EXPECT_EQ (overlay.getParentComponent(), &e.infoPanel);
    EXPECT_EQ (overlay.repeats, 1);

    e.flashComponent (e.slotAButton, 0.4f);
    EXPECT_EQ (overlay.getParentComponent(), static_cast<juce::Component*> (&e));
}

//==================================================================================================
TEST (EditorSlotDisplay, SlotValuesAreReadOnlyAsNumbersTheReaderAccepts)
{
    struct Case { const char* name; juce::var value; bool read; float number; };
    // Text is read when it parses as a number, even with blanks around it. Empty text, letters,
    // "nan", values beyond the float range, a NaN double and slot_test::longExponentValue are all
    // refused.
    const Case cases[] = {
        { "double", 2.5, true, 2.5f },
        { "int", 3, true, 3.0f },
        { "JUCE's text of a double", "94.44406890869141", true, 94.44406890869141f },
        { "text with blanks", " 7 ", true, 7.0f },
        { "empty text", "", false, 0.0f },
        { "letters", "abc", false, 0.0f },
        { "NaN text", "nan", false, 0.0f },
        { "beyond a float", "1e39", false, 0.0f },
        { "the fuzzer's value", slot_test::longExponentValue, false, 0.0f },
        { "NaN", std::numeric_limits<double>::quiet_NaN(), false, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::ValueTree tree ("MIRAVONEParamsV3_RESET");
        tree.appendChild (juce::ValueTree ("PARAM", { { "ts9DriveKnob", c.value } }), nullptr);

        // Starts at -1, and is compared only when the read succeeds.
        float out = -1.0f;
        ASSERT_EQ (readFloatProperty (tree, "ts9DriveKnob", out), c.read);

        if (c.read)
        {
            EXPECT_EQ (out, c.number);
        }
    }
}

TEST (EditorSlotDisplay, APastedSlotWithAValueJucesReaderCannotReadIsShownAndSwitchedTo)
{
    EditorFixture f;
    slot_test::prepare (f.processor);
    auto& e = *f.editor;
    f.setParameter ("ts9DriveKnob", 8.0f);

    {
        auto& clipboard = getSlotStateClipboard();
        const juce::ScopedLock lock (clipboard.lock);
        copyBlob (clipboard.stateData, slot_test::longExponentBlob());
        clipboard.presetName = "User/Pasted";
        clipboard.isDirty = false;
        // The existing comment gives the reason; the paste therefore builds slot B's baseline from
        // the pasted blob itself.
        clipboard.hasBaseline = false; // so the display reads the pasted slot's own values
        clipboard.baseline.clear();
    }

    ASSERT_TRUE (e.pasteSlotStateFromClipboard (1));
    EXPECT_TRUE (e.slotHasBaseline[1]);

    // Every baseline entry stays within 0 to 1, even though the blob holds a value the reader
    // cannot use.
    for (float value : e.slotBaseline01[1])
        EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << value;

    // The value itself, found by its name, is no number to the display.
    float out = -1.0f;
    EXPECT_FALSE (readFloatProperty (slot_test::blobTree (slot_test::longExponentBlob()), "value", out));

    e.selectSlot (1);
    EXPECT_EQ (e.activeSlot, 1);
    // Drive reads 5.0 on slot B rather than the 8.0 set on A.
    EXPECT_FLOAT_EQ (f.parameterValue ("ts9DriveKnob"), 5.0f);

    {
        auto& clipboard = getSlotStateClipboard();
        const juce::ScopedLock lock (clipboard.lock);
        // Empties the shared clipboard so later tests start without pasted data.
        clipboard.stateData.reset();
    }
}

TEST (EditorStateMenu, PasteIsDisabledInAFreshProcess)
{
    EditorFixture f;
    auto& e = *f.editor;
    ShownEditor shown (e);

    e.showStateMenu (0, e.slotAButton);
    auto* menu = openStateMenu (e);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->headerButton.getButtonText(), "Copy A to B");
    // Nothing has been copied yet, so paste is disabled.
    EXPECT_FALSE (menu->pasteButton.isEnabled());
    e.closeStateMenu();
}

TEST (EditorStateMenu, HeadersAndRowLayout)
{
    EditorFixture f;
    auto& e = *f.editor;
    ShownEditor shown (e);

    e.showStateMenu (1, e.slotBButton);
    auto* menu = openStateMenu (e);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->headerButton.getButtonText(), "Copy B to A");
    EXPECT_EQ (menu->getWidth(), 160);
    // Four rows of 32 px give a menu 160 px wide and 128 px tall.
    EXPECT_EQ (menu->getHeight(), 128);

    const juce::Rectangle<int> rows[] { { 0, 0, 160, 32 }, { 0, 32, 160, 32 }, { 0, 64, 160, 32 }, { 0, 96, 160, 32 } };
    const BarButton* buttons[] { &menu->headerButton, &menu->copyButton, &menu->pasteButton, &menu->resetButton };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (buttons[i]->getBounds(), rows[i]) << i;

    EXPECT_EQ (menu->copyButton.getButtonText(), "Copy state");
    EXPECT_EQ (menu->pasteButton.getButtonText(), "Paste state");
    EXPECT_EQ (menu->resetButton.getButtonText(), "Reset to default");

    // A right-click on "A" while the menu of "B" is open replaces it.
    e.showStateMenu (0, e.slotAButton);
    testing_support::pumpMessages (50);
    auto* second = openStateMenu (e);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->headerButton.getButtonText(), "Copy A to B");
    e.closeStateMenu();
    testing_support::pumpMessages (50);
    EXPECT_EQ (e.stateMenuCallout.getComponent(), nullptr);
}

TEST (EditorStateMenu, HeaderCopiesIntoTheOtherSlot)
{
    EditorFixture f;
    f.processor.prepareToPlay (48000.0, 256);
    auto& e = *f.editor;
    ShownEditor shown (e);

    e.selectSlot (1);
    f.setParameter ("ts9DriveKnob", 8.0f);
    e.showStateMenu (1, e.slotBButton);
    // The header copies B into A and closes the menu, so A then carries drive 8.0.
    editor_test::click (openStateMenu (e)->headerButton);

    EXPECT_EQ (e.stateMenuCallout.getComponent(), nullptr);
    e.selectSlot (0);
    EXPECT_FLOAT_EQ (f.parameterValue ("ts9DriveKnob"), 8.0f);
}

TEST (EditorStateMenu, CopyInOneEditorPasteInAnother)
{
    EditorFixture first, second;
    first.processor.prepareToPlay (48000.0, 256);
    second.processor.prepareToPlay (48000.0, 256);

    first.setParameter ("ts9ToneKnob", 8.5f);
    first.processor.setSlotPresetName (0, "User/Shared");
    // Pulls the processor's name for slot A into the editor before the copy.
    first.editor->readSlotPresetNames (0);
    first.editor->syncControlsFromParameters();
    ASSERT_TRUE (first.editor->copySlotStateToClipboard (0));

    {
        auto& clipboard = getSlotStateClipboard();
        const juce::ScopedLock lock (clipboard.lock);
        EXPECT_EQ (clipboard.presetName, "User/Shared");
        // The copy carries 14 baseline values, one for each entry compared below.
        EXPECT_EQ (clipboard.baseline.size(), 14u);
    }

    ASSERT_TRUE (second.editor->pasteSlotStateFromClipboard (0));
    EXPECT_FLOAT_EQ (second.parameterValue ("ts9ToneKnob"), 8.5f);
    EXPECT_EQ (second.editor->slotPresetNames[0], "User/Shared");
    EXPECT_EQ (second.editor->presetDisplayButton.getButtonText().trim().upToFirstOccurrenceOf (" ", false, false), "Shared");
    // The paste carries the copied dirty flag and baseline over into the second processor.
    EXPECT_EQ (second.processor.slotDirty[0].load(), first.editor->slotDirty[0]);
    for (int i = 0; i < 14; ++i)
        EXPECT_FLOAT_EQ (second.processor.slotBaseline01[0][i].load(), first.editor->slotBaseline01[0][i]) << i;
}

TEST (EditorStateMenu, CopyStateCarriesTheProcessorsFlagsAfterAHostRestore)
{
    // A session whose slot A was saved dirty against a reference of Tone 2.
    TabrelMiravoneAudioProcessor source;
    source.prepareToPlay (48000.0, 256);
    auto* tone = source.parameters.getParameter ("ts9ToneKnob");
    // Takes the baseline at tone 2.0, then moves tone to 9.0, so slot A is saved dirty.
    tone->setValueNotifyingHost (tone->convertTo0to1 (2.0f));
    source.captureSlotBaseline (0);
    tone->setValueNotifyingHost (tone->convertTo0to1 (9.0f));
    ASSERT_TRUE (source.slotDirty[0].load());
    juce::MemoryBlock state;
    source.getStateInformation (state);

    // The window was open, clean, before the host restored that session.
    EditorFixture f;
    f.processor.prepareToPlay (48000.0, 256);
    auto& e = *f.editor;
    ShownEditor shown (e);
    f.processor.setStateInformation (state.getData(), (int) state.getSize());
    testing_support::pumpMessages (100);

    // The editor was clean before the restore, yet the copy carries the processor's restored dirty
    // flag and baseline.
    ASSERT_TRUE (e.copySlotStateToClipboard (0));
    {
        auto& clipboard = getSlotStateClipboard();
        const juce::ScopedLock lock (clipboard.lock);
        EXPECT_TRUE (clipboard.isDirty);
        EXPECT_TRUE (clipboard.hasBaseline);
        ASSERT_EQ (clipboard.baseline.size(), 14u);
        for (int i = 0; i < 14; ++i)
            EXPECT_FLOAT_EQ (clipboard.baseline[(size_t) i], f.processor.slotBaseline01[0][i].load()) << i;
    }

    // Pasted into B of the same instance: B carries A's reference and shows the mark.
    ASSERT_TRUE (e.pasteSlotStateFromClipboard (1));
    EXPECT_TRUE (f.processor.slotDirty[1].load());
    e.selectSlot (1);
    EXPECT_FLOAT_EQ (f.parameterValue ("ts9ToneKnob"), 9.0f);
    EXPECT_EQ (e.presetDisplayButton.getButtonText(), " Default * ");
    // Tone back at 2.0 matches the baseline pasted from A, so the mark clears on the next tick.
    f.setParameter ("ts9ToneKnob", 2.0f);
    e.runTick (juce::Time::getMillisecondCounter());
    EXPECT_EQ (e.presetDisplayButton.getButtonText(), " Default ");
}

TEST (EditorStateMenu, UnusableClipboardBytesAreRefused)
{
    EditorFixture f;
    f.processor.prepareToPlay (48000.0, 256);
    auto& e = *f.editor;
    f.setParameter ("ts9BiteKnob", 3.0f);

    juce::XmlElement otherRoot ("SomethingElse");
    juce::MemoryBlock wrongRoot;
    juce::AudioProcessor::copyXmlToBinary (otherRoot, wrongRoot);

    // Covers empty bytes, text that is not XML, XML with a foreign root, and a zeroed block one
    // byte longer than 1024 * 1024. Each one is refused and bite stays at 3.0.
    const juce::MemoryBlock cases[] { juce::MemoryBlock(), juce::MemoryBlock ("garbage", 7), wrongRoot,
                                      juce::MemoryBlock (1048577, true) };

    for (const auto& bytes : cases)
    {
        {
            auto& clipboard = getSlotStateClipboard();
            const juce::ScopedLock lock (clipboard.lock);
            copyBlob (clipboard.stateData, bytes);
        }

        EXPECT_FALSE (e.pasteSlotStateFromClipboard (0)) << bytes.getSize();
        EXPECT_FLOAT_EQ (f.parameterValue ("ts9BiteKnob"), 3.0f);
    }
}

TEST (EditorStateMenu, ClosingTheEditorWithTheMenuOpenLeavesNoBox)
{
    EditorFixture f;
    auto& e = *f.editor;
    e.addToDesktop (0);
    e.setVisible (true);

    e.showStateMenu (0, e.slotAButton);
    // The SafePointer clears once the menu box is deleted, which the check after the editor's
    // reset relies on.
    juce::Component::SafePointer<juce::CallOutBox> box (e.stateMenuCallout.getComponent());
    ASSERT_NE (box.getComponent(), nullptr);

    f.editor.reset();
    testing_support::pumpMessages (100);
    EXPECT_EQ (box.getComponent(), nullptr);
}
