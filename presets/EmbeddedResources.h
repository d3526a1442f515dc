#pragma once

#include <juce_core/juce_core.h>

#include "BinaryData.h"

// Turns a file name into the identifier under which the build embeds that file: every character
// that is not a letter or a digit becomes "_", and a leading digit gets a "_" in front
// ("Miravon Push.kor" -> "Miravon_Push_kor"). The result is what BinaryData::getNamedResource
// expects.
juce::String resourceNameForFile (const juce::String& fileName);
