/*
 * Lays out the save dialog's card on top of the shared text-input card and builds it. The
 * constructor passes true for single-line mode, so the base hides PASTE and Return submits.
 * resized centres the prompt and field as one block above the two buttons. The factory sets the
 * card's size, gives the prompt its font and relabels the primary button.
 */
#include "ui/dialogs/PresetNameContent.h"

#include "ui/controls/EmbeddedFonts.h"
#include "ui/dialogs/DialogParts.h"

namespace KorDialog
{
PresetNameContent::PresetNameContent (const juce::String& title, const juce::String& prompt,
                                      const juce::String& initialText)
    : TextInputContent (title, prompt, initialText, true)
{
}

void PresetNameContent::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    const int headerHeight = juce::jmin (48, h);
    layOutHeader (prefixLabel, titleLabel, w, headerHeight);

    // The prompt and the field sit as one block in the middle of the space above the buttons.
    const int buttonY = h - 54;
    const int freeHeight = juce::jmax (0, buttonY - headerHeight);
    // The prompt and field together count as a 60-pixel block. At the default height of 192,
    // buttonY is 138, the free height is 90 and the offset is 15. A card too short for the block
    // gets offset 0 rather than a negative shift.
    const int offset = juce::jmax (0, (freeHeight - 60) / 2);

    // The prompt starts 10 pixels above the header's bottom edge, so it overlaps the header. The
    // field starts 22 pixels below the prompt's top.
    messageLabel.setBounds (12, headerHeight - 10 + offset, juce::jmax (0, w - 24), 16);
    textField.setBounds (24, headerHeight + 12 + offset, juce::jmax (0, w - 48), 32);

    // Two 128-wide buttons with a 20-pixel gap make a 276-wide row. At width 480 the row starts at
    // x 102, and CANCEL sits at 250.
    const int x0 = (w - 276) / 2;
    primaryButton.setBounds (x0, buttonY, 128, 32);
    cancelButton.setBounds (x0 + 148, buttonY, 128, 32);
}

std::unique_ptr<PresetNameContent> makePresetNameContent (const juce::String& title, const juce::String& prompt,
                                                          const juce::String& initialText)
{
    auto content = std::make_unique<PresetNameContent> (title, prompt, initialText);
    content->setSize (PresetNameContent::defaultWidth, PresetNameContent::defaultHeight);
    content->messageLabel.setFont (makeMediumFont (PresetNameContent::promptFontHeight));
    content->primaryButton.setButtonText ("SAVE");
    return content;
}
}
