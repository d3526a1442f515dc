/*
 * An overlay that takes no clicks and fades its component alpha through a fading-in and a
 * fading-out phase, advanced only when the owner calls animationTick with a millisecond time
 * stamp. The starter methods only set the mode, phase, durations and start stamp. Flash mode
 * repeats in/out pairs and then hides, fade-in-and-hold stops at the peak, and fade-out-and-hide
 * fades from the current alpha and then hides. paint draws either a PanelStyle panel or a flat
 * coloured shape.
 */
#include "ui/controls/EphemeralOverlay.h"

#include "ui/controls/ControlFades.h"
#include "ui/controls/PanelStyle.h"

namespace
{
    // Returns the elapsed fraction of a phase, clamped to 0..1. A zero or negative duration
    // finishes at once, and the unsigned difference stays correct across the counter's wrap.
    // Example: 50 ms into a 200 ms phase gives 0.25.
    float phaseProgress (juce::uint32 nowMs, juce::uint32 startMs, int durationMs)
    {
        if (durationMs <= 0)
            return 1.0f;

        const auto elapsed = (juce::uint32) (nowMs - startMs);
        return juce::jlimit (0.0f, 1.0f, (float) elapsed / (float) durationMs);
    }
}

EphemeralOverlay::EphemeralOverlay()
{
    // It never takes clicks, so it can lie over controls; it starts hidden at alpha 0.
    setInterceptsMouseClicks (false, false);
    setAlpha (0.0f);
    setVisible (false);
}

void EphemeralOverlay::flash (int fadeInDurationMs, int fadeOutDurationMs, float peak, int numberOfFlashes)
{
    flashAt (fadeInDurationMs, fadeOutDurationMs, peak, numberOfFlashes, juce::Time::getMillisecondCounter());
}

void EphemeralOverlay::flashAt (int fadeInDurationMs, int fadeOutDurationMs, float peak, int numberOfFlashes,
                                juce::uint32 nowMs)
{
    mode = flashMode;
    // Flash clamps its inputs: each duration to at least 1 ms, the peak to 0..1 and the count to
    // at least one. The hold and hide starters below take their values as given.
    fadeInMs = juce::jmax (1, fadeInDurationMs);
    fadeOutMs = juce::jmax (1, fadeOutDurationMs);
    peakAlpha = juce::jlimit (0.0f, 1.0f, peak);
    repeats = juce::jmax (1, numberOfFlashes);
    phase = fadingIn;
    phaseStartAlpha = 0.0f;
    phaseStartMs = nowMs;

    setAlpha (0.0f);
    setVisible (true);
    // Raised above its siblings without taking keyboard focus.
    toFront (false);
    repaint();
}

void EphemeralOverlay::fadeInAndHoldAt (int fadeInDurationMs, float peak, juce::uint32 nowMs)
{
    mode = fadeInAndHoldMode;
    // A duration of zero or less makes the fade complete on the first tick.
    fadeInMs = fadeInDurationMs;
    fadeOutMs = 1;
    peakAlpha = peak;
    repeats = 1;
    phase = fadingIn;
    phaseStartAlpha = 0.0f;
    phaseStartMs = nowMs;
    setAlpha (0.0f);
    setVisible (true);
}

void EphemeralOverlay::fadeOutAndHideAt (int fadeOutDurationMs, juce::uint32 nowMs)
{
    mode = fadeOutAndHideMode;
    fadeInMs = 1;
    fadeOutMs = fadeOutDurationMs;
    peakAlpha = 0.0f;
    repeats = 1;
    phase = fadingOut;
    // Fades from whatever alpha is on screen, so a hide called during a fade-in continues without
    // a jump.
    phaseStartAlpha = getAlpha();
    phaseStartMs = nowMs;
    setVisible (true);
}

void EphemeralOverlay::animationTick (juce::uint32 nowMs)
{
    // A hidden overlay that has fully faded is idle; a visible one at alpha 0 is just starting.
    if (! isVisible() && getAlpha() <= 0.001f)
        return;

    // Only a change of what the overlay shows is painted: a held dim stays on screen for as long
    // as the plug-in is bypassed, and repainting it every tick kept the message thread busy.
    const auto alphaBefore = getAlpha();
    const auto visibleBefore = isVisible();

    if (phase == fadingIn)
    {
        const auto t = phaseProgress (nowMs, phaseStartMs, fadeInMs);
        // In hold mode the phase stays fadingIn after it completes, so later ticks recompute the
        // peak, change nothing and paint nothing.
        setAlpha (phaseStartAlpha + (peakAlpha - phaseStartAlpha) * t);

        if (t >= 1.0f)
        {
            if (mode == flashMode)
            {
                // The fade-out starts from the peak, timed from the tick that ended the fade-in.
                phaseStartAlpha = peakAlpha;
                phase = fadingOut;
                phaseStartMs = nowMs;
            }
            else if (mode == fadeInAndHoldMode)
            {
                setAlpha (peakAlpha);
            }
        }
    }
    else if (phase == fadingOut)
    {
        const auto t = phaseProgress (nowMs, phaseStartMs, fadeOutMs);
        setAlpha (phaseStartAlpha * (1.0f - t));

        if (t >= 1.0f)
        {
            if (mode == flashMode)
            {
                // Example: two flashes run in, out, in, out. The count reaches 0 on the second
                // fade-out, and the overlay hides.
                --repeats;

                if (repeats > 0)
                {
                    phaseStartAlpha = 0.0f;
                    phase = fadingIn;
                    phaseStartMs = nowMs;
                    setAlpha (0.0f);
                    setVisible (true);
                }
                else
                {
                    setAlpha (0.0f);
                    setVisible (false);
                }
            }
            else if (mode == fadeOutAndHideMode)
            {
                setAlpha (0.0f);
                setVisible (false);
            }
        }
    }

    // A change of visibility also counts, since showing or hiding at unchanged alpha still needs a
    // paint.
    if (ControlFades::hasChanged (alphaBefore, getAlpha()) || isVisible() != visibleBefore)
        repaint();
}

void EphemeralOverlay::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const bool allRounded = roundTopLeft && roundTopRight && roundBottomRight && roundBottomLeft;
    const bool anyRounded = roundTopLeft || roundTopRight || roundBottomRight || roundBottomLeft;

    // The panel style applies only when all four corners are rounded with a positive radius;
    // otherwise the flat colour fill below is used.
    if (usePanelStyle && cornerRadius > 0.0f && allRounded)
    {
        auto style = PanelStyle::makeDefault();
        style.cornerRadius = cornerRadius;
        drawPanel (g, bounds, style);
        return;
    }

    g.setColour (colour);

    if (cornerRadius > 0.0f && anyRounded)
    {
        juce::Path shape;
        // JUCE's flag order is top-left, top-right, bottom-left, bottom-right.
        shape.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                   cornerRadius, cornerRadius,
                                   roundTopLeft, roundTopRight, roundBottomLeft, roundBottomRight);
        g.fillPath (shape);
    }
    else
    {
        g.fillRect (bounds);
    }
}
