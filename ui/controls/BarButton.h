#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The flat text button of the whole window. It paints itself completely (no look-and-feel
// colours), fades a hover amount 0..1 over 150 ms on its own 33 ms timer, rounds only the corners
// asked for, and has a normal and an accent colour style. Owners write the public settings
// directly; the setters repaint where that matters.
//
// Component properties read: "menuHoverLock" (bool: hover pinned at 1), "role" (text: "shortcut"
// selects the light accent in role colouring) and "isPresetDisplay" (same text margin as others).
class BarButton : public juce::Button,
                  public juce::Timer
{
public:
    BarButton (const juce::String& buttonText, juce::Font buttonFont);
    ~BarButton() override;

    std::function<void (const juce::MouseEvent&)> onRightClick;
    juce::Font font;
    bool active = false;
    bool drawOutline = false;
    bool lightText = false;
    float cornerRadius = 12.0f;
    bool roundTopLeft = true;
    bool roundTopRight = true;
    bool roundBottomRight = true;
    bool roundBottomLeft = true;
    bool accentStyle = false;
    bool adjustFontWhenHighlighted = true;
    bool roleColouring = false;
    bool useOverrideColours = false;
    juce::Colour overrideFillColour;
    juce::Colour overrideTextColour;
    bool whiteHoverRing = false;
    bool autoContrastText = false;
    bool swallowNextMouseUp = false;
    bool animatedFill = false;
    bool drawHoverRing = true;
    float hoverAmount = 0.0f;
    float hoverFrom = 0.0f;
    float hoverTo = 0.0f;
    juce::uint32 hoverStartMs = 0;
    bool hoverAnimating = false;
    int textJustification = juce::Justification::centred;
    int textMargin = 0;

    void setRoundedCorners (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft);
    void setCornerRadius (float radius);
    void setAccentStyle();
    void enableRoleColouring();
    void setOverrideColours (juce::Colour fill, juce::Colour textColour);
    void setAutoContrastText (bool shouldChooseContrast);
    void setHoverOutlineWhite (bool shouldBeWhite);
    void disableHoverOutline();
    void disableOutline();
    void disableHighlightFontAdjust();
    void setActive (bool shouldBeActive);

    void setHoverTarget (float target);
    void fadeHoverIn();
    void fadeHoverOut();
    void resetHover();

    // The hover fade as a function of the time stamp it is given (milliseconds of
    // juce::Time::getMillisecondCounter); setHoverTarget and the timer pass the current time.
    // A button already resting at the target starts no fade; a step repaints only when it moved.
    void setHoverTargetAt (float target, juce::uint32 nowMs);
    void advanceHoverFade (juce::uint32 nowMs);
    bool isHoverTimerRunning() const noexcept { return isTimerRunning(); }

    // The outline of a button of the given bounds: a plain rectangle without radius or without
    // any flagged corner, else rounded on the flagged corners only.
    juce::Path getButtonShape (juce::Rectangle<float> bounds, float radius) const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void timerCallback() override;

    static constexpr int hoverTimerIntervalMs = 33;
    static constexpr juce::uint32 hoverFadeMs = 150;

private:
    bool isHoverLocked() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarButton)
};
