#pragma once

#include <juce_graphics/juce_graphics.h>

// Pixel helpers for the tests that paint controls into images.
namespace image_tests
{
    inline bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    // The smallest rectangle holding every pixel whose alpha is above the threshold.
    inline juce::Rectangle<int> boundsOfPixelsAbove (const juce::Image& image, int alphaThreshold)
    {
        juce::Rectangle<int> bounds;
        bool any = false;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > alphaThreshold)
                {
                    const juce::Rectangle<int> pixel (x, y, 1, 1);
                    bounds = any ? bounds.getUnion (pixel) : pixel;
                    any = true;
                }

        return bounds;
    }

    // Everything drawn at all, and everything drawn more than half opaque.
    inline juce::Rectangle<int> inkBounds (const juce::Image& image)    { return boundsOfPixelsAbove (image, 0); }
    inline juce::Rectangle<int> opaqueBounds (const juce::Image& image) { return boundsOfPixelsAbove (image, 128); }
}
