/*
 * Exercises EphemeralOverlay, a click-through component that flashes or fades by setting its own
 * alpha from the times passed to animationTick, and checks its painting. Timeline tests either
 * call flashAt with an explicit start time, or set mode, phase, phaseStartMs, phaseStartAlpha and
 * repeats directly. They then feed tick times and read back the component alpha, and the
 * expectations allow for JUCE keeping alpha in 8 bits. Phase 0 is the fade-in and phase 1 the
 * fade-out; the fade-out is timed from the tick that ended the fade-in, and repeats counts the
 * cycles still to run. Paint tests render into images and check the corner rounding flags, the
 * default colour, the panel style path and that component alpha scales the output.
 */
#include <gtest/gtest.h>

#include "tests/ui/controls/PanelControlsTestSupport.h"
#include "ui/controls/EphemeralOverlay.h"
#include "ui/controls/PanelStyle.h"

using namespace panel_test;

namespace
{
// The component alpha is stored in 8 bits, the way juce::Component::setAlpha rounds it.
float stored (float alpha)
{
    // Example: stored (0.36f) rounds 91.8 to 92, giving 92/255 ≈ 0.3608, so exact comparisons
    // against a fade midpoint must pass the expected value through the same rounding; jlimit keeps
    // the level within 0 to 255.
    return (float) juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0)) / 255.0f;
}

// The stored alpha is the 8-bit level nearest to the expected value (either one at a tie).
::testing::AssertionResult isNearestLevel (float actual, float expected)
{
    // Half a level is about 0.00196; the extra 1e-5 absorbs float error when the expected value
    // lies exactly between two levels.
    if (std::abs (actual - expected) <= 0.5f / 255.0f + 1.0e-5f)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "alpha " << actual << " is not the 8-bit level nearest to " << expected;
}

struct Sample
{
    juce::uint32 atMs;     // after the flash started
    // Expected alpha and visibility right after the tick at atMs.
    float alpha;
    bool visible;
};
}

//==============================================================================
TEST (EphemeralOverlay, StartsHiddenTransparentAndClickThrough)
{
    EphemeralOverlay overlay;
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);

    // Both flags start true so the test proves the call writes false into each.
    bool self = true, children = true;
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    EXPECT_EQ (overlay.mode, 0);
    EXPECT_EQ (overlay.fadeInMs, 50);
    EXPECT_EQ (overlay.fadeOutMs, 300);
    EXPECT_FLOAT_EQ (overlay.peakAlpha, 0.2f);
    EXPECT_FLOAT_EQ (overlay.cornerRadius, 12.0f);
    // 0x33 is alpha 51 of 255 on white.
    EXPECT_EQ (overlay.colour.getARGB(), 0x33FFFFFFu);
    EXPECT_FALSE (overlay.usePanelStyle);
}

TEST (EphemeralOverlay, ButtonFlashTimeline)
{
    // The editor's button flash: 60 ms in, 260 ms out, peak 0.4.
    EphemeralOverlay overlay;
    // A start time well above zero, so the sample times act as offsets from it.
    const juce::uint32 s = 100000;
    overlay.flashAt (60, 260, 0.4f, 1, s);

    EXPECT_TRUE (overlay.isVisible());
    // flashAt shows the overlay at once but leaves the alpha at 0; only ticks set the level.
    EXPECT_EQ (overlay.getAlpha(), 0.0f);

    // Linear ramps: at 15 of 60 ms the alpha is 0.4 × 15/60 = 0.1; at 65 of 260 ms into the
    // fade-out it is 0.4 × (1 − 0.25) = 0.3.
    const Sample samples[] = {
        { 0, 0.0f, true },
        { 15, 0.1f, true },
        { 30, 0.2f, true },
        { 60, 0.4f, true },          // fade-in done; the fade-out starts at this tick
        { 60 + 65, 0.3f, true },
        { 60 + 130, 0.2f, true },
        { 60 + 195, 0.1f, true },
        { 60 + 260, 0.0f, false },   // hidden at the end
    };

    for (const auto& sample : samples)
    {
        overlay.animationTick (s + sample.atMs);
        // Nearest-level matching rather than equality, because the component keeps alpha in 8
        // bits.
        EXPECT_TRUE (isNearestLevel (overlay.getAlpha(), sample.alpha)) << "at " << sample.atMs;
        EXPECT_EQ (overlay.isVisible(), sample.visible) << "at " << sample.atMs;
    }

    // repeats counts down to 0 once the last cycle ends.
    EXPECT_EQ (overlay.repeats, 0);

    // Further ticks change nothing.
    overlay.animationTick (s + 10000);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
}

