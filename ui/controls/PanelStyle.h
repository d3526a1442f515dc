#pragma once

#include <juce_graphics/juce_graphics.h>

// The look of a shadowed rounded card: two soft shadows, a vertical body gradient, a sheen at the
// top, a shade at the bottom and a thin border.
struct PanelStyle
{
    juce::Colour shadow1Colour;     // its alpha scales the shadow; its RGB never reaches the screen
    int shadow1Radius = 0;
    float shadow1Spread = 0.0f;
    float shadow1OffsetY = 0.0f;

    juce::Colour shadow2Colour;
    int shadow2Radius = 0;
    float shadow2Spread = 0.0f;
    float shadow2OffsetY = 0.0f;

    juce::Colour bodyTopColour;
    juce::Colour bodyBottomColour;
    juce::Colour borderColour;
    juce::Colour sheenColour;
    juce::Colour shadeColour;

    float cornerRadius = 0.0f;
    float borderThickness = 1.0f;

    static PanelStyle makeDefault();
    static PanelStyle makeTinted (juce::Colour base);
};

// An ARGB image of the rounded rectangle (width x height) filled in colour, inside a margin of
// max(6, 2 * blurRadius + 6) pixels on every side, blurred with blurRadius (at most 254).
juce::Image renderShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius);

// Shadow images are rendered once per {size, corner radius to 0.01 px, blur radius, colour} and
// kept for the life of the process. Message thread only (the cache has no lock).
const juce::Image& getCachedShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius);

// Fills, with the Graphics' current fill, the blurred shape of bounds grown by spread on every
// side and moved down by offsetY; colour's alpha sets the strength.
void drawShadow (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius, juce::Colour colour,
                 int blurRadius, float spread, float offsetY);

// Paints a whole card into bounds. Callers call it first in their paint, so the shadows take the
// Graphics' initial fill.
void drawPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelStyle& style);

namespace ShadowCacheDiagnostics
{
    // Number of shadow images rendered so far in this process.
    size_t getEntryCount();
}
