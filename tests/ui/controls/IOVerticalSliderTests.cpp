/*
 * Checks IOVerticalSlider against one 60 x 266 fader. It covers the static computeGeometry layout,
 * hit testing, how clicks and drags map to values, the label's press, hold and fade states, and
 * the pixels that paint produces. Each test builds a fresh Fader and drives it with
 * synthetic_mouse Gestures, or calls animationTick with chosen millisecond stamps so the fade
 * timing needs no real clock. The same geometry recurs throughout: the travel runs from row 14 to
 * row 190, the thumb radius is 14 and the caption starts at row 206. A value v in -30..30
 * therefore sits at row 190 - (v + 30) / 60 * 176; for example, 15 dB sits at 190 - 132 = 58.
 */
#include <gtest/gtest.h>

#include "tests/ui/controls/SyntheticMouse.h"
#include "ui/controls/IOVerticalSlider.h"

using synthetic_mouse::Gesture;

namespace
{
// The editor's fader: 60 x 266, thumb width 16, over a -30..30 dB gain.
struct Fader : IOVerticalSlider
{
    explicit Fader (const juce::String& text = "IN") : IOVerticalSlider (text)
    {
        setRange (-30.0, 30.0, 0.01);
        setValue (0.0, juce::dontSendNotification);
        setBounds (0, 0, 60, 266);
        // A thumb width of 16 gives the radius 14 and the travel 14..190 that the click, hit and
        // pixel numbers below rely on.
        setThumbWidth (16);
    }
};

// One computeGeometry input (width, height, thumbWidth) and its expected outputs. In every row,
// spaceAbove is height minus captionHeight, and the caption takes at most 60 rows.
struct GeometryCase
{
    int width, height, thumbWidth;
    int captionHeight, spaceAbove, radius, top, length;
    float diameter;
};

// Across the rows, the diameter is 1.5 x thumbWidth and the radius is half the diameter rounded,
// plus 2 (16 gives 24 / 2 + 2 = 14). travelTop is the radius, cut to spaceAbove when less room is
// left. With thumb width 16 the travel is 206 - 14 - 16 = 176, which leaves 16 rows under it.
const GeometryCase geometryCases[] = {
    { 60, 266, 16, 60, 206, 14, 14, 176, 24.0f },   // the editor's faders
    { 60, 266, 8, 60, 206, 8, 8, 190, 12.0f },
    { 60, 266, 10, 60, 206, 10, 10, 186, 15.0f },   // 7.5 rounds to 8
    { 60, 266, 6, 60, 206, 6, 6, 194, 9.0f },       // 4.5 rounds to 4
    { 60, 266, 0, 60, 206, 2, 2, 202, 0.0f },       // the radius never drops below 2
    { 60, 100, 16, 60, 40, 14, 14, 10, 24.0f },
    { 60, 80, 16, 60, 20, 14, 14, 0, 24.0f },        // no room for a travel
    { 60, 50, 16, 50, 0, 14, 0, 0, 24.0f },         // all caption
    { 60, 0, 16, 0, 0, 14, 0, 0, 24.0f },
};
}

TEST (IOVerticalSlider, GeometryFollowsSizeAndThumbWidth)
{
    for (const auto& c : geometryCases)
    {
        const auto g = IOVerticalSlider::computeGeometry (c.width, c.height, c.thumbWidth);
        // Tags each failure with its input so that a wrong row can be found among the nine.
        const auto name = juce::String (c.width) + " x " + juce::String (c.height) + ", tw " + juce::String (c.thumbWidth);
        EXPECT_EQ (g.captionHeight, c.captionHeight) << name;
        EXPECT_EQ (g.spaceAbove, c.spaceAbove) << name;
        EXPECT_EQ (g.thumbRadius, c.radius) << name;
        EXPECT_EQ (g.travelTop, c.top) << name;
        EXPECT_EQ (g.travelLength, c.length) << name;
        EXPECT_FLOAT_EQ (g.thumbDiameter, c.diameter) << name;
    }
}

