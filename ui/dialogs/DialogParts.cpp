/*
 * Holds the dialog helpers that every card calls: setUpDialogLabels and setUpDialogButton while
 * the card is built, then layOutHeader from resized. layOutHeader sizes the bold prefix with
 * measureTextWidth, so the prefix font there must match the one set on the label.
 */
#include "ui/dialogs/DialogParts.h"

#include "ui/controls/BarButton.h"
#include "ui/controls/EmbeddedFonts.h"

#include <cmath>

namespace KorDialog
{
int measureTextWidth (const juce::String& text, const juce::Font& font)
{
    if (text.isEmpty())
        return 0;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // The false argument leaves out trailing whitespace, so the two spaces in the prefix do not
    // count toward its width.
    const auto box = glyphs.getBoundingBox (0, -1, false);
    // A width of 73.2 is rounded up to 74, so the text is never clipped.
    return (int) std::ceil (box.getWidth());
}

void setUpDialogLabels (juce::Component& owner, juce::Label& prefixLabel, juce::Label& titleLabel,
                        juce::Label& messageLabel, const juce::String& title, const juce::String& message)
{
    // Each entry holds a reference, so the loop below changes the caller's labels directly.
    struct Setting
    {
        juce::Label& label;
        juce::String text;
        juce::Font font;
        juce::uint32 colour;
        juce::Justification justification;
    };

    // The bold prefix and the medium title share a height and colour; only the message is centred.
    const Setting settings[] = {
        { prefixLabel, prefixText, makeBoldFont (labelFontHeight), headerTextColour, juce::Justification::centredLeft },
        { titleLabel, title, makeMediumFont (labelFontHeight), headerTextColour, juce::Justification::centredLeft },
        { messageLabel, message, makeMediumFont (labelFontHeight), messageTextColour, juce::Justification::centred },
    };

    for (const auto& s : settings)
    {
        // Without notification, setting the text calls no label listener.
        s.label.setText (s.text, juce::dontSendNotification);
        s.label.setFont (s.font);
        s.label.setColour (juce::Label::textColourId, juce::Colour (s.colour));
        s.label.setJustificationType (s.justification);
        owner.addAndMakeVisible (s.label);
    }
}

void setUpDialogButton (BarButton& button)
{
    button.drawOutline = false;
    button.lightText = true;
    button.accentStyle = true;
    button.roleColouring = true;
}

void layOutHeader (juce::Label& prefixLabel, juce::Label& titleLabel, int width, int headerHeight)
{
    const int rowWidth = juce::jmax (0, width - 24);
    const int rowHeight = juce::jmax (0, headerHeight - 12);
    // measureTextWidth uses the same bold font the label got, so the measured width fits the drawn
    // text.
    const int prefixWidth = juce::jmax (0, juce::jmin (rowWidth, measureTextWidth (prefixLabel.getText(),
                                                                                    makeBoldFont (labelFontHeight))));

    prefixLabel.setBounds (12, 6, prefixWidth, rowHeight);
    // With width 480 and header height 40, the row is 456 by 28. A prefix 70 wide puts the title
    // at x 82 with width 386.
    titleLabel.setBounds (12 + prefixWidth, 6, juce::jmax (0, rowWidth - prefixWidth), rowHeight);
}
}
