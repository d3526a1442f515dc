#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drives a component's mouse handlers directly with made-up events, so drags can be measured in
// exact pixels without a window.
namespace synthetic_mouse
{
inline const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys leftShift { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
inline const juce::ModifierKeys leftAlt { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier };

inline juce::MouseEvent event (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods,
                               juce::Point<float> downPosition, int clicks = 1, bool dragged = false)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();

    return juce::MouseEvent (source, position, mods, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                             &target, &target, now, downPosition, now, clicks, dragged);
}

// One press, a drag path and a release, with the positions given as offsets from the press.
class Gesture
{
public:
    Gesture (juce::Component& c, juce::Point<float> pressAt, juce::ModifierKeys mods = left)
        : target (c), press (pressAt)
    {
        target.mouseDown (event (target, press, mods, press));
    }

    void dragBy (juce::Point<float> offset, juce::ModifierKeys mods = left)
    {
        last = press + offset;
        target.mouseDrag (event (target, last, mods, press, 1, true));
    }

    void release (juce::ModifierKeys mods = left)
    {
        target.mouseUp (event (target, last, mods.withoutMouseButtons(), press, 1, last != press));
    }

private:
    juce::Component& target;
    juce::Point<float> press;
    juce::Point<float> last { press };
};
}
