/*
 * Paints a flat text button whose hover amount fades linearly between 0 and 1 on the button's own
 * timer. Mouse enter and press set the target to 1. Mouse exit sets it to 0 unless the
 * "menuHoverLock" property pins it. setHoverTargetAt records the start amount, target and time
 * stamp and starts the timer, and each tick calls advanceHoverFade, which repaints only when the
 * amount moved. paintButton derives fill and text colours from hoverAmount, the style flags and
 * any override colours, then draws the shape, text, outline and hover ring through getButtonShape.
 */
#include "ui/controls/BarButton.h"

#include "ui/controls/ControlFades.h"

namespace
{
    // Palette for both styles. normalFillAtRest is the resting end of the animated normal fill,
    // and accentRoleHover is also the base fill that, with role "shortcut", switches the hover to
    // accentShortcutHover.
    const juce::Colour normalFill (0xFF4C4C4C);
    const juce::Colour normalFillAtRest (0xFF383838);
    const juce::Colour normalText (0xFF1C1C1C);
    const juce::Colour normalLightText (0xFFF2F0E9);
    const juce::Colour accentBaseFill (0xFF2D2D2D);
    const juce::Colour accentBaseText (0xFFFFFFFF);
    const juce::Colour accentRoleHover (0xFFD368AC);
    const juce::Colour accentShortcutHover (0xFFDC91C2);
    const juce::Colour outlineColour (0xFF1C1C1C);

    // Weighted brightness of the RGB channels, ignoring alpha. The weights add up to 1, so a grey
    // rates at its own level: 0xFF4C4C4C gives 76/255 ≈ 0.30 (dark), while white gives 1.0
    // (bright).
    bool isBright (juce::Colour c)
    {
        const auto r = c.getFloatRed();
        const auto g = c.getFloatGreen();
        const auto b = c.getFloatBlue();
        return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b) > 0.65f;
    }

    // Black text on fills above the 0.65 threshold of isBright, white text on all others.
    juce::Colour contrastColourFor (juce::Colour fill)
    {
        return isBright (fill) ? juce::Colour (0xFF000000) : juce::Colour (0xFFFFFFFF);
    }
}

BarButton::BarButton (const juce::String& buttonText, juce::Font buttonFont)
    : juce::Button (buttonText), font (std::move (buttonFont))
{
}

// Stops the hover timer first, so no tick runs during destruction.
BarButton::~BarButton()
{
    stopTimer();
}

void BarButton::setRoundedCorners (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft)
{
    roundTopLeft = topLeft;
    roundTopRight = topRight;
    roundBottomRight = bottomRight;
    roundBottomLeft = bottomLeft;
    repaint();
}

// These plain setters do not repaint; a change shows on the next paint.
void BarButton::setCornerRadius (float radius)                { cornerRadius = radius; }
void BarButton::setAccentStyle()                              { accentStyle = true; }
void BarButton::enableRoleColouring()                         { roleColouring = true; }
void BarButton::disableOutline()                              { drawOutline = false; }
void BarButton::disableHighlightFontAdjust()                  { adjustFontWhenHighlighted = false; }

// The override colours are read only by the accent style, where they replace the base fill and
// base text; the normal style ignores them.
void BarButton::setOverrideColours (juce::Colour fill, juce::Colour textColour)
{
    overrideFillColour = fill;
    overrideTextColour = textColour;
    useOverrideColours = true;
    repaint();
}

void BarButton::setAutoContrastText (bool shouldChooseContrast)
{
    autoContrastText = shouldChooseContrast;
    repaint();
}

void BarButton::setHoverOutlineWhite (bool shouldBeWhite)
{
    whiteHoverRing = shouldBeWhite;
    repaint();
}

void BarButton::disableHoverOutline()
{
    drawHoverRing = false;
    repaint();
}

// Setting the same value again returns before the repaint.
void BarButton::setActive (bool shouldBeActive)
{
    if (active == shouldBeActive)
        return;

    active = shouldBeActive;
    repaint();
}

// Reads the component property "menuHoverLock"; a missing property counts as unlocked.
bool BarButton::isHoverLocked() const
{
    return (bool) getProperties().getWithDefault ("menuHoverLock", false);
}

void BarButton::setHoverTarget (float target)
{
    setHoverTargetAt (target, juce::Time::getMillisecondCounter());
}