TEST (IOVerticalSlider, LabelBoxSitsUnderTheTravel)
{
    // At 60 x 266 the 60 x 60 box starts at row 190, the bottom of the travel (14 + 176).
    EXPECT_EQ (IOVerticalSlider::computeGeometry (60, 266, 16).getLabelBox (60, 16), juce::Rectangle<int> (0, 190, 60, 60));
    // A wider component centres the fixed 60-wide box: (80 - 60) / 2 = 10.
    EXPECT_EQ (IOVerticalSlider::computeGeometry (80, 266, 16).getLabelBox (80, 16), juce::Rectangle<int> (10, 190, 60, 60));
    // Divisions truncate toward zero: (45 - 60) / 2 is -7.
    EXPECT_EQ (IOVerticalSlider::computeGeometry (45, 45, 16).getLabelBox (45, 16), juce::Rectangle<int> (-7, -23, 60, 60));
}

TEST (IOVerticalSlider, InteractionLookSuppliesTheGeometryToJuce)
{
    Fader fader;
    // The reference cast throws std::bad_cast unless the fader carries this look, so the line also
    // checks that.
    auto& look = dynamic_cast<IOVerticalSlider::IoInteractionLnf&> (fader.getLookAndFeel());
    EXPECT_EQ (look.getSliderThumbRadius (fader), 14);

    const auto layout = look.getSliderLayout (fader);
    // JUCE is handed the travel itself as the slider bounds (top 14, height 176) and an empty
    // text-box area.
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (0, 14, 60, 176));
    EXPECT_TRUE (layout.textBoxBounds.isEmpty());

    // Any other slider gets the plain V4 answers.
    juce::Slider other (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    other.setBounds (0, 0, 30, 200);
    // For foreign sliders the V4 radius is at most 12, otherwise half the width truncated: 9 * 0.5
    // = 4.5 gives 4.
    EXPECT_EQ (look.getSliderThumbRadius (other), 12);
    other.setBounds (0, 0, 9, 200);
    EXPECT_EQ (look.getSliderThumbRadius (other), 4);
    EXPECT_EQ (look.getSliderLayout (other).sliderBounds, juce::Rectangle<int> (0, 0, 9, 200));
}