TEST (EphemeralOverlay, FadeOutIsMeasuredFromTheTickThatEndedTheFadeIn)
{
    EphemeralOverlay overlay;
    const juce::uint32 s = 5000;
    overlay.flashAt (50, 300, 0.4f, 1, s);

    // The editor's 16 ms ticks: the fade-in ends at the first tick at or after 50 ms (64 ms).
    overlay.animationTick (s + 48);
    // 48 ms is short of the 50 ms fade-in, so the phase has not changed yet.
    EXPECT_EQ (overlay.phase, 0);
    overlay.animationTick (s + 64);
    EXPECT_EQ (overlay.phase, 1);
    // The fade-out is timed from the tick at 64 ms, not from the nominal 50 ms, so it ends at 364
    // ms rather than 350.
    EXPECT_EQ (overlay.phaseStartMs, s + 64);
    EXPECT_FLOAT_EQ (overlay.phaseStartAlpha, 0.4f);

    overlay.animationTick (s + 64 + 150);
    // 150 of 300 ms leaves half the peak: 0.4 × 0.5 = 0.2.
    EXPECT_FLOAT_EQ (overlay.getAlpha(), stored (0.2f));
    overlay.animationTick (s + 64 + 299);
    EXPECT_TRUE (overlay.isVisible());
    overlay.animationTick (s + 64 + 300);
    // The overlay hides once the elapsed time reaches fadeOutMs exactly, not one tick later.
    EXPECT_FALSE (overlay.isVisible());
}

TEST (EphemeralOverlay, FlashArgumentsAreMadeSafe)
{
    EphemeralOverlay overlay;
    const juce::uint32 s = 777;
    // Zero durations become 1 ms, the peak is clamped to 1 and repeats to at least 1, so each
    // phase lasts at least a millisecond.
    overlay.flashAt (0, 0, 1.5f, 0, s);

    EXPECT_EQ (overlay.fadeInMs, 1);
    EXPECT_EQ (overlay.fadeOutMs, 1);
    EXPECT_FLOAT_EQ (overlay.peakAlpha, 1.0f);
    EXPECT_EQ (overlay.repeats, 1);

    // With 1 ms phases: the tick at the start gives 0, one millisecond later the peak, and one
    // more ends the fade-out and hides the overlay.
    overlay.animationTick (s);
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
    overlay.animationTick (s + 1);
    EXPECT_EQ (overlay.getAlpha(), 1.0f);
    EXPECT_TRUE (overlay.isVisible());
    overlay.animationTick (s + 2);
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
    EXPECT_FALSE (overlay.isVisible());

    // Negative arguments are brought to the same floor, and a negative peak to 0.
    overlay.flashAt (-5, -5, -2.0f, -3, s);
    EXPECT_EQ (overlay.fadeInMs, 1);
    EXPECT_EQ (overlay.fadeOutMs, 1);
    EXPECT_EQ (overlay.peakAlpha, 0.0f);
    EXPECT_EQ (overlay.repeats, 1);
}

