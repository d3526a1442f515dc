/*
 * Exercises InteractiveSlider set up as a rotary knob over 0..100. The tests cover Shift-dependent
 * drag speed with re-anchoring mid-gesture, reset by double-click or Alt-click, the deferred
 * teardown of a hosted value editor, and the font and drawing of the value text. Drags go through
 * synthetic_mouse Gestures whose offsets count from the press point, so 500 px unshifted or 4000
 * px shifted span the whole range. Editor tests watch the hosted Label through a SafePointer and
 * pump the message loop to observe its queued deletion. Painting tests install a look that draws
 * no knob, so only the value text reaches the image.
 */
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "tests/ui/controls/SyntheticMouse.h"
#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/InteractiveSlider.h"
#include "tests/ui/ImageTestSupport.h"

using synthetic_mouse::Gesture;

using image_tests::inkBounds;
using image_tests::sameImage;

namespace
{
// A knob as the editor sets one up, over 0..100 so that a value reads as a percentage of the range.
struct Knob : InteractiveSlider
{
    Knob()
    {
        setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        setRange (0.0, 100.0);
        setValue (0.0, juce::dontSendNotification);
        setBounds (0, 0, 80, 80);
    }

    using InteractiveSlider::hostValueEditor;
};

// The press point, in the middle of the 80 x 80 knob.
constexpr juce::Point<float> centre { 40.0f, 40.0f };

struct DragCase
{
    const char* name;
    juce::Point<float> offset;
    bool shift;
    double expected;
};

// Distance counts right minus down, so 250 px right and 250 px up make 500 px. With Shift, 4000 px
// spans the range, so 100 px gives 100 / 4000 * 100 = 2.5.
const DragCase dragCases[] = {
    { "500 px right covers the range", { 500.0f, 0.0f }, false, 100.0 },
    { "500 px up covers the range", { 0.0f, -500.0f }, false, 100.0 },
    { "250 px right and 250 px up add up", { 250.0f, -250.0f }, false, 100.0 },
    { "100 px right", { 100.0f, 0.0f }, false, 20.0 },
    { "100 px down from 0 stays at 0", { 0.0f, 100.0f }, false, 0.0 },
    { "4000 px right with Shift covers the range", { 4000.0f, 0.0f }, true, 100.0 },
    { "100 px right with Shift", { 100.0f, 0.0f }, true, 2.5 },
    { "500 px right with Shift", { 500.0f, 0.0f }, true, 12.5 },
};
}

TEST (InteractiveSlider, ConstructsWithoutTextBoxAndWithTheDocumentedDefaults)
{
    InteractiveSlider knob;
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_FALSE (knob.isTextBoxEditable());
    EXPECT_EQ (knob.dragPixels, 500);
    EXPECT_EQ (knob.dragPixelsFine, 4000);
    EXPECT_FLOAT_EQ (knob.valueFontHeight, 18.0f);
    // The value text starts invisible and stays so until it is restored.
    EXPECT_FLOAT_EQ (knob.valueTextAlpha, 0.0f);
    EXPECT_FALSE (knob.valueTextHidden);
    EXPECT_FALSE (knob.hasValueEditor());
}

TEST (InteractiveSlider, DragSensitivityFollowsShift)
{
    for (const auto& c : dragCases)
    {
        Knob knob;
        // Using the same modifiers at press and drag keeps one speed throughout the gesture.
        Gesture drag (knob, centre, c.shift ? synthetic_mouse::leftShift : synthetic_mouse::left);
        drag.dragBy (c.offset, c.shift ? synthetic_mouse::leftShift : synthetic_mouse::left);
        drag.release();

        EXPECT_NEAR (knob.getValue(), c.expected, 1e-6) << c.name;
        // The sensitivity left after release matches the last Shift state.
        EXPECT_EQ (knob.getMouseDragSensitivity(), c.shift ? 4000 : 500) << c.name;
    }
}

