#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// JUCE's slider measures a relative drag from the press: proportion = proportion at the press +
// distance dragged since the press / drag sensitivity. Our sliders switch the sensitivity with
// Shift on every drag event, so pressing or letting go of Shift mid-drag would rescale the whole
// distance and make the value jump. This keeps the Shift state of one drag and, when it changes,
// re-anchors the drag at the value and mouse position reached so far: it hands JUCE the mouse
// positions shifted by a constant, chosen so that JUCE's press-relative arithmetic yields
// anchor value + distance since the anchor / new sensitivity. Shift thus changes the speed of a
// drag, never its value. Drags that follow the mouse directly (snapping linear sliders, the
// circular rotary style) pass through untouched.
class FineDragAnchor
{
public:
    // At the press, before JUCE's own mouse-down handling (which may move the value).
    void begin (juce::Slider& slider, const juce::MouseEvent& press);

    // For each drag event, after the sensitivity for the event's Shift state has been set on the
    // slider; returns the event to hand to juce::Slider::mouseDrag.
    juce::MouseEvent rebase (juce::Slider& slider, const juce::MouseEvent& drag);

    // The constant added to the mouse positions since the last re-anchoring.
    juce::Point<float> getPositionOffset() const noexcept { return offset; }

    // The drag distance along the slider's drag axis, as JUCE measures it for the slider's style
    // (0 for styles that do not drag relatively).
    static float dragDistance (const juce::Slider& slider, juce::Point<float> delta);

private:
    static bool dragsRelatively (const juce::Slider& slider);
    static bool readsHorizontalMovement (const juce::Slider& slider);

    bool tracking = false;
    bool fine = false;
    double pressProportion = 0.0;
    juce::Point<float> pressPosition, lastPosition, offset;
};
