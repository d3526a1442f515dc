/*
 * Builds the shared text-input dialog card. The constructor wires the header labels, colours the
 * field from a table, sets up the three buttons and, in single-line mode, routes Return to
 * onSubmit. resized then stacks the header, message, field and a centred button row. The mode
 * chosen at construction decides several things: whether the field is multi-line, whether Return
 * inserts a line break, whether PASTE is visible and whether the card accepts Return.
 */
#include "ui/dialogs/TextInputContent.h"

#include "ui/controls/EmbeddedFonts.h"
#include "ui/dialogs/DialogParts.h"

namespace KorDialog
{
namespace
{
    // Pairs a colour id with its ARGB value, so the constructor styles the field with one loop
    // over the table below.
    struct FieldColour
    {
        int id;
        juce::uint32 argb;
    };

    const FieldColour fieldColours[] = {
        { juce::TextEditor::backgroundColourId, 0xFF2D2D2D },
        { juce::TextEditor::textColourId, 0xFFFFFFFF },
        { juce::TextEditor::highlightedTextColourId, 0xFFFFFFFF },
        // The look-and-feel draws the focus ring itself.
        { juce::TextEditor::outlineColourId, 0x00000000 },
        { juce::TextEditor::focusedOutlineColourId, 0x00000000 },
        { juce::TextEditor::highlightColourId, 0x42D368AC },
        { juce::CaretComponent::caretColourId, 0xFFD368AC },
        { juce::ScrollBar::thumbColourId, 0x80FFFFFF },
        { juce::ScrollBar::trackColourId, 0xFF383838 },
    };
}

TextInputContent::TextInputContent (const juce::String& title, const juce::String& message,
                                    const juce::String& initialText, bool isSingleLine)
    : pasteButton ("PASTE", makeMediumFont (buttonFontHeight)),
      primaryButton ("OK", makeMediumFont (buttonFontHeight)),
      cancelButton ("CANCEL", makeMediumFont (buttonFontHeight)),
      singleLine (isSingleLine)
{
    setUpDialogLabels (*this, prefixLabel, titleLabel, messageLabel, title, message);

    addAndMakeVisible (textField);
    // The second argument follows the same flag, so multi-line mode also turns on word wrap.
    textField.setMultiLine (! singleLine, ! singleLine);
    textField.setReturnKeyStartsNewLine (! singleLine);
    textField.setFont (makeMediumFont (labelFontHeight));
    textField.setText (initialText, true);

    for (const auto& c : fieldColours)
        textField.setColour (c.id, juce::Colour (c.argb));

    textField.setJustification (juce::Justification::centred);
    textField.setPopupMenuEnabled (true);

    for (auto* button : { &pasteButton, &primaryButton, &cancelButton })
    {
        setUpDialogButton (*button);
        addAndMakeVisible (*button);
    }

    // PASTE is built in both modes but shown only for multi-line text. resized reads this
    // visibility to choose between a two-button and a three-button row.
    pasteButton.setVisible (! singleLine);

    if (singleLine)
    {
        textField.onReturn = [this]
        {
            // onSubmit is copied before the call, so the callable stays alive even if calling it
            // reassigns onSubmit. An empty onSubmit tests false, and Return then does nothing.
            if (auto submit = onSubmit)
                submit();
        };
    }

    // This is the 480 x 384 default. A derived card's factory may resize afterwards, as
    // makePresetNameContent does.
    setSize (defaultWidth, defaultHeight);
}

TextInputContent::~TextInputContent() = default;

bool TextInputContent::acceptsReturnKey (const juce::KeyPress&)
{
    return singleLine;
}

void TextInputContent::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    const int headerHeight = juce::jmin (48, h);
    int rest = h - headerHeight;
    layOutHeader (prefixLabel, titleLabel, w, headerHeight);

    // The message band takes up to 40 pixels. The label inside it starts 6 pixels lower and is 12
    // pixels shorter than the band.
    const int messageHeight = juce::jmin (40, rest);
    rest -= messageHeight;
    messageLabel.setBounds (12, headerHeight + 6, juce::jmax (0, w - 24), juce::jmax (0, messageHeight - 12));

    const int fieldWidth = juce::jmax (0, w - 48);

    // A single-line field sits right under the message band and is at most 32 tall. A multi-line
    // field leaves 160 pixels of the card for everything else, less a further 12. At height 384,
    // rest is 296, so the field is min(296, 224) - 12 = 212 tall.
    if (singleLine)
        textField.setBounds (24, headerHeight + messageHeight, fieldWidth, juce::jmax (0, juce::jmin (rest, 32)));
    else
        textField.setBounds (24, headerHeight + messageHeight + 6, fieldWidth,
                             juce::jmax (0, juce::jmin (rest, h - 160) - 12));

    constexpr int buttonWidth = 128, buttonHeight = 32, buttonStep = 148;
    const bool withPaste = pasteButton.isVisible();
    // Buttons are 128 wide and spaced 148 apart, a 20-pixel gap. Two buttons span 276 and three
    // span 424. At width 480 the three-button row starts at x 28.
    const int rowWidth = withPaste ? 2 * buttonStep + buttonWidth : buttonStep + buttonWidth;
    int x = (w - rowWidth) / 2;
    // The button row sits 54 pixels above the bottom edge, which leaves 22 pixels below the
    // 32-tall buttons.
    const int y = h - 54;

    if (withPaste)
    {
        pasteButton.setBounds (x, y, buttonWidth, buttonHeight);
        x += buttonStep;
    }

    primaryButton.setBounds (x, y, buttonWidth, buttonHeight);
    cancelButton.setBounds (x + buttonStep, y, buttonWidth, buttonHeight);
}
}
