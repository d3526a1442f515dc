/*
 * Tests SimpleVUMeter's level ballistics, its silence handling, its clock and its painting.
 * MeterFixture connects the meter to a level and an activity flag that the test writes, and drives
 * update from a millisecond counter the fixture owns. Each tick's time step is therefore exact,
 * and results can be checked against the closed forms of the rise and fall. The second half paints
 * the meter into an ARGB image and reads the bar height and colour back by pixel, against the
 * meter's backgroundColour and peakColour constants.
 */
#include <gtest/gtest.h>

#include "ui/controls/SimpleVUMeter.h"
#include "tests/ui/ImageTestSupport.h"

#include <atomic>
#include <cmath>
#include <limits>

using image_tests::sameImage;

namespace
{
// At 16 ms per tick, one rise step from 0 towards 1 is 1 - exp(-0.016 / 0.04) = 0.32968, a value
// many tests expect.
constexpr juce::uint32 tickMs = 16;

// A meter with a level and an activity the test sets, ticked on a clock the test owns.
struct MeterFixture
{
    MeterFixture (bool withActivity = true)
    {
        // 8 x 176 px. The paint tests derive bar tops from the 176 px height.
        meter.setBounds (0, 0, 8, 176);
        // Visible, because a hidden meter only advances its clock.
        meter.setVisible (true);

        // The lambdas capture this, so the fixture must stay where it was built while the meter
        // holds them. now becomes the first stamp, so the first tick is a normal 16 ms step.
        if (withActivity)
            meter.setSources ([this] { return level; }, [this] { return active; }, now);
        else
            meter.setSources ([this] { return level; }, nullptr, now);
    }

    void tick (int count = 1, juce::uint32 step = tickMs)
    {
        for (int i = 0; i < count; ++i)
        {
            // The counter advances before update, so the meter always sees a step of exactly step
            // ms.
            now += step;
            meter.update (now);
        }
    }

    // Long ticks (dt clamps to 0.25 s) settle the bar on the level within a few steps.
    void settle()
    {
        // 30 x 0.25 s = 7.5 s, far longer than the 0.1 s hold and many fall time constants.
        for (int i = 0; i < 30; ++i)
            tick (1, 250);
    }

    SimpleVUMeter meter;
    float level = 0.0f;
    bool active = true;
    // A non-zero start, because a stamp of 0 is treated as a cleared clock.
    juce::uint32 now = 50000;
};
}

TEST (SimpleVUMeter, PassesClicksThroughAndStartsEmpty)
{
    SimpleVUMeter meter;
    bool self = true, children = true;
    meter.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    // hitTest is also false, so even a direct hit test never claims the mouse.
    EXPECT_FALSE (meter.hitTest (1, 1));
    EXPECT_FALSE (meter.getWantsKeyboardFocus());
    EXPECT_FALSE (meter.getMouseClickGrabsKeyboardFocus());
    EXPECT_FALSE (meter.isOpaque());
    // A new meter starts at 3 silent ticks and a last painted level of -1, meaning never painted.
    EXPECT_EQ (meter.getSilentTicks(), 3);
    EXPECT_FLOAT_EQ (meter.getLastPaintedLevel(), -1.0f);
    EXPECT_FALSE (meter.hasLevelSource());
}

TEST (SimpleVUMeter, RisesFastTowardsAStep)
{
    MeterFixture f;
    f.level = 1.0f;

    // 1 - exp(-0.016 / 0.04) per tick.
    const float expected[] = { 0.32968f, 0.55067f, 0.69882f, 0.79814f };

    for (const auto e : expected)
    {
        f.tick();
        // Each tick closes the same fraction of the gap. After two ticks the level is 1 -
        // exp(-0.8) = 0.55067.
        EXPECT_NEAR (f.meter.getDisplayLevel(), e, 1e-4f);
    }
}

TEST (SimpleVUMeter, RiseIsSlewLimitedTo24FullScalesPerSecond)
{
    MeterFixture f;
    f.level = 1.0f;
    f.tick (1, 1);   // exp alone would give 0.0247
    // The slew limit, 24 x 0.001 s = 0.024, is below the exponential step, so the limit decides.
    EXPECT_NEAR (f.meter.getDisplayLevel(), 0.024f, 1e-6f);
}

