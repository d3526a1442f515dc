/*
 * Tests the knob overlay that shows a caption at rest, shows the knob's formatted value while it
 * is dragged, then holds that value and fades back to the caption. A Fixture wires an overlay to a
 * slider. Tests call beginValueDisplay, updateValueText and endValueDisplay to move through the
 * dragging, released, fading and idle states. They pass explicit millisecond times to
 * animationTick so the hold and the fade can be checked exactly. Formatting is checked from a
 * table of cases, and painting by rendering into images and comparing pixels and peak alpha.
 */
#include <gtest/gtest.h>

#include "ui/controls/SmallKnobTextOverlay.h"
#include "tests/ui/ImageTestSupport.h"

using image_tests::sameImage;

namespace
{
// Gives each test an overlay that points at its own slider, so no state carries over between
// tests.
struct Fixture
{
    Fixture()
    {
        // The range reaches past every value the tests set, so setValue never clamps one of them.
        knob.setRange (0.0, 20001.0);
        overlay.slider = &knob;
        overlay.caption = "hpf";
        // Gives the overlay a non-empty area, so the paint tests render into a 60 x 20 image.
        overlay.setBounds (0, 0, 60, 20);
    }

    juce::Slider knob;
    SmallKnobTextOverlay overlay;
};

// The HPF parameter's text: "OFF" at 0, whole hertz elsewhere (the editor's attachment supplies it).
juce::String hpfText (double hz)
{
    // Values below 0.5 read "OFF", and others are rounded, so 11.2 gives "11 Hz".
    return hz < 0.5 ? juce::String ("OFF") : juce::String (juce::roundToInt (hz)) + " Hz";
}

// One formatting case: the overlay's percent mode, the knob value, the slider's text function
// (nullptr for none) and the exact string formatValueText must return.
struct FormatCase
{
    const char* name;
    int percentMode;
    double value;
    std::function<juce::String (double)> textFromValue;
    const char* expected;
};

// With percentMode 1 the value is shown as a whole percentage and any text function is ignored.
// Ties go to the even integer, so 74.5 gives 74 and 75.5 gives 76. Otherwise the text comes from
// the slider, is trimmed, and gets "hz" appended unless it already carries hz in any case. Any
// spelling of "off" becomes "OFF".
const FormatCase formatCases[] = {
    { "percent 75", 1, 75.0, nullptr, "75%" },
    { "percent 74.5 rounds to even", 1, 74.5, nullptr, "74%" },
    { "percent 75.5 rounds to even", 1, 75.5, nullptr, "76%" },
    { "percent 0.4", 1, 0.4, nullptr, "0%" },
    { "percent ignores the text function", 1, 50.0, [] (double) { return juce::String ("x"); }, "50%" },
    { "plain number gets hz", 0, 119.6, nullptr, "120hz" },
    { "text 120 gets hz", 0, 120.0, [] (double) { return juce::String ("120"); }, "120hz" },
    { "text already in Hz", 0, 120.0, [] (double) { return juce::String ("120 Hz"); }, "120 Hz" },
    { "text in HZ any case", 0, 120.0, [] (double) { return juce::String ("120HZ"); }, "120HZ" },
    { "text is trimmed", 0, 120.0, [] (double) { return juce::String ("  120 hz \t"); }, "120 hz" },
    { "off in any case", 0, 0.0, [] (double) { return juce::String (" Off "); }, "OFF" },
    { "HPF off end", 0, 0.0, hpfText, "OFF" },
    { "HPF 11 Hz", 0, 11.2, hpfText, "11 Hz" },
    { "text function sees the unrounded value", 0, 2.5, [] (double v) { return juce::String (v, 1); }, "2.5hz" },
};
}

TEST (SmallKnobTextOverlay, TakesNoClicksAndStartsIdle)
{
    SmallKnobTextOverlay overlay;
    bool self = true, children = true;
    // Both flags start true, so the test sees the call clear them.
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_FALSE (overlay.isOpaque());
    // A new overlay is idle with the value fully hidden, and without a slider its formatted text
    // is empty.
    EXPECT_EQ (overlay.state, SmallKnobTextOverlay::idle);
    EXPECT_FLOAT_EQ (overlay.valueAlpha, 0.0f);
    EXPECT_EQ (overlay.formatValueText(), juce::String());
}

