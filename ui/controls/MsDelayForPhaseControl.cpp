#include "ui/controls/MsDelayForPhaseControl.h"

#include "ui/controls/ControlFades.h"
#include "ui/controls/EmbeddedFonts.h"

#include <cmath>

namespace
{
    const juce::Colour zeroFill (0xFF2D2D2D);
    const juce::Colour zeroHoverFill (0xFF4C4C4C);
    const juce::Colour valueFill (0xFFE6E7E8);
    const juce::Colour valueHoverFill (0xFFFFFFFF);
    const juce::Colour draggingFill (0xFF4C4C4C);
    const juce::Colour lightText (0xFFFFFFFF);
    const juce::Colour darkText (0xFF000000);

    // The callbacks reach the host; a callback that reinstalls the callbacks must not destroy the
    // std::function that is running, so each is called through a copy.
    template <typename Fn, typename... Args>
    void callCopy (const Fn& fn, Args... args)
    {
        if (fn)
        {
            auto copy = fn;
            copy (args...);
        }
    }
}

MsDelayForPhaseControl::MsDelayForPhaseControl()
{
    setOpaque (false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

MsDelayForPhaseControl::~MsDelayForPhaseControl()
{
    // A drag or wheel burst cut short by the component going away still ends its gesture.
    closeOpenGestures();
}

void MsDelayForPhaseControl::setCallbacks (std::function<float()> newGetValue, std::function<void (float)> newSetValue,
                                           std::function<void()> newGestureBegin, std::function<void()> newGestureEnd)
{
    // Every begin gets exactly one end, from the callbacks that began it.
    closeOpenGestures();

    getValue = std::move (newGetValue);
    setValue = std::move (newSetValue);
    gestureBegin = std::move (newGestureBegin);
    gestureEnd = std::move (newGestureEnd);

    if (getValue)
        valueMs = quantise (getValue());

    repaint();
}

float MsDelayForPhaseControl::quantise (float ms) noexcept
{
    if (std::isnan (ms))
        return 0.0f;

    // Dividing the whole number of steps by 100 gives the float nearest to the decimal value
    // (60 / 100 is 0.6f, while 60 * 0.01f is one float below it), so half-way sums like
    // 0.6 + 0.075 round as a person would expect.
    const auto clamped = juce::jlimit (0.0f, maximumMs, ms);
    const auto q = std::round (clamped * 100.0f) / 100.0f;

    // "+ 0.0f" turns a -0 (from a -0 input) into +0, so the text never reads "-0.00ms".
    return std::isfinite (q) ? q + 0.0f : 0.0f;
}

void MsDelayForPhaseControl::setValueFromUser (float ms)
{
    const auto q = quantise (ms);

    if (std::abs (q - valueMs) <= changeThresholdMs)
        return;

    valueMs = q;
    callCopy (setValue, q);
    repaint();
}

void MsDelayForPhaseControl::startHoverFade (float target)
{
    startHoverFadeAt (target, juce::Time::getMillisecondCounter());
}

void MsDelayForPhaseControl::startHoverFadeAt (float target, juce::uint32 nowMs)
{
    ControlFades::start (hoverAmount, target, nowMs, hoverFrom, hoverTo, hoverStartMs, hoverAnimating);
}

void MsDelayForPhaseControl::advanceHoverFade (juce::uint32 nowMs)
{
    if (ControlFades::advance (hoverAmount, hoverFrom, hoverTo, hoverStartMs, hoverAnimating, nowMs))
        repaint();
}

bool MsDelayForPhaseControl::endIdleWheelGesture (juce::uint32 nowMs)
{
    if (! wheelGestureActive)
        return false;

    const auto quietMs = (juce::uint32) (nowMs - lastWheelMs);

    if ((juce::int64) quietMs <= (juce::int64) wheelGestureIdleMs)
        return false;

    wheelGestureActive = false;
    endGesture();
    return true;
}

void MsDelayForPhaseControl::pollValue (juce::uint32 nowMs)
{
    if (dragging || wheelGestureActive || ! getValue)
        return;

    if ((juce::uint32) (nowMs - lastPollMs) <= pollIntervalMs)
        return;

    lastPollMs = nowMs;
    const auto v = quantise (getValue());

    if (std::abs (v - valueMs) > pollChangeThresholdMs)
    {
        valueMs = v;
        repaint();
    }
}

juce::String MsDelayForPhaseControl::formatValue (float ms)
{
    auto v = std::round ((double) ms * 100.0) * 0.01;

    if (std::abs (v) <= (double) changeThresholdMs || ! std::isfinite (v))
        v = 0.0;

    return juce::String (v, 2) + "ms";
}

void MsDelayForPhaseControl::beginGesture() { callCopy (gestureBegin); }
void MsDelayForPhaseControl::endGesture()   { callCopy (gestureEnd); }

void MsDelayForPhaseControl::finishDrag()
{
    dragging = false;
    callCopy (setValue, quantise (valueMs));
    endGesture();
    repaint();
}

void MsDelayForPhaseControl::closeOpenGestures()
{
    if (wheelGestureActive)
    {
        wheelGestureActive = false;
        endGesture();
    }

    if (dragging)
    {
        dragging = false;
        endGesture();
    }
}

//==============================================================================
void MsDelayForPhaseControl::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    startHoverFade (1.0f);
}

void MsDelayForPhaseControl::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    startHoverFade (0.0f);
}