TEST (EphemeralOverlay, RepeatedFlashRunsEveryCycleThenHides)
{
    EphemeralOverlay overlay;
    // The start sits 256 ms before the 32-bit millisecond counter wraps, so later ticks are
    // numerically smaller than the start; the cycles are still expected to run their full length
    // across it.
    const juce::uint32 s = 0xFFFFFF00u;   // runs across the 32-bit counter's wrap
    overlay.flashAt (32, 64, 0.5f, 3, s);

    int peaks = 0;
    int restarts = 0;
    float previous = 0.0f;
    bool rising = true;
    juce::uint32 hiddenAt = 0;

    // Ticks every 16 ms, like the editor's timer.
    for (juce::uint32 t = 0; t <= 1000; t += 16)
    {
        const int phaseBefore = overlay.phase;
        overlay.animationTick (s + t);
        const auto alpha = overlay.getAlpha();

        // A step from fade-out back to fade-in marks the start of another cycle.
        if (phaseBefore == 1 && overlay.phase == 0)
        {
            ++restarts;
            EXPECT_EQ (alpha, 0.0f) << "a new cycle starts from 0";
            EXPECT_TRUE (overlay.isVisible());
        }

        // A peak is counted on the first drop after alpha has been rising.
        if (rising && alpha < previous)
        {
            ++peaks;
            rising = false;
        }
        else if (! rising && alpha > previous)
        {
            rising = true;
        }

        // The overlay is visible at t = 0, so 0 can serve as the not-yet-hidden marker.
        if (! overlay.isVisible() && hiddenAt == 0)
            hiddenAt = t;

        previous = alpha;
    }

    EXPECT_EQ (peaks, 3);
    EXPECT_EQ (restarts, 2);
    // Three cycles of 32 + 64 ms end at 288 ms, a multiple of 16, so a tick lands exactly on the
    // end.
    EXPECT_EQ (hiddenAt, 3u * (32u + 64u));   // ticks land exactly on the phase ends here
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
    EXPECT_EQ (overlay.repeats, 0);
}

TEST (EphemeralOverlay, HiddenAtZeroIgnoresTicksVisibleAtZeroAdvances)
{
    EphemeralOverlay overlay;
    // A hidden, fully transparent overlay takes no step on a tick, whatever time has passed.
    overlay.phaseStartMs = 0;
    overlay.animationTick (1000);
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
    EXPECT_EQ (overlay.phase, 0);
    EXPECT_FALSE (overlay.isVisible());

    // Visible at alpha 0 (as after flash) does advance.
    overlay.setVisible (true);
    overlay.peakAlpha = 0.6f;
    // Default 50 ms fade-in timed from 0: 25 ms gives 0.6 × 25/50 = 0.3.
    overlay.animationTick (25);
    EXPECT_TRUE (isNearestLevel (overlay.getAlpha(), 0.3f));

    // Hidden but not yet transparent also advances (and fades out to hidden).
    overlay.setVisible (false);
    overlay.phase = 1;
    overlay.phaseStartMs = 100;
    overlay.phaseStartAlpha = overlay.getAlpha();
    overlay.repeats = 1;
    overlay.animationTick (100 + 150);
    EXPECT_TRUE (isNearestLevel (overlay.getAlpha(), overlay.phaseStartAlpha * 0.5f));
    overlay.animationTick (100 + 300);
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
}

TEST (EphemeralOverlay, HoldThenFadeOutFromWhereItIs)
{
    // The bypass dimming: fade in to 0.72 over 200 ms and hold; later fade out over 200 ms.
    EphemeralOverlay overlay;
    const juce::uint32 s = 40000;

    // Mode 1 holds at the peak: after the fade-in the phase stays 0 even 600000 ms later, so the 1
    // ms fadeOutMs never applies.
    overlay.mode = 1;
    overlay.fadeInMs = 200;
    overlay.fadeOutMs = 1;
    overlay.peakAlpha = 0.72f;
    overlay.repeats = 1;
    overlay.phase = 0;
    overlay.phaseStartAlpha = 0.0f;
    overlay.phaseStartMs = s;
    overlay.setAlpha (0.0f);
    overlay.setVisible (true);

    overlay.animationTick (s + 100);
    // 100 of 200 ms gives half of 0.72, i.e. 0.36 before 8-bit rounding.
    EXPECT_FLOAT_EQ (overlay.getAlpha(), stored (0.36f));
    overlay.animationTick (s + 200);
    EXPECT_FLOAT_EQ (overlay.getAlpha(), stored (0.72f));
    overlay.animationTick (s + 600000);
    EXPECT_FLOAT_EQ (overlay.getAlpha(), stored (0.72f));
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.phase, 0);

    // Bypass off while it holds.
    const juce::uint32 off = s + 700000;
    // Turning the dimming off switches to mode 2 and starts phase 1 from the alpha actually held.
    overlay.mode = 2;
    overlay.fadeInMs = 1;
    overlay.fadeOutMs = 200;
    overlay.peakAlpha = 0.0f;
    overlay.repeats = 1;
    overlay.phase = 1;
    overlay.phaseStartAlpha = overlay.getAlpha();
    overlay.phaseStartMs = off;
    overlay.setVisible (true);

    overlay.animationTick (off + 100);
    // The fade starts from an already rounded alpha and its half is rounded again, hence the
    // nested stored calls.
    EXPECT_NEAR (overlay.getAlpha(), stored (stored (0.72f) * 0.5f), 1.0e-6f);
    overlay.animationTick (off + 200);
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
    EXPECT_FALSE (overlay.isVisible());
}