TEST (SimpleVUMeter, HoldsAPeakThenFallsSlowly)
{
    MeterFixture f;
    f.level = 1.0f;
    f.settle();
    ASSERT_FLOAT_EQ (f.meter.getDisplayLevel(), 1.0f);
    // Reaching the settled peak starts a fresh 0.1 s hold.
    EXPECT_FLOAT_EQ (f.meter.getHoldSeconds(), 0.1f);

    f.level = 0.0f;

    // The hold of 0.1 s lasts seven 16 ms ticks: the seventh still sees 0.004 s left.
    for (int i = 1; i <= 7; ++i)
    {
        f.tick();
        EXPECT_FLOAT_EQ (f.meter.getDisplayLevel(), 1.0f) << "tick " << i;
        EXPECT_FLOAT_EQ (f.meter.getTargetLevel(), 1.0f) << "tick " << i;
    }
    // Six ticks use 0.096 s and the seventh uses up the remaining 0.004 s. The hold is then 0
    // while the bar is still at 1.
    EXPECT_FLOAT_EQ (f.meter.getHoldSeconds(), 0.0f);

    // Then the fall with tau 0.42 s: a factor exp(-0.016 / 0.42) per tick.
    const auto factor = std::exp (-0.016f / 0.42f);
    auto expected = 1.0f;

    for (int i = 0; i < 20; ++i)
    {
        f.tick();
        expected *= factor;
        EXPECT_NEAR (f.meter.getDisplayLevel(), expected, 1e-4f);
        EXPECT_FLOAT_EQ (f.meter.getTargetLevel(), 0.0f);
    }
}

TEST (SimpleVUMeter, NewPeakDuringTheFallRestartsTheHold)
{
    MeterFixture f;
    f.level = 0.8f;
    f.settle();
    f.level = 0.0f;
    f.tick (20);
    const auto fallen = f.meter.getDisplayLevel();
    ASSERT_LT (fallen, 0.8f);

    f.level = 0.9f;
    f.tick();
    EXPECT_GT (f.meter.getDisplayLevel(), fallen);
    // 0.9 is above the fallen value, so the bar rises and the hold is reset to the full 0.1 s.
    EXPECT_FLOAT_EQ (f.meter.getHoldSeconds(), 0.1f);
}

TEST (SimpleVUMeter, FallIsNeverFasterThanFiveFullScalesPerSecond)
{
    MeterFixture f;
    f.level = 1.0f;
    f.settle();
    f.level = 0.0f;
    // 8 ticks are 128 ms, past the 0.1 s hold, so the bar is already falling before the long ticks
    // begin.
    f.tick (8);

    // Even the longest tick (0.25 s) stays within 5 x dt.
    for (int i = 0; i < 6; ++i)
    {
        const auto before = f.meter.getDisplayLevel();
        f.tick (1, 250);
        // The bound is 5 full scales per second times the 0.25 s step, plus a float tolerance.
        EXPECT_LE (before - f.meter.getDisplayLevel(), 5.0f * 0.25f + 1e-6f);
    }
}

TEST (SimpleVUMeter, InvalidLevelsAreClampedOrZeroed)
{
    struct LevelCase { float level; float afterOneTick; };
    // NaN and infinity become 0 instead of being clamped. Negative values become 0, and 5 is
    // clamped to 1, so it gives the same first step as 1.
    const LevelCase cases[] = {
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { std::numeric_limits<float>::infinity(), 0.0f },
        { -0.5f, 0.0f },
        { 5.0f, 0.32968f },
        { 1.0f, 0.32968f },
    };

    for (const auto& c : cases)
    {
        MeterFixture f;
        f.level = c.level;
        f.tick();
        EXPECT_NEAR (f.meter.getDisplayLevel(), c.afterOneTick, 1e-4f) << c.level;
        EXPECT_TRUE (std::isfinite (f.meter.getDisplayLevel()));
    }
}

TEST (SimpleVUMeter, QuietInactiveSourceShowsZeroAtOnceAfterSetSources)
{
    MeterFixture quiet;
    quiet.active = false;
    quiet.level = 0.0004f;
    // The source is inactive and below the silence threshold, and the counter already stands at 3
    // from construction, so the level is forced to 0 on the first tick.
    quiet.tick();
    EXPECT_FLOAT_EQ (quiet.meter.getDisplayLevel(), 0.0f);
    EXPECT_EQ (quiet.meter.getSilentTicks(), 3);

    MeterFixture running;
    running.level = 0.0004f;
    // The same level with an active source resets the counter to 0, and the small level is shown.
    running.tick();
    EXPECT_GT (running.meter.getDisplayLevel(), 0.0f);
    EXPECT_EQ (running.meter.getSilentTicks(), 0);
}

