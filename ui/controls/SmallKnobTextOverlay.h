#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The caption under a small knob ("hpf", "mix", "lpf"), which cross-fades to the knob's value while
// the knob is dragged and holds the value for 1.5 s after the release before fading back to the
// caption in 150 ms. Every step takes the time stamp it is given (milliseconds of
// juce::Time::getMillisecondCounter), so the owner's timer drives it. Takes no mouse clicks.
class SmallKnobTextOverlay : public juce::Component
{
public:
    enum State
    {
        idle = 0,
        dragging = 1,
        released = 2,
        fading = 3
    };

    SmallKnobTextOverlay();

    void beginValueDisplay();
    void updateValueText();
    void endValueDisplay (juce::uint32 nowMs);
    void animationTick (juce::uint32 nowMs);

    // The knob's value as the overlay shows it: a whole percentage in percent mode; otherwise the
    // knob's own text with "hz" appended unless it already ends in Hz, and "OFF" for an off text.
    juce::String formatValueText() const;

    void paint (juce::Graphics&) override;

    static constexpr juce::uint32 holdMs = 1500;
    static constexpr juce::uint32 fadeMs = 150;

    // Set directly by the owner when it builds the panel (then it repaints).
    juce::Slider* slider = nullptr;
    juce::String caption;
    juce::String valueText;
    int percentMode = 0;

    int state = idle;
    float valueAlpha = 0.0f;
    juce::uint32 releaseMs = 0;
    juce::uint32 fadeStartMs = 0;
    float fadeFromAlpha = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmallKnobTextOverlay)
};
