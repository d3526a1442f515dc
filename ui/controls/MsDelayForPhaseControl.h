#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The small rounded box of the extra-controls panel that edits the delay of the processed signal
// (0..6 ms in 0.01 ms steps): vertical drag, mouse wheel, Alt-click and double-click (both to 0).
// It holds no parameter: the owner installs four callbacks that read and write the value and
// bracket every change in a gesture. A drag, a burst of wheel events, an Alt-click and a
// double-click each form exactly one gesture.
//
// The owner's 16 ms animation tick drives the hover fade, closes idle wheel gestures and polls
// the value (advanceHoverFade, endIdleWheelGesture, pollValue); all three take the tick's time
// stamp, so they are plain functions of time.
class MsDelayForPhaseControl : public juce::Component
{
public:
    MsDelayForPhaseControl();
    ~MsDelayForPhaseControl() override;

    std::function<float()> getValue;
    std::function<void (float)> setValue;
    std::function<void()> gestureBegin;
    std::function<void()> gestureEnd;

    float valueMs = 0.0f;
    bool hovered = false;
    bool dragging = false;
    float hoverAmount = 0.0f;
    float hoverFrom = 0.0f;
    float hoverTo = 0.0f;
    juce::uint32 hoverStartMs = 0;
    bool hoverAnimating = false;
    float dragStartValue = 0.0f;
    int dragStartY = 0;
    int dragPixelsCurrent = 750;
    bool wheelGestureActive = false;
    juce::uint32 lastWheelMs = 0;
    int wheelPixels = 750;
    int wheelGestureIdleMs = 250;
    int dragPixels = 750;
    int dragPixelsFine = 6000;
    juce::uint32 lastPollMs = 0;

    static constexpr float maximumMs = 6.0f;
    static constexpr float quantumMs = 0.01f;
    static constexpr float changeThresholdMs = 1.0e-6f;
    static constexpr float cornerRadius = 12.0f;
    static constexpr float fontHeight = 15.0f;
    static constexpr juce::uint32 pollIntervalMs = 32;      // the poll runs when more than this has passed
    static constexpr float pollChangeThresholdMs = 5.0e-4f;

    // Installs the four callbacks and shows the current value. A gesture that is still open is
    // first ended through the callbacks that began it, so the host never keeps a dangling one;
    // setCallbacks ({}, {}, {}, {}) is the safe way to detach.
    void setCallbacks (std::function<float()> newGetValue, std::function<void (float)> newSetValue,
                       std::function<void()> newGestureBegin, std::function<void()> newGestureEnd);

    // Clamps to 0..6, rounds to 0.01 ms (half away from zero); NaN gives 0.
    static float quantise (float ms) noexcept;

    // Stores and writes a quantised value unless it equals the displayed one.
    void setValueFromUser (float ms);

    void startHoverFade (float target);
    void startHoverFadeAt (float target, juce::uint32 nowMs);

    // Steps of the owner's animation tick, each given the tick's time stamp.
    // advanceHoverFade: 150 ms smoothstep toward hoverTo; repaints when the hover moved.
    // endIdleWheelGesture: closes a wheel gesture that has been quiet for more than
    //     wheelGestureIdleMs; returns true when it closed one.
    // pollValue: while no drag or wheel gesture runs, re-reads getValue at most every 33 ms and
    //     shows it when it moved by a step; never writes the value.
    void advanceHoverFade (juce::uint32 nowMs);
    bool endIdleWheelGesture (juce::uint32 nowMs);
    void pollValue (juce::uint32 nowMs);

    // The text the box shows: two decimals and "ms" (0.00ms, 1.25ms, 6.00ms).
    static juce::String formatValue (float ms);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

private:
    void beginGesture();
    void endGesture();
    void finishDrag();
    void closeOpenGestures();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MsDelayForPhaseControl)
};
