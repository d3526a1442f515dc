#pragma once

#include <juce_core/juce_core.h>

// A value that rounds to zero from below is printed by JUCE as "-0", "-0.00" or "-0,0 dB"; the
// displays show such a text without its minus sign. Any text with a non-zero digit, or without a
// zero right after the sign ("-.0", "-"), is returned unchanged.
juce::String removeNegativeZeroSign (const juce::String& text);