TEST (SimpleVUMeter, SourceTurningInactiveAtALowLevelIsForcedToZeroOnTheThirdTick)
{
    MeterFixture f;
    f.level = 0.0004f;
    f.settle();
    ASSERT_NEAR (f.meter.getDisplayLevel(), 0.0004f, 1e-7f);

    f.active = false;
    f.tick();
    // The first two inactive ticks only count, and the target still follows the source level.
    EXPECT_EQ (f.meter.getSilentTicks(), 1);
    EXPECT_FLOAT_EQ (f.meter.getTargetLevel(), 0.0004f);
    f.tick();
    EXPECT_EQ (f.meter.getSilentTicks(), 2);
    EXPECT_FLOAT_EQ (f.meter.getTargetLevel(), 0.0004f);

    // The third forces the level to 0; the peak hold then keeps the bar 0.1 s before it falls.
    f.tick();
    EXPECT_EQ (f.meter.getSilentTicks(), 3);
    // A further 128 ms outlasts the 0.1 s hold, so the target reads 0 and the bar has started to
    // fall.
    f.tick (8);
    EXPECT_FLOAT_EQ (f.meter.getTargetLevel(), 0.0f);
    EXPECT_LT (f.meter.getDisplayLevel(), 0.0004f);
}

TEST (SimpleVUMeter, InactiveSourceAboveTheThresholdKeepsShowing)
{
    MeterFixture f;
    f.active = false;
    f.level = 0.3f;
    f.tick (5);
    // Above the threshold, inactivity never advances the counter.
    EXPECT_EQ (f.meter.getSilentTicks(), 0);
    EXPECT_GT (f.meter.getDisplayLevel(), 0.25f);
}

TEST (SimpleVUMeter, WithoutActivitySourceNothingIsForced)
{
    MeterFixture f (false);
    f.level = 0.0004f;
    f.tick();
    // With no activity source the counter stays 0 and a tiny level still shows.
    EXPECT_EQ (f.meter.getSilentTicks(), 0);
    EXPECT_GT (f.meter.getDisplayLevel(), 0.0f);
}

TEST (SimpleVUMeter, TimeStepIsMeasuredAndClamped)
{
    // A long pause counts as 0.25 s at most: the rise then reaches 1 - exp(-6.25).
    MeterFixture f;
    f.level = 1.0f;
    f.tick (1, 3000);
    // 3000 ms clamps to 0.25 s, and 0.25 / 0.04 = 6.25.
    EXPECT_NEAR (f.meter.getDisplayLevel(), 1.0f - std::exp (-6.25f), 1e-5f);

    // A cleared clock (0) counts as one 60th of a second.
    MeterFixture cleared;
    // clearSources sets the stamp to 0, and setSources is given 0 again, so the first update sees
    // a cleared clock.
    cleared.meter.clearSources();
    cleared.meter.setSources ([] { return 1.0f; }, [] { return true; }, 0);
    cleared.meter.update (7);   // first tick after a stamp of 0: dt = 1/60 s, not 7 ms
    EXPECT_NEAR (cleared.meter.getDisplayLevel(), 1.0f - std::exp (-(1.0f / 60.0f) / 0.04f), 1e-5f);

    // The counter may wrap between ticks.
    MeterFixture wrapped;
    // 0xFFFFFFF8 + 16 wraps to 8. The unsigned difference 8 - 0xFFFFFFF8 is still 16, so the step
    // is normal.
    wrapped.now = 0xFFFFFFF8u;
    wrapped.meter.setSources ([] { return 1.0f; }, [] { return true; }, wrapped.now);
    wrapped.tick();
    EXPECT_NEAR (wrapped.meter.getDisplayLevel(), 0.32968f, 1e-4f);
}