// Shift mid-drag changes the speed from there on; the value reached so far stays.
TEST (InteractiveSlider, PressingShiftMidDragKeepsTheValue)
{
    Knob knob;
    Gesture drag (knob, centre);
    drag.dragBy ({ 250.0f, 0.0f });
    // 250 px at 500 px per range is half the range.
    ASSERT_NEAR (knob.getValue(), 50.0, 1e-6);

    // Pressing Shift without moving re-anchors at 50, so the mode change alone moves nothing.
    drag.dragBy ({ 250.0f, 0.0f }, synthetic_mouse::leftShift);
    EXPECT_NEAR (knob.getValue(), 50.0, 1e-6);

    drag.dragBy ({ 650.0f, 0.0f }, synthetic_mouse::leftShift);   // 400 px fine: 10 % of the range
    EXPECT_NEAR (knob.getValue(), 60.0, 1e-6);

    drag.dragBy ({ 700.0f, 0.0f });                                // Shift let go: 50 px coarse
    EXPECT_NEAR (knob.getValue(), 70.0, 1e-6);

    // Moving back 100 px at coarse speed from the last anchor subtracts 20.
    drag.dragBy ({ 600.0f, 0.0f });
    EXPECT_NEAR (knob.getValue(), 50.0, 1e-6);
    drag.release();
}

TEST (InteractiveSlider, ShiftChangeAppliesTheNewSpeedToThatEventsOwnMovement)
{
    Knob knob;
    Gesture drag (knob, centre);
    drag.dragBy ({ 0.0f, -100.0f });
    // 100 px up at coarse speed is 20.
    ASSERT_NEAR (knob.getValue(), 20.0, 1e-6);

    // The event that brings Shift also moved 400 px: measured fine, it adds 10 %.
    drag.dragBy ({ 0.0f, -500.0f }, synthetic_mouse::leftShift);
    EXPECT_NEAR (knob.getValue(), 30.0, 1e-6);
    drag.release();
}

TEST (InteractiveSlider, ShiftHeldAtThePressAndLetGoMidDragKeepsTheValue)
{
    Knob knob;
    Gesture drag (knob, centre, synthetic_mouse::leftShift);
    drag.dragBy ({ 800.0f, 0.0f }, synthetic_mouse::leftShift);
    // 800 px at fine speed is 20 % of the range.
    ASSERT_NEAR (knob.getValue(), 20.0, 1e-6);

    // Letting go of Shift without moving re-anchors at 20.
    drag.dragBy ({ 800.0f, 0.0f });
    EXPECT_NEAR (knob.getValue(), 20.0, 1e-6);

    drag.dragBy ({ 900.0f, 0.0f });
    // 100 px further at coarse speed adds 20.
    EXPECT_NEAR (knob.getValue(), 40.0, 1e-6);
    drag.release();
}

TEST (InteractiveSlider, ReanchoringAtTheEndOfTheRangeStartsFromTheClampedValue)
{
    Knob knob;
    Gesture drag (knob, centre);
    drag.dragBy ({ 700.0f, 0.0f });
    // 700 px at coarse speed would reach 140 and clamps at 100.
    ASSERT_NEAR (knob.getValue(), 100.0, 1e-6);

    drag.dragBy ({ 700.0f, 0.0f }, synthetic_mouse::leftShift);
    drag.dragBy ({ 300.0f, 0.0f }, synthetic_mouse::leftShift);
    // The re-anchor starts from the clamped 100, so 400 px back at fine speed gives 90. Starting
    // from 140 would have given 130, clamped to 100.
    EXPECT_NEAR (knob.getValue(), 90.0, 1e-6);
    drag.release();
}

TEST (InteractiveSlider, EveryDragIsAnchoredAfresh)
{
    Knob knob;
    {
        Gesture drag (knob, centre);
        drag.dragBy ({ 100.0f, 0.0f });
        drag.dragBy ({ 100.0f, 0.0f }, synthetic_mouse::leftShift);
        drag.release();
    }
    ASSERT_NEAR (knob.getValue(), 20.0, 1e-6);

    Gesture drag (knob, centre);
    drag.dragBy ({ 100.0f, 0.0f });
    // Only the new drag's own 100 px count, added to the 20 the first drag left, giving 40.
    EXPECT_NEAR (knob.getValue(), 40.0, 1e-6);
    drag.release();
}

