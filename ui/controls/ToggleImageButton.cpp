/*
 * Paints a two-state image button. The toggle state picks the image, which can fall back to the
 * other state's image unless noImageFallback is set. The image is dimmed while pressed, and the
 * state's caption is drawn on top.
 */
#include "ui/controls/ToggleImageButton.h"

#include "ui/controls/EmbeddedFonts.h"

ToggleImageButton::ToggleImageButton (const juce::String& buttonName)
    : juce::Button (buttonName)
{
    // Each click flips the toggle state, and that state picks the image and the caption.
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
}

ToggleImageButton::~ToggleImageButton() = default;

void ToggleImageButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    // With drawOnlyWhenDown, the button paints nothing at rest, not even its caption.
    if (drawOnlyWhenDown && ! shouldDrawButtonAsDown)
        return;

    const bool on = getToggleState();
    auto image = on ? onImage : offImage;

    if (! image.isValid())
    {
        if (noImageFallback)
            return;

        // A state with no image borrows the other state's image; if neither is valid, nothing is
        // drawn.
        image = on ? offImage : onImage;

        if (! image.isValid())
            return;
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        // The save state limits the pressed opacity and resampling setting to the image; the
        // caption below is drawn fully opaque.
        g.setOpacity (shouldDrawButtonAsDown ? pressedOpacity : 1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // Stretched over the whole button: the aspect ratio is not kept.
        g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }

    const auto& caption = on ? onCaption : offCaption;

    if (caption.isNotEmpty())
    {
        g.setOpacity (1.0f);
        g.setColour (juce::Colour (0xFFFFFFFF));
        g.setFont (makeMediumFont (captionFontHeight));
        g.drawText (caption, getLocalBounds(), juce::Justification::centred, false);
    }
}