TEST (SimpleVUMeter, HiddenMeterOnlyKeepsItsClock)
{
    MeterFixture f;
    f.level = 1.0f;
    f.meter.setVisible (false);
    // One second passes while hidden: the level stays 0 but the stamp keeps up with now.
    f.tick (10, 100);
    EXPECT_FLOAT_EQ (f.meter.getDisplayLevel(), 0.0f);
    EXPECT_EQ (f.meter.getLastTickMs(), f.now);

    f.meter.setVisible (true);
    f.tick();   // a normal 16 ms step, not a second's worth
    EXPECT_NEAR (f.meter.getDisplayLevel(), 0.32968f, 1e-4f);
}

TEST (SimpleVUMeter, WithoutLevelSourceUpdateDoesNothing)
{
    SimpleVUMeter meter;
    meter.setVisible (true);
    const auto stamp = meter.getLastTickMs();
    // With no level source, update returns without storing the new stamp.
    meter.update (stamp + 1000);
    EXPECT_EQ (meter.getLastTickMs(), stamp);
    EXPECT_FLOAT_EQ (meter.getDisplayLevel(), 0.0f);
}

TEST (SimpleVUMeter, ClearSourcesResetsEverything)
{
    MeterFixture f;
    f.level = 0.7f;
    f.tick (5);
    f.meter.clearSources();

    EXPECT_FALSE (f.meter.hasLevelSource());
    EXPECT_FLOAT_EQ (f.meter.getDisplayLevel(), 0.0f);
    EXPECT_FLOAT_EQ (f.meter.getTargetLevel(), 0.0f);
    EXPECT_FLOAT_EQ (f.meter.getHoldSeconds(), 0.0f);
    EXPECT_FLOAT_EQ (f.meter.getLastPaintedLevel(), -1.0f);
    EXPECT_EQ (f.meter.getLastTickMs(), 0u);
    // The counter goes back to 3, as on a new meter.
    EXPECT_EQ (f.meter.getSilentTicks(), 3);

    f.tick();
    // No source remains after clearing, so a tick changes nothing.
    EXPECT_FLOAT_EQ (f.meter.getDisplayLevel(), 0.0f);
}

TEST (SimpleVUMeter, RepaintsOnlyForVisibleMovement)
{
    MeterFixture f;
    f.level = 0.0f;
    f.tick();
    EXPECT_FLOAT_EQ (f.meter.getLastPaintedLevel(), 0.0f);   // from "never" to empty

    // Crossing the silence threshold repaints even for a tiny movement.
    f.level = 0.0007f;
    f.settle();
    EXPECT_NEAR (f.meter.getLastPaintedLevel(), 0.0007f, 1e-5f);

    f.level = 0.5f;
    f.settle();
    const auto painted = f.meter.getLastPaintedLevel();
    ASSERT_NEAR (painted, 0.5f, 0.002f);

    f.level = painted + 0.001f;   // the bar moves by less than 0.002 from what was painted
    f.settle();
    EXPECT_FLOAT_EQ (f.meter.getLastPaintedLevel(), painted);

    // 0.003 exceeds the 0.002 repaint step, so this level is painted.
    f.level = painted + 0.003f;
    f.settle();
    EXPECT_NEAR (f.meter.getLastPaintedLevel(), painted + 0.003f, 1e-4f);
}

TEST (SimpleVUMeter, ReadsAProcessorStyleAtomicLevel)
{
    // How the editor plugs a meter in: sources that read values the audio thread writes.
    std::atomic<float> meterLevel { 0.0f };
    std::atomic<bool> audioActive { true };

    SimpleVUMeter meter;
    meter.setVisible (true);
    meter.setSources ([&meterLevel] { return meterLevel.load (std::memory_order_relaxed); },
                      [&audioActive] { return audioActive.load (std::memory_order_relaxed); }, 1000);
    meterLevel = 1.0f;
    meter.update (1016);
    EXPECT_NEAR (meter.getDisplayLevel(), 0.32968f, 1e-4f);
}

//==============================================================================
namespace
{
juce::Image paintMeter (SimpleVUMeter& meter)
{
    juce::Image image (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);
    juce::Graphics g (image);
    // paint is called directly on a cleared ARGB image of the meter's size.
    meter.paint (g);
    return image;
}

int distance (juce::Colour a, juce::Colour b)
{
    // Sums the RGB and alpha differences, so a pixel of the right hue but wrong opacity also
    // counts as different.
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue())
         + std::abs (a.getAlpha() - b.getAlpha());
}

