/*
 * Checks the panel drawing helpers: the values makeDefault and makeTinted produce, the size and
 * shape of a rendered shadow image, how the shadow cache keys and shares images, and where
 * drawShadow and drawPanel put their pixels. Everything is drawn into transparent ARGB images and
 * read back through single pixels or coverageCentre, an alpha-weighted centroid. Cache tests read
 * ShadowCacheDiagnostics::getEntryCount at their start and compare later counts with that value,
 * so entries left by other tests in the shared cache do not affect them.
 */
#include <gtest/gtest.h>

#include "ui/controls/PanelStyle.h"

namespace
{
// The true argument clears every pixel, so any non-zero alpha found later was painted by the call
// under test.
juce::Image transparentImage (int w, int h)
{
    return juce::Image (juce::Image::ARGB, w, h, true);
}

// Alpha-weighted centre of the image's coverage.
juce::Point<double> coverageCentre (const juce::Image& image)
{
    // Each pixel is weighted by its alpha at its centre (x + 0.5, y + 0.5): a single opaque pixel
    // at (3, 4) gives (3.5, 4.5).
    double sum = 0, sx = 0, sy = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const double a = image.getPixelAt (x, y).getAlpha();
            sum += a;
            sx += a * (x + 0.5);
            sy += a * (y + 0.5);
        }

    // With no coverage the result is the origin. Real coverage can never land there because pixel
    // centres start at 0.5, so the transparent-colour test can compare against
    // juce::Point<double>().
    return sum > 0 ? juce::Point<double> (sx / sum, sy / sum) : juce::Point<double>();
}

float brightnessAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getBrightness();
}
}

TEST (PanelStyle, DefaultStyle)
{
    const auto s = PanelStyle::makeDefault();

    // Exact ARGB and float equality, so any change to a default value must be made here too.
    EXPECT_EQ (s.shadow1Colour.getARGB(), 0x7A000000u);
    EXPECT_EQ (s.shadow1Radius, 52);
    EXPECT_FLOAT_EQ (s.shadow1Spread, 8.0f);
    EXPECT_FLOAT_EQ (s.shadow1OffsetY, 16.0f);
    EXPECT_EQ (s.shadow2Colour.getARGB(), 0x3B000000u);
    EXPECT_EQ (s.shadow2Radius, 32);
    EXPECT_FLOAT_EQ (s.shadow2Spread, 4.0f);
    EXPECT_FLOAT_EQ (s.shadow2OffsetY, 5.0f);
    EXPECT_EQ (s.bodyTopColour, juce::Colour::fromFloatRGBA (0.06f, 0.06f, 0.07f, 0.87f));
    EXPECT_EQ (s.bodyBottomColour, juce::Colour::fromFloatRGBA (0.01f, 0.01f, 0.02f, 0.82f));
    EXPECT_EQ (s.borderColour, juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.2f));
    EXPECT_EQ (s.sheenColour, juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.1f));
    EXPECT_EQ (s.shadeColour.getARGB(), 0x3D000000u);
    EXPECT_FLOAT_EQ (s.cornerRadius, 18.0f);
    EXPECT_FLOAT_EQ (s.borderThickness, 1.0f);
}

TEST (PanelStyle, TintedStyleTruncatesChannelArithmetic)
{
    const auto s = PanelStyle::makeTinted (juce::Colour (0xFF4C4C4C));

    // All values come from one mid-grey tint. The expectations are exact integer channels, so
    // truncating versus rounding in the tint arithmetic shows up here as an off-by-one.
    EXPECT_EQ (s.shadow1Colour.getARGB(), 0x4C000000u);
    EXPECT_EQ (s.shadow1Radius, 36);
    EXPECT_FLOAT_EQ (s.shadow1Spread, 5.0f);
    EXPECT_FLOAT_EQ (s.shadow1OffsetY, 10.0f);
    EXPECT_EQ (s.shadow2Colour.getARGB(), 0x246E6E6Eu);
    EXPECT_EQ (s.shadow2Radius, 24);
    EXPECT_FLOAT_EQ (s.shadow2Spread, 2.0f);
    EXPECT_FLOAT_EQ (s.shadow2OffsetY, 2.0f);
    EXPECT_EQ (s.bodyTopColour.getARGB(), 0xE6646464u);
    EXPECT_EQ (s.bodyBottomColour.getARGB(), 0xD63D3D3Du);
    EXPECT_EQ (s.borderColour.getARGB(), 0x2EFFFFFFu);
    EXPECT_EQ (s.sheenColour.getARGB(), 0x08FFFFFFu);
    EXPECT_EQ (s.shadeColour.getARGB(), 0x2E000000u);
    EXPECT_FLOAT_EQ (s.cornerRadius, 18.0f);

    // Per channel: red 0x10 -> 255 - 239 x 0.862069 = 48.97 -> 48 (0x30).
    EXPECT_EQ (PanelStyle::makeTinted (juce::Colour (0xFF102030)).bodyTopColour.getRed(), 0x30);
}

