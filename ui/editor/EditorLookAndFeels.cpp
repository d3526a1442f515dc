/*
 * Draws the two look-and-feels declared alongside. The small knob is a filled disc with a pointer
 * dot placed by pointerAngle. The hitbox glow takes its strength from the hitbox's glow amount or,
 * for any other button, from hover and press. The knob look-and-feel is a function-local static,
 * so every caller shares one instance.
 */
#include "ui/editor/EditorLookAndFeels.h"

#include "ui/controls/KorVIXPanelToggleHitboxButton.h"

#include <cmath>

//==============================================================================
float KorVIXWhiteSmallKnobVectorLNF::pointerAngle (float sliderPos, float rotaryStartAngle, float rotaryEndAngle) noexcept
{
    // Takes the linear angle between start and end, subtracts the range's midpoint so mid-range
    // maps to zero, then subtracts a quarter turn so zero points up. Example: with start -2.5 and
    // end 2.5, sliderPos 0.5 gives -π/2, straight up. sliderPos 1 gives 2.5 - π/2, about 0.93,
    // which points down and to the right.
    constexpr float halfPi = 1.5707964f;
    return rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle)
         - (rotaryStartAngle + rotaryEndAngle) * 0.5f - halfPi;
}

void KorVIXWhiteSmallKnobVectorLNF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                      float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                                      juce::Slider&)
{
    // The disc fits the smaller side of the area and is centred in it.
    const auto d = (float) juce::jmin (width, height);
    const auto cx = (float) x + (float) width * 0.5f;
    const auto cy = (float) y + (float) height * 0.5f;
    const auto radius = d * 0.5f;

    g.setColour (juce::Colour (discColour));
    g.fillEllipse (cx - radius, cy - radius, d, d);

    const auto angle = pointerAngle (sliderPos, rotaryStartAngle, rotaryEndAngle);
    // The dot's radius is an eighth of the disc's radius. Its centre sits 62.5% of the way out
    // from the disc's centre.
    const auto dotRadius = radius * 0.125f;
    const auto distance = radius * 0.625f;

    g.setColour (juce::Colour (dotColour));
    g.fillEllipse (cx + std::cos (angle) * distance - dotRadius,
                   cy + std::sin (angle) * distance - dotRadius,
                   2.0f * dotRadius, 2.0f * dotRadius);
}

KorVIXWhiteSmallKnobVectorLNF& getWhiteSmallKnobLookAndFeel()
{
    static KorVIXWhiteSmallKnobVectorLNF whiteSmallKnobLookAndFeel;
    return whiteSmallKnobLookAndFeel;
}

//==============================================================================
void KorVIXHitboxLNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    float glow = 0.0f;

    if (auto* hitbox = dynamic_cast<KorVIXPanelToggleHitboxButton*> (&button))
    {
        glow = hitbox->glowAmount;

        // The negated comparison also skips drawing when the glow amount is NaN.
        if (! (glow > 0.001f))
            return;
    }
    else
    {
        if (! (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown))
            return;

        glow = 1.0f;
    }

    // Full glow is 80% opacity: glow 1 gives alpha 204. The clamp keeps glow values outside 0..1
    // within the byte range.
    const auto alpha = juce::jlimit (0, 255, juce::roundToInt (glow * 0.8f * 255.0f));
    g.setColour (juce::Colour (glowColour).withAlpha ((juce::uint8) alpha));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), glowCornerSize);
}

// Draws nothing, so buttons using this look-and-feel show no text.
void KorVIXHitboxLNF::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
}
