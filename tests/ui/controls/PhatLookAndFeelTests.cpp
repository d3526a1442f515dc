/*
 * Tests PhatLookAndFeel's rotary knob drawing and its font lookup. Most tests build the look from
 * small synthetic knob images and draw a Slider subclass straight into an ARGB image through
 * paint. centroidOf then locates a coloured marker, which reveals the angle, scale and placement
 * the look used. Other tests cover the pure knobImageTransform helper, the embedded images loaded
 * by the default constructor, the fallback to LookAndFeel_V4 drawing when no images are given, and
 * how font requests map to the embedded typefaces.
 */
#include <gtest/gtest.h>

#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/PhatLookAndFeel.h"
#include "tests/ui/ImageTestSupport.h"

#include <cmath>

using image_tests::opaqueBounds;
using image_tests::sameImage;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// A 40 x 40 knob image: a transparent square with one marker dot at the top centre.
juce::Image markedKnob (juce::Colour marker)
{
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    g.setColour (marker);
    // The dot centre sits at (20, 5), 15 px above the image centre (20, 20). The rotation tests
    // rely on that distance.
    g.fillEllipse (17.0f, 2.0f, 6.0f, 6.0f);
    return image;
}

juce::Image solidKnob (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    // A fully opaque square, so opaqueBounds of a render is exactly the box the image was drawn
    // into.
    image.clear (image.getBounds(), juce::Colours::black);
    return image;
}

struct Knob : juce::Slider
{
    Knob (juce::LookAndFeel& look, int width, int height)
    {
        setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // The range is 0 to 1, so setValue takes the rotary proportion directly.
        setRange (0.0, 1.0);
        setLookAndFeel (&look);
        setBounds (0, 0, width, height);
    }

    // Detaches the look before the slider is destroyed, so the slider no longer refers to it.
    ~Knob() override { setLookAndFeel (nullptr); }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, getWidth(), getHeight(), true);
        juce::Graphics g (image);
        // Calls paint directly, so no window or peer is needed and the image holds only the
        // slider's own drawing.
        paint (g);
        return image;
    }
};

// Weighted centre of the pixels close to a colour; (-1, -1) when there are none.
juce::Point<float> centroidOf (const juce::Image& image, juce::Colour colour)
{
    double sx = 0, sy = 0, sw = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // Faint anti-aliased pixels below alpha 40 are skipped. Pixels whose summed RGB
            // difference exceeds 90 count as another colour.
            if (p.getAlpha() < 40)
                continue;

            const auto distance = std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen())
                                + std::abs (p.getBlue() - colour.getBlue());
            if (distance > 90)
                continue;

            sx += (x + 0.5) * p.getAlpha();
            sy += (y + 0.5) * p.getAlpha();
            sw += p.getAlpha();
        }

    // (-1, -1) can never be a real centroid, so callers test x >= 0 to ask whether the colour is
    // present.
    if (sw <= 0)
        return { -1.0f, -1.0f };

    return { (float) (sx / sw), (float) (sy / sw) };
}

struct RotationCase
{
    double proportion;
    float angle;   // clockwise from the top, radians
};

// JUCE's default rotary range runs from 1.2 pi to 2.8 pi.
const RotationCase rotationCases[] = {
    { 0.0, 1.2f * pi },
    { 0.5, 2.0f * pi },
    { 1.0, 2.8f * pi },
    { 0.25, 1.6f * pi },
};
}

TEST (PhatLookAndFeel, LoadsBothEmbeddedKnobImages)
{
    PhatLookAndFeel look;
    ASSERT_TRUE (look.getOverdriveKnobImage().isValid());
    ASSERT_TRUE (look.getWhiteKnobImage().isValid());
    // The exact pixel sizes of the two embedded images.
    EXPECT_EQ (look.getOverdriveKnobImage().getBounds(), juce::Rectangle<int> (0, 0, 160, 160));
    EXPECT_EQ (look.getWhiteKnobImage().getBounds(), juce::Rectangle<int> (0, 0, 128, 128));

    // A second instance gets the images that the cache already decoded.
    PhatLookAndFeel second;
    // The same pixel data pointer shows that the second look reuses the first decode instead of
    // making its own copy.
    EXPECT_EQ (second.getOverdriveKnobImage().getPixelData(), look.getOverdriveKnobImage().getPixelData());
}

TEST (PhatLookAndFeel, RotatesTheImageFromTheStartToTheEndAngle)
{
    const auto red = juce::Colour (0xFFFF0000);
    PhatLookAndFeel look (markedKnob (red), {});

    for (const auto& c : rotationCases)
    {
        Knob knob (look, 80, 80);
        knob.setValue (c.proportion, juce::dontSendNotification);
        const auto marker = centroidOf (knob.render(), red);

        // The marker sits 15 px above the image centre, scaled by 2.
        const juce::Point<float> expected (40.0f + 30.0f * std::sin (c.angle), 40.0f - 30.0f * std::cos (c.angle));
        EXPECT_NEAR (marker.x, expected.x, 1.0f) << "proportion " << c.proportion;
        EXPECT_NEAR (marker.y, expected.y, 1.0f) << "proportion " << c.proportion;
    }
}