TEST (ShadowImage, SizeIsShapePlusMarginOfTheBlurRadius)
{
    // The margin per side is 2 x blur + 6. For the first row that is 316 + 2 x (2 x 52 + 6) = 536
    // and 216 + 220 = 436. A zero or negative size is clamped to 1 x 1 before the margin is added.
    struct Case { int w, h, blur, expectedW, expectedH; };
    const Case cases[] = {
        { 316, 216, 52, 536, 436 },   // the default style's first shadow on a 300 x 200 panel
        { 308, 208, 32, 448, 348 },   // ... and its second: margin 2 x 32 + 6 = 70
        { 20, 10, 2, 40, 30 },
        { 0, -4, 0, 13, 13 },         // 1 x 1 shape, the minimum margin of 6
    };

    for (const auto& c : cases)
    {
        // The corner radius of 4 has no effect on the image size.
        const auto image = renderShadowImage (c.w, c.h, 4.0f, juce::Colours::black, c.blur);
        EXPECT_EQ (image.getWidth(), c.expectedW) << c.w << " x " << c.h << " r " << c.blur;
        EXPECT_EQ (image.getHeight(), c.expectedH) << c.w << " x " << c.h << " r " << c.blur;
        EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
    }
}

TEST (ShadowImage, IsABlurredRoundedShape)
{
    // 10 x 10 square, margin 10, radius 2: solid in the middle, soft at the edge, empty far out.
    const auto image = renderShadowImage (10, 10, 0.0f, juce::Colours::black, 2);
    // 30 = 10 + 2 x (2 x 2 + 6), so the shape covers columns 10 to 19.
    ASSERT_EQ (image.getWidth(), 30);

    EXPECT_EQ (image.getPixelAt (15, 15).getAlpha(), 255);
    // Column 2 lies 8 px outside the shape, beyond the reach of a radius-2 blur.
    EXPECT_EQ (image.getPixelAt (2, 15).getAlpha(), 0);
    const auto edge = image.getPixelAt (10, 15).getAlpha();   // first column of the shape
    EXPECT_GT (edge, 60);
    EXPECT_LT (edge, 230);
    // The first and last columns of the shape must match, so the blur is symmetric about the
    // shape.
    EXPECT_EQ (image.getPixelAt (10, 15).getAlpha(), image.getPixelAt (19, 15).getAlpha());
}

TEST (ShadowCache, SameKeyReturnsTheSameImageData)
{
    const auto before = ShadowCacheDiagnostics::getEntryCount();

    // A reference is returned, so equal addresses show that both calls reached the same stored
    // entry rather than two equal images.
    const auto& a = getCachedShadowImage (41, 23, 6.0f, juce::Colour (0x80000000), 5);
    const auto& b = getCachedShadowImage (41, 23, 6.0f, juce::Colour (0x80000000), 5);
    EXPECT_EQ (&a, &b);
    EXPECT_EQ (a.getPixelData(), b.getPixelData());
    EXPECT_EQ (ShadowCacheDiagnostics::getEntryCount(), before + 1);

    // Each field of the key makes a new entry; the corner radius counts to 0.01 px.
    EXPECT_NE (getCachedShadowImage (42, 23, 6.0f, juce::Colour (0x80000000), 5).getPixelData(), a.getPixelData());
    EXPECT_NE (getCachedShadowImage (41, 24, 6.0f, juce::Colour (0x80000000), 5).getPixelData(), a.getPixelData());
    EXPECT_NE (getCachedShadowImage (41, 23, 6.01f, juce::Colour (0x80000000), 5).getPixelData(), a.getPixelData());
    EXPECT_EQ (getCachedShadowImage (41, 23, 6.001f, juce::Colour (0x80000000), 5).getPixelData(), a.getPixelData());
    EXPECT_NE (getCachedShadowImage (41, 23, 6.0f, juce::Colour (0x81000000), 5).getPixelData(), a.getPixelData());
    EXPECT_NE (getCachedShadowImage (41, 23, 6.0f, juce::Colour (0x80000000), 6).getPixelData(), a.getPixelData());
    // The first key plus five differing ones make six new entries. The 6.001 radius falls on the
    // existing key and adds none.
    EXPECT_EQ (ShadowCacheDiagnostics::getEntryCount(), before + 6);
}

