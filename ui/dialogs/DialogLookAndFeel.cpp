/*
 * Supplies the dialog look: a grey window background, rounded text fields with a focus ring, and
 * empty window chrome.
 */
#include "ui/dialogs/DialogLookAndFeel.h"

namespace KorDialog
{
LookAndFeel::LookAndFeel()
{
    // Resizable windows and anything else that reads this colour id get the dialog's grey.
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (windowBackgroundColour));
}

void LookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The field keeps its own background colour, only rounded to the field corner size.
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, fieldCornerSize);
}

void LookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The argument true counts focus held by the editor's children too, so the ring stays while
    // the caret's child has focus.
    if (! editor.hasKeyboardFocus (true))
        return;

    juce::Path outline;
    // The path is inset by half a pixel on every side and keeps the same corner size as the fill
    // beneath it.
    outline.addRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f,
                                 fieldCornerSize, fieldCornerSize, true, true, true, true);

    g.setColour (juce::Colour (focusOutlineColour));
    g.strokePath (outline, juce::PathStrokeType (focusOutlineThickness, juce::PathStrokeType::mitered,
                                                 juce::PathStrokeType::butt));
}

// Both overrides leave their output blank on purpose.
void LookAndFeel::drawResizableWindowBorder (juce::Graphics&, int, int, const juce::BorderSize<int>&,
                                             juce::ResizableWindow&)
{
}

void LookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int, int, int, int,
                                              const juce::Image*, bool)
{
}
}
