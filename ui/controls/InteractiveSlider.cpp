/*
 * The knob routes its drags through the anchor, with the sensitivity chosen by Shift for each
 * event. A typed-entry label runs a set life cycle. hostValueEditor adds it as a child and hides
 * the value text. dismissValueEditor discards the input, moves the label to the pending slot and
 * schedules handleAsyncUpdate, which deletes it on a later message. paint draws the value text
 * over the knob, scaled by valueTextAlpha.
 */
#include "ui/controls/InteractiveSlider.h"

#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/ValueText.h"

InteractiveSlider::InteractiveSlider()
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setTextBoxIsEditable (false);
}

InteractiveSlider::~InteractiveSlider()
{
    // Cancelled first, so no deletion message reaches a knob that is gone.
    cancelPendingUpdate();
    removeAndDelete (valueEditor);
    removeAndDelete (pendingValueEditor);
}

void InteractiveSlider::removeAndDelete (std::unique_ptr<juce::Label>& child)
{
    if (child != nullptr)
    {
        removeChildComponent (child.get());
        child.reset();
    }
}

void InteractiveSlider::mouseDown (const juce::MouseEvent& e)
{
    // No sensitivity is set here; each mouseDrag sets it before rebasing, and a Shift state unlike
    // the press re-anchors then.
    dragAnchor.begin (*this, e);
    juce::Slider::mouseDown (e);
}

void InteractiveSlider::mouseDrag (const juce::MouseEvent& e)
{
    setMouseDragSensitivity (e.mods.isShiftDown() ? dragPixelsFine : dragPixels);
    const auto rebased = dragAnchor.rebase (*this, e);

    if (isEnabled())
        juce::Slider::mouseDrag (rebased);
}

void InteractiveSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A double-click first closes any open editor.
    dismissValueEditor();

    if (isEnabled())
        juce::Slider::mouseDoubleClick (e);
}

void InteractiveSlider::dismissValueEditor()
{
    // A second dismiss while a close is pending only restores the text; the pending label waits
    // for its message.
    if (valueEditorClosing)
    {
        valueTextHidden = false;
        valueTextAlpha = 1.0f;
        repaint();
        return;
    }

    if (valueEditor != nullptr)
    {
        // hideEditor (true) drops what was typed; the label is made inert because it survives
        // until the next message.
        valueEditor->onTextChange = nullptr;
        valueEditor->hideEditor (true);
        valueEditor->setEditable (false, false, false);
        valueEditor->setWantsKeyboardFocus (false);
        valueEditor->setAccessible (false);

        valueTextHidden = false;
        valueTextAlpha = 1.0f;
        repaint();

        // An older pending label is deleted at once rather than leaked.
        removeAndDelete (pendingValueEditor);
        pendingValueEditor = std::move (valueEditor);
        valueEditorClosing = true;
        triggerAsyncUpdate();
        return;
    }

    // No editor, but text still hidden: only the visibility is restored.
    if (valueTextHidden)
    {
        valueTextHidden = false;
        restoreValueText();
    }
}

void InteractiveSlider::restoreValueText()
{
    valueTextAlpha = 1.0f;
    repaint();
}

void InteractiveSlider::handleAsyncUpdate()
{
    valueEditorClosing = false;
    removeAndDelete (pendingValueEditor);
}

void InteractiveSlider::hostValueEditor (std::unique_ptr<juce::Label> editor)
{
    if (editor == nullptr)
        return;

    removeAndDelete (valueEditor);
    valueEditor = std::move (editor);
    addAndMakeVisible (*valueEditor);
    valueTextHidden = true;
    repaint();
}

juce::Font InteractiveSlider::getValueFont() const
{
    const auto type = getProperties()["knob_type"].toString();

    if (type == "black" || type == "white")
        return makeMediumFont (valueFontHeight);

    return makeJostFont (valueFontHeight);
}

void InteractiveSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);

    // Also stops while the value text is still invisible.
    if (valueTextHidden || valueTextAlpha <= 0.0f)
        return;

    const auto colour = findColour (juce::Slider::textBoxTextColourId);
    g.setColour (colour.withAlpha (colour.getFloatAlpha() * valueTextAlpha));

    const auto text = removeNegativeZeroSign (getTextFromValue (getValue()));

    // Centred by the ink of the glyphs rather than by font metrics, so digits sit visually
    // centred on the knob whatever their ascent and descent.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (getValueFont(), text, 0.0f, 0.0f);
    const auto ink = glyphs.getBoundingBox (0, -1, false);

    // Text without ink, such as an empty string, draws nothing.
    if (ink.getWidth() <= 0.0f || ink.getHeight() <= 0.0f)
        return;

    // E.g. width 80 and an ink centre at x 30 give dx 10.
    const auto dx = (float) getWidth() * 0.5f - ink.getCentreX();
    const auto dy = (float) getHeight() * 0.5f - ink.getCentreY();
    glyphs.draw (g, juce::AffineTransform::translation (dx, dy));
}