// Example: from 0 to 1 with the 33 ms timer and the 150 ms fade, ticks landing on time give about
// 0.22, 0.44, 0.66 and 0.88, then 1 at the fifth tick.
void BarButton::setHoverTargetAt (float target, juce::uint32 nowMs)
{
    // The lock overrides the requested target, so a locked button fades toward full hover.
    if (isHoverLocked())
        target = 1.0f;

    target = juce::jlimit (0.0f, 1.0f, target);

    // A button already resting at the target has nothing to fade: its timer stays off, so it
    // neither wakes nor paints (every press on a hovered button asks for this, as does the lock).
    if (! hoverAnimating && ! ControlFades::hasChanged (hoverAmount, target))
        return;

    // A new target starts from the current amount, so reversing mid-fade carries on from where the
    // fade stands instead of jumping.
    hoverFrom = hoverAmount;
    hoverTo = target;
    hoverStartMs = nowMs;
    hoverAnimating = true;
    startTimer (hoverTimerIntervalMs);
}

void BarButton::fadeHoverIn()  { setHoverTarget (1.0f); }
void BarButton::fadeHoverOut() { setHoverTarget (0.0f); }

// Jumps straight to no hover without a fade and stops any running timer.
void BarButton::resetHover()
{
    stopTimer();
    hoverAnimating = false;
    hoverAmount = 0.0f;
    hoverFrom = 0.0f;
    hoverTo = 0.0f;
    repaint();
}

void BarButton::timerCallback()
{
    // A hidden button freezes its fade where it is; the next hover change starts a new one.
    if (! isShowing())
    {
        stopTimer();
        hoverAnimating = false;
        return;
    }

    advanceHoverFade (juce::Time::getMillisecondCounter());
}

// The amount is a straight mix of hoverFrom and hoverTo by the elapsed fraction of hoverFadeMs,
// with no smoothstep easing as in ControlFades::advance.
void BarButton::advanceHoverFade (juce::uint32 nowMs)
{
    // A tick that arrives after the fade ended only switches the timer off.
    if (! hoverAnimating)
    {
        stopTimer();
        return;
    }

    const auto amountBefore = hoverAmount;
    // Unsigned difference: correct across the 32-bit counter's wrap.
    const auto elapsed = (juce::uint32) (nowMs - hoverStartMs);
    const auto t = juce::jlimit (0.0f, 1.0f, (float) elapsed / (float) hoverFadeMs);

    hoverAmount = hoverFrom + (hoverTo - hoverFrom) * t;

    // The last step snaps to hoverTo exactly and stops the timer, so a resting button takes no
    // more ticks.
    if (t >= 1.0f)
    {
        hoverAmount = hoverTo;
        hoverAnimating = false;
        stopTimer();
    }

    if (ControlFades::hasChanged (amountBefore, hoverAmount))
        repaint();
}

juce::Path BarButton::getButtonShape (juce::Rectangle<float> bounds, float radius) const
{
    juce::Path shape;
    const bool anyCorner = roundTopLeft || roundTopRight || roundBottomRight || roundBottomLeft;

    if (radius <= 0.0f || ! anyCorner)
    {
        shape.addRectangle (bounds);
        return shape;
    }

    // JUCE's flag order is top-left, top-right, bottom-left, bottom-right.
    shape.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                               radius, radius,
                               roundTopLeft, roundTopRight, roundBottomLeft, roundBottomRight);
    return shape;
}

void BarButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    setHoverTarget (1.0f);
}

void BarButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);

    // While locked, leaving keeps the hover at 1.
    if (! isHoverLocked())
        setHoverTarget (0.0f);
}

// A press with either button drives the hover to full before any button logic runs.
void BarButton::mouseDown (const juce::MouseEvent& e)
{
    setHoverTarget (1.0f);

    // The flag set here pairs with mouseUp, which drops the matching release.
    if (e.mods.isRightButtonDown())
    {
        // A right press replaces the button behaviour: no down state now, no click on release.
        swallowNextMouseUp = true;

        // Called through a copy: the callback may delete this button.
        if (auto callback = onRightClick)
            callback (e);

        return;
    }

    // A left press clears any leftover flag so that its own release reaches the Button.
    swallowNextMouseUp = false;
    juce::Button::mouseDown (e);
}

void BarButton::mouseUp (const juce::MouseEvent& e)
{
    // Clears the flag as it drops the event, so only the release that belongs to the right press
    // is lost.
    if (swallowNextMouseUp)
    {
        swallowNextMouseUp = false;
        return;
    }

    juce::Button::mouseUp (e);
}

bool BarButton::keyPressed (const juce::KeyPress&)
{
    // Return and space reach the parent (the dialog host turns Return into a confirm).
    return false;
}

