/*
 * Renders the white small-knob and hitbox look-and-feels into transparent offscreen images and
 * checks their pixels. The knob tests find the dot by the centroid of its colour and compare it
 * with the angle geometry, and they check the disc's bounds and colour. The hitbox tests paint
 * only the button background and read alpha values at a few points, or require an empty image.
 */
#include <gtest/gtest.h>

#include "ui/controls/KorVIXPanelToggleHitboxButton.h"
#include "ui/editor/EditorLookAndFeels.h"
#include "tests/ui/ImageTestSupport.h"

#include <cmath>

using image_tests::opaqueBounds;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// The rotary slider has no text box, a 0 to 1 range and the shared white look; the destructor
// detaches the look before the slider goes away. render paints only the slider's own paint, not
// any children.
struct SmallKnob : juce::Slider
{
    SmallKnob (int width, int height)
    {
        setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        setRange (0.0, 1.0);
        setLookAndFeel (&getWhiteSmallKnobLookAndFeel());
        setBounds (0, 0, width, height);
    }

    ~SmallKnob() override { setLookAndFeel (nullptr); }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, getWidth(), getHeight(), true);
        juce::Graphics g (image);
        paint (g);
        return image;
    }
};

// This is the sum of the absolute RGB differences, ignoring alpha, so it ranges from 0 to 765.
int distance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
}

// Centre of the opaque pixels within a small distance of a colour.
juce::Point<float> centroidOf (const juce::Image& image, juce::Colour colour)
{
    // Only nearly opaque pixels (alpha above 250) within distance 30 count, each at its pixel
    // centre (x + 0.5). When none match, the function returns (-1, -1), which fails every position
    // check.
    double sx = 0, sy = 0, n = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto p = image.getPixelAt (x, y); p.getAlpha() > 250 && distance (p, colour) < 30)
            {
                sx += x + 0.5;
                sy += y + 0.5;
                n += 1;
            }

    return n > 0 ? juce::Point<float> ((float) (sx / n), (float) (sy / n)) : juce::Point<float> (-1.0f, -1.0f);
}

struct DotCase
{
    double proportion;
    // Angles are in radians; negative values mean anticlockwise, so proportion 0.25 maps to -0.4
    // pi.
    float fromTop;   // the dot's angle, clockwise from straight up
};

// JUCE's default rotary range (1.2 pi to 2.8 pi): 0.8 pi either side of the top.
const DotCase dotCases[] = {
    { 0.5, 0.0f }, { 0.0, -0.8f * pi }, { 1.0, 0.8f * pi }, { 0.25, -0.4f * pi }, { 0.75, 0.4f * pi },
};
}

TEST (KorVIXWhiteSmallKnobVectorLNF, DotFollowsTheValueWithTheMiddlePointingUp)
{
    const auto dot = juce::Colour (KorVIXWhiteSmallKnobVectorLNF::dotColour);

    for (const auto& c : dotCases)
    {
        SmallKnob knob (64, 64);
        knob.setValue (c.proportion, juce::dontSendNotification);
        const auto centre = centroidOf (knob.render(), dot);

        // R = 32; the dot sits at 0.625 R = 20 px from the centre.
        EXPECT_NEAR (centre.x, 32.0f + 20.0f * std::sin (c.fromTop), 0.5f) << c.proportion;
        EXPECT_NEAR (centre.y, 32.0f - 20.0f * std::cos (c.fromTop), 0.5f) << c.proportion;
    }
}

TEST (KorVIXWhiteSmallKnobVectorLNF, MiddlePointsUpWhateverTheRotaryRange)
{
    SmallKnob knob (64, 64);
    // This custom range runs from 0.3 to 2.0 radians, with stop-at-end on.
    knob.setRotaryParameters (0.3f, 2.0f, true);
    knob.setValue (0.5, juce::dontSendNotification);
    const auto centre = centroidOf (knob.render(), juce::Colour (KorVIXWhiteSmallKnobVectorLNF::dotColour));
    // The middle value puts the dot straight up, 20 px above the centre, at (32, 12).
    EXPECT_NEAR (centre.x, 32.0f, 0.5f);
    EXPECT_NEAR (centre.y, 12.0f, 0.5f);

    // The results fit -pi/2 plus the offset from the middle of the range: 0 in 1.2 pi to 2.8 pi is
    // 0.8 pi before the middle 2 pi, giving -1.3 pi.
    EXPECT_NEAR (KorVIXWhiteSmallKnobVectorLNF::pointerAngle (0.5f, 0.3f, 2.0f), -pi * 0.5f, 1e-6f);
    EXPECT_NEAR (KorVIXWhiteSmallKnobVectorLNF::pointerAngle (0.0f, 1.2f * pi, 2.8f * pi), -1.3f * pi, 1e-5f);
}

