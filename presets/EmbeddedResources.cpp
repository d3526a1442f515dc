/*
 * Builds the identifier of an embedded file by testing each code point of its name with the C
 * wide-character classifiers.
 */
#include "presets/EmbeddedResources.h"

#include <cwctype>

juce::String resourceNameForFile (const juce::String& fileName)
{
    juce::String name;
    // Reserves the name's bytes plus room for a possible leading underscore.
    name.preallocateBytes (fileName.getNumBytesAsUTF8() + 2);

    for (auto p = fileName.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        name += std::iswalnum ((wint_t) c) != 0 ? c : (juce::juce_wchar) '_';
    }

    if (name.isNotEmpty() && std::iswdigit ((wint_t) name[0]) != 0)
        name = "_" + name;

    return name;
}
