#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A button that shows one of two images by its toggle state (a click toggles it), stretched over
// its bounds, optionally only while pressed, with an optional caption per state. The footswitch
// is one: a single image for both states, drawn only while pressed over the background picture.
class ToggleImageButton : public juce::Button
{
public:
    explicit ToggleImageButton (const juce::String& buttonName);
    ~ToggleImageButton() override;

    juce::Image onImage;
    juce::Image offImage;
    juce::String onCaption;
    juce::String offCaption;
    bool drawOnlyWhenDown = false;
    bool noImageFallback = false;      // a state without an image draws nothing

    static constexpr float pressedOpacity = 0.85f;
    static constexpr float captionFontHeight = 12.0f;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleImageButton)
};
