#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The small knobs of the extra-controls panel (HPF, MIX, LPF): an off-white disc with a dark
// pointer dot, no outline, shadow or value arc. The middle of the rotary range always points
// straight up, whatever start and end angles the slider has. Holds no state, so one instance
// serves every editor of the process (getWhiteSmallKnobLookAndFeel).
class KorVIXWhiteSmallKnobVectorLNF : public juce::LookAndFeel_V4
{
public:
    KorVIXWhiteSmallKnobVectorLNF() = default;
    ~KorVIXWhiteSmallKnobVectorLNF() override = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // The pointer's angle, clockwise from the positive x axis (y grows downward).
    static float pointerAngle (float sliderPos, float rotaryStartAngle, float rotaryEndAngle) noexcept;

    static constexpr juce::uint32 discColour = 0xFFE6E7E8;
    static constexpr juce::uint32 dotColour = 0xFF2D2D2D;
};

// The process-wide small-knob look-and-feel shared by all editors. It lives until the module
// unloads; made on first use rather than during static initialisation, because its JUCE base
// reads JUCE's colour constants, which other translation units initialise in an unspecified order.
KorVIXWhiteSmallKnobVectorLNF& getWhiteSmallKnobLookAndFeel();

// The invisible info-panel hitbox: no text, only a dark translucent rounded glow whose strength
// follows the hitbox's glow amount (any other button glows fully while highlighted or down).
class KorVIXHitboxLNF : public juce::LookAndFeel_V4
{
public:
    KorVIXHitboxLNF() = default;
    ~KorVIXHitboxLNF() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    static constexpr juce::uint32 glowColour = 0xFF1C1C1C;
    static constexpr float glowCornerSize = 12.0f;
};
