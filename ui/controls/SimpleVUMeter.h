#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The vertical level bar beside a fader. It measures nothing itself: each update() polls a meter
// position 0..1 from its level source and an audio-is-running flag from its activity source (both
// installed by the owner) and moves the drawn bar with its own ballistics: a 0.1 s peak hold, a
// fast rise (40 ms), a slow fall (420 ms) and slew limits of 24 full scales per second up and 5
// down. Clicks pass through it.
class SimpleVUMeter : public juce::Component
{
public:
    SimpleVUMeter();
    ~SimpleVUMeter() override;

    // The overloads without a time stamp use juce::Time::getMillisecondCounter(); the others let
    // a test drive time exactly.
    void setSources (std::function<float()> level, std::function<bool()> active);
    void setSources (std::function<float()> level, std::function<bool()> active, juce::uint32 nowMs);
    void update();
    void update (juce::uint32 nowMs);
    void clearSources();

    bool hitTest (int, int) override;
    void paint (juce::Graphics&) override;

    float getTargetLevel() const noexcept { return targetLevel; }
    float getDisplayLevel() const noexcept { return displayLevel; }
    float getHoldSeconds() const noexcept { return holdSeconds; }
    int getSilentTicks() const noexcept { return silentTicks; }
    float getLastPaintedLevel() const noexcept { return lastPaintedLevel; }
    juce::uint32 getLastTickMs() const noexcept { return lastTickMs; }
    bool hasLevelSource() const noexcept { return levelSource != nullptr; }

    static constexpr float holdTime = 0.1f;
    static constexpr float riseTimeConstant = 0.04f;
    static constexpr float fallTimeConstant = 0.42f;
    static constexpr float maxRisePerSecond = 24.0f;
    static constexpr float maxFallPerSecond = 5.0f;
    static constexpr float silenceThreshold = 0.0005f;
    static constexpr int silentTicksToZero = 3;
    static constexpr juce::uint32 backgroundColour = 0xFF2D2D2D;
    static constexpr juce::uint32 peakColour = 0xFFC01C2C;

private:
    void repaintIfOnMessageThread();

    std::function<float()> levelSource;
    std::function<bool()> activeSource;
    juce::uint32 lastTickMs = 0;
    int silentTicks = silentTicksToZero;
    float targetLevel = 0.0f;
    float displayLevel = 0.0f;
    float holdSeconds = 0.0f;
    float lastPaintedLevel = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleVUMeter)
};
