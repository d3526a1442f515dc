/*
 * Tests the millisecond delay box for phase: value quantising and text, drag, alt-click,
 * double-click and wheel editing, polling of outside changes, the hover fade, painting, and real
 * event sequences through a window peer. A FakeParameter is installed through setCallbacks as
 * value source, value sink and gesture begin and end. It records every call, so each test can
 * check that writes happen only inside a gesture and that gestures pair up without nesting.
 * Time-based behaviour is driven by passing explicit millisecond counts to pollValue,
 * endIdleWheelGesture and advanceHoverFade rather than by waiting. Most tests use a 60 x 32 box
 * and act at x = 30.
 */
#include <gtest/gtest.h>

#include "tests/ui/controls/PanelControlsTestSupport.h"
#include "ui/controls/MsDelayForPhaseControl.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace panel_test;

namespace
{
// Stands in for the editor's parameter: records every call and checks that gestures pair up
// and never nest, and that no value is written outside a gesture.
struct FakeParameter
{
    // Holds the last value written, and is what the value source returns.
    float value = 0.0f;
    int begins = 0;
    int ends = 0;
    // Counts the gestures open right now. maxDepth above 1 would mean one gesture was opened
    // inside another, and an end arriving at depth 0 is counted as unmatched instead of driving
    // depth negative.
    int depth = 0;
    int maxDepth = 0;
    int unmatchedEnds = 0;
    int writesOutsideGesture = 0;
    // Every value passed to the sink, in order, so tests can count writes as well as check the
    // final value.
    std::vector<float> writes;

    // Registers the callbacks in the order source, sink, begin, end. Each one captures this, so
    // the FakeParameter must outlive every call the box makes, including calls from the box's
    // destructor.
    void install (MsDelayForPhaseControl& box)
    {
        box.setCallbacks ([this] { return value; },
                          [this] (float v)
                          {
                              if (depth == 0)
                                  ++writesOutsideGesture;
                              writes.push_back (v);
                              value = v;
                          },
                          [this]
                          {
                              ++begins;
                              maxDepth = std::max (maxDepth, ++depth);
                          },
                          [this]
                          {
                              ++ends;
                              if (depth == 0)
                                  ++unmatchedEnds;
                              else
                                  --depth;
                          });
    }

    // True only when every begin had its end, no end arrived without a begin, and no gesture was
    // ever opened inside another.
    bool balanced() const { return begins == ends && depth == 0 && maxDepth <= 1 && unmatchedEnds == 0; }
};

class PhaseDelayBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        box.setBounds (0, 0, 60, 32);
        box.setVisible (true);
    }

    // Sets the value before installing, because installing reads it straight away (see
    // CallbacksShowTheCurrentValueQuantised).
    void start (float initialValue)
    {
        parameter.value = initialValue;
        parameter.install (box);
    }

    // All pointer helpers act at x = 30, mid-width, so only y matters, and a smaller y is further
    // up. The default modifier is the left button alone.
    void press (float y, juce::ModifierKeys mods = leftButton) { box.mouseDown (mouseAt (box, 30.0f, y, mods)); }
    void dragTo (float y, juce::ModifierKeys mods = leftButton) { box.mouseDrag (mouseAt (box, 30.0f, y, mods)); }
    void release (float y) { box.mouseUp (mouseAt (box, 30.0f, y)); }
    // Sends one wheel event at the box's centre. The sign of deltaY, not its size, picks the
    // direction, and reversed flips it.
    void notch (float deltaY, juce::ModifierKeys mods = {}, bool reversed = false)
    {
        box.mouseWheelMove (mouseAt (box, 30.0f, 16.0f, mods), wheel (deltaY, reversed));
    }

    MsDelayForPhaseControl box;
    FakeParameter parameter;
};
}