TEST (SmallKnobTextOverlay, FormatsTheKnobValue)
{
    // A fresh Fixture per case keeps one case's percent mode or text function from leaking into
    // the next.
    for (const auto& c : formatCases)
    {
        Fixture f;
        f.overlay.percentMode = c.percentMode;
        f.knob.textFromValueFunction = c.textFromValue;
        f.knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (f.overlay.formatValueText(), juce::String (c.expected)) << c.name;
    }
}

namespace
{
// Expected state and valueAlpha at a tick atMs after the release. Alpha falls linearly over the
// 150 ms fade, so 30 ms in gives 1 - 30/150 = 0.8 and 75 ms in gives 0.5.
struct TickStep
{
    juce::uint32 atMs;       // after the release
    int state;
    float valueAlpha;
};

// Release at 1000 ms; the hold ends at 2500 ms and the fade (150 ms) then runs from that tick.
const TickStep holdAndFade[] = {
    { 0, SmallKnobTextOverlay::released, 1.0f },
    { 16, SmallKnobTextOverlay::released, 1.0f },
    { 1499, SmallKnobTextOverlay::released, 1.0f },
    { 1500, SmallKnobTextOverlay::fading, 1.0f },
    { 1530, SmallKnobTextOverlay::fading, 0.8f },
    { 1575, SmallKnobTextOverlay::fading, 0.5f },
    { 1649, SmallKnobTextOverlay::fading, 1.0f / 150.0f },
    { 1650, SmallKnobTextOverlay::idle, 0.0f },
    { 5000, SmallKnobTextOverlay::idle, 0.0f },
};
}

TEST (SmallKnobTextOverlay, HoldsTheValueThenFadesToTheCaption)
{
    Fixture f;
    f.knob.setValue (120.0, juce::dontSendNotification);

    // Starting a drag shows the value at full alpha at once, formatted from the knob's current
    // value.
    f.overlay.beginValueDisplay();
    EXPECT_EQ (f.overlay.state, SmallKnobTextOverlay::dragging);
    EXPECT_FLOAT_EQ (f.overlay.valueAlpha, 1.0f);
    EXPECT_EQ (f.overlay.valueText, "120hz");

    f.knob.setValue (250.0, juce::dontSendNotification);
    // While dragging, updateValueText re-reads the knob, so the shown text follows it.
    f.overlay.updateValueText();
    EXPECT_EQ (f.overlay.valueText, "250hz");

    f.overlay.animationTick (900);   // ticks while dragging change nothing
    EXPECT_EQ (f.overlay.state, SmallKnobTextOverlay::dragging);

    f.knob.setValue (300.0, juce::dontSendNotification);
    const juce::uint32 release = 1000;
    // The release captures the knob's value at that moment (300) and stores the release time that
    // the hold is measured from.
    f.overlay.endValueDisplay (release);
    EXPECT_EQ (f.overlay.valueText, "300hz");
    EXPECT_EQ (f.overlay.releaseMs, release);

    for (const auto& step : holdAndFade)
    {
        // Each tick passes an absolute time. The steps must run in order because the fade starts
        // from the tick that first finds the 1500 ms hold elapsed.
        f.overlay.animationTick (release + step.atMs);
        EXPECT_EQ (f.overlay.state, step.state) << "at +" << step.atMs << " ms";
        EXPECT_NEAR (f.overlay.valueAlpha, step.valueAlpha, 1e-5f) << "at +" << step.atMs << " ms";
    }
}

// The fade runs from the tick that ends the hold, so a late tick after the hold only starts it; a
// late tick during the fade ends it at once.
TEST (SmallKnobTextOverlay, ALateTickDuringTheFadeJumpsStraightToTheCaption)
{
    Fixture f;
    f.overlay.beginValueDisplay();
    f.overlay.endValueDisplay (100);

    // 2050 ms after the release is past the 1500 ms hold, so this tick only starts the fade and
    // records its own time, with alpha still 1.
    f.overlay.animationTick (100 + 2050);
    EXPECT_EQ (f.overlay.state, SmallKnobTextOverlay::fading);
    EXPECT_FLOAT_EQ (f.overlay.valueAlpha, 1.0f);
    EXPECT_EQ (f.overlay.fadeStartMs, 2150u);

    // 400 ms into a 150 ms fade is past its end, so the overlay goes straight to idle.
    f.overlay.animationTick (2150 + 400);
    EXPECT_EQ (f.overlay.state, SmallKnobTextOverlay::idle);
    EXPECT_FLOAT_EQ (f.overlay.valueAlpha, 0.0f);
}

