// Fuzz target: the untrusted-XML guard in front of JUCE's parser, alone. Whatever it lets through must
// parse, and turn into a value tree and back, without a sanitizer report or a hang.

#include "engine/UntrustedXml.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    UntrustedXmlLimits limits;
    limits.maxBytes = 1 << 20;

    if (auto xml = parseUntrustedXml (data, size, limits))
    {
        const auto tree = juce::ValueTree::fromXml (*xml);
        const auto text = xml->toString();

        // What the guard accepted and JUCE wrote again must pass the guard again (JUCE's escapes
        // may make the text longer).
        UntrustedXmlLimits again = limits;
        again.maxBytes = 64 << 20;
        const auto utf8 = text.toUTF8();
        if (parseUntrustedXml (utf8.getAddress(), std::strlen (utf8.getAddress()), again) == nullptr)
            __builtin_trap();

        (void) tree.createXml();
    }

    (void) parseUntrustedBinaryXml (data, size, limits);
    return 0;
}