TEST (ShadowCache, SmallRadiiShareTheRadiusTwoImage)
{
    const auto& r2 = getCachedShadowImage (17, 9, 3.0f, juce::Colours::black, 2);
    // Radii 1, 0 and even negative values are looked up as radius 2 and share its pixel data.
    EXPECT_EQ (getCachedShadowImage (17, 9, 3.0f, juce::Colours::black, 1).getPixelData(), r2.getPixelData());
    EXPECT_EQ (getCachedShadowImage (17, 9, 3.0f, juce::Colours::black, 0).getPixelData(), r2.getPixelData());
    EXPECT_EQ (getCachedShadowImage (17, 9, 3.0f, juce::Colours::black, -3).getPixelData(), r2.getPixelData());
    // The margin for radius 2 is 2 x 2 + 6 = 10 per side.
    EXPECT_EQ (r2.getWidth(), 17 + 2 * 10);
}

TEST (ShadowCache, HugeRadiusKeepsItsMarginAndKey)
{
    const auto& r254 = getCachedShadowImage (4, 4, 0.0f, juce::Colours::black, 254);
    const auto& r300 = getCachedShadowImage (4, 4, 0.0f, juce::Colours::black, 300);

    EXPECT_NE (r254.getPixelData(), r300.getPixelData());
    // 254 gives 2 x 254 + 6 = 514 per side and 300 gives 606, so large radii are neither clamped
    // nor merged into one key.
    EXPECT_EQ (r254.getWidth(), 4 + 2 * 514);
    EXPECT_EQ (r300.getWidth(), 4 + 2 * 606);
}

TEST (DrawShadow, TransparentColourDrawsNothingAndCachesNothing)
{
    auto image = transparentImage (40, 40);
    const auto before = ShadowCacheDiagnostics::getEntryCount();

    {
        juce::Graphics g (image);
        // The colour has zero alpha, and the test expects neither a cache entry nor any painted
        // pixel.
        drawShadow (g, { 10.0f, 10.0f, 20.0f, 20.0f }, 4.0f, juce::Colour (0x00FF0000), 8, 2.0f, 3.0f);
    }

    EXPECT_EQ (ShadowCacheDiagnostics::getEntryCount(), before);
    EXPECT_EQ (coverageCentre (image), juce::Point<double>());
}

class DrawShadowPlacement : public ::testing::TestWithParam<int> {};

TEST_P (DrawShadowPlacement, IsCentredOnTheMovedShape)
{
    // A radius below 2 is rendered with 2; the image must still be placed around the shape.
    const int radius = GetParam();
    auto image = transparentImage (80, 80);

    {
        juce::Graphics g (image);
        // The shape centre (30, 30), moved down by the offset 6, gives the expected centroid (30,
        // 36). The spread grows every side equally, so it leaves x unchanged.
        drawShadow (g, { 20.0f, 20.0f, 20.0f, 20.0f }, 0.0f, juce::Colours::black, radius, 4.0f, 6.0f);
    }

    const auto centre = coverageCentre (image);
    EXPECT_NEAR (centre.x, 30.0, 0.05);
    EXPECT_NEAR (centre.y, 36.0, 0.05);

    // Spread 4: full coverage a blur radius inside the grown shape (x 16 .. 44, y 22 .. 50).
    EXPECT_EQ (image.getPixelAt (19, 36).getAlpha(), 255);
    // (19, 36) lies 3 px inside the left edge at 16, and (30, 46) lies 4 px above the bottom edge
    // at 50. Both are deeper than the largest radius tried, 3.
    EXPECT_EQ (image.getPixelAt (30, 46).getAlpha(), 255);
}

// Radii 0 and 1 go through the radius-2 image. Radii 2 and 3 confirm that placement is the same
// when no substitution happens.
INSTANTIATE_TEST_SUITE_P (Radii, DrawShadowPlacement, ::testing::Values (0, 1, 2, 3));