TEST (InteractiveSlider, DisabledKnobIgnoresDrags)
{
    juce::Component parent;
    Knob knob;
    parent.addAndMakeVisible (knob);
    // A disabled parent makes the knob report itself disabled too.
    parent.setEnabled (false);

    Gesture drag (knob, centre);
    drag.dragBy ({ 300.0f, 0.0f });
    drag.release();
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.0);
}

TEST (InteractiveSlider, DragIsOneGestureWithStartAndEnd)
{
    Knob knob;
    int starts = 0, ends = 0, changes = 0;
    knob.onDragStart = [&] { ++starts; };
    knob.onDragEnd = [&] { ++ends; };
    knob.onValueChange = [&] { ++changes; };

    Gesture drag (knob, centre);
    drag.dragBy ({ 50.0f, 0.0f });
    drag.dragBy ({ 50.0f, 0.0f }, synthetic_mouse::leftShift);   // re-anchors without a new gesture
    drag.dragBy ({ 450.0f, 0.0f }, synthetic_mouse::leftShift);
    drag.release();

    EXPECT_EQ (starts, 1);
    EXPECT_EQ (ends, 1);
    // Only the first 10 and the final fine 10 change the value; the Shift re-anchor makes no
    // change.
    EXPECT_EQ (changes, 2);
    EXPECT_NEAR (knob.getValue(), 20.0, 1e-6);
}

//==============================================================================
namespace
{
struct ResetCase
{
    double minimum, maximum, returnValue, startValue;
};

// The editor's reset values: Drive 5, Level 0, Bite 0 on 0..10; HPF off 0 and LPF off 20001 on
// their own ranges; MIX 100.
const ResetCase resetCases[] = {
    { 0.0, 10.0, 5.0, 8.0 },
    { 0.0, 10.0, 0.0, 3.0 },
    { 0.0, 20001.0, 20001.0, 440.0 },
    { 0.0, 1000.0, 0.0, 120.0 },
    { 0.0, 100.0, 100.0, 40.0 },
};
}

TEST (InteractiveSlider, DoubleClickReturnsToTheReturnValue)
{
    for (const auto& c : resetCases)
    {
        Knob knob;
        knob.setRange (c.minimum, c.maximum);
        knob.setValue (c.startValue, juce::dontSendNotification);
        // Alt as the modifier makes a single Alt-click reset the value as well.
        knob.setDoubleClickReturnValue (true, c.returnValue, juce::ModifierKeys::altModifier);

        // mouseDoubleClick is called directly instead of simulating two presses.
        knob.mouseDoubleClick (synthetic_mouse::event (knob, centre, synthetic_mouse::left, centre, 2));
        EXPECT_DOUBLE_EQ (knob.getValue(), c.returnValue);

        // An Alt-click does the same.
        knob.setValue (c.startValue, juce::dontSendNotification);
        Gesture click (knob, centre, synthetic_mouse::leftAlt);
        click.release (synthetic_mouse::leftAlt);
        EXPECT_DOUBLE_EQ (knob.getValue(), c.returnValue);
    }
}

TEST (InteractiveSlider, DoubleClickOnADisabledKnobDoesNothing)
{
    Knob knob;
    knob.setValue (30.0, juce::dontSendNotification);
    knob.setDoubleClickReturnValue (true, 50.0, juce::ModifierKeys::altModifier);
    knob.setEnabled (false);

    knob.mouseDoubleClick (synthetic_mouse::event (knob, centre, synthetic_mouse::left, centre, 2));
    EXPECT_DOUBLE_EQ (knob.getValue(), 30.0);
}

//==============================================================================
TEST (InteractiveSlider, DismissWithoutValueEditorIsSafeAndRestoresAHiddenText)
{
    Knob knob;
    knob.dismissValueEditor();
    EXPECT_FLOAT_EQ (knob.valueTextAlpha, 0.0f);   // nothing hidden: nothing restored

    // The hidden flag alone is enough for a dismissal to show the text at full alpha.
    knob.valueTextHidden = true;
    knob.dismissValueEditor();
    EXPECT_FALSE (knob.valueTextHidden);
    EXPECT_FLOAT_EQ (knob.valueTextAlpha, 1.0f);
}