// A bar colour of the given alpha over the meter's background.
juce::Colour over (juce::Colour bar, float alpha)
{
    // The colour the bar gives at this alpha over the opaque background, for comparison with
    // painted pixels.
    return juce::Colour (SimpleVUMeter::backgroundColour).overlaidWith (bar.withAlpha (alpha));
}

// Top row of the column whose pixels differ from the background.
int barTop (const juce::Image& image, int x)
{
    // Scans down from the top for the first row more than 6 away from the background. The image
    // height means the column has no bar.
    for (int y = 0; y < image.getHeight(); ++y)
        if (distance (image.getPixelAt (x, y), juce::Colour (SimpleVUMeter::backgroundColour)) > 6)
            return y;

    return image.getHeight();
}

}

TEST (SimpleVUMeter, BackgroundIsAlwaysDrawn)
{
    MeterFixture f;
    const auto image = paintMeter (f.meter);
    // At level 0 the background alone fills the body from top to bottom.
    EXPECT_EQ (image.getPixelAt (4, 88), juce::Colour (SimpleVUMeter::backgroundColour));
    EXPECT_EQ (image.getPixelAt (4, 1), juce::Colour (SimpleVUMeter::backgroundColour));
    // The rounded corner leaves the corner pixel mostly transparent.
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 128);   // rounded corner
}

TEST (SimpleVUMeter, BarHeightFollowsTheDisplayedLevel)
{
    struct BarCase { float level; int top; };
    // The top row is 176 x (1 - level): 0.5 gives 88, and 0.1 gives 158.4, read as 158 within the
    // tolerance of 1.
    const BarCase cases[] = { { 0.5f, 88 }, { 0.25f, 132 }, { 1.0f, 0 }, { 0.1f, 158 } };

    for (const auto& c : cases)
    {
        MeterFixture f;
        f.level = c.level;
        f.settle();
        EXPECT_NEAR (barTop (paintMeter (f.meter), 4), c.top, 1) << c.level;
    }
}

TEST (SimpleVUMeter, BarIsWhiteWithAlphaByLevelAndRedOnlyNearTheTop)
{
    MeterFixture half;
    half.level = 0.5f;
    half.settle();
    // Bar alpha is 0.18 + 0.82 x smoothstep(level), which is 0.59 at level 0.5. Row 140 lies
    // inside the bar, whose top is at 88.
    const auto a = 0.18f + 0.82f * 2.0f * 0.25f;   // smoothstep(0.5) = 0.5
    EXPECT_LE (distance (paintMeter (half.meter).getPixelAt (4, 140), over (juce::Colours::white, a)), 6);

    MeterFixture full;
    full.level = 1.0f;
    full.settle();
    const auto image = paintMeter (full.meter);
    const auto red = juce::Colour (SimpleVUMeter::peakColour);
    EXPECT_LE (distance (image.getPixelAt (4, 4), red), 6);          // the top 8 px are red
    EXPECT_LE (distance (image.getPixelAt (4, 100), juce::Colours::white), 6);
    EXPECT_LE (distance (image.getPixelAt (4, 30), juce::Colours::white), 6);   // white from 24 px down

    const auto blend = image.getPixelAt (4, 16);                       // half way between the two stops
    EXPECT_GT (blend.getGreen(), red.getGreen() + 40);
    // Green lies more than 40 above the red stop's green and more than 40 below white's, so the
    // pixel is a mix of the two, not either stop.
    EXPECT_LT (blend.getGreen(), 255 - 40);
}

TEST (SimpleVUMeter, BarsBelowHalfAPixelAreNotDrawn)
{
    MeterFixture empty;
    const auto background = paintMeter (empty.meter);

    MeterFixture tiny;
    tiny.level = 0.002f;   // 0.35 px on a 176 px meter
    tiny.settle();
    // The level is non-zero, yet the painted image must equal the empty meter's.
    ASSERT_GT (tiny.meter.getDisplayLevel(), 0.0005f);
    EXPECT_TRUE (sameImage (paintMeter (tiny.meter), background));

    MeterFixture visible;
    visible.level = 0.006f;   // about 1 px
    visible.settle();
    // 0.006 x 176 = 1.06 px, enough for the bar to be drawn.
    EXPECT_FALSE (sameImage (paintMeter (visible.meter), background));
}