TEST (EphemeralOverlay, FadeOutInterruptingAFadeInStartsFromTheCurrentAlpha)
{
    EphemeralOverlay overlay;
    const juce::uint32 s = 1000;
    overlay.mode = 1;
    overlay.fadeInMs = 200;
    overlay.peakAlpha = 0.72f;
    overlay.phaseStartMs = s;
    overlay.setVisible (true);
    overlay.animationTick (s + 50);
    const auto reached = overlay.getAlpha();
    // 50 of 200 ms of the fade-in: 0.72 × 0.25 = 0.18.
    EXPECT_FLOAT_EQ (reached, stored (0.18f));

    overlay.mode = 2;
    overlay.fadeOutMs = 200;
    overlay.phase = 1;
    overlay.phaseStartAlpha = reached;
    overlay.phaseStartMs = s + 50;

    // A tick at the very start of the fade-out leaves the alpha where the fade-in left it, so the
    // switch shows no jump.
    overlay.animationTick (s + 50);
    EXPECT_FLOAT_EQ (overlay.getAlpha(), reached);
    overlay.animationTick (s + 250);
    EXPECT_FALSE (overlay.isVisible());
}

TEST (EphemeralOverlay, FlashComesToTheFrontWithoutTakingFocus)
{
    juce::Component parent;
    parent.setBounds (0, 0, 100, 100);
    parent.setVisible (true);
    EphemeralOverlay overlay;
    juce::Component sibling;
    // addChildComponent adds the overlay hidden, so visibility has to come from flash.
    parent.addChildComponent (overlay);
    parent.addAndMakeVisible (sibling);
    overlay.setBounds (0, 0, 100, 100);
    sibling.setBounds (0, 0, 100, 100);

    overlay.flash (60, 260, 0.4f, 1);

    // Being the last child means the overlay is painted above its sibling.
    EXPECT_EQ (parent.getIndexOfChildComponent (&overlay), parent.getNumChildComponents() - 1);
    EXPECT_FALSE (overlay.hasKeyboardFocus (true));

    // Clicks pass through to what lies under it.
    EXPECT_EQ (parent.getComponentAt (50, 50), &sibling);
}

//==============================================================================
namespace
{
// Calls paint directly on a fresh transparent image, so component alpha and visibility play no
// part in the result.
juce::Image paintOverlay (EphemeralOverlay& overlay)
{
    juce::Image image (juce::Image::ARGB, overlay.getWidth(), overlay.getHeight(), true);
    juce::Graphics g (image);
    overlay.paint (g);
    return image;
}
}

// The parameter is a four-bit mask: 1 top-left, 2 top-right, 4 bottom-right, 8 bottom-left.
class OverlayCorners : public ::testing::TestWithParam<int> {};

TEST_P (OverlayCorners, FlatFillRoundsOnlyTheFlaggedCorners)
{
    const int flags = GetParam();
    EphemeralOverlay overlay;
    overlay.setBounds (0, 0, 60, 40);
    overlay.colour = juce::Colour (0xFF336699);
    overlay.usePanelStyle = true;   // ignored unless all four corners are rounded
    overlay.roundTopLeft = (flags & 1) != 0;
    overlay.roundTopRight = (flags & 2) != 0;
    overlay.roundBottomRight = (flags & 4) != 0;
    overlay.roundBottomLeft = (flags & 8) != 0;

    const auto image = paintOverlay (overlay);

    struct Corner { int x, y; bool rounded; };
    // The extreme pixels of a 60 by 40 component, each tagged with whether its corner is rounded.
    const Corner corners[] = { { 0, 0, overlay.roundTopLeft }, { 59, 0, overlay.roundTopRight },
                               { 59, 39, overlay.roundBottomRight }, { 0, 39, overlay.roundBottomLeft } };

    for (const auto& c : corners)
    {
        const auto pixel = image.getPixelAt (c.x, c.y);
        // A rounded corner leaves its extreme pixel fully clear; a square one is covered, with 250
        // leaving room for edge smoothing.
        if (c.rounded)
            EXPECT_EQ (pixel.getAlpha(), 0) << c.x << "," << c.y;
        else
            EXPECT_GE (pixel.getAlpha(), 250) << c.x << "," << c.y;
    }

    // The centre pixel must carry the exact fill colour whatever the corners are.
    EXPECT_EQ (image.getPixelAt (30, 20).getARGB(), 0xFF336699u);
}