TEST (InteractiveSlider, DismissedValueEditorIsClosedWithoutApplyingAndDeletedLater)
{
    Knob knob;
    // A Label that edits on double click, with onTextChange counting every commit.
    auto label = std::make_unique<juce::Label> ("entry", "42");
    label->setEditable (true, true, false);
    int textChanges = 0;
    label->onTextChange = [&] { ++textChanges; };
    // The SafePointer becomes null once the Label is deleted, which tells an immediate deletion
    // from a deferred one.
    juce::Component::SafePointer<juce::Label> entry (label.get());

    // Hosting takes ownership of the Label and hides the value text under it.
    knob.hostValueEditor (std::move (label));
    ASSERT_TRUE (knob.hasValueEditor());
    EXPECT_TRUE (knob.valueTextHidden);

    // Typing 99 into the open editor sets up a commit that the dismissal must discard.
    entry->showEditor();
    if (auto* editor = entry->getCurrentTextEditor())
        editor->setText ("99", false);

    knob.dismissValueEditor();

    ASSERT_NE (entry.getComponent(), nullptr);   // not deleted inside the call
    // The label reverts to 42 with its editor closed, and it can no longer edit, take focus, be
    // accessible or report text changes.
    EXPECT_EQ (entry->getText(), "42");
    EXPECT_EQ (entry->getCurrentTextEditor(), nullptr);
    EXPECT_FALSE (entry->isEditable());
    EXPECT_FALSE (entry->getWantsKeyboardFocus());
    EXPECT_FALSE (entry->isAccessible());
    EXPECT_EQ (entry->onTextChange, nullptr);
    EXPECT_EQ (textChanges, 0);
    EXPECT_FALSE (knob.hasValueEditor());
    // The Label stays pending until the queued deletion runs, and isValueEditorClosing is true
    // meanwhile.
    EXPECT_TRUE (knob.hasPendingValueEditor());
    EXPECT_TRUE (knob.isValueEditorClosing());
    EXPECT_FALSE (knob.valueTextHidden);
    EXPECT_FLOAT_EQ (knob.valueTextAlpha, 1.0f);

    // A second dismissal while the first is pending only shows the text again.
    knob.valueTextAlpha = 0.0f;
    knob.dismissValueEditor();
    EXPECT_FLOAT_EQ (knob.valueTextAlpha, 1.0f);
    EXPECT_TRUE (knob.hasPendingValueEditor());

    // Pumping the message loop runs the deferred deletion and clears both flags.
    testing_support::pumpMessages (50);
    EXPECT_EQ (entry.getComponent(), nullptr);
    EXPECT_FALSE (knob.hasPendingValueEditor());
    EXPECT_FALSE (knob.isValueEditorClosing());
}

TEST (InteractiveSlider, DoubleClickDismissesTheValueEditorFirst)
{
    Knob knob;
    knob.setValue (30.0, juce::dontSendNotification);
    knob.setDoubleClickReturnValue (true, 50.0);
    // A default Label is enough to fill the editor slot.
    knob.hostValueEditor (std::make_unique<juce::Label>());

    knob.mouseDoubleClick (synthetic_mouse::event (knob, centre, synthetic_mouse::left, centre, 2));
    EXPECT_FALSE (knob.hasValueEditor());
    EXPECT_TRUE (knob.isValueEditorClosing());
    // The reset still applies after the editor has been dismissed.
    EXPECT_DOUBLE_EQ (knob.getValue(), 50.0);
}

TEST (InteractiveSlider, DestroyingAKnobWithAPendingEditorIsSafe)
{
    juce::Component::SafePointer<juce::Label> entry;
    {
        Knob knob;
        auto label = std::make_unique<juce::Label>();
        entry = label.get();
        knob.hostValueEditor (std::move (label));
        knob.dismissValueEditor();
    }
    // The pending Label dies with the knob instead of waiting for the message loop. Pumping
    // afterwards must not touch the destroyed objects.
    EXPECT_EQ (entry.getComponent(), nullptr);
    testing_support::pumpMessages (20);
}

