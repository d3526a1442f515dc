/*
 * A text button whose glow amount fades toward 1 on hover or press and toward 0 on exit.
 * ControlFades records each fade's start; the owner steps it by calling advanceGlowFade with its
 * tick time.
 */
#include "ui/controls/KorVIXPanelToggleHitboxButton.h"

#include "ui/controls/ControlFades.h"

void KorVIXPanelToggleHitboxButton::startGlowFade (float target)
{
    startGlowFadeAt (target, juce::Time::getMillisecondCounter());
}

void KorVIXPanelToggleHitboxButton::startGlowFadeAt (float target, juce::uint32 nowMs)
{
    ControlFades::start (glowAmount, target, nowMs, glowFrom, glowTo, glowStartMs, glowAnimating);
}

void KorVIXPanelToggleHitboxButton::advanceGlowFade (juce::uint32 nowMs)
{
    // Repaints only when advance reports that the glow moved.
    if (ControlFades::advance (glowAmount, glowFrom, glowTo, glowStartMs, glowAnimating, nowMs))
        repaint();
}

void KorVIXPanelToggleHitboxButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::TextButton::mouseEnter (e);
    startGlowFade (1.0f);
}

void KorVIXPanelToggleHitboxButton::mouseExit (const juce::MouseEvent& e)
{
    juce::TextButton::mouseExit (e);
    startGlowFade (0.0f);
}

void KorVIXPanelToggleHitboxButton::mouseDown (const juce::MouseEvent& e)
{
    juce::TextButton::mouseDown (e);
    startGlowFade (1.0f);
}

void KorVIXPanelToggleHitboxButton::mouseUp (const juce::MouseEvent& e)
{
    // The glow stays as it is on release; leaving the button fades it out.
    juce::TextButton::mouseUp (e);
}