TEST (IOVerticalSlider, ConstructionSetsStyleFocusAndSensitivity)
{
    Fader fader ("OUT");
    EXPECT_EQ (fader.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (fader.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_FALSE (fader.getWantsKeyboardFocus());
    // 500 px of drag spans the whole range; this is the coarse speed the Shift tests below count
    // with.
    EXPECT_EQ (fader.getMouseDragSensitivity(), 500);
    EXPECT_EQ (fader.caption, "OUT");
    // While showValue is off, the label text is the caption.
    EXPECT_EQ (fader.getLabelText(), "OUT");
    EXPECT_EQ (fader.labelState, IOVerticalSlider::labelIdle);
    EXPECT_FLOAT_EQ (fader.labelAlpha, 1.0f);
}

TEST (IOVerticalSlider, HitTestCoversTheTravelAndTheThumbRadiusOnly)
{
    Fader fader;
    struct HitCase { int x, y; bool hit; };
    // Hits span rows travelTop - radius up to travelTop + travelLength + radius, exclusive, over
    // the full width: 14 - 14 = 0 and 190 + 14 = 204. The caption rows from 204 down miss.
    const HitCase cases[] = {
        { 0, 0, true }, { 59, 0, true }, { 30, 203, true }, { 30, 102, true },
        { -1, 50, false }, { 60, 50, false }, { 30, -1, false },
        { 30, 204, false }, { 30, 220, false }, { 30, 265, false },   // the caption area
    };

    for (const auto& c : cases)
        EXPECT_EQ (fader.hitTest (c.x, c.y), c.hit) << c.x << ", " << c.y;

    // All caption: no travel is left, only the thumb radius either side of row 0.
    fader.setBounds (0, 0, 60, 50);
    EXPECT_TRUE (fader.hitTest (30, 0));
    EXPECT_TRUE (fader.hitTest (30, 13));
    // Row 14 lies exactly one radius below row 0 and misses, so the hit range is half-open.
    EXPECT_FALSE (fader.hitTest (30, 14));
    EXPECT_FALSE (fader.hitTest (30, 40));
}

namespace
{
// Row 58 is three quarters up the travel: (190 - 58) / 176 = 0.75, so the value is -30 + 0.75 * 60
// = 15. Rows 0 and 203 lie outside the travel but inside the hit area, and they clamp to the ends.
struct ClickCase
{
    float y;
    double expected;
};

// Top of the travel (row 14) is the maximum, its bottom (row 190) the minimum.
const ClickCase clickCases[] = {
    { 14.0f, 30.0f }, { 190.0f, -30.0f }, { 102.0f, 0.0f }, { 58.0f, 15.0f }, { 0.0f, 30.0f }, { 203.0f, -30.0f },
};
}

TEST (IOVerticalSlider, AClickJumpsToTheMouse)
{
    for (const auto& c : clickCases)
    {
        Fader fader;
        // Starting at -12 makes sure the value seen afterwards comes from the click, not from the
        // constructor's 0.
        fader.setValue (-12.0, juce::dontSendNotification);
        Gesture click (fader, { 30.0f, c.y });
        click.release();
        EXPECT_NEAR (fader.getValue(), c.expected, 0.005) << "row " << c.y;
        // Snapping stays on after a plain click; only a Shift press turns it off.
        EXPECT_TRUE (fader.getSliderSnapsToMousePosition());
    }
}

TEST (IOVerticalSlider, APlainDragFollowsTheMouse)
{
    Fader fader;
    // The press at row 102 snaps to 0 and anchors the drag. dragBy offsets are measured from the
    // press point and x is ignored. So +44 after -44 lands at row 146, a quarter up the travel,
    // which is -15.
    Gesture drag (fader, { 30.0f, 102.0f });
    drag.dragBy ({ 5.0f, -44.0f });
    EXPECT_NEAR (fader.getValue(), 15.0, 0.005);
    drag.dragBy ({ 0.0f, 44.0f });
    EXPECT_NEAR (fader.getValue(), -15.0, 0.005);

    // Shift mid-drag leaves a following drag following.
    drag.dragBy ({ 0.0f, 0.0f }, synthetic_mouse::leftShift);
    // An offset of zero returns to row 102 and 0 dB, so the drag still maps position to value.
    EXPECT_NEAR (fader.getValue(), 0.0, 0.005);
    drag.release();
}

TEST (IOVerticalSlider, AShiftClickKeepsTheValueAndAShiftDragIsFine)
{
    Fader fader;
    // Starting at the bottom shows that a Shift press leaves the value alone instead of jumping to
    // row 150.
    fader.setValue (-30.0, juce::dontSendNotification);

    Gesture drag (fader, { 30.0f, 150.0f }, synthetic_mouse::leftShift);
    EXPECT_DOUBLE_EQ (fader.getValue(), -30.0);
    EXPECT_FALSE (fader.getSliderSnapsToMousePosition());

    // Shift drags run at 4000 px for the 60 dB range. 400 px adds 6 dB to -30, giving -24; 4000 px
    // adds the full 60 dB, giving 30.
    drag.dragBy ({ 0.0f, -400.0f }, synthetic_mouse::leftShift);
    EXPECT_NEAR (fader.getValue(), -24.0, 0.005);
    drag.dragBy ({ 0.0f, -4000.0f }, synthetic_mouse::leftShift);
    EXPECT_NEAR (fader.getValue(), 30.0, 0.005);
    drag.release();

    // Release restores snapping, so the next plain click jumps again.
    EXPECT_TRUE (fader.getSliderSnapsToMousePosition());
}

TEST (IOVerticalSlider, LettingGoOfShiftMidDragKeepsTheValue)
{
    Fader fader;
    Gesture drag (fader, { 30.0f, 150.0f }, synthetic_mouse::leftShift);
    drag.dragBy ({ 0.0f, -200.0f }, synthetic_mouse::leftShift);
    // Shift held from the press keeps 0, and 200 px at fine speed is 200 / 4000 * 60 = 3 dB.
    ASSERT_NEAR (fader.getValue(), 3.0, 0.005);

    // Letting go of Shift at an unchanged position re-anchors at 3 dB. It does not jump to the
    // mouse row, which now lies above the travel.
    drag.dragBy ({ 0.0f, -200.0f });
    EXPECT_NEAR (fader.getValue(), 3.0, 0.005);

    drag.dragBy ({ 0.0f, -250.0f });   // 50 px at 500 px for the range: 6 dB
    EXPECT_NEAR (fader.getValue(), 9.0, 0.005);

    // Pressing Shift again re-anchors at 9 dB; the next 400 px at fine speed add 6 dB, reaching
    // 15.
    drag.dragBy ({ 0.0f, -250.0f }, synthetic_mouse::leftShift);
    drag.dragBy ({ 0.0f, -650.0f }, synthetic_mouse::leftShift);
    EXPECT_NEAR (fader.getValue(), 15.0, 0.005);
    drag.release();
}

TEST (IOVerticalSlider, PressAndDragShowTheValueAndReleaseStartsTheHold)
{
    Fader fader;
    // A custom formatter shows that the held label text comes from textFromValueFunction, not from
    // the caption.
    fader.textFromValueFunction = [] (double v) { return juce::String (v, 2) + " dB"; };

    Gesture drag (fader, { 30.0f, 58.0f });
    EXPECT_TRUE (fader.showValue);
    EXPECT_EQ (fader.labelState, IOVerticalSlider::labelHeld);
    EXPECT_EQ (fader.getLabelText(), "15.00 dB");

    const auto before = juce::Time::getMillisecondCounter();
    drag.release();
    const auto after = juce::Time::getMillisecondCounter();
    // The release must stamp labelStateMs from the millisecond counter; its distance from before
    // cannot exceed the time the release call took.
    EXPECT_EQ (fader.labelState, IOVerticalSlider::labelReleased);
    EXPECT_GE (fader.labelStateMs - before, 0u);
    EXPECT_LE (fader.labelStateMs - before, after - before);
    // Release only starts the hold, so the value stays shown.
    EXPECT_TRUE (fader.showValue);
}

namespace
{
// The expected label after one animationTick at atMs past the release stamp. At +1550 the fade-out
// is 50 of 250 ms along, so alpha is 1 - 0.2 = 0.8. At +1800 the fade-in is 50 ms along, so alpha
// is 0.2.
struct LabelStep
{
    juce::uint32 atMs;   // after the release
    int state;
    float alpha;
    bool showValue;
};

// Hold 1500 ms; the value fades out over 250 ms from the tick that ends the hold, the caption then
// fades in over 250 ms from the tick that hid the value.
const LabelStep labelSteps[] = {
    { 16, IOVerticalSlider::labelReleased, 1.0f, true },
    { 1499, IOVerticalSlider::labelReleased, 1.0f, true },
    { 1500, IOVerticalSlider::labelFadingOut, 1.0f, true },
    { 1550, IOVerticalSlider::labelFadingOut, 0.8f, true },
    { 1625, IOVerticalSlider::labelFadingOut, 0.5f, true },
    { 1750, IOVerticalSlider::labelFadingIn, 0.0f, false },   // invisible for a moment at the switch
    { 1800, IOVerticalSlider::labelFadingIn, 0.2f, false },
    { 1875, IOVerticalSlider::labelFadingIn, 0.5f, false },
    { 2000, IOVerticalSlider::labelIdle, 1.0f, false },
    { 9000, IOVerticalSlider::labelIdle, 1.0f, false },
};
}

TEST (IOVerticalSlider, LabelHoldsFadesOutAndFadesTheCaptionBackIn)
{
    // Released now, and released 1.6 s before the millisecond counter wraps: the hold ends just
    // before the wrap and the fades run across it.
    for (const bool acrossTheWrap : { false, true })
    {
        SCOPED_TRACE (acrossTheWrap ? "across the wrap" : "now");
        Fader fader;
        Gesture click (fader, { 30.0f, 100.0f });
        click.release();

        if (acrossTheWrap)
            fader.labelStateMs = 0xFFFFF9C0u;

        const auto release = fader.labelStateMs;

        for (const auto& step : labelSteps)
        {
            // The stamp is passed in rather than read from the clock; ticks arrive in ascending
            // order, each continuing from the state the previous one left.
            fader.animationTick (release + step.atMs);
            EXPECT_EQ (fader.labelState, step.state) << "+" << step.atMs;
            EXPECT_NEAR (fader.labelAlpha, step.alpha, 1e-5f) << "+" << step.atMs;
            EXPECT_EQ (fader.showValue, step.showValue) << "+" << step.atMs;
        }

        // Once the label is idle, its text is the caption again.
        EXPECT_EQ (fader.getLabelText(), "IN");
    }
}

TEST (IOVerticalSlider, APressDuringTheFadesShowsTheValueAgain)
{
    for (const auto tick : { 1000u, 1600u, 1800u })
    {
        Fader fader;
        {
            // The inner scope ends the click gesture before any ticks are sent.
            Gesture click (fader, { 30.0f, 100.0f });
            click.release();
        }
        const auto release = fader.labelStateMs;
        fader.animationTick (release + 1500);
        fader.animationTick (release + 1750);
        fader.animationTick (release + tick);

        // Whatever phase the preceding ticks left, a new press must return the label to held,
        // fully opaque and showing the value.
        Gesture press (fader, { 30.0f, 100.0f });
        EXPECT_EQ (fader.labelState, IOVerticalSlider::labelHeld) << tick;
        EXPECT_FLOAT_EQ (fader.labelAlpha, 1.0f) << tick;
        EXPECT_TRUE (fader.showValue) << tick;
        press.release();
    }
}

TEST (IOVerticalSlider, IdleAndHeldLabelsIgnoreTicks)
{
    Fader fader;
    // An idle label stays idle for any stamp.
    fader.animationTick (123456);
    EXPECT_EQ (fader.labelState, IOVerticalSlider::labelIdle);

    Gesture press (fader, { 30.0f, 100.0f });
    // Even 5 s after a press, a held label does not leave the held state; only a release starts
    // the timing.
    fader.animationTick (juce::Time::getMillisecondCounter() + 5000);
    EXPECT_EQ (fader.labelState, IOVerticalSlider::labelHeld);
    press.release();
}

TEST (IOVerticalSlider, NegativeZeroValueTextLosesItsSign)
{
    Fader fader;
    // With no interval, -0.001 is kept exactly, so two-place formatting would give -0.00 unless
    // the sign is dropped.
    fader.setRange (-30.0, 30.0);
    fader.setNumDecimalPlacesToDisplay (2);
    fader.setValue (-0.001, juce::dontSendNotification);
    // Setting showValue directly makes getLabelText format the value without a press.
    fader.showValue = true;
    EXPECT_EQ (fader.getLabelText(), "0.00");

    fader.setValue (-0.01, juce::dontSendNotification);
    EXPECT_EQ (fader.getLabelText(), "-0.01");
}

//==============================================================================
namespace
{
juce::Image paintFader (IOVerticalSlider& fader)
{
    // A cleared ARGB image, so every pixel with any alpha came from paint.
    juce::Image image (juce::Image::ARGB, fader.getWidth(), fader.getHeight(), true);
    juce::Graphics g (image);
    fader.paint (g);
    return image;
}

// Centre of the opaque white pixels (the thumb) above a row.
juce::Point<float> thumbCentre (const juce::Image& image, int belowRow)
{
    // Pixel centres (x + 0.5) are summed so the mean uses the same row numbers as the geometry.
    double sx = 0, sy = 0, n = 0;

    for (int y = 0; y < belowRow; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto p = image.getPixelAt (x, y); p.getAlpha() > 250 && p.getRed() > 250)
            {
                sx += x + 0.5;
                sy += y + 0.5;
                n += 1;
            }

    // Returns (-1, -1) when no thumb pixel is found, which fails any centre expectation.
    return n > 0 ? juce::Point<float> ((float) (sx / n), (float) (sy / n)) : juce::Point<float> (-1.0f, -1.0f);
}

struct ThumbCase
{
    double value;
    float centreY;
};

// The centres equal the click rows: 190, 14, 102 and 58 for -30, 30, 0 and 15 dB.
const ThumbCase thumbCases[] = {
    { -30.0, 190.0f }, { 30.0, 14.0f }, { 0.0, 102.0f }, { 15.0, 58.0f },
};
}

TEST (IOVerticalSlider, ThumbCentreRunsFromTheTravelBottomToItsTop)
{
    for (const auto& c : thumbCases)
    {
        // An empty caption draws no label ink, and thumbCentre ignores rows from 206 down in any
        // case.
        Fader fader ("");
        fader.setValue (c.value, juce::dontSendNotification);
        const auto centre = thumbCentre (paintFader (fader), 206);
        EXPECT_NEAR (centre.x, 30.0f, 0.5f) << c.value;
        EXPECT_NEAR (centre.y, c.centreY, 0.5f) << c.value;
    }
}

TEST (IOVerticalSlider, ThumbIgnoresTheSkew)
{
    Fader fader ("");
    // With a mid-point of -20, a skewed proportion would move 0 dB above the middle. Row 102 shows
    // the thumb is placed linearly in the value.
    fader.setSkewFactorFromMidPoint (-20.0);
    fader.setValue (0.0, juce::dontSendNotification);
    EXPECT_NEAR (thumbCentre (paintFader (fader), 206).y, 102.0f, 0.5f);
}

TEST (IOVerticalSlider, DrawsNoTrackAndShadowsTheThumbMostlyBelow)
{
    Fader fader ("");
    fader.setValue (0.0, juce::dontSendNotification);   // thumb 90..114
    const auto image = paintFader (fader);

    // Rows along the travel at x 30, away from the thumb, stay fully transparent, so no track is
    // drawn.
    for (const auto y : { 14, 40, 75, 130, 160, 190 })
        EXPECT_EQ (image.getPixelAt (30, y).getAlpha(), 0) << "row " << y;

    // Three rows under the thumb's bottom edge the shadow is dark and clearly visible. Two rows
    // above its top edge it is faint, at most 13 of 255.
    const auto below = image.getPixelAt (30, 117);
    EXPECT_GT (below.getAlpha(), 20);
    EXPECT_LT (below.getRed(), 10);

    const auto above = image.getPixelAt (30, 88);
    EXPECT_GT (above.getAlpha(), 0);
    EXPECT_LE (above.getAlpha(), 13);
}

TEST (IOVerticalSlider, LabelIsDrawnUnderTheTravelWithItsAlpha)
{
    Fader fader ("IN");
    fader.setValue (30.0, juce::dontSendNotification);

    // Finds the bounding box and peak alpha of all ink from row 40 down. At 30 dB the thumb is
    // centred on row 14 and ends at 26, so it stays out of the count.
    auto labelInk = [] (const juce::Image& image, int& maxAlpha)
    {
        juce::Rectangle<int> ink;
        bool any = false;
        maxAlpha = 0;
        for (int y = 40; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto a = (int) image.getPixelAt (x, y).getAlpha(); a > 0)
                {
                    ink = any ? ink.getUnion ({ x, y, 1, 1 }) : juce::Rectangle<int> (x, y, 1, 1);
                    any = true;
                    maxAlpha = juce::jmax (maxAlpha, a);
                }
        return ink;
    };

    int maxAlpha = 0;
    const auto ink = labelInk (paintFader (fader), maxAlpha);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_NEAR (ink.toFloat().getCentreX(), 30.0f, 1.5f);
    // The label box spans rows 190..250, so its centre is row 220.
    EXPECT_NEAR (ink.toFloat().getCentreY(), 220.0f, 2.5f);
    EXPECT_EQ (maxAlpha, 255);

    fader.labelAlpha = 0.5f;
    labelInk (paintFader (fader), maxAlpha);
    // Half alpha halves the brightest pixel: 255 * 0.5 is about 128.
    EXPECT_NEAR (maxAlpha, 128, 1);

    fader.labelAlpha = 0.0f;
    EXPECT_TRUE (labelInk (paintFader (fader), maxAlpha).isEmpty());
}
