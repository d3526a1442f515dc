#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The invisible button over the logo that opens and closes the info panel. It draws nothing
// itself: it keeps a glow amount that its look-and-feel paints and that the owner's animation
// tick advances (advanceGlowFade, 150 ms smoothstep). Entering and pressing fade the glow in,
// leaving fades it out; releasing leaves it, so it stays lit while the mouse is over the button.
class KorVIXPanelToggleHitboxButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    float glowAmount = 0.0f;
    float glowFrom = 0.0f;
    float glowTo = 0.0f;
    juce::uint32 glowStartMs = 0;
    bool glowAnimating = false;

    void startGlowFade (float target);
    void startGlowFadeAt (float target, juce::uint32 nowMs);

    // One step of the running glow fade at the tick's time stamp; repaints when the glow moved.
    void advanceGlowFade (juce::uint32 nowMs);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorVIXPanelToggleHitboxButton)
};
