#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's own look-and-feel for the big pedal knobs: it rotates an embedded knob image,
// fitted into the knob's box with its aspect ratio kept and centred. Fonts it is asked about
// resolve to the embedded typefaces.
//
// Component property read: "knob_image" on the slider it draws ("tabrel_white": the white knob
// image; anything else: the overdrive knob image).
class PhatLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Takes the two knob images from the embedded resources (decoded once per process through
    // juce::ImageCache).
    PhatLookAndFeel();

    // The same look with other knob images (tests and the control gallery use marked images to
    // make the rotation visible).
    PhatLookAndFeel (juce::Image overdriveKnob, juce::Image whiteKnob);

    ~PhatLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // The image drawn for a slider: the white knob for "knob_image" == "tabrel_white" when that
    // image exists, else the overdrive knob.
    const juce::Image& chooseKnobImage (const juce::Slider&) const;

    // Rotation by angle about the image centre, then the scale that fits the image into the box,
    // then the translation that centres it there.
    static juce::AffineTransform knobImageTransform (int imageWidth, int imageHeight,
                                                     int x, int y, int width, int height, float angle);

    const juce::Image& getOverdriveKnobImage() const noexcept { return overdriveKnobImage; }
    const juce::Image& getWhiteKnobImage() const noexcept { return whiteKnobImage; }

private:
    juce::Image overdriveKnobImage;
    juce::Image whiteKnobImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhatLookAndFeel)
};