//==============================================================================
TEST (PhaseDelayQuantise, ClampsRoundsAndRejectsNaN)
{
    // quantise clamps to 0..6, rounds to the nearest 0.01 and maps NaN to 0. For example 1.234 →
    // 1.23, 1.237 → 1.24, 7.5 → 6, +infinity → 6 and -infinity → 0.
    struct Case { float in; float out; };
    const Case cases[] = {
        { 0.0f, 0.0f }, { 0.004f, 0.0f }, { 0.006f, 0.01f }, { 1.234f, 1.23f }, { 1.237f, 1.24f },
        { 5.999f, 6.0f }, { 6.0f, 6.0f }, { 7.5f, 6.0f }, { -1.0f, 0.0f }, { -0.004f, 0.0f },
        { std::numeric_limits<float>::infinity(), 6.0f }, { -std::numeric_limits<float>::infinity(), 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (MsDelayForPhaseControl::quantise (c.in), c.out, 1.0e-6f) << c.in;

    // A negative zero must come back as +0, so the formatted text never shows a minus sign.
    EXPECT_FALSE (std::signbit (MsDelayForPhaseControl::quantise (-0.0f)));
}

TEST (PhaseDelayText, TwoDecimalsAndUnitNeverNegative)
{
    EXPECT_EQ (MsDelayForPhaseControl::formatValue (0.0f), "0.00ms");
    // A negative zero formats exactly like zero, with no sign.
    EXPECT_EQ (MsDelayForPhaseControl::formatValue (-0.0f), "0.00ms");
    EXPECT_EQ (MsDelayForPhaseControl::formatValue (0.01f), "0.01ms");
    EXPECT_EQ (MsDelayForPhaseControl::formatValue (1.25f), "1.25ms");
    EXPECT_EQ (MsDelayForPhaseControl::formatValue (6.0f), "6.00ms");
}

TEST_F (PhaseDelayBox, CallbacksShowTheCurrentValueQuantised)
{
    // 2.3456 is read at install time and shown quantised as 2.35.
    start (2.3456f);
    EXPECT_FLOAT_EQ (box.valueMs, 2.35f);

    parameter.value = std::numeric_limits<float>::quiet_NaN();
    // Reinstalling re-reads the value: NaN is shown as 0, and reading it never writes anything
    // back.
    parameter.install (box);
    EXPECT_EQ (box.valueMs, 0.0f);
    EXPECT_TRUE (parameter.writes.empty());
}

TEST_F (PhaseDelayBox, NeitherTakesNorWantsKeyboardFocus)
{
    // The box is edited only with the mouse and wheel and never takes keyboard focus. It is not
    // opaque, because its rounded corners leave clear pixels, and hitTest accepts exactly the 60 x
    // 32 bounds, x 0..59 by y 0..31.
    EXPECT_FALSE (box.getWantsKeyboardFocus());
    EXPECT_FALSE (box.getMouseClickGrabsKeyboardFocus());
    EXPECT_FALSE (box.isOpaque());
    EXPECT_TRUE (box.hitTest (0, 0));
    EXPECT_TRUE (box.hitTest (59, 31));
    EXPECT_FALSE (box.hitTest (60, 10));
    EXPECT_FALSE (box.hitTest (-1, 10));
}

//==============================================================================
struct DragCase
{
    float startMs;
    int pixelsUp;          // negative: downward
    bool shift;
    float expectedMs;
    // False when no drag step changes the quantised value. In that case the release's single write
    // must be the only write.
    bool movesDuringDrag;
};

class PhaseDelayDrag : public PhaseDelayBox, public ::testing::WithParamInterface<DragCase> {};

TEST_P (PhaseDelayDrag, MovesByPixelsOverOneGesture)
{
    const auto c = GetParam();
    start (c.startMs);

    const float y0 = 16.0f;
    press (y0, c.shift ? leftShift : leftButton);
    EXPECT_TRUE (box.dragging);
    EXPECT_EQ (parameter.begins, 1);

    // Intermediate steps, then the final position.
    dragTo (y0 - (float) c.pixelsUp * 0.5f);
    // The value follows the pointer while dragging, and the gesture stays open until the release.
    dragTo (y0 - (float) c.pixelsUp);
    EXPECT_NEAR (box.valueMs, c.expectedMs, 1.0e-5f);
    EXPECT_EQ (parameter.ends, 0);

    // The release ends the gesture and leaves the sink holding the final value, quantised the same
    // way as the display.
    release (y0 - (float) c.pixelsUp);

    EXPECT_FALSE (box.dragging);
    EXPECT_TRUE (parameter.balanced());
    EXPECT_EQ (parameter.begins, 1);
    EXPECT_EQ (parameter.writesOutsideGesture, 0);
    EXPECT_NEAR (parameter.value, c.expectedMs, 1.0e-5f);
    EXPECT_EQ (MsDelayForPhaseControl::formatValue (box.valueMs), MsDelayForPhaseControl::formatValue (c.expectedMs));

    // The release always writes the final value once; a drag that never moved wrote nothing else.
    if (! c.movesDuringDrag)
    {
        EXPECT_EQ (parameter.writes.size(), 1u);
    }
}

// These cases imply 0.008 ms per pixel normally and 0.001 ms per pixel with shift, counted from
// the start value, then quantised and clamped to 0..6. For example: 75 px → 0.60; shift and 75 px
// → 0.075 → 0.08; 2.5 − 125 × 0.008 = 1.50; 1200 px → 9.6 → 6.00.
INSTANTIATE_TEST_SUITE_P (Steps, PhaseDelayDrag, ::testing::Values (
    DragCase { 0.0f, 75, false, 0.60f, true },
    DragCase { 0.0f, 750, false, 6.00f, true },
    DragCase { 0.0f, 1200, false, 6.00f, true },
    DragCase { 0.0f, 75, true, 0.08f, true },
    DragCase { 0.0f, 1, false, 0.01f, true },       // 0.008 ms: a float step, not an integer 0
    DragCase { 1.0f, 1, true, 1.00f, false },       // 0.001 ms rounds back to the start
    DragCase { 0.0f, -50, false, 0.00f, false },    // below 0 stays at 0.00
    DragCase { 2.5f, -125, false, 1.50f, true },
    DragCase { 2.5f, -4000, false, 0.00f, true }));

// The shift state at the press sets the rate for the whole drag. The first drag (no shift at the
// press) moves 75 × 0.008 → 0.60. The second drag (shift only at the press) adds 75 × 0.001 =
// 0.075, giving 0.68.
TEST_F (PhaseDelayBox, ShiftIsSampledAtThePress)
{
    start (0.0f);
    press (100.0f, leftButton);
    dragTo (25.0f, leftShift);
    release (25.0f);
    EXPECT_NEAR (parameter.value, 0.60f, 1.0e-5f);

    press (100.0f, leftShift);
    dragTo (25.0f, leftButton);
    release (25.0f);
    EXPECT_NEAR (parameter.value, 0.68f, 1.0e-5f);
    EXPECT_TRUE (parameter.balanced());
    EXPECT_EQ (parameter.begins, 2);
}

// With no callbacks installed, a drag still updates the shown value and ends cleanly.
TEST_F (PhaseDelayBox, DragWithoutCallbacksChangesOnlyTheDisplay)
{
    press (100.0f);
    dragTo (25.0f);
    release (25.0f);
    EXPECT_NEAR (box.valueMs, 0.60f, 1.0e-5f);
    EXPECT_FALSE (box.dragging);
}

TEST_F (PhaseDelayBox, MouseUpWithoutADragDoesNothing)
{
    // A release or a drag with no press before it opens no gesture and writes nothing.
    start (1.0f);
    release (10.0f);
    box.mouseDrag (mouseAt (box, 30.0f, 0.0f, leftButton));
    EXPECT_EQ (parameter.begins, 0);
    EXPECT_EQ (parameter.ends, 0);
    EXPECT_TRUE (parameter.writes.empty());
}

TEST_F (PhaseDelayBox, PressReReadsTheValueBeforeDragging)
{
    start (0.0f);
    parameter.value = 3.0f;   // automation moved it since the last poll
    // The press re-reads the source, so the drag starts from 3.0: 3.0 + 75 × 0.008 = 3.60.
    // Dragging from the stale 0 would have given 0.60.
    press (100.0f);
    dragTo (25.0f);
    release (25.0f);
    EXPECT_NEAR (parameter.value, 3.60f, 1.0e-5f);
}

//==============================================================================
TEST_F (PhaseDelayBox, AltClickOnZeroWritesNothingAndOpensNoGesture)
{
    // Alt-click resets to 0 and never starts a drag. When the value is already 0 there is nothing
    // to write, so no gesture is opened.
    start (0.0f);
    press (16.0f, leftAlt);
    release (16.0f);

    EXPECT_EQ (parameter.begins, 0);
    EXPECT_EQ (parameter.ends, 0);
    EXPECT_TRUE (parameter.writes.empty());
    EXPECT_FALSE (box.dragging);
}

TEST_F (PhaseDelayBox, AltClickResetsToZeroInOneGesture)
{
    // On a nonzero value the reset is one begin, one write of 0 and one end.
    start (2.5f);
    press (16.0f, leftAlt);
    EXPECT_FALSE (box.dragging);
    release (16.0f);

    EXPECT_EQ (parameter.begins, 1);
    EXPECT_TRUE (parameter.balanced());
    ASSERT_EQ (parameter.writes.size(), 1u);
    EXPECT_EQ (parameter.writes[0], 0.0f);
    EXPECT_EQ (parameter.writesOutsideGesture, 0);
    EXPECT_EQ (box.valueMs, 0.0f);
}

TEST_F (PhaseDelayBox, AltClickWithoutAValueSinkDoesNothing)
{
    parameter.value = 2.5f;
    // The source and gesture callbacks are set, but the sink is empty. Alt-click then opens no
    // gesture and the display keeps 2.5.
    box.setCallbacks ([this] { return parameter.value; }, {}, [this] { ++parameter.begins; }, [this] { ++parameter.ends; });
    press (16.0f, leftAlt);
    release (16.0f);

    EXPECT_EQ (parameter.begins, 0);
    EXPECT_FLOAT_EQ (box.valueMs, 2.5f);
}

TEST_F (PhaseDelayBox, DoubleClickResetsToZeroInItsOwnGesture)
{
    start (4.2f);
    // A double-click event (click count 2) resets 4.2 to 0 in a gesture of its own.
    box.mouseDoubleClick (mouseAt (box, 30.0f, 16.0f, leftButton, 2));

    EXPECT_EQ (parameter.begins, 1);
    EXPECT_TRUE (parameter.balanced());
    ASSERT_EQ (parameter.writes.size(), 1u);
    EXPECT_EQ (parameter.writes[0], 0.0f);
}

TEST_F (PhaseDelayBox, DoubleClickWithoutAValueSinkOpensNoGesture)
{
    int begins = 0;
    // Without a sink, the double-click opens no gesture and the value shown stays at 4.0.
    box.setCallbacks ([] { return 4.0f; }, {}, [&begins] { ++begins; }, [] {});
    box.mouseDoubleClick (mouseAt (box, 30.0f, 16.0f, leftButton, 2));
    EXPECT_EQ (begins, 0);
    EXPECT_FLOAT_EQ (box.valueMs, 4.0f);
}

//==============================================================================
TEST_F (PhaseDelayBox, WheelNotchesFormOneGestureUntilTheIdleTimeOut)
{
    start (0.0f);

    // Each notch is one 0.01 step whatever the delta's size. Up, up, up, down from 0 gives 0.01,
    // 0.03, then 0.02, and all four writes fall in the single gesture that the first notch opened.
    notch (0.1f);
    EXPECT_TRUE (box.wheelGestureActive);
    EXPECT_NEAR (parameter.value, 0.01f, 1.0e-6f);
    notch (0.5f);     // the distance does not matter: one notch, one step
    notch (0.1f);
    EXPECT_NEAR (parameter.value, 0.03f, 1.0e-6f);
    notch (-0.1f);
    EXPECT_NEAR (parameter.value, 0.02f, 1.0e-6f);

    EXPECT_EQ (parameter.begins, 1);
    EXPECT_EQ (parameter.ends, 0);
    EXPECT_EQ (parameter.writes.size(), 4u);
    EXPECT_EQ (parameter.writesOutsideGesture, 0);

    // The wheel gesture ends only once more than 250 ms have passed since the last notch. 250 ms
    // keeps it open, 251 ms closes it, and a later call finds nothing left to close.
    const auto last = box.lastWheelMs;
    EXPECT_FALSE (box.endIdleWheelGesture (last + 250));
    EXPECT_TRUE (box.wheelGestureActive);
    EXPECT_TRUE (box.endIdleWheelGesture (last + 251));
    EXPECT_FALSE (box.wheelGestureActive);
    EXPECT_FALSE (box.endIdleWheelGesture (last + 400));
    EXPECT_TRUE (parameter.balanced());
}

TEST_F (PhaseDelayBox, WheelDownAtZeroWritesNothingButKeepsAGesture)
{
    // A notch down at 0 clamps to 0, so nothing is written. The gesture is still opened, and it
    // must be closed by the time-out.
    start (0.0f);
    notch (-1.0f);

    EXPECT_TRUE (parameter.writes.empty());
    EXPECT_EQ (parameter.begins, 1);
    EXPECT_TRUE (box.endIdleWheelGesture (box.lastWheelMs + 1000));
    EXPECT_TRUE (parameter.balanced());
}

TEST_F (PhaseDelayBox, WheelDirectionFollowsDeltaAndReversal)
{
    // Positive deltaY means up and reversed flips it. A purely horizontal delta counts as up
    // whatever its sign. Each case uses a fresh box, so no gesture carries over from the case
    // before.
    struct Case { float deltaY; float deltaX; bool reversed; float expected; };
    const Case cases[] = {
        { 0.2f, 0.0f, false, 1.01f },
        { -0.2f, 0.0f, false, 0.99f },
        { 0.2f, 0.0f, true, 0.99f },
        { -0.2f, 0.0f, true, 1.01f },
        { 0.0f, 0.3f, false, 1.01f },   // a purely horizontal scroll counts as up
        { 0.0f, -0.3f, false, 1.01f },
    };

    for (const auto& c : cases)
    {
        MsDelayForPhaseControl fresh;
        FakeParameter p;
        p.value = 1.0f;
        p.install (fresh);
        fresh.mouseWheelMove (mouseAt (fresh, 1.0f, 1.0f), wheel (c.deltaY, c.reversed, c.deltaX));
        EXPECT_NEAR (p.value, c.expected, 1.0e-6f) << c.deltaY << " " << c.deltaX << " " << c.reversed;
        // Closes each case's wheel gesture through the time-out, so balanced can hold.
        fresh.endIdleWheelGesture (fresh.lastWheelMs + 1000);
        EXPECT_TRUE (p.balanced());
    }
}

TEST_F (PhaseDelayBox, ShiftWheelStillMovesByOneStep)
{
    start (1.0f);
    notch (0.1f, shiftOnly);
    // With shift held, the wheel's pixel count equals the fine drag's, yet a notch still moves the
    // value by exactly one step, 1.00 → 1.01.
    EXPECT_EQ (box.wheelPixels, box.dragPixelsFine);
    EXPECT_NEAR (parameter.value, 1.01f, 1.0e-6f);
}

TEST_F (PhaseDelayBox, WheelClampsAtTheTop)
{
    // 6.0 is already the top, so a notch up writes nothing.
    start (6.0f);
    notch (1.0f);
    EXPECT_TRUE (parameter.writes.empty());
    EXPECT_FLOAT_EQ (box.valueMs, 6.0f);
}

TEST_F (PhaseDelayBox, WheelWithoutAValueSinkDoesNothing)
{
    int begins = 0;
    // Without a sink, the wheel neither opens a gesture nor marks one active.
    box.setCallbacks ([] { return 1.0f; }, {}, [&begins] { ++begins; }, [] {});
    notch (1.0f);
    EXPECT_EQ (begins, 0);
    EXPECT_FALSE (box.wheelGestureActive);
}

TEST_F (PhaseDelayBox, PressClosesTheWheelGestureBeforeDragging)
{
    start (0.0f);
    notch (0.1f);
    notch (0.1f);

    // The press ends the open wheel gesture before beginning its drag, so only one gesture is ever
    // open. The drag starts from the two notches' 0.02, giving 0.02 + 0.60 = 0.62.
    press (100.0f);
    EXPECT_FALSE (box.wheelGestureActive);
    EXPECT_EQ (parameter.ends, 1);
    EXPECT_EQ (parameter.begins, 2);
    EXPECT_EQ (parameter.maxDepth, 1);

    dragTo (25.0f);
    release (25.0f);
    EXPECT_NEAR (parameter.value, 0.62f, 1.0e-5f);
    EXPECT_TRUE (parameter.balanced());

    // The idle time-out later finds nothing to close.
    EXPECT_FALSE (box.endIdleWheelGesture (box.lastWheelMs + 10000));
    // The only ends are the wheel's and the drag's.
    EXPECT_EQ (parameter.ends, 2);
}

TEST_F (PhaseDelayBox, AltClickDuringAWheelGestureClosesItFirst)
{
    start (1.0f);
    notch (0.1f);
    // The alt-click closes the wheel gesture first, then resets to 0 in its own gesture, which
    // makes two begins in total.
    press (16.0f, leftAlt);

    EXPECT_EQ (parameter.begins, 2);
    EXPECT_TRUE (parameter.balanced());
    EXPECT_EQ (parameter.value, 0.0f);
}

//==============================================================================
// A gesture that is cut short still gets exactly one end.
TEST_F (PhaseDelayBox, DestroyingTheBoxMidDragEndsTheGesture)
{
    // Declared before the box, so it is still alive when the box's destructor ends the open drag
    // gesture.
    FakeParameter p;
    {
        auto doomed = std::make_unique<MsDelayForPhaseControl>();
        doomed->setBounds (0, 0, 60, 32);
        p.install (*doomed);
        doomed->mouseDown (mouseAt (*doomed, 30.0f, 100.0f, leftButton));
        doomed->mouseDrag (mouseAt (*doomed, 30.0f, 25.0f, leftButton));
    }

    EXPECT_EQ (p.begins, 1);
    EXPECT_TRUE (p.balanced());
}

TEST_F (PhaseDelayBox, DestroyingTheBoxDuringAWheelGestureEndsIt)
{
    // Declared before the box for the same reason: the destructor must end the open wheel gesture
    // on a live object.
    FakeParameter p;
    {
        MsDelayForPhaseControl doomed;
        p.install (doomed);
        doomed.mouseWheelMove (mouseAt (doomed, 1.0f, 1.0f), wheel (1.0f));
    }

    EXPECT_EQ (p.begins, 1);
    EXPECT_TRUE (p.balanced());
}

TEST_F (PhaseDelayBox, ReplacingTheCallbacksMidDragEndsTheGestureOnTheOldOnes)
{
    start (0.0f);
    press (100.0f);
    dragTo (25.0f);

    // Installing new callbacks mid-drag ends the drag on the old callbacks, stops dragging, and
    // leaves the new callbacks untouched.
    FakeParameter next;
    next.install (box);

    EXPECT_TRUE (parameter.balanced());
    EXPECT_EQ (parameter.begins, 1);
    EXPECT_FALSE (box.dragging);
    EXPECT_EQ (next.begins, 0);
    EXPECT_EQ (next.ends, 0);

    // The release that follows belongs to no gesture any more.
    release (25.0f);
    EXPECT_EQ (next.ends, 0);
    EXPECT_EQ (next.writes.size(), 0u);

    // Clearing all callbacks (as the owner does when it goes away) ends an open wheel gesture too.
    notch (0.1f);
    EXPECT_EQ (next.begins, 1);
    // The wheel gesture opened on next is ended on next when the callbacks are cleared.
    box.setCallbacks ({}, {}, {}, {});
    EXPECT_TRUE (next.balanced());
    EXPECT_FALSE (box.wheelGestureActive);
}

TEST_F (PhaseDelayBox, ASecondPressDuringADragClosesTheFirstDrag)
{
    start (0.0f);
    press (100.0f);
    dragTo (25.0f);
    // The second press ends the first drag at 0.60, then begins a new one from there. Dragging 50
    // px up gives 0.60 + 50 × 0.008 = 1.00.
    press (50.0f);   // a lost release, or a second pointer

    EXPECT_EQ (parameter.begins, 2);
    EXPECT_EQ (parameter.ends, 1);
    EXPECT_EQ (parameter.maxDepth, 1);
    EXPECT_NEAR (parameter.value, 0.60f, 1.0e-5f);

    dragTo (0.0f);
    release (0.0f);
    EXPECT_NEAR (parameter.value, 1.00f, 1.0e-5f);
    EXPECT_TRUE (parameter.balanced());
}

TEST_F (PhaseDelayBox, WheelDuringADragNeitherNestsNorMoves)
{
    start (0.0f);
    press (100.0f);
    dragTo (25.0f);
    // A notch during a drag neither opens a second gesture nor changes the value.
    notch (1.0f);

    EXPECT_FALSE (box.wheelGestureActive);
    EXPECT_EQ (parameter.begins, 1);
    EXPECT_NEAR (box.valueMs, 0.60f, 1.0e-5f);

    release (25.0f);
    EXPECT_TRUE (parameter.balanced());
}

//==============================================================================
TEST_F (PhaseDelayBox, PollShowsAutomationAtMostEvery33MsAndNeverWrites)
{
    start (0.0f);
    // A poll refreshes only when at least 33 ms have passed since lastPollMs. At 32 ms the display
    // still shows 0; at 33 ms it shows 2.0 and records 1033 as the new poll time.
    box.lastPollMs = 1000;
    parameter.value = 2.0f;

    box.pollValue (1032);
    EXPECT_EQ (box.valueMs, 0.0f);
    box.pollValue (1033);
    EXPECT_FLOAT_EQ (box.valueMs, 2.0f);
    EXPECT_EQ (box.lastPollMs, 1033u);

    // Below one step: no change.
    parameter.value = 2.0004f;
    box.pollValue (2000);
    EXPECT_FLOAT_EQ (box.valueMs, 2.0f);

    EXPECT_TRUE (parameter.writes.empty());
    EXPECT_EQ (parameter.begins, 0);
}

TEST_F (PhaseDelayBox, WheelTimeOutAndPollIntervalHoldAcrossTheCounterWrap)
{
    start (0.0f);
    notch (0.1f);

    // Both intervals are wrapping unsigned differences. 0xFFFFFF80 + 251 wraps past zero yet still
    // counts as 251 ms.
    box.lastWheelMs = 0xFFFFFF80u;   // 128 ms before the millisecond counter wraps
    EXPECT_FALSE (box.endIdleWheelGesture (0xFFFFFF80u + 250u));
    EXPECT_TRUE (box.wheelGestureActive);
    EXPECT_TRUE (box.endIdleWheelGesture (0xFFFFFF80u + 251u));
    EXPECT_TRUE (parameter.balanced());

    const auto shown = box.valueMs;
    parameter.value = 2.0f;
    box.lastPollMs = 0xFFFFFFF0u;    // 16 ms before the wrap
    // 0xFFFFFFF0 + 32 wraps past zero but is still only 32 ms after the last poll, so the display
    // is not refreshed yet.
    box.pollValue (0xFFFFFFF0u + 32u);
    EXPECT_FLOAT_EQ (box.valueMs, shown);
    box.pollValue (0xFFFFFFF0u + 33u);
    EXPECT_FLOAT_EQ (box.valueMs, 2.0f);
}

TEST_F (PhaseDelayBox, PollLeavesTheDisplayAloneDuringDragAndWheel)
{
    start (0.0f);
    press (100.0f);
    dragTo (25.0f);
    parameter.value = 5.0f;   // something else writes while the user drags
    // While dragging, a poll ignores the 5.0 written elsewhere and keeps the drag's 0.60. The same
    // holds while the wheel gesture is open, and only after the wheel gesture closes does a poll
    // show 5.0.
    box.pollValue (box.lastPollMs + 1000);
    EXPECT_NEAR (box.valueMs, 0.60f, 1.0e-5f);
    release (25.0f);

    notch (0.1f);
    parameter.value = 5.0f;
    const auto afterWheel = box.valueMs;
    box.pollValue (box.lastPollMs + 2000);
    EXPECT_FLOAT_EQ (box.valueMs, afterWheel);

    box.endIdleWheelGesture (box.lastWheelMs + 251);
    box.pollValue (box.lastPollMs + 3000);
    EXPECT_FLOAT_EQ (box.valueMs, 5.0f);
}

TEST_F (PhaseDelayBox, PollWithoutValueSourceDoesNothing)
{
    box.valueMs = 1.0f;
    // With no value source, a poll neither changes the value nor records a poll time.
    box.pollValue (100000);
    EXPECT_FLOAT_EQ (box.valueMs, 1.0f);
    EXPECT_EQ (box.lastPollMs, 0u);
}

//==============================================================================
TEST_F (PhaseDelayBox, HoverFadesInAndOutOver150Ms)
{
    // Entering starts a 150 ms fade toward 1 along 3t² − 2t³. At 30 ms, t = 0.2 gives 0.12 − 0.016
    // = 0.104; at 75 ms, t = 0.5 gives 0.5; at 150 ms the fade lands exactly on 1 and stops.
    box.mouseEnter (mouseAt (box, 1.0f, 1.0f));
    EXPECT_TRUE (box.hovered);
    EXPECT_TRUE (box.hoverAnimating);
    EXPECT_FLOAT_EQ (box.hoverTo, 1.0f);

    const auto s = box.hoverStartMs;
    box.advanceHoverFade (s + 30);
    EXPECT_NEAR (box.hoverAmount, 0.104f, 1.0e-4f);
    box.advanceHoverFade (s + 75);
    EXPECT_NEAR (box.hoverAmount, 0.5f, 1.0e-6f);
    box.advanceHoverFade (s + 150);
    EXPECT_EQ (box.hoverAmount, 1.0f);
    EXPECT_FALSE (box.hoverAnimating);

    // Leaving starts a new fade from the current 1 toward 0.
    box.mouseExit (mouseAt (box, 1.0f, 1.0f));
    EXPECT_FALSE (box.hovered);
    EXPECT_FLOAT_EQ (box.hoverFrom, 1.0f);
    EXPECT_FLOAT_EQ (box.hoverTo, 0.0f);
    box.advanceHoverFade (box.hoverStartMs + 200);
    EXPECT_EQ (box.hoverAmount, 0.0f);
}

TEST_F (PhaseDelayBox, HoverFadeStartedInTheFutureEndsAtOnce)
{
    // Elapsed time is an unsigned difference, so a start time ahead of now reads as long past and
    // the fade finishes at its target at once.
    box.startHoverFadeAt (1.0f, 5000);
    box.advanceHoverFade (4990);   // unsigned difference near 2^32
    EXPECT_EQ (box.hoverAmount, 1.0f);
    EXPECT_FALSE (box.hoverAnimating);
}

//==============================================================================
namespace
{
// Paints only the box itself into a cleared ARGB image of its size, so alpha shows exactly what
// the box leaves uncovered.
juce::Image paintBox (MsDelayForPhaseControl& box)
{
    juce::Image image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
    juce::Graphics g (image);
    box.paint (g);
    return image;
}
}

struct PaintCase
{
    const char* name;
    float valueMs;
    float hover;
    bool dragging;
    // The ARGB expected at (3, 16), left of the text.
    juce::uint32 fill;
    // The colour expected for the text pixels.
    juce::uint32 text;
};

class PhaseDelayPaint : public ::testing::TestWithParam<PaintCase> {};

TEST_P (PhaseDelayPaint, FillAndTextColourFollowValueHoverAndDrag)
{
    // Sets the state fields directly instead of sending events, so only paint is exercised.
    const auto c = GetParam();
    MsDelayForPhaseControl box;
    box.setBounds (0, 0, 60, 32);
    box.valueMs = c.valueMs;
    box.hoverAmount = c.hover;
    box.dragging = c.dragging;

    const auto image = paintBox (box);

    // Left of the text, clear of the rounded corners.
    EXPECT_EQ (image.getPixelAt (3, 16).getARGB(), c.fill) << c.name;

    // Takes the colour furthest from the fill as the text colour, and allows up to 12 by
    // channelDistance for anti-aliasing.
    const auto textColour = furthestColourFrom (image, juce::Colour (c.fill));
    EXPECT_LE (channelDistance (textColour, juce::Colour (c.text)), 12) << c.name << " " << textColour.toDisplayString (true);

    // The rounded corner leaves the very corner pixel (nearly) clear.
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 40) << c.name;
}

// Value 0 and a nonzero value each get their own fill and text colour. Hover moves the fill toward
// its hovered colour and is clamped at 1. While dragging, the fill and text are those of hovered
// zero, whatever the value and hover.
INSTANTIATE_TEST_SUITE_P (Table, PhaseDelayPaint, ::testing::Values (
    PaintCase { "zero at rest", 0.0f, 0.0f, false, 0xFF2D2D2D, 0xFFFFFFFF },
    PaintCase { "zero hovered", 0.0f, 1.0f, false, 0xFF4C4C4C, 0xFFFFFFFF },
    PaintCase { "value at rest", 0.01f, 0.0f, false, 0xFFE6E7E8, 0xFF000000 },
    PaintCase { "value hovered", 2.5f, 1.0f, false, 0xFFFFFFFF, 0xFF000000 },
    PaintCase { "hover beyond 1 is clamped", 2.5f, 3.0f, false, 0xFFFFFFFF, 0xFF000000 },
    PaintCase { "dragging zero", 0.0f, 0.0f, true, 0xFF4C4C4C, 0xFFFFFFFF },
    PaintCase { "dragging value", 3.0f, 1.0f, true, 0xFF4C4C4C, 0xFFFFFFFF }));

TEST (PhaseDelayPaintText, HalfHoverBlendsTheFill)
{
    MsDelayForPhaseControl box;
    box.setBounds (0, 0, 60, 32);
    // At value 0 with half hover, the fill must sit exactly halfway between the zero rest fill and
    // the zero hovered fill.
    box.hoverAmount = 0.5f;

    const auto expected = juce::Colour (0xFF2D2D2D).interpolatedWith (juce::Colour (0xFF4C4C4C), 0.5f);
    EXPECT_EQ (paintBox (box).getPixelAt (3, 16).getARGB(), expected.getARGB());
}

TEST (PhaseDelayPaintText, DifferentValuesDrawDifferentText)
{
    MsDelayForPhaseControl a, b;
    a.setBounds (0, 0, 60, 32);
    b.setBounds (0, 0, 60, 32);
    a.valueMs = 1.25f;
    b.valueMs = 1.26f;

    // 1.25 and 1.26 differ only in their text. More than 30 dark pixels shows the text is drawn,
    // and any differing pixel shows it depends on the value.
    const auto ia = paintBox (a), ib = paintBox (b);
    const auto dark = [] (juce::Colour c) { return c.getBrightness() < 0.5f; };
    const int textPixels = countPixels (ia, dark);
    EXPECT_GT (textPixels, 30);

    bool differs = false;
    for (int y = 0; y < 32 && ! differs; ++y)
        for (int x = 0; x < 60 && ! differs; ++x)
            differs = ia.getPixelAt (x, y) != ib.getPixelAt (x, y);

    EXPECT_TRUE (differs);
}

//==============================================================================
// Real event sequences through a window peer: JUCE's own ordering of press, drag, release and
// double-click must leave every gesture closed and never nested.
TEST (PhaseDelayWindow, RealDragAndDoubleClickKeepGesturesPaired)
{
    PeerWindow window;
    if (! window.hasPeer())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    MsDelayForPhaseControl box;
    box.setBounds (100, 100, 60, 32);
    window.window.addAndMakeVisible (box);

    FakeParameter p;
    p.install (box);

    // In window coordinates. The box sits at (100, 100), so this is its local (30, 16).
    const juce::Point<float> centre (130.0f, 116.0f);
    window.send (centre, {});
    EXPECT_TRUE (box.hovered);

    // Drag 75 px up, beyond the box's edge: the box keeps the drag.
    window.send (centre, leftButton);
    window.send (centre.translated (0.0f, -40.0f), leftButton);
    window.send (centre.translated (0.0f, -75.0f), leftButton);
    window.send (centre.translated (0.0f, -75.0f), {});
    // 75 px up at 0.008 ms per pixel gives 0.60, even though the pointer ended above the box's top
    // edge.
    EXPECT_NEAR (p.value, 0.60f, 1.0e-5f);
    EXPECT_TRUE (p.balanced());
    EXPECT_EQ (p.begins, 1);

    // Double-click: two presses and releases, then the double-click itself.
    window.pause (1000);
    window.send (centre, {});
    window.send (centre, leftButton);
    window.send (centre, {});
    window.send (centre, leftButton);
    window.send (centre, {});

    EXPECT_EQ (p.value, 0.0f);
    EXPECT_TRUE (p.balanced());
    EXPECT_EQ (p.begins, 4);   // drag, two click-drags without motion, the double-click
    EXPECT_EQ (p.writesOutsideGesture, 0);

    // Wheel through the peer, then leave.
    window.sendWheel (centre, wheel (0.2f));
    window.sendWheel (centre, wheel (0.2f));
    // Two notches from the double-click's 0 give 0.02, one step each.
    EXPECT_NEAR (p.value, 0.02f, 1.0e-6f);
    EXPECT_TRUE (box.endIdleWheelGesture (box.lastWheelMs + 251));
    EXPECT_TRUE (p.balanced());

    // Moving the pointer outside the box ends the hover and starts the fade toward 0.
    window.send ({ 5.0f, 5.0f }, {});
    EXPECT_FALSE (box.hovered);
    EXPECT_FLOAT_EQ (box.hoverTo, 0.0f);
}