// Layers are drawn in order: fill, text, then the optional outline and hover ring over them.
void BarButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const int w = getWidth();
    const int h = getHeight();

    juce::Colour fill;
    juce::Colour textColour;

    if (accentStyle)
    {
        const auto base = useOverrideColours ? overrideFillColour : accentBaseFill;
        const auto baseText = useOverrideColours ? overrideTextColour : accentBaseText;

        // The shortcut accent needs all three: role colouring on, a "role" property of "shortcut"
        // in any letter case, and a base fill equal to accentRoleHover.
        const bool shortcutAccent = roleColouring
                                    && getProperties()["role"].toString().equalsIgnoreCase ("shortcut")
                                    && base == accentRoleHover;

        // The first match wins: shortcut accent, role accent, white over a bright base, else
        // normalFill. accentBaseFill is dark, so without role colouring it fades toward
        // normalFill.
        const auto hoverColour = shortcutAccent ? accentShortcutHover
                               : roleColouring  ? accentRoleHover
                               : isBright (base) ? juce::Colour (0xFFFFFFFF)
                                                 : normalFill;

        // A hoverAmount of 0.5 gives the midpoint of the base and hover colours.
        fill = base.interpolatedWith (hoverColour, juce::jlimit (0.0f, 1.0f, hoverAmount));
        textColour = lightText ? juce::Colour (0xFFFFFFFF) : baseText;

        // Contrast text follows the blended fill, so it can flip from white to black partway
        // through a fade when the fill crosses the brightness threshold. Light text and the
        // shortcut accent keep their fixed colours.
        if (autoContrastText && ! lightText && ! shortcutAccent)
            textColour = contrastColourFor (fill);
    }
    else
    {
        const bool enabled = isEnabled();
        // A disabled button paints as unhovered whatever hoverAmount holds.
        const float t = enabled ? juce::jlimit (0.0f, 1.0f, hoverAmount) : 0.0f;

        // Without animatedFill the normal fill is constant, and hover shows only as the ring drawn
        // below.
        fill = animatedFill ? normalFillAtRest.interpolatedWith (normalFill, t) : normalFill;

        // Light text for lightText, a toggled-on button or an active one; a disabled button gets
        // the dark text regardless.
        if (! enabled)
            textColour = normalText;
        else
            textColour = (lightText || getToggleState() || active) ? normalLightText : normalText;
    }

    g.setColour (fill);
    g.fillPath (getButtonShape ({ 0.0f, 0.0f, (float) w, (float) h }, cornerRadius));

    auto textFont = font;

    if ((shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown) && adjustFontWhenHighlighted)
        textFont = textFont.withHeight (textFont.getHeight());

    // The preset display ("isPresetDisplay") keeps the common margin.
    const int margin = textMargin;
    // The margin applies on both sides, clamped at zero: width 100 with margin 8 leaves 84, while
    // width 10 with margin 8 gives 0 rather than a negative width.
    const int textWidth = juce::jmax (0, juce::jmax (0, w - margin) - margin);

    g.setFont (textFont);
    g.setColour (textColour);
    g.drawText (getButtonText(), juce::Rectangle<int> (margin, 0, textWidth, h),
                juce::Justification (textJustification), true);

    const juce::PathStrokeType stroke2 (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const juce::PathStrokeType stroke1 (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    if (drawOutline)
    {
        g.setColour (outlineColour);
        // The 2 px stroke is centred on a shape inset by 1 px, so it lies inside the bounds. The
        // radius shrinks by the same inset to keep the corners concentric.
        g.strokePath (getButtonShape ({ 1.0f, 1.0f, (float) juce::jmax (0, w - 2), (float) juce::jmax (0, h - 2) },
                                      juce::jmax (0.0f, cornerRadius - 1.0f)),
                      stroke2);
    }

    // The hover ring is drawn only in the plain normal style, because accent and animated-fill
    // buttons show hover through the fill. The 0.001 limit skips a ring that would be invisible.
    if (! accentStyle && ! animatedFill && hoverAmount > 0.001f && drawHoverRing)
    {
        // The ring's alpha follows the hover amount: 0.5 gives 128.
        const auto ring = autoContrastText ? contrastColourFor (fill) : juce::Colour (0xFFFFFFFF);
        const auto alpha = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (hoverAmount * 255.0f));

        g.setColour (ring.withAlpha (alpha));
        g.strokePath (getButtonShape ({ 0.5f, 0.5f, (float) juce::jmax (0, w - 1), (float) juce::jmax (0, h - 1) },
                                      juce::jmax (0.0f, cornerRadius - 0.5f)),
                      stroke1);
    }
}
