/*
 * Tests the image toggle button. A click flips its state, and paintButton stretches the current
 * state's image over the bounds and draws it at reduced opacity while pressed. It borrows the
 * other state's image unless noImageFallback is set, can be told to draw only while pressed, and
 * puts the state's caption in white over a drawn image. Painting is checked by rendering into
 * cleared ARGB images and inspecting pixels with the shared panel test helpers.
 */
#include <gtest/gtest.h>

#include "tests/ui/controls/PanelControlsTestSupport.h"
#include "ui/controls/ToggleImageButton.h"

using namespace panel_test;

namespace
{
// Cleared to one colour, so any sampled pixel of a stretched copy has that colour.
juce::Image solidImage (juce::Colour colour, int w = 8, int h = 8)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// Paints without highlight; down picks the pressed rendering. The image starts cleared, so undrawn
// pixels stay transparent.
juce::Image paint (ToggleImageButton& button, bool down)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintButton (g, false, down);
    return image;
}

// Blank means no pixel has any alpha.
bool isBlank (const juce::Image& image)
{
    return countPixels (image, [] (juce::Colour c) { return c.getAlpha() != 0; }) == 0;
}

const juce::Colour red (0xFFFF0000);
const juce::Colour blue (0xFF0000FF);

class ToggleImage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // At 48 x 48, a 4-pixel-wide source stretches by 12, and the centre is (24, 24).
        button.setBounds (0, 0, 48, 48);
        button.setVisible (true);
    }

    ToggleImageButton button { "bypassOn" };
};
}

TEST_F (ToggleImage, ClickingTogglesAndTakesNoFocus)
{
    EXPECT_TRUE (button.getClickingTogglesState());
    EXPECT_FALSE (button.getWantsKeyboardFocus());
    EXPECT_EQ (button.getName(), "bypassOn");
    // Both drawing options default to off.
    EXPECT_FALSE (button.drawOnlyWhenDown);
    EXPECT_FALSE (button.noImageFallback);

    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };
    auto& asComponent = static_cast<juce::Component&> (button);   // Button keeps its handlers protected
    asComponent.mouseDown (mouseAt (button, 10.0f, 10.0f, leftButton));
    asComponent.mouseUp (mouseAt (button, 10.0f, 10.0f));
    // One press and release makes one click, and it turns the toggle on.
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (button.getToggleState());
}

TEST_F (ToggleImage, ShowsTheImageOfItsStateStretchedOverTheBounds)
{
    button.onImage = solidImage (red);
    button.offImage = solidImage (blue);

    auto image = paint (button, false);
    // Corner to corner (the outermost pixel row is resampled against the edge).
    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), blue.getARGB());
    EXPECT_EQ (image.getPixelAt (46, 46).getARGB(), blue.getARGB());

    button.setToggleState (true, juce::dontSendNotification);
    image = paint (button, false);
    // Turning the state on switches to the on image.
    EXPECT_EQ (image.getPixelAt (24, 24).getARGB(), red.getARGB());
}

TEST_F (ToggleImage, AspectRatioIsNotKept)
{
    // Four vertical stripes in a 4 x 1 image: stretched, each covers a quarter of the width.
    juce::Image stripes (juce::Image::ARGB, 4, 1, true);
    const juce::Colour colours[] = { juce::Colour (0xFFFF0000), juce::Colour (0xFF00FF00),
                                     juce::Colour (0xFF0000FF), juce::Colour (0xFFFFFF00) };
    for (int x = 0; x < 4; ++x)
        stripes.setPixelAt (x, 0, colours[x]);

    button.offImage = stripes;
    const auto image = paint (button, false);

    for (int x = 0; x < 4; ++x)
        for (int y : { 1, 24, 46 })
            EXPECT_LE (channelDistance (image.getPixelAt (x * 12 + 6, y), colours[x]), 60) << x << "," << y;
}

TEST_F (ToggleImage, PressedImageIsDrawnAt85PercentOpacity)
{
    button.onImage = solidImage (red);

    EXPECT_EQ (paint (button, false).getPixelAt (24, 24).getAlpha(), 255);

    const auto pressed = paint (button, true).getPixelAt (24, 24);
    // 0.85 × 255 = 216.75, and the colour stays full red; only its alpha drops.
    EXPECT_NEAR (pressed.getAlpha(), 0.85f * 255.0f, 1.5f);
    EXPECT_EQ (pressed.getRed(), 255);
}

TEST_F (ToggleImage, FallsBackToTheOtherStatesImageUnlessTold)
{
    button.onImage = solidImage (red);

    // Off state without an image of its own: the on image stands in.
    EXPECT_EQ (paint (button, false).getPixelAt (24, 24).getARGB(), red.getARGB());

    button.noImageFallback = true;
    // With the fallback off, the off state has nothing to draw.
    EXPECT_TRUE (isBlank (paint (button, false)));

    button.setToggleState (true, juce::dontSendNotification);
    // The on state still draws its own image.
    EXPECT_EQ (paint (button, false).getPixelAt (24, 24).getARGB(), red.getARGB());
}

TEST_F (ToggleImage, NoImagesDrawNothing)
{
    button.onCaption = "ON";
    button.offCaption = "OFF";
    // Captions alone draw nothing when there is no image.
    EXPECT_TRUE (isBlank (paint (button, false)));
    EXPECT_TRUE (isBlank (paint (button, true)));
}

TEST_F (ToggleImage, FootswitchDrawsOnlyWhilePressed)
{
    // The editor's set-up: one image for both states, drawn only while pressed.
    button.onImage = solidImage (red);
    button.offImage = button.onImage;
    button.drawOnlyWhenDown = true;

    for (bool on : { false, true })
    {
        button.setToggleState (on, juce::dontSendNotification);
        EXPECT_TRUE (isBlank (paint (button, false))) << on;

        const auto pressed = paint (button, true).getPixelAt (24, 24);
        // The same 85 % pressed opacity: about 217 out of 255.
        EXPECT_NEAR (pressed.getAlpha(), 217, 1) << on;
    }
}

TEST_F (ToggleImage, CaptionOfTheStateInWhiteOverTheImage)
{
    // Wider, so the caption has room.
    button.setSize (96, 48);
    button.onImage = solidImage (juce::Colour (0xFF000000));
    button.offCaption = "OFF";
    // With an empty on caption, the on state checked below must show no white at all.
    button.onCaption = {};

    // Pressed: the image is at 0.85, the caption is not. White at 0.85 over it reads at most about
    // 221; full white reads above 230 even where a stroke does not cover whole pixels (JUCE 8 places
    // 12-px glyphs at fractional positions, so few pixels are fully covered).
    const auto off = paint (button, true);
    const auto whitePixels = [] (juce::Colour c) { return c.getRed() > 230 && c.getGreen() > 230 && c.getAlpha() > 240; };
    EXPECT_GT (countPixels (off, whitePixels), 3);

    const auto brightest = furthestColourFrom (off, juce::Colour (0xFF000000));
    EXPECT_GT (brightest.getRed(), 230);
    // Equal channels show the brightest pixel is neutral white over black, not tinted.
    EXPECT_EQ (brightest.getRed(), brightest.getGreen());
    EXPECT_EQ (brightest.getRed(), brightest.getBlue());

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (countPixels (paint (button, false), whitePixels), 0);
}

TEST_F (ToggleImage, CaptionNeedsADrawnImage)
{
    button.offCaption = "OFF";
    button.onImage = solidImage (red);
    button.noImageFallback = true;
    // With the fallback off and the state off, no image is drawn, so the off caption is not drawn
    // either.
    EXPECT_TRUE (isBlank (paint (button, false)));
}