void MsDelayForPhaseControl::mouseDown (const juce::MouseEvent& e)
{
    if (wheelGestureActive)
    {
        wheelGestureActive = false;
        endGesture();
    }

    // A press while a drag is still open (a second pointer, or a release that never arrived)
    // closes that drag first, so the gestures never nest.
    if (dragging)
        finishDrag();

    if (getValue)
        valueMs = quantise (getValue());

    if (e.mods.isAltDown())
    {
        if (! setValue)
            return;

        if (std::abs (valueMs) > changeThresholdMs)
        {
            beginGesture();
            setValueFromUser (0.0f);
            endGesture();
            return;
        }

        valueMs = 0.0f;
        repaint();
        return;
    }

    dragStartValue = valueMs;
    dragStartY = e.getPosition().y;
    dragPixelsCurrent = e.mods.isShiftDown() ? dragPixelsFine : dragPixels;
    dragging = true;
    beginGesture();
    repaint();
}

void MsDelayForPhaseControl::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // Floating point throughout: one pixel is 0.008 ms (0.001 ms with Shift), which integer
    // arithmetic would turn into 0.
    const auto pixels = (float) juce::jmax (1, dragPixelsCurrent);
    const auto deltaMs = (float) (dragStartY - e.getPosition().y) * maximumMs / pixels;

    setValueFromUser (quantise (deltaMs + dragStartValue));
}

void MsDelayForPhaseControl::mouseUp (const juce::MouseEvent&)
{
    if (dragging)
        finishDrag();
}

void MsDelayForPhaseControl::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! setValue)
        return;

    beginGesture();
    setValueFromUser (0.0f);
    endGesture();
}

void MsDelayForPhaseControl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! setValue)
        return;

    // The drag owns the open gesture; a wheel gesture inside it would nest begin/end pairs.
    if (dragging)
        return;

    auto direction = wheel.deltaY >= 0.0f ? 1.0f : -1.0f;

    if (wheel.isReversed)
        direction = -direction;

    if (! wheelGestureActive)
    {
        wheelGestureActive = true;
        wheelPixels = e.mods.isShiftDown() ? dragPixelsFine : dragPixels;
        beginGesture();
    }

    lastWheelMs = juce::Time::getMillisecondCounter();

    // One notch is one step whatever the wheel distance. A fine step (Shift: 0.001 ms) would
    // round back to the current value, so a notch moves by at least one 0.01 ms quantum.
    const auto step = juce::jmax (maximumMs / (float) juce::jmax (1, wheelPixels), quantumMs);

    setValueFromUser (quantise (step * direction + valueMs));
}

bool MsDelayForPhaseControl::hitTest (int x, int y)
{
    return x >= 0 && y >= 0 && x < getWidth() && y < getHeight();
}

void MsDelayForPhaseControl::paint (juce::Graphics& g)
{
    const auto v = (float) (std::round ((double) valueMs * 100.0) * 0.01);
    const bool zero = std::abs (v) <= changeThresholdMs;

    auto fill = zero ? zeroFill : valueFill;
    auto text = zero ? lightText : darkText;
    fill = fill.interpolatedWith (zero ? zeroHoverFill : valueHoverFill, juce::jlimit (0.0f, 1.0f, hoverAmount));

    if (dragging)
    {
        fill = draggingFill;
        text = lightText;
    }

    g.setColour (fill);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerRadius);

    g.setColour (text);
    g.setFont (makeMediumFont (fontHeight));
    g.drawText (formatValue (v), getLocalBounds(), juce::Justification::centred, false);
}
