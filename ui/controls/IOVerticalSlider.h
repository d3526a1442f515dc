#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/controls/FineDragAnchor.h"

// The input or output gain fader: a vertical slider that draws only a white round thumb with a
// soft shadow above and below it (the meter behind it shows through the travel), with a caption
// under the travel that turns into the value while the fader is held, holds it for 1.5 s after the
// release, fades it out in 250 ms and fades the caption back in in 250 ms. A plain click jumps to
// the mouse; with Shift the drag is relative and fine.
class IOVerticalSlider : public juce::Slider
{
public:
    // Supplies the fader's geometry to JUCE's slider, which maps the mouse to values through it.
    class IoInteractionLnf : public juce::LookAndFeel_V4
    {
    public:
        int getSliderThumbRadius (juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    };

    // All in pixels; h and w are the component's size, tw the thumb width.
    struct Geometry
    {
        int captionHeight = 0;  // min(h, 60), at the bottom
        int spaceAbove = 0;     // h - captionHeight
        int thumbRadius = 0;    // max(2, roundToInt(tw * 0.75) + 2)
        int travelTop = 0;      // the maximum's row
        int travelLength = 0;   // the minimum's row is travelTop + travelLength
        float thumbDiameter = 0.0f;

        juce::Rectangle<int> getLabelBox (int width, int thumbWidth) const;
    };

    enum LabelState
    {
        labelIdle = 0,
        labelHeld = 1,
        labelReleased = 2,
        labelFadingOut = 3,
        labelFadingIn = 4
    };

    explicit IOVerticalSlider (const juce::String& captionText);
    ~IOVerticalSlider() override;

    void setThumbWidth (int newThumbWidth);

    // One step of the label's hold and fades at the given time (milliseconds of
    // juce::Time::getMillisecondCounter); called by the owner's animation timer.
    void animationTick (juce::uint32 nowMs);

    static Geometry computeGeometry (int width, int height, int thumbWidth);
    Geometry getGeometry() const { return computeGeometry (getWidth(), getHeight(), thumbWidth); }

    // The label as drawn now: the value text while showValue, else the caption.
    juce::String getLabelText();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    static constexpr juce::uint32 holdMs = 1500;
    static constexpr juce::uint32 fadeMs = 250;

private:
    IoInteractionLnf interactionLookAndFeel;

public:
    juce::String caption;
    int thumbWidth = 16;
    int dragPixels = 500;
    int dragPixelsFine = 4000;
    bool showValue = false;
    float labelAlpha = 1.0f;
    int labelState = labelIdle;
    juce::uint32 labelStateMs = 0;

private:
    void showValueWhileHeld();

    FineDragAnchor dragAnchor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOVerticalSlider)
};
