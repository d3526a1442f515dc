/*
 * Keeps a Shift-dependent slider drag continuous by shifting the mouse positions handed to JUCE.
 * begin records the press: the Shift state, the value's proportion and the mouse position. Then
 * rebase runs once per drag event; when Shift has flipped, it recomputes one constant offset from
 * the current value and the last raw position, and it adds that offset to every later event. The
 * three static helpers mirror how JUCE reads each slider style: whether the drag is relative,
 * along which axis, and with which sign. Until begin has run, rebase passes events through
 * unchanged.
 */
#include "ui/controls/FineDragAnchor.h"

bool FineDragAnchor::dragsRelatively (const juce::Slider& slider)
{
    switch (slider.getSliderStyle())
    {
        case juce::Slider::RotaryHorizontalDrag:
        case juce::Slider::RotaryVerticalDrag:
        case juce::Slider::RotaryHorizontalVerticalDrag:
            return true;

        case juce::Slider::LinearHorizontal:
        case juce::Slider::LinearVertical:
        case juce::Slider::LinearBar:
        case juce::Slider::LinearBarVertical:
            // Linear styles drag relatively only when they do not snap to the mouse; the fader
            // turns snapping off only for a Shift press.
            return ! slider.getSliderSnapsToMousePosition();

        case juce::Slider::Rotary:
        case juce::Slider::IncDecButtons:
        case juce::Slider::TwoValueHorizontal:
        case juce::Slider::TwoValueVertical:
        case juce::Slider::ThreeValueHorizontal:
        case juce::Slider::ThreeValueVertical:
        default:
            return false;
    }
}

float FineDragAnchor::dragDistance (const juce::Slider& slider, juce::Point<float> delta)
{
    if (! dragsRelatively (slider))
        return 0.0f;

    if (slider.getSliderStyle() == juce::Slider::RotaryHorizontalVerticalDrag)
        return delta.x - delta.y;

    return readsHorizontalMovement (slider) ? delta.x
                                            : -delta.y; // upward drags increase the value
}

bool FineDragAnchor::readsHorizontalMovement (const juce::Slider& slider)
{
    const auto style = slider.getSliderStyle();
    return style == juce::Slider::RotaryHorizontalVerticalDrag || style == juce::Slider::RotaryHorizontalDrag
        || style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar;
}

void FineDragAnchor::begin (juce::Slider& slider, const juce::MouseEvent& press)
{
    tracking = true;
    fine = press.mods.isShiftDown();
    pressProportion = slider.valueToProportionOfLength (slider.getValue());
    pressPosition = lastPosition = press.position;
    // Cleared on each press, so an offset from an earlier drag never carries into a new one.
    offset = {};
}

juce::MouseEvent FineDragAnchor::rebase (juce::Slider& slider, const juce::MouseEvent& drag)
{
    if (! tracking || ! dragsRelatively (slider))
        return drag;

    if (const bool nowFine = drag.mods.isShiftDown(); nowFine != fine)
    {
        fine = nowFine;

        // The value shown now belongs to the previous mouse position: anchor there, so that this
        // event's own movement is already measured at the new speed.
        const auto anchorProportion = slider.valueToProportionOfLength (slider.getValue());
        const auto pixelsForFullRange = (double) juce::jmax (1, slider.getMouseDragSensitivity());
        // Worked example on a vertical slider going from 500 to 4000 px: press at 0.5, value now
        // 0.6, mouse 50 px above the press. Then travel = 4000 * 0.1 - 50 = 350 and offset = (0,
        // -350). JUCE then computes 0.5 + (50 + 350) / 4000 = 0.6 at the last position, so the
        // value does not jump. jmax keeps a zero sensitivity from collapsing the scale.
        const auto travel = pixelsForFullRange * (anchorProportion - pressProportion)
                          - (double) dragDistance (slider, lastPosition - pressPosition);

        // Every style that reads x counts +x one to one; the vertical styles count -y instead.
        const auto along = (float) travel;
        offset = readsHorizontalMovement (slider) ? juce::Point<float> (along, 0.0f)
                                                  : juce::Point<float> (0.0f, -along);
    }

    // Stored unshifted, because dragDistance above measures from the unshifted press position.
    lastPosition = drag.position;
    return drag.withNewPosition (drag.position + offset);
}