TEST (SmallKnobTextOverlay, HoldIsMeasuredAcrossTheCounterWrap)
{
    Fixture f;
    f.overlay.beginValueDisplay();
    // Close enough to the top of the 32-bit range that adding 1000 wraps past zero; the elapsed
    // hold must still come out as 1000 and then 1500 ms.
    const juce::uint32 release = 0xFFFFFF00u;
    f.overlay.endValueDisplay (release);

    f.overlay.animationTick (release + 1000u);   // wrapped past zero, 1000 ms later
    EXPECT_EQ (f.overlay.state, SmallKnobTextOverlay::released);

    f.overlay.animationTick (release + 1500u);
    EXPECT_EQ (f.overlay.state, SmallKnobTextOverlay::fading);
}

TEST (SmallKnobTextOverlay, UpdatesAndReleasesOnlyWhileDragging)
{
    Fixture f;
    f.knob.setValue (120.0, juce::dontSendNotification);
    // While idle, neither call has any effect: the text stays empty and the state stays idle.
    f.overlay.updateValueText();
    f.overlay.endValueDisplay (500);
    EXPECT_EQ (f.overlay.state, SmallKnobTextOverlay::idle);
    EXPECT_TRUE (f.overlay.valueText.isEmpty());

    f.overlay.beginValueDisplay();
    f.overlay.endValueDisplay (500);
    f.knob.setValue (900.0, juce::dontSendNotification);
    f.overlay.updateValueText();                       // held value stays
    f.overlay.endValueDisplay (600);                   // a second release is ignored
    EXPECT_EQ (f.overlay.valueText, "120hz");
    EXPECT_EQ (f.overlay.releaseMs, 500u);
}

TEST (SmallKnobTextOverlay, ANewDragInAnyStateShowsTheValueAtOnce)
{
    // Restarts the drag from released (0), from the first fade tick (1500, alpha 1) and from
    // mid-fade (1560, alpha 0.6).
    for (const auto fadeTick : { 0u, 1500u, 1560u })
    {
        Fixture f;
        f.overlay.beginValueDisplay();
        f.overlay.endValueDisplay (1000);
        f.overlay.animationTick (1000 + fadeTick);

        f.overlay.beginValueDisplay();
        EXPECT_EQ (f.overlay.state, SmallKnobTextOverlay::dragging);
        EXPECT_FLOAT_EQ (f.overlay.valueAlpha, 1.0f);
    }
}

namespace
{
// Renders into a cleared ARGB image of the overlay's size, so unpainted pixels keep alpha 0.
juce::Image paintOverlay (SmallKnobTextOverlay& overlay)
{
    juce::Image image (juce::Image::ARGB, overlay.getWidth(), overlay.getHeight(), true);
    juce::Graphics g (image);
    overlay.paint (g);
    return image;
}

// Highest alpha over all pixels; 255 means something was drawn fully opaque.
int maxAlpha (const juce::Image& image)
{
    int result = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            result = juce::jmax (result, (int) image.getPixelAt (x, y).getAlpha());
    return result;
}
}

TEST (SmallKnobTextOverlay, PaintsCaptionAtRestValueWhileShownAndBothWhileFading)
{
    Fixture f;
    f.overlay.percentMode = 1;
    f.overlay.caption = "mix";
    f.knob.setValue (75.0, juce::dontSendNotification);

    // With valueAlpha at 0, only the caption is drawn.
    const auto caption = paintOverlay (f.overlay);
    EXPECT_EQ (maxAlpha (caption), 255);

    f.overlay.valueAlpha = 1.0f;   // value shown, text made on the fly
    const auto value = paintOverlay (f.overlay);
    EXPECT_EQ (maxAlpha (value), 255);
    EXPECT_FALSE (sameImage (caption, value));

    // Setting the text that formatValueText would produce gives the same pixels, which shows the
    // empty text was filled from the knob.
    f.overlay.valueText = "75%";
    EXPECT_TRUE (sameImage (paintOverlay (f.overlay), value));

    // At half alpha the caption and the value are blended, so the result matches neither image and
    // nothing reaches full opacity.
    f.overlay.valueAlpha = 0.5f;
    const auto mixed = paintOverlay (f.overlay);
    EXPECT_FALSE (sameImage (mixed, caption));
    EXPECT_FALSE (sameImage (mixed, value));
    EXPECT_LT (maxAlpha (mixed), 255);
}