TEST (KorVIXWhiteSmallKnobVectorLNF, DiscUsesTheSmallerSideAndIsCentred)
{
    SmallKnob wide (100, 60);
    const auto image = wide.render();
    // A 100 × 60 knob gets a 60 px disc, centred horizontally from x = 20 to 80.
    EXPECT_EQ (opaqueBounds (image), juce::Rectangle<int> (20, 0, 60, 60));
    EXPECT_LE (distance (image.getPixelAt (50, 45), juce::Colour (KorVIXWhiteSmallKnobVectorLNF::discColour)), 3);
    EXPECT_EQ (image.getPixelAt (50, 45).getAlpha(), 255);

    // The dot scales with the disc: radius R / 8 = 3.75 px at 0.625 R = 18.75 px above the centre.
    wide.setValue (0.5, juce::dontSendNotification);
    const auto centre = centroidOf (wide.render(), juce::Colour (KorVIXWhiteSmallKnobVectorLNF::dotColour));
    EXPECT_NEAR (centre.x, 50.0f, 0.5f);
    EXPECT_NEAR (centre.y, 30.0f - 18.75f, 0.5f);
}

TEST (KorVIXWhiteSmallKnobVectorLNF, OneInstanceServesTheProcess)
{
    // Each call returns the same address, so one instance serves every knob.
    EXPECT_EQ (&getWhiteSmallKnobLookAndFeel(), &getWhiteSmallKnobLookAndFeel());
}

//==============================================================================
namespace
{
// drawButtonBackground is called directly with the given highlight and down flags, bypassing the
// button's own paint.
juce::Image paintBackground (KorVIXHitboxLNF& look, juce::Button& button, bool highlighted, bool down)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    look.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
    return image;
}

// The image is blank only if every pixel has zero alpha; an empty image counts as blank.
bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

struct GlowCase
{
    float glow;
    int alpha;   // -1: nothing drawn
};

// Most cases scale alpha as 204 × glow, for example 0.5 × 204 = 102; a glow of 2.0 caps at 255,
// and 0.001, zero and negative glows draw nothing.
const GlowCase glowCases[] = {
    { 0.5f, 102 }, { 1.0f, 204 }, { 0.25f, 51 }, { 0.001f, -1 }, { 0.0f, -1 }, { -1.0f, -1 }, { 2.0f, 255 },
};
}

TEST (KorVIXHitboxLNF, GlowOfTheHitboxSetsTheFillAlpha)
{
    KorVIXHitboxLNF look;

    for (const auto& c : glowCases)
    {
        KorVIXPanelToggleHitboxButton hitbox ("korVIXPanelToggleHitbox");
        hitbox.setBounds (0, 0, 128, 64);
        hitbox.glowAmount = c.glow;

        // Highlight and press do not matter for the hitbox: only its glow does.
        const auto image = paintBackground (look, hitbox, true, true);

        if (c.alpha < 0)
        {
            EXPECT_TRUE (isBlank (image)) << c.glow;
            continue;
        }

        const auto centre = image.getPixelAt (64, 32);
        EXPECT_NEAR (centre.getAlpha(), c.alpha, 1) << c.glow;
        EXPECT_LE (distance (centre, juce::Colour (KorVIXHitboxLNF::glowColour)), 9) << c.glow;   // premultiplied rounding
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << c.glow;   // corner 12 cut off
        EXPECT_NEAR (image.getPixelAt (64, 0).getAlpha(), c.alpha, 1) << c.glow;   // edge to edge
    }
}

TEST (KorVIXHitboxLNF, OtherButtonsGlowFullyOnlyWhileHighlightedOrDown)
{
    KorVIXHitboxLNF look;
    juce::TextButton button ("other");
    button.setBounds (0, 0, 60, 30);

    // A plain button draws nothing at rest and alpha 204 when highlighted or down, the same as a
    // hitbox glow of 1.0.
    EXPECT_TRUE (isBlank (paintBackground (look, button, false, false)));
    EXPECT_NEAR (paintBackground (look, button, true, false).getPixelAt (30, 15).getAlpha(), 204, 1);
    EXPECT_NEAR (paintBackground (look, button, false, true).getPixelAt (30, 15).getAlpha(), 204, 1);
}

TEST (KorVIXHitboxLNF, HitboxNeverShowsItsText)
{
    KorVIXHitboxLNF look;
    KorVIXPanelToggleHitboxButton hitbox ("korVIXPanelToggleHitbox");
    hitbox.setButtonText ("INFO");
    hitbox.setBounds (0, 0, 128, 64);
    hitbox.setLookAndFeel (&look);
    hitbox.glowAmount = 0.0f;

    juce::Image image (juce::Image::ARGB, 128, 64, true);
    {
        juce::Graphics g (image);
        // The whole component is painted, so any text the look draws would show; with zero glow
        // the image must stay blank.
        hitbox.paintEntireComponent (g, true);
    }
    EXPECT_TRUE (isBlank (image));

    hitbox.setLookAndFeel (nullptr);
}
