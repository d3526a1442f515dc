/*
 * Drives the shown plugin editor through its key listener, simulated clicks and synthetic mouse
 * presses, then checks the processor's parameters and flags and the editor's panels, flash overlay
 * and buttons. The fixture's press helper sends a key to the same listener the host would use, and
 * its return value tells whether the editor took the key. The shortcut tests run with the
 * processor's shortcut flag both on and off. The panel tests send one press to both the editor and
 * its global closer, the same way JUCE does, so that a click outside the info panel closes it only
 * once.
 */
#include "tests/ui/editor/EditorTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui/controls/InfoLinks.h"
#include "ui/editor/InfoKeyListener.h"

#include <gtest/gtest.h>

using editor_test::EditorFixture;

namespace
{
    struct ShownEditorFixture : editor_test::ShownEditorFixture
    {
        // A true result means the listener consumed the key, so the host does not get it. The
        // editor itself is passed as the originating component.
        bool press (const juce::KeyPress& key) { return editor->keyListener->keyPressed (key, editor.get()); }

        // The bypass parameter is read through its normalised value, so anything above the
        // midpoint counts as bypassed.
        bool bypassed() { return parameter ("bypassOn").getValue() > 0.5f; }

        // A mouse press as JUCE hands it to the editor and to the global listener: same place, same moment.
        juce::MouseEvent pressAt (juce::Component& target, juce::Point<int> local)
        {
            auto source = juce::Desktop::getInstance().getMainMouseSource();
            const auto now = juce::Time::getCurrentTime();
            const auto p = local.toFloat();
            // The press uses the left button, pressure 1 and a click count of 1. One timestamp and
            // one position serve as both the current and the mouse-down values, so the editor and
            // the global closer see identical events.
            return juce::MouseEvent (source, p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                     1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, p, now, 1, false);
        }
    };

