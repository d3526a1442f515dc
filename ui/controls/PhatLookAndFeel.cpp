/*
 * Draws rotary sliders by rotating a knob image, and answers font requests with the embedded
 * typefaces. drawRotarySlider asks chooseKnobImage for the image and falls back to the stock
 * LookAndFeel_V4 knob when that image is empty. Otherwise it maps the image into the slider's box
 * with knobImageTransform.
 */
#include "ui/controls/PhatLookAndFeel.h"

#include "BinaryData.h"
#include "ui/controls/EmbeddedFonts.h"

PhatLookAndFeel::PhatLookAndFeel()
{
    preloadEmbeddedTypefaces();
    overdriveKnobImage = juce::ImageCache::getFromMemory (BinaryData::TAZ_TABREL_OD_KNOB_png,
                                                          BinaryData::TAZ_TABREL_OD_KNOB_pngSize);
    whiteKnobImage = juce::ImageCache::getFromMemory (BinaryData::TABREL_WHITE_KNOB_png,
                                                      BinaryData::TABREL_WHITE_KNOB_pngSize);
}

PhatLookAndFeel::PhatLookAndFeel (juce::Image overdriveKnob, juce::Image whiteKnob)
    : overdriveKnobImage (std::move (overdriveKnob)),
      whiteKnobImage (std::move (whiteKnob))
{
    preloadEmbeddedTypefaces();
}

PhatLookAndFeel::~PhatLookAndFeel()
{
    overdriveKnobImage = {};
    whiteKnobImage = {};
}

juce::Typeface::Ptr PhatLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Lookup order: an embedded face matching the font, then the Montserrat Medium face for any
    // other font, and the stock V4 typeface only when neither is available.
    preloadEmbeddedTypefaces();

    if (auto typeface = findEmbeddedTypeface (font); typeface != nullptr)
        return typeface;

    if (auto medium = getMontserratMediumTypeface(); medium != nullptr)
        return medium;

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

const juce::Image& PhatLookAndFeel::chooseKnobImage (const juce::Slider& slider) const
{
    // An invalid white image falls back to the overdrive one. The overdrive image is returned even
    // when it is invalid, and drawRotarySlider then catches that case.
    if (slider.getProperties()["knob_image"].toString() == "tabrel_white" && whiteKnobImage.isValid())
        return whiteKnobImage;

    return overdriveKnobImage;
}

juce::AffineTransform PhatLookAndFeel::knobImageTransform (int imageWidth, int imageHeight,
                                                           int x, int y, int width, int height, float angle)
{
    const auto iw = (float) imageWidth;
    const auto ih = (float) imageHeight;
    // Example: a 200 x 200 image in a 100 x 80 box at (10, 20) gets scale min(0.4, 0.5) = 0.4,
    // giving 80 x 80, and translation (20, 20), which centres it horizontally.
    const auto scale = juce::jmin ((float) height / ih, (float) width / iw);

    // Rotating about the image's own centre first keeps the rotated image in place, so the scale
    // and translation that follow position it as if it were unrotated.
    return juce::AffineTransform::rotation (angle, iw * 0.5f, ih * 0.5f)
        .scaled (scale)
        .translated (((float) width - scale * iw) * 0.5f + (float) x,
                     ((float) height - scale * ih) * 0.5f + (float) y);
}

void PhatLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto& image = chooseKnobImage (slider);

    if (image.isNull() || image.getWidth() <= 0 || image.getHeight() <= 0)
    {
        juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider);
        return;
    }

    // Example: start -2.4, end 2.4 and sliderPos 0.25 give -1.2 radians.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, knobImageTransform (image.getWidth(), image.getHeight(), x, y, width, height, angle), false);
}
