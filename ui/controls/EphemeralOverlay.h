#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A translucent rounded rectangle laid over another control. It flashes (fade in, fade out,
// optionally several times), fades in and holds, or fades out and hides; the fade drives the
// component alpha, so the painted colour is further multiplied by it. It never takes clicks.
//
// The fields are public; the owner starts a sequence with flash, fadeInAndHoldAt or
// fadeOutAndHideAt and advances it by calling animationTick with its tick's time stamp.
class EphemeralOverlay : public juce::Component
{
public:
    enum Mode
    {
        flashMode = 0,
        fadeInAndHoldMode = 1,
        fadeOutAndHideMode = 2
    };

    enum Phase
    {
        fadingIn = 0,
        fadingOut = 1
    };

    EphemeralOverlay();

    int mode = flashMode;
    int fadeInMs = 50;
    int fadeOutMs = 300;
    float peakAlpha = 0.2f;
    float phaseStartAlpha = 0.0f;
    int phase = fadingIn;
    int repeats = 0;
    juce::uint32 phaseStartMs = 0;
    bool roundTopLeft = true;
    bool roundTopRight = true;
    bool roundBottomRight = true;
    bool roundBottomLeft = true;
    float cornerRadius = 12.0f;
    bool usePanelStyle = false;
    juce::Colour colour { 0x33FFFFFF };

    // Starts `repeats` flashes now (durations at least 1 ms, peak clamped to 0..1, at least one
    // flash) and brings the overlay to the front without taking the focus.
    void flash (int fadeInDurationMs, int fadeOutDurationMs, float peak, int numberOfFlashes);
    void flashAt (int fadeInDurationMs, int fadeOutDurationMs, float peak, int numberOfFlashes, juce::uint32 nowMs);

    // Fades in from alpha 0 to peak over fadeInDurationMs and holds there (the bypass dimming).
    void fadeInAndHoldAt (int fadeInDurationMs, float peak, juce::uint32 nowMs);
    // Fades out from the current alpha over fadeOutDurationMs, then hides.
    void fadeOutAndHideAt (int fadeOutDurationMs, juce::uint32 nowMs);

    // One step of the running sequence at time nowMs (milliseconds of
    // juce::Time::getMillisecondCounter; differences are unsigned, so the wrap is harmless).
    // Repaints only when the step changed the alpha or the visibility: a hold paints nothing.
    void animationTick (juce::uint32 nowMs);

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EphemeralOverlay)
};