// Every mix except all four corners (the panel case, tested below) and none.
INSTANTIATE_TEST_SUITE_P (Flags, OverlayCorners, ::testing::Range (1, 15));

TEST (EphemeralOverlayPaint, NoRoundedCornerOrZeroRadiusFillsThePlainRectangle)
{
    EphemeralOverlay overlay;
    overlay.setBounds (0, 0, 30, 20);
    overlay.colour = juce::Colour (0xFF000000);
    overlay.cornerRadius = 0.0f;   // the bypass dimming

    auto image = paintOverlay (overlay);
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xFF000000u);
    EXPECT_EQ (image.getPixelAt (29, 19).getARGB(), 0xFF000000u);

    // With a nonzero radius but no corner flagged, the fill is still the plain rectangle.
    overlay.cornerRadius = 12.0f;
    overlay.roundTopLeft = overlay.roundTopRight = overlay.roundBottomRight = overlay.roundBottomLeft = false;
    image = paintOverlay (overlay);
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xFF000000u);
}

TEST (EphemeralOverlayPaint, DefaultColourIsTranslucentWhite)
{
    EphemeralOverlay overlay;
    overlay.setBounds (0, 0, 40, 30);
    const auto pixel = paintOverlay (overlay).getPixelAt (20, 15);
    // 0x33 alpha with full red and blue shows the default translucent white reaches the image
    // unchanged.
    EXPECT_EQ (pixel.getAlpha(), 0x33);
    EXPECT_EQ (pixel.getRed(), 255);
    EXPECT_EQ (pixel.getBlue(), 255);
}

TEST (EphemeralOverlayPaint, PanelStyleDrawsTheShadowedCardWithItsOwnRadius)
{
    EphemeralOverlay overlay;
    overlay.setBounds (0, 0, 120, 80);
    overlay.usePanelStyle = true;
    overlay.cornerRadius = 20.0f;
    overlay.colour = juce::Colour (0xFFFF0000);   // not used by the panel

    const auto image = paintOverlay (overlay);

    // Reference drawn by drawPanel with the default style and the overlay's radius; the two must
    // match pixel for pixel.
    juce::Image expected (juce::Image::ARGB, 120, 80, true);
    {
        juce::Graphics g (expected);
        auto style = PanelStyle::makeDefault();
        style.cornerRadius = 20.0f;
        drawPanel (g, { 0.0f, 0.0f, 120.0f, 80.0f }, style);
    }

    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ (image.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << "," << y;

    // No strongly red pixel, so the overlay's own colour is not mixed into the panel.
    EXPECT_EQ (countPixels (image, [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 50; }), 0);

    // Radius 0 falls back to the flat colour.
    overlay.cornerRadius = 0.0f;
    EXPECT_EQ (paintOverlay (overlay).getPixelAt (60, 40).getARGB(), 0xFFFF0000u);
}

TEST (EphemeralOverlayPaint, ComponentAlphaScalesThePaintedColour)
{
    juce::Component parent;
    parent.setBounds (0, 0, 40, 40);
    EphemeralOverlay overlay;
    parent.addAndMakeVisible (overlay);
    overlay.setBounds (0, 0, 40, 40);
    overlay.colour = juce::Colour (0xFFFFFFFF);
    overlay.cornerRadius = 0.0f;
    overlay.setAlpha (0.4f);

    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (image);
        // Passing false applies component alpha, which painting the overlay directly would skip.
        parent.paintEntireComponent (g, false);
    }

    // 255 × 0.4 = 102, with ±2 for 8-bit rounding in the stored alpha and the blend.
    EXPECT_NEAR (image.getPixelAt (20, 20).getAlpha(), 102, 2);
}
