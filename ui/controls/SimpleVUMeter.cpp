/*
 * Shows a vertical level bar that follows a polled level source with meter ballistics. setSources
 * installs the level callback and an optional active callback, then resets the state. The owner
 * calls update on each tick. update clamps the level to 0..1, drops a stale level from a stopped
 * source, and moves displayLevel with peak hold, exponential rise and fall and per-second slew
 * limits. It repaints only on a visible change, and paint reads only displayLevel.
 */
#include "ui/controls/SimpleVUMeter.h"

#include <cmath>

SimpleVUMeter::SimpleVUMeter()
    : lastTickMs (juce::Time::getMillisecondCounter())
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

SimpleVUMeter::~SimpleVUMeter() = default;

void SimpleVUMeter::repaintIfOnMessageThread()
{
    // Repainting happens only on the message thread; a call to setSources or clearSources from any
    // other thread changes the state without repainting.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        repaint();
}

void SimpleVUMeter::setSources (std::function<float()> level, std::function<bool()> active)
{
    setSources (std::move (level), std::move (active), juce::Time::getMillisecondCounter());
}

void SimpleVUMeter::setSources (std::function<float()> level, std::function<bool()> active, juce::uint32 nowMs)
{
    levelSource = std::move (level);
    activeSource = std::move (active);
    lastTickMs = nowMs;
    // Starting the count full lets a new source that is inactive and quiet read zero on its very
    // first tick.
    silentTicks = silentTicksToZero;
    targetLevel = 0.0f;
    displayLevel = 0.0f;
    holdSeconds = 0.0f;
    // -1 is at least 1 away from any display level in 0..1, so the first update after a reset
    // always repaints.
    lastPaintedLevel = -1.0f;
    repaintIfOnMessageThread();
}

void SimpleVUMeter::clearSources()
{
    levelSource = nullptr;
    activeSource = nullptr;
    targetLevel = 0.0f;
    displayLevel = 0.0f;
    holdSeconds = 0.0f;
    lastPaintedLevel = -1.0f;
    // 0 makes the next update assume a 1/60 s step instead of measuring from a stale time.
    lastTickMs = 0;
    silentTicks = silentTicksToZero;
    repaintIfOnMessageThread();
}

void SimpleVUMeter::update()
{
    update (juce::Time::getMillisecondCounter());
}

void SimpleVUMeter::update (juce::uint32 nowMs)
{
    if (levelSource == nullptr)
        return;

    // A hidden meter keeps its clock current, so the first visible tick has a normal dt.
    if (! isVisible())
    {
        lastTickMs = nowMs;
        return;
    }

    // The unsigned subtraction stays correct across counter wrap. A 2 s gap clamps to 0.25 s
    // below, while a 40 ms gap stays 0.04 s.
    auto dt = lastTickMs != 0 ? (float) (nowMs - lastTickMs) * 0.001f : 1.0f / 60.0f;
    lastTickMs = nowMs;
    dt = std::isfinite (dt) ? juce::jlimit (0.0f, 0.25f, dt) : 1.0f / 60.0f;

    auto level = levelSource();

    if (! std::isfinite (level) || level < 0.0f)
        level = 0.0f;
    else if (level > 1.0f)
        level = 1.0f;

    // A stopped host leaves the last level standing in the processor; after three quiet inactive
    // ticks the bar drops to zero instead of hanging there.
    if (activeSource != nullptr)
    {
        if (! activeSource() && level <= silenceThreshold)
        {
            silentTicks = juce::jmin (silentTicks + 1, silentTicksToZero);

            if (silentTicks >= silentTicksToZero)
                level = 0.0f;
        }
        else
        {
            silentTicks = 0;
        }
    }
    else
    {
        silentTicks = 0;
    }

    targetLevel = level;

    // A level at or above the display refreshes the hold. While hold time remains, a lower level
    // is ignored: the bar is pinned and the hold counts down by dt, and the fall begins only after
    // that.
    if (level >= displayLevel)
    {
        holdSeconds = holdTime;
    }
    else if (holdSeconds > 0.0f)
    {
        level = displayLevel;
        targetLevel = displayLevel;
        holdSeconds = juce::jmax (0.0f, holdSeconds - dt);
    }

    const auto tau = level > displayLevel ? riseTimeConstant : fallTimeConstant;
    // One-pole smoothing: when dt equals tau, k = 1 - e^-1 ≈ 0.63, so the bar covers 63% of the
    // gap in that tick.
    auto k = 1.0f - std::exp (-dt / tau);
    k = std::isfinite (k) ? juce::jlimit (0.0f, 1.0f, k) : 1.0f;

    auto next = displayLevel + (level - displayLevel) * k;

    // Caps the step in each direction at the per-second rate times dt, so a long tick cannot jump
    // the bar further than the rate allows.
    if (next - displayLevel > maxRisePerSecond * dt)
        next = displayLevel + maxRisePerSecond * dt;

    if (next - displayLevel < -maxFallPerSecond * dt)
        next = displayLevel - maxFallPerSecond * dt;

    displayLevel = std::isfinite (next) ? juce::jlimit (0.0f, 1.0f, next) : 0.0f;

    const bool silentNow = displayLevel <= silenceThreshold;
    const bool silentBefore = lastPaintedLevel <= silenceThreshold;

    // Repaints when the bar crosses the silence threshold or moves by 0.002 or more; smaller
    // changes are not redrawn.
    if (silentNow != silentBefore || std::abs (displayLevel - lastPaintedLevel) >= 0.002f)
    {
        lastPaintedLevel = displayLevel;
        repaint();
    }
}

// Always false, so clicks pass through the meter to whatever lies behind it.
bool SimpleVUMeter::hitTest (int, int)
{
    return false;
}

void SimpleVUMeter::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (juce::Colour (backgroundColour));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);

    auto level = displayLevel;

    if (level < 0.0f)
        return;

    level = juce::jmin (level, 1.0f);

    if (level <= silenceThreshold)
        return;

    const auto barHeight = h * level;

    // A bar under half a pixel is skipped; at 100 px tall, level 0.004 gives 0.4 px.
    if (barHeight <= 0.5f)
        return;

    juce::Path bar;
    bar.addRoundedRectangle (0.0f, h - barHeight, w, barHeight, 3.0f);

    // Brighter as the level rises: a smoothstep of the level over a floor of 0.18.
    const auto alpha = juce::jlimit (0.0f, 1.0f, 0.18f + 0.82f * (3.0f - 2.0f * level) * level * level);
    const auto red = juce::Colour (peakColour).withAlpha (alpha);
    const auto white = juce::Colours::white.withAlpha (alpha);

    // The gradient spans the whole meter, not the bar, so only a bar near full scale reaches red.
    juce::ColourGradient gradient (red, w * 0.5f, 0.0f, white, w * 0.5f, h, false);
    // jmax avoids dividing by zero on a zero-height meter. At 100 px tall, the top 8 px are red,
    // blending to white by 24 px.
    const auto span = juce::jmax (h, 1.0f);
    gradient.addColour (juce::jlimit (0.0, 1.0, (double) (8.0f / span)), red);
    gradient.addColour (juce::jlimit (0.0, 1.0, (double) (24.0f / span)), white);

    g.setGradientFill (gradient);
    g.fillPath (bar);
}
