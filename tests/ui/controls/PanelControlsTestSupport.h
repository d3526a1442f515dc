#pragma once

// Small helpers shared by the tests of the phase-delay box, the overlays and the panel controls:
// synthetic mouse and wheel events, a window whose peer receives real event sequences, and pixel
// probes for painted images.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace panel_test
{
inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys leftShift { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
inline const juce::ModifierKeys leftAlt { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier };
inline const juce::ModifierKeys shiftOnly { juce::ModifierKeys::shiftModifier };

// A mouse event on target at (x, y), as JUCE would deliver it to the target's handlers.
inline juce::MouseEvent mouseAt (juce::Component& target, float x, float y, juce::ModifierKeys mods = {},
                                 int numberOfClicks = 1)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> position (x, y);
    const auto now = juce::Time::getCurrentTime();

    return juce::MouseEvent (source, position, mods, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                             &target, &target, now, position, now, numberOfClicks, false);
}

inline juce::MouseWheelDetails wheel (float deltaY, bool reversed = false, float deltaX = 0.0f)
{
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = reversed;
    details.isSmooth = false;
    details.isInertial = false;
    return details;
}

// A top-level window on the desktop (Xvfb in the test runs); mouse sequences sent to its peer
// go through JUCE's own dispatch: enter/exit, drag tracking, click counting, double-clicks.
class PeerWindow
{
public:
    PeerWindow()
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return;

        window.setBounds (60, 60, 320, 240);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    ~PeerWindow()
    {
        window.removeAllChildren();

        if (window.isOnDesktop())
            window.removeFromDesktop();
    }

    bool hasPeer() const { return window.getPeer() != nullptr; }

    void send (juce::Point<float> positionInWindow, juce::ModifierKeys buttons)
    {
        timeMs += 20;
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, positionInWindow, buttons,
                                            juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, timeMs);
    }

    void sendWheel (juce::Point<float> positionInWindow, const juce::MouseWheelDetails& details)
    {
        timeMs += 20;
        window.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, positionInWindow, timeMs, details);
    }

    // Lets the double-click interval pass, so the next press starts a new click count.
    void pause (int milliseconds) { timeMs += milliseconds; }

    void click (juce::Point<float> p)
    {
        send (p, {});
        send (p, leftButton);
        send (p, {});
    }

    juce::Component window;

private:
    juce::int64 timeMs = juce::Time::currentTimeMillis();
};

inline int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
}

// The drawn text colour: the pixel furthest from the fill (the inside of a glyph stroke).
inline juce::Colour furthestColourFrom (const juce::Image& image, juce::Colour fill)
{
    juce::Colour best = fill;
    int bestDistance = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);

            if (const auto d = channelDistance (c, fill); d > bestDistance)
            {
                bestDistance = d;
                best = c;
            }
        }

    return best;
}

inline int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& predicate)
{
    int n = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (predicate (image.getPixelAt (x, y)))
                ++n;

    return n;
}

// Paints a component (with its own alpha and children) into a transparent ARGB image.
inline juce::Image paintComponent (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}
}