//==============================================================================
TEST (InteractiveSlider, ValueFontFollowsKnobType)
{
    struct FontCase { const char* type; bool medium; };
    // Only the exact lower-case values white and black choose the medium typeface. A capitalised,
    // empty or absent knob_type falls back to getJostBlackTypeface.
    const FontCase cases[] = {
        { "white", true }, { "black", true }, { "od", false }, { "White", false }, { "", false }, { nullptr, false },
    };

    for (const auto& c : cases)
    {
        Knob knob;
        knob.valueFontHeight = 16.0f;

        if (c.type != nullptr)
            knob.getProperties().set ("knob_type", c.type);

        const auto font = knob.getValueFont();
        const auto expected = c.medium ? getMontserratMediumTypeface() : getJostBlackTypeface();
        // Typeface pointers are compared, so the font must use the very instance the getter
        // returns.
        EXPECT_EQ (font.getTypefacePtr().get(), expected.get()) << (c.type != nullptr ? c.type : "(absent)");
        EXPECT_FLOAT_EQ (font.getHeight(), 16.0f);
    }
}

namespace
{
// Draws nothing for the knob itself, so only the value text reaches the image.
struct BlankKnobLook : juce::LookAndFeel_V4
{
    void drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override {}
};

juce::Image paintKnob (InteractiveSlider& knob)
{
    // A cleared image, so only what paint draws shows up as ink.
    juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
    juce::Graphics g (image);
    knob.paint (g);
    return image;
}

}

TEST (InteractiveSlider, ValueTextIsDrawnOnlyAfterARestoreAndCentredByItsInk)
{
    BlankKnobLook look;
    Knob knob;
    knob.setLookAndFeel (&look);
    knob.setBounds (0, 0, 120, 90);
    knob.setValue (47.0, juce::dontSendNotification);
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);

    // Before restoreValueText the text alpha is 0, so nothing is drawn.
    EXPECT_TRUE (inkBounds (paintKnob (knob)).isEmpty());

    knob.restoreValueText();
    const auto ink = inkBounds (paintKnob (knob));
    ASSERT_FALSE (ink.isEmpty());
    // The ink is centred on the 120 x 90 bounds at 60, 45, within one pixel.
    EXPECT_NEAR (ink.toFloat().getCentreX(), 60.0f, 1.0f);
    EXPECT_NEAR (ink.toFloat().getCentreY(), 45.0f, 1.0f);

    knob.valueTextHidden = true;
    // valueTextHidden suppresses the text even after a restore.
    EXPECT_TRUE (inkBounds (paintKnob (knob)).isEmpty());

    knob.setLookAndFeel (nullptr);
}

TEST (InteractiveSlider, ValueTextTakesTheColourAlphaTimesTheTextAlpha)
{
    BlankKnobLook look;
    Knob knob;
    knob.setLookAndFeel (&look);
    knob.setValue (88.0, juce::dontSendNotification);
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white.withAlpha (0.5f));
    knob.restoreValueText();
    // A colour alpha of 0.5 times a text alpha of 0.5 is 0.25, about 64 of 255.
    knob.valueTextAlpha = 0.5f;

    const auto image = paintKnob (knob);
    int maxAlpha = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            maxAlpha = juce::jmax (maxAlpha, (int) image.getPixelAt (x, y).getAlpha());

    EXPECT_NEAR (maxAlpha, 64, 2);
    knob.setLookAndFeel (nullptr);
}

TEST (InteractiveSlider, NegativeZeroValueTextIsDrawnWithoutTheSign)
{
    BlankKnobLook look;
    Knob negative, positive;

    for (auto* knob : { &negative, &positive })
    {
        knob->setLookAndFeel (&look);
        knob->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
        knob->restoreValueText();
    }

    // Fixed strings make the value irrelevant. The two images must match, so the minus sign of
    // -0.0 is not drawn.
    negative.textFromValueFunction = [] (double) { return juce::String ("-0.0"); };
    positive.textFromValueFunction = [] (double) { return juce::String ("0.0"); };

    EXPECT_TRUE (sameImage (paintKnob (negative), paintKnob (positive)));

    negative.setLookAndFeel (nullptr);
    positive.setLookAndFeel (nullptr);
}