TEST (DrawShadow, NegativeSpreadShrinksToAOnePixelShape)
{
    auto image = transparentImage (60, 60);
    const auto before = ShadowCacheDiagnostics::getEntryCount();

    {
        juce::Graphics g (image);
        // A spread of -8 on a 10 x 30 rectangle clamps the width to 1 and leaves a height of 14.
        drawShadow (g, { 20.0f, 20.0f, 10.0f, 30.0f }, 0.0f, juce::Colours::black, 3, -8.0f, 0.0f);
    }

    ASSERT_EQ (ShadowCacheDiagnostics::getEntryCount(), before + 1);
    // 10 + 2 x -8 < 0 gives width 1; 30 - 16 gives height 14: that entry now exists.
    getCachedShadowImage (1, 14, 0.0f, juce::Colours::black, 3);
    // The count is unchanged, which proves that the entry drawShadow created has the (1, 14) key.
    // Any other key would have added one.
    EXPECT_EQ (ShadowCacheDiagnostics::getEntryCount(), before + 1);
    // Something is still painted, so the one-pixel-wide shape is not dropped.
    EXPECT_GT (coverageCentre (image).x, 0.0);
}

TEST (DrawShadow, PaintsWithTheCurrentFillNotTheShadowColour)
{
    auto image = transparentImage (40, 40);

    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::red);
        // The shadow colour argument is green, but the test expects the centre pixel to be opaque
        // red, the context's current colour.
        drawShadow (g, { 10.0f, 10.0f, 20.0f, 20.0f }, 2.0f, juce::Colour (0xFF00FF00), 3, 0.0f, 0.0f);
    }

    const auto centre = image.getPixelAt (20, 20);
    EXPECT_EQ (centre.getARGB(), 0xFFFF0000u);
}

TEST (DrawPanel, ClipsToTheRoundedBodyAndLeavesCornersClear)
{
    auto image = transparentImage (140, 110);

    {
        juce::Graphics g (image);
        // In the default style the corner radius is 18 and the body spans y 10 to 90.
        drawPanel (g, { 10.0f, 10.0f, 120.0f, 80.0f }, PanelStyle::makeDefault());
    }

    // Outside the rounded rectangle nothing is drawn: not the corner, not the shadow below.
    EXPECT_EQ (image.getPixelAt (11, 11).getAlpha(), 0);
    // (11, 11) is 1 px inside the top-left corner of the bounds, which lies outside an 18 px
    // rounding. (70, 100) is where the offset shadows would fall below the body.
    EXPECT_EQ (image.getPixelAt (128, 88).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (70, 100).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (5, 50).getAlpha(), 0);

    // The body is dark and nearly opaque (body alpha about 0.85 over the shadows).
    const auto body = image.getPixelAt (70, 50);
    // The body is nearly opaque and dark, with red no higher than blue, matching the body gradient
    // colours.
    EXPECT_GE (body.getAlpha(), 215);
    EXPECT_LT (body.getRed(), 30);
    EXPECT_LE (body.getRed(), body.getBlue());

    // Border and sheen make the top edge lighter than the middle; the shade darkens the bottom.
    EXPECT_GT (brightnessAt (image, 70, 10), brightnessAt (image, 70, 50) + 0.05f);
    // Row 14 lies near the top sheen and row 84 near the bottom shade.
    EXPECT_GT (brightnessAt (image, 70, 14), brightnessAt (image, 70, 84));
}

TEST (DrawPanel, EqualPanelsShareTheirShadowImages)
{
    auto style = PanelStyle::makeTinted (juce::Colour (0xFF4C4C4C));
    // The corner radius is part of the shadow key, so these entries differ from those of the
    // default-radius tests.
    style.cornerRadius = 12.0f;
    auto image = transparentImage (200, 120);

    const auto paint = [&] (juce::Rectangle<float> r)
    {
        juce::Graphics g (image);
        drawPanel (g, r, style);
    };

    const auto before = ShadowCacheDiagnostics::getEntryCount();
    paint ({ 0.0f, 0.0f, 97.0f, 61.0f });
    // Two entries, one for each shadow layer of the style.
    EXPECT_EQ (ShadowCacheDiagnostics::getEntryCount(), before + 2);

    paint ({ 50.0f, 30.0f, 97.0f, 61.0f });   // same size elsewhere
    // Position is not part of the key, so no entry is added.
    EXPECT_EQ (ShadowCacheDiagnostics::getEntryCount(), before + 2);

    paint ({ 0.0f, 0.0f, 98.0f, 61.0f });     // 1 px wider
    // Width is part of the key, so both layers need new images.
    EXPECT_EQ (ShadowCacheDiagnostics::getEntryCount(), before + 4);
}