TEST (PhatLookAndFeel, FollowsTheSlidersOwnRotaryAngles)
{
    const auto red = juce::Colour (0xFFFF0000);
    PhatLookAndFeel look (markedKnob (red), {});
    Knob knob (look, 80, 80);
    // With a range of 0 to pi, a value of 1 rotates by pi and puts the marker below the centre at
    // (40, 70).
    knob.setRotaryParameters (0.0f, pi, true);
    knob.setValue (1.0, juce::dontSendNotification);

    const auto marker = centroidOf (knob.render(), red);
    EXPECT_NEAR (marker.x, 40.0f, 1.0f);
    EXPECT_NEAR (marker.y, 70.0f, 1.0f);
}

TEST (PhatLookAndFeel, FitsTheImageIntoAWideBoxByItsHeightAndCentresIt)
{
    PhatLookAndFeel look (solidKnob (40, 40), {});
    Knob knob (look, 160, 80);
    knob.setValue (0.5, juce::dontSendNotification);   // a full turn: the square stays upright

    // The 160 x 80 box scales the image by its height to 80 x 80, centred at x 40. The 50 x 100
    // box scales it by its width to 50 x 50 at y 25, so the smaller side decides the scale.
    EXPECT_EQ (opaqueBounds (knob.render()), juce::Rectangle<int> (40, 0, 80, 80));

    Knob tall (look, 50, 100);
    tall.setValue (0.5, juce::dontSendNotification);
    EXPECT_EQ (opaqueBounds (tall.render()), juce::Rectangle<int> (0, 25, 50, 50));
}

TEST (PhatLookAndFeel, TransformMapsTheImageCentreToTheBoxCentre)
{
    for (const auto angle : { 0.0f, 1.0f, 1.2f * pi, 2.8f * pi })
    {
        // The image is 160 x 160 and the box is (10, 20, 60, 40). The image centre (80, 80) must
        // land on the box centre (40, 40) at every angle.
        const auto t = PhatLookAndFeel::knobImageTransform (160, 160, 10, 20, 60, 40, angle);
        float x = 80.0f, y = 80.0f;
        t.transformPoint (x, y);
        EXPECT_NEAR (x, 40.0f, 1e-4f);
        EXPECT_NEAR (y, 40.0f, 1e-4f);
    }
}

TEST (PhatLookAndFeel, KnobImagePropertyChoosesTheWhiteImage)
{
    const auto red = juce::Colour (0xFFFF0000);
    const auto blue = juce::Colour (0xFF0000FF);
    PhatLookAndFeel look (markedKnob (red), markedKnob (blue));

    struct ImageCase { const char* property; bool white; };
    // Only the exact lower-case value selects the white image. Other case, other text, an empty
    // value and an absent property all get the overdrive image.
    const ImageCase cases[] = {
        { "tabrel_white", true }, { "TABREL_WHITE", false }, { "white", false }, { "", false }, { nullptr, false },
    };

    for (const auto& c : cases)
    {
        Knob knob (look, 80, 80);
        if (c.property != nullptr)
            knob.getProperties().set ("knob_image", c.property);

        const auto image = knob.render();
        // Each render is checked for both markers, so drawing both images or neither fails the
        // test.
        const bool drewBlue = centroidOf (image, blue).x >= 0.0f;
        const bool drewRed = centroidOf (image, red).x >= 0.0f;
        EXPECT_EQ (drewBlue, c.white) << (c.property != nullptr ? c.property : "(absent)");
        EXPECT_EQ (drewRed, ! c.white) << (c.property != nullptr ? c.property : "(absent)");
    }
}

TEST (PhatLookAndFeel, MissingWhiteImageFallsBackToTheOverdriveImage)
{
    const auto red = juce::Colour (0xFFFF0000);
    PhatLookAndFeel look (markedKnob (red), {});
    Knob knob (look, 80, 80);
    // White is requested but the look has no white image, so the red overdrive marker must still
    // appear.
    knob.getProperties().set ("knob_image", "tabrel_white");
    EXPECT_GE (centroidOf (knob.render(), red).x, 0.0f);
}

TEST (PhatLookAndFeel, WithoutImagesDrawsTheDefaultKnob)
{
    PhatLookAndFeel look ({}, {});
    juce::LookAndFeel_V4 plain;

    Knob withPhat (look, 80, 80);
    Knob withPlain (plain, 80, 80);
    withPhat.setValue (0.3, juce::dontSendNotification);
    withPlain.setValue (0.3, juce::dontSendNotification);

    const auto image = withPhat.render();
    EXPECT_FALSE (opaqueBounds (image).isEmpty());
    // With no images the look must draw pixel for pixel what LookAndFeel_V4 draws, and that
    // drawing must not be empty.
    EXPECT_TRUE (sameImage (image, withPlain.render()));
}

TEST (PhatLookAndFeel, ResolvesFontsToTheEmbeddedTypefaces)
{
    PhatLookAndFeel look ({}, {});
   #if JUCE_MAJOR_VERSION >= 8
    const juce::Font jost (juce::FontOptions ("Jost", 14.0f, juce::Font::bold));
    const juce::Font other (juce::FontOptions ("Arial", 14.0f, juce::Font::plain));
   #else
    const juce::Font jost ("Jost", 14.0f, juce::Font::bold);
    const juce::Font other ("Arial", 14.0f, juce::Font::plain);
   #endif

    // Bold Jost resolves to the Jost Black typeface. Another family, here Arial, resolves to
    // Montserrat Medium.
    EXPECT_EQ (look.getTypefaceForFont (jost).get(), getJostBlackTypeface().get());
    EXPECT_EQ (look.getTypefaceForFont (other).get(), getMontserratMediumTypeface().get());
}
