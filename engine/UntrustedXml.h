#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The one gate through which outside XML (host state, slot blobs, the A/B clipboard, preset files)
// reaches JUCE's XML parser. That parser trusts its input: deep nesting overflows the stack and some
// malformed texts make it loop or read past the end. So every outside text is first checked here:
// a size cap, strictly valid UTF-8, well-formed markup of the plain kind this program writes (elements,
// quoted attributes, character references, comments, one XML declaration; no DTD, no CDATA, no
// processing instructions), a bounded element depth, a bounded number of elements and attributes, and
// an expected root tag. Refused input yields nullptr and changes nothing.
struct UntrustedXmlLimits
{
    size_t maxBytes = 64 * 1024;
    int maxDepth = 32;                   // this program writes two or three levels; capped at 256 anyway
    juce::StringArray rootTags {};       // empty: any root; else one of these, ignoring case
    int maxElements = 4096;              // this program writes at most sixteen
    int maxAttributesPerElement = 128;   // this program writes at most a dozen
};

// Checks a UTF-8 text without parsing it: true when parseUntrustedXml would hand it to the parser.
// A leading UTF-8 byte-order mark is allowed (editors add one) and is not part of the document.
//
// Besides well-formedness it refuses two things JUCE would act on unchecked: attributes that appear
// twice in one element, and attribute names beginning with "base64:", which juce::ValueTree::fromXml
// decodes with a reader that allocates whatever byte count the text declares.
bool isAcceptableXmlText (const char* text, size_t size, const UntrustedXmlLimits&);

// Parses an outside XML text (UTF-8 bytes, without a terminating NUL).
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* data, size_t size, const UntrustedXmlLimits&);

// Parses outside bytes in JUCE's binary XML wrapper (AudioProcessor::copyXmlToBinary): a magic number,
// a little-endian text length, the UTF-8 text and a NUL. Declared lengths beyond the data are refused.
std::unique_ptr<juce::XmlElement> parseUntrustedBinaryXml (const void* data, size_t size, const UntrustedXmlLimits&);