    const juce::ModifierKeys none;
    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys ctrlAlt (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
}

// Each pass runs with the shortcut flag on and then off; when it is off, every key must return
// false and change nothing.
TEST (EditorShortcuts, KeyTableWithShortcutsOnAndOff)
{
    ShownEditorFixture f;
    auto& e = *f.editor;

    for (bool enabled : { true, false })
    {
        f.processor.uiShortcutsEnabled.store (enabled);

        // The starting bypass state is captured so that the expectations hold whatever state the
        // fixture begins in.
        const bool bypassBefore = f.bypassed();
        EXPECT_EQ (f.press (juce::KeyPress ('b', none, 'b')), enabled);
        EXPECT_EQ (f.bypassed(), enabled ? ! bypassBefore : bypassBefore);

        // Letters ignore the modifier keys.
        EXPECT_EQ (f.press (juce::KeyPress ('B', shift, 'B')), enabled);
        // Two toggles ('b' then Shift+'B') return bypass to where it started; with shortcuts off
        // nothing toggled at all.
        EXPECT_EQ (f.bypassed(), bypassBefore);
        // Two more toggles leave bypass unchanged, so the next pass of the loop starts from the
        // same state.
        EXPECT_EQ (f.press (juce::KeyPress ('b', ctrlAlt, 'b')), enabled);
        EXPECT_EQ (f.press (juce::KeyPress ('b', ctrlAlt, 'b')), enabled);

        const bool panelBefore = e.extraControlsPanel.isVisible();
        EXPECT_EQ (f.press (juce::KeyPress ('i', none, 'i')), enabled);
        EXPECT_EQ (e.extraControlsPanel.isVisible(), enabled ? ! panelBefore : panelBefore);
        // The button text and toggle state must track the panel whichever route changed it.
        EXPECT_EQ (e.extraControlsButton.getButtonText(), e.extraControlsPanel.isVisible() ? "-" : "+");
        EXPECT_EQ (e.extraControlsButton.getToggleState(), e.extraControlsPanel.isVisible());
        // Pressing 'i' again hides the panel, so the disabled pass starts with the same panel
        // state.
        if (enabled)
            f.press (juce::KeyPress ('i', none, 'i'));

        // Arrows act only with Shift; other keys are left to the host.
        EXPECT_FALSE (f.press (juce::KeyPress (juce::KeyPress::rightKey, none, 0)));
        EXPECT_FALSE (f.press (juce::KeyPress (juce::KeyPress::leftKey, none, 0)));
        EXPECT_EQ (f.press (juce::KeyPress (juce::KeyPress::rightKey, shift, 0)), enabled);
        EXPECT_EQ (f.press (juce::KeyPress (juce::KeyPress::leftKey, shift, 0)), enabled);
        // Up with Shift is still not a shortcut, even when shortcuts are enabled.
        EXPECT_FALSE (f.press (juce::KeyPress (juce::KeyPress::upKey, shift, 0)));
        EXPECT_FALSE (f.press (juce::KeyPress ('x', none, 'x')));
    }
}

// Shift+Right must produce the same feedback as clicking the next-preset button: the overlay
// covers that button at a peak alpha of 0.4.
TEST (EditorShortcuts, ShiftRightFlashesNextLikeAClick)
{
    ShownEditorFixture f;
    auto& e = *f.editor;

    ASSERT_TRUE (f.press (juce::KeyPress (juce::KeyPress::rightKey, shift, 0)));
    EXPECT_TRUE (e.buttonFlashOverlay.isVisible());
    EXPECT_EQ (e.buttonFlashOverlay.getBounds(), e.nextPresetButton.getBounds());
    EXPECT_FLOAT_EQ (e.buttonFlashOverlay.peakAlpha, 0.4f);
}

TEST (EditorShortcuts, AFocusedTextFieldTypesTheLetter)
{
    ShownEditorFixture f;
    auto& e = *f.editor;

    juce::TextEditor field;
    e.addAndMakeVisible (field);
    field.setBounds (10, 10, 100, 20);
    field.grabKeyboardFocus();
    ASSERT_TRUE (isTextEditorFocused());

    // With a text field focused, the listener declines the key so the field can type it; the
    // bypass check assumes the fixture starts unbypassed.
    EXPECT_FALSE (f.press (juce::KeyPress ('b', none, 'b')));
    EXPECT_FALSE (f.bypassed());
    // The field is a local owned by the test, so it is detached from the editor before it is
    // destroyed.
    e.removeChildComponent (&field);
}

TEST (EditorShortcuts, CopyCommandCopiesTheActiveSlotAndFlashesTheOther)
{
    ShownEditorFixture f;
    f.processor.prepareToPlay (48000.0, 256);
    auto& e = *f.editor;

    // Slot B (index 1) becomes active, and the tone value of 9 is written into it.
    e.selectSlot (1);
    f.setParameter ("ts9ToneKnob", 9.0f);
    // 'c' copies the active slot into the other one, and the overlay flashes twice over slot A's
    // button.
    ASSERT_TRUE (f.press (juce::KeyPress ('c', none, 'c')));
    EXPECT_EQ (e.buttonFlashOverlay.getBounds(), e.slotAButton.getBounds());
    EXPECT_EQ (e.buttonFlashOverlay.repeats, 2);

    // "A" switches back: slot A now holds what B had.
    ASSERT_TRUE (f.press (juce::KeyPress ('a', none, 'a')));
    EXPECT_TRUE (f.processor.isStateA.load());
    EXPECT_EQ (e.activeSlot, 0);
    EXPECT_FLOAT_EQ (f.parameterValue ("ts9ToneKnob"), 9.0f);
}

// The flag starts on; one click turns it off and changes the button's fill and toggle state. The
// flag survives a state save and restore into a fresh processor.
TEST (EditorShortcuts, ShortcutsButtonFlipsTheFlagWhichTheStateKeeps)
{
    EditorFixture f;
    auto& e = *f.editor;
    ASSERT_TRUE (f.processor.uiShortcutsEnabled.load());
    EXPECT_EQ (e.shortcutsButton.overrideFillColour.getARGB(), 0xFFD368ACu);

    editor_test::click (e.shortcutsButton);
    EXPECT_FALSE (f.processor.uiShortcutsEnabled.load());
    EXPECT_EQ (e.shortcutsButton.overrideFillColour.getARGB(), 0xFF2D2D2Du);
    EXPECT_FALSE (e.shortcutsButton.getToggleState());

    juce::MemoryBlock state;
    f.processor.getStateInformation (state);
    TabrelMiravoneAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FALSE (restored.uiShortcutsEnabled.load());

    // The editor is declared after the restored processor, so it is destroyed first, before the
    // processor it was created from.
    std::unique_ptr<TabrelMiravoneAudioProcessorEditor> second (
        dynamic_cast<TabrelMiravoneAudioProcessorEditor*> (restored.createEditor()));
    EXPECT_EQ (second->shortcutsButton.overrideFillColour.getARGB(), 0xFF2D2D2Du);
}

TEST (EditorShortcuts, LinkButtonsOpenTheTwoPages)
{
    EditorFixture f;
    auto& e = *f.editor;
    juce::StringArray opened;
    // The scoped opener replaces URL opening with a recorder that reports success, so clicks open
    // nothing; the order of the clicks gives the order of the URLs.
    InfoLinks::ScopedOpener opener ([&] (const juce::URL& url) { opened.add (url.toString (false)); return true; });

    editor_test::click (e.manualButton);
    editor_test::click (e.websiteButton);

    ASSERT_EQ (opened.size(), 2);
    EXPECT_EQ (opened[0], InfoLinks::manualUrl);
    EXPECT_EQ (opened[1], InfoLinks::websiteUrl);
}

//==================================================================================================
TEST (EditorPanels, InfoPanelOpensAndAnOutsideClickClosesIt)
{
    ShownEditorFixture f;
    auto& e = *f.editor;

    editor_test::click (e.infoPanelToggle);
    ASSERT_TRUE (e.infoPanel.isVisible());
    // While the panel is open, the global closer watches presses anywhere in the process.
    EXPECT_TRUE (e.globalMouseCloserActive);

    // A press inside the panel keeps it.
    e.globalMouseCloser.mouseDown (f.pressAt (e.manualButton, { 5, 5 }));
    // Pumping messages lets any asynchronous close run before the check.
    testing_support::pumpMessages (20);
    EXPECT_TRUE (e.infoPanel.isVisible());

    // A press on a knob closes it; the knob still gets its own press from JUCE.
    e.globalMouseCloser.mouseDown (f.pressAt (e.levelKnob, { 40, 40 }));
    testing_support::pumpMessages (20);
    EXPECT_FALSE (e.infoPanel.isVisible());
    // Closing the panel also switches off the global closer.
    EXPECT_FALSE (e.globalMouseCloserActive);
}

// If the global closer closed the panel and the hitbox click then toggled it, the panel would
// reopen; it must stay closed.
TEST (EditorPanels, APressOnTheHitboxClosesOnceWithoutReopening)
{
    ShownEditorFixture f;
    auto& e = *f.editor;

    e.toggleInfoPanel();
    ASSERT_TRUE (e.infoPanel.isVisible());

    // JUCE shows the press to the global listener, then the click reaches the hitbox.
    e.globalMouseCloser.mouseDown (f.pressAt (e.infoPanelToggle, { 20, 20 }));
    editor_test::click (e.infoPanelToggle);
    EXPECT_FALSE (e.infoPanel.isVisible());
}

TEST (EditorPanels, OnePressSeenByBothHandlersCountsOnce)
{
    ShownEditorFixture f;
    auto& e = *f.editor;

    e.toggleInfoPanel();
    // A background point is used, so both the editor's own handler and the global closer treat the
    // press as outside the panel.
    const auto press = f.pressAt (e, { 300, 500 });
    e.mouseDown (press);
    e.globalMouseCloser.mouseDown (press);
    testing_support::pumpMessages (30);

    // Two closes would have closed and reopened it.
    EXPECT_FALSE (e.infoPanel.isVisible());
}

TEST (EditorPanels, OutsideClicksWhileADialogIsOpenKeepThePanel)
{
    ShownEditorFixture f;
    auto& e = *f.editor;

    e.toggleInfoPanel();
    e.numEmbeddedDialogs = 1;
    // The check takes screen coordinates. While any embedded dialog is open, no point counts as
    // outside the panel.
    EXPECT_FALSE (e.isClickOutsideInfoPanel (e.localPointToGlobal (juce::Point<int> (300, 500))));
    e.numEmbeddedDialogs = 0;
    EXPECT_TRUE (e.isClickOutsideInfoPanel (e.localPointToGlobal (juce::Point<int> (300, 500))));
}

TEST (EditorPanels, APressOnTheBackgroundTakesTheFocusBack)
{
    ShownEditorFixture f;
    auto& e = *f.editor;

    juce::TextEditor elsewhere;
    elsewhere.setBounds (0, 0, 100, 20);
    // The text field is a separate desktop window, so focus really leaves the editor.
    elsewhere.addToDesktop (0);
    elsewhere.setVisible (true);
    elsewhere.grabKeyboardFocus();
    testing_support::pumpMessages (30);

    e.mouseDown (f.pressAt (e, { 130, 480 }));
    // Passing true counts focus held by any child, not only by the editor itself.
    EXPECT_TRUE (e.hasKeyboardFocus (true));
    elsewhere.removeFromDesktop();
}

// The plus button and the 'i' key must act on one visibility state, so the button text and toggle
// state always match the panel.
TEST (EditorPanels, PlusAndTheIKeyShareOneState)
{
    ShownEditorFixture f;
    auto& e = *f.editor;

    editor_test::click (e.extraControlsButton);
    EXPECT_TRUE (e.extraControlsPanel.isVisible());
    EXPECT_EQ (e.extraControlsButton.getButtonText(), "-");

    f.press (juce::KeyPress ('i', none, 'i'));
    EXPECT_FALSE (e.extraControlsPanel.isVisible());
    EXPECT_EQ (e.extraControlsButton.getButtonText(), "+");
    EXPECT_FALSE (e.extraControlsButton.getToggleState());

    editor_test::click (e.extraControlsButton);
    // The fade-in that replaces the running fade-out may settle a message later on a busy machine.
    for (int i = 0; i < 100 && ! e.extraControlsPanel.isVisible(); ++i)
        testing_support::pumpMessages (10);
    EXPECT_TRUE (e.extraControlsPanel.isVisible());
    EXPECT_EQ (e.extraControlsButton.getButtonText(), "-");
}

TEST (EditorShortcuts, AutomationOfAToggleIsNoClick)
{
    ShownEditorFixture f;
    auto& e = *f.editor;

    e.flashComponent (e.nextPresetButton, 0.4f);
    for (auto* id : { "wetPolarity", "filterButton", "channelMode" })
        f.setParameter (id, f.parameter (id).getValue() > 0.5f ? 0.0f : 1.0f);

    // Automation must not move or re-parent the overlay: it stays over the next-preset button
    // under the editor.
    EXPECT_EQ (e.buttonFlashOverlay.getParentComponent(), static_cast<juce::Component*> (&e));
    EXPECT_EQ (e.buttonFlashOverlay.getBounds(), e.nextPresetButton.getBounds());
}
