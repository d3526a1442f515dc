#pragma once

#include <juce_graphics/juce_graphics.h>

// Integer Stack Blur (Mario Klingemann's algorithm): a horizontal pass over every row, then a
// vertical pass over every column, in place. Each function serves one pixel format and leaves an
// image of another format untouched. The radius is clamped to 2..254, the range of the tables.
void applyStackBlurARGB (juce::Image& image, int radius);
void applyStackBlurRGB (juce::Image& image, int radius);
void applyStackBlurSingleChannel (juce::Image& image, int radius);

namespace StackBlurTables
{
    // multiplier[r] / 2^shift[r] approximates 1 / (r + 1)^2, the weight sum of a radius-r stack.
    extern const juce::uint16 multiplier[255];
    extern const juce::uint8 shift[255];
}
