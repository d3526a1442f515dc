/*
 * Builds the confirm dialog card from the shared label and button set-up and places a centred row
 * of one or two buttons under the header and the message.
 */
#include "ui/dialogs/ConfirmContent.h"

#include "ui/controls/EmbeddedFonts.h"
#include "ui/dialogs/DialogParts.h"

namespace KorDialog
{
namespace
{
    // Stands in a default caption for an empty text.
    juce::String orDefault (const juce::String& text, const char* fallback)
    {
        return text.isEmpty() ? juce::String (fallback) : text;
    }
}

ConfirmContent::ConfirmContent (const juce::String& title, const juce::String& message,
                                const juce::String& confirmText, const juce::String& cancelText)
    : confirmButton (orDefault (confirmText, "OK"), makeMediumFont (buttonFontHeight)),
      cancelButton (orDefault (cancelText, "CANCEL"), makeMediumFont (buttonFontHeight))
{
    setUpDialogLabels (*this, prefixLabel, titleLabel, messageLabel, title, message);

    // The button is built with the text in its given case and set again here in upper case for
    // display.
    confirmButton.setButtonText (orDefault (confirmText, "OK").toUpperCase());
    setUpDialogButton (confirmButton);
    addAndMakeVisible (confirmButton);

    cancelButton.setButtonText (orDefault (cancelText, "CANCEL").toUpperCase());
    setUpDialogButton (cancelButton);
    addAndMakeVisible (cancelButton);

    // A message that only informs ("OK" alone) has nothing to cancel.
    if (cancelText.isEmpty())
        cancelButton.setVisible (false);

    setSize (defaultWidth, defaultHeight);
}

ConfirmContent::~ConfirmContent() = default;

void ConfirmContent::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    // The header takes at most 40 px, or the whole height of a shorter card.
    const int headerHeight = juce::jmin (40, h);
    layOutHeader (prefixLabel, titleLabel, w, headerHeight);

    // The message gets a 14 px inset on each side and at most 80 px of height, less 12, under the
    // header.
    messageLabel.setBounds (14, headerHeight + 6, juce::jmax (0, w - 28),
                            juce::jmax (0, juce::jmin (h - headerHeight, 80) - 12));

    constexpr int buttonWidth = 128, buttonHeight = 32, buttonStep = 148;
    // At the default width of 480, two buttons make a row of 276 starting at x 102, with cancel at
    // 250. Confirm alone is 128 wide, starting at x 176.
    const int rowWidth = cancelButton.isVisible() ? buttonStep + buttonWidth : buttonWidth;
    const int x0 = (w - rowWidth) / 2;
    // The buttons sit 54 px above the bottom edge: at y 126 at the default height of 180.
    const int y = h - 54;

    confirmButton.setBounds (x0, y, buttonWidth, buttonHeight);
    cancelButton.setBounds (x0 + buttonStep, y, buttonWidth, buttonHeight);
}
}
