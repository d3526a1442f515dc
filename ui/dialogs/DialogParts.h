#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BarButton;

// The pieces every dialog card shares: the "korVIX  |" header, the label and button set-up, and
// the text measure that sizes the header's prefix.
namespace KorDialog
{
    // Six letters, two spaces and a bar.
    inline constexpr const char* prefixText = "korVIX  |";

    inline constexpr juce::uint32 headerTextColour = 0xFFF2F0E9;
    inline constexpr juce::uint32 messageTextColour = 0xFFFFFFFF;
    inline constexpr float labelFontHeight = 16.0f;
    inline constexpr float buttonFontHeight = 16.0f;

    // The whole pixel width of the text's glyphs laid out on one line, whitespace at the ends not
    // counted; 0 for an empty text.
    int measureTextWidth (const juce::String& text, const juce::Font& font);

    // Fonts, colours and justifications of the three labels, texts set without notification,
    // each made a visible child of owner.
    void setUpDialogLabels (juce::Component& owner, juce::Label& prefixLabel, juce::Label& titleLabel,
                            juce::Label& messageLabel, const juce::String& title, const juce::String& message);

    // The dialog button look: accent fill with the role hover colour and light text, no outline.
    void setUpDialogButton (BarButton& button);

    // The header row (12, 6, width - 24, headerHeight - 12): the prefix as wide as its text but
    // never wider than the row, the title in the rest.
    void layOutHeader (juce::Label& prefixLabel, juce::Label& titleLabel, int width, int headerHeight);
}
