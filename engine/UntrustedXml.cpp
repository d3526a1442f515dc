/*
 * Checks untrusted XML bytes before they reach JUCE's parser. isAcceptableXmlText enforces a byte
 * limit, drops a UTF-8 byte-order mark, requires strict UTF-8, then runs Scanner, a
 * well-formedness pass over a subset of XML, bounded by depth, element and attribute limits, and
 * finally matches the root tag. parseUntrustedXml passes only text that this gate accepts to
 * juce::parseXML, then checks the root tag again on the parsed result. parseUntrustedBinaryXml
 * reads an eight-byte header (a magic value and a declared length), cuts the text at its first NUL
 * and takes the same path.
 */
#include "engine/UntrustedXml.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace
{
    // The first four bytes of a binary blob, read little-endian, must equal this value, or
    // parseUntrustedBinaryXml rejects the blob.
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;

    // Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, and no control
    // characters other than tab, line feed and carriage return (NUL included).
    bool isStrictUtf8Text (const unsigned char* s, size_t size)
    {
        size_t i = 0;

        while (i < size)
        {
            const unsigned char c = s[i];

            // Among ASCII bytes, only tab, line feed and carriage return pass as control
            // characters, and DEL is rejected as well.
            if (c < 0x80)
            {
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                    return false;
                if (c == 0x7f)
                    return false;
                ++i;
                continue;
            }

            int extra;
            juce::uint32 codePoint;

            // Lead bytes 0xc0 and 0xc1 could only begin overlong two-byte forms, and leads of 0xf5
            // and above would exceed U+10FFFF. Both are rejected here, as is any stray
            // continuation byte (0x80..0xbf).
            if (c >= 0xc2 && c <= 0xdf)      { extra = 1; codePoint = c & 0x1fu; }
            else if (c >= 0xe0 && c <= 0xef) { extra = 2; codePoint = c & 0x0fu; }
            else if (c >= 0xf0 && c <= 0xf4) { extra = 3; codePoint = c & 0x07u; }
            else return false;

            // size - i counts the lead byte and everything after it, so it must be greater than
            // extra. A three-byte lead at i = size - 2 gives 2 <= 2 and fails before any read past
            // the end.
            if (size - i <= (size_t) extra)
                return false;

            for (int k = 1; k <= extra; ++k)
            {
                const unsigned char cc = s[i + (size_t) k];
                if ((cc & 0xc0) != 0x80)
                    return false;
                // Example: e2 82 ac starts as 0x2, becomes (0x2 << 6) | 0x02 = 0x82, then (0x82 <<
                // 6) | 0x2c = 0x20ac.
                codePoint = (codePoint << 6) | (cc & 0x3fu);
            }

            // Overlong three- and four-byte forms and UTF-16 surrogate values are rejected here;
            // the lead-byte ranges already exclude overlong two-byte forms.
            if ((extra == 2 && codePoint < 0x800) || (extra == 3 && codePoint < 0x10000)
                || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
                return false;

            i += (size_t) extra + 1;
        }

        return true;
    }

    // Any byte of 0x80 or above counts as a name byte, so non-ASCII names pass as long as the
    // UTF-8 check accepted them.
    bool isNameStart (unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80; }
    bool isNameChar (unsigned char c)  { return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
    bool isSpace (unsigned char c)     { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // A small well-formedness scanner for the subset of XML this program reads and writes.
    class Scanner
    {
    public:
        // Caller limits are clamped: depth to 1..256, elements to at least one, attributes to
        // 0..1024. attributeNames is sized once here, so attributes() never allocates.
        Scanner (const unsigned char* text, size_t length, const UntrustedXmlLimits& limits)
            : s (text), n (length),
              depthLimit (juce::jlimit (1, hardDepthLimit, limits.maxDepth)),
              elementsLeft (juce::jmax (1, limits.maxElements)),
              attributeLimit (juce::jlimit (0, hardAttributeLimit, limits.maxAttributesPerElement))
        {
            attributeNames.resize ((size_t) attributeLimit);
        }

        // Accepts an optional declaration, top-level comments, exactly one root element and
        // trailing comments, and all n bytes must be consumed. rootTag receives the root's name
        // bytes.
        bool scan (juce::String& rootTag)
        {
            skipSpace();

            // A declaration is recognised only here, after any leading white space and before
            // everything else.
            if (startsWith ("<?xml"))
                if (! skipDeclaration())
                    return false;

            if (! skipMisc())
                return false;

            if (pos >= n || s[pos] != '<')
                return false;

            // rootStart points just past '<', and element() sets rootEnd to one past the root
            // name's last byte.
            size_t rootStart = pos + 1, rootEnd = 0;

            if (! element (0, rootEnd))
                return false;

            rootTag = juce::String::fromUTF8 (reinterpret_cast<const char*> (s + rootStart), (int) (rootEnd - rootStart));

            if (! skipMisc())
                return false;

            // Anything left after the root, such as a second root element, leaves pos below n and
            // fails the scan.
            return pos == n;
        }

    private:
        bool startsWith (const char* literal) const
        {
            const size_t len = std::strlen (literal);
            // n - pos is compared first, so memcmp never reads past the text; every step keeps pos
            // at or below n.
            return n - pos >= len && std::memcmp (s + pos, literal, len) == 0;
        }

        void skipSpace() { while (pos < n && isSpace (s[pos])) ++pos; }

        bool skipDeclaration()
        {
            // startsWith already confirmed the five bytes. White space must follow them, so
            // "<?xmlfoo" fails.
            pos += 5;
            if (pos >= n || ! isSpace (s[pos]))
                return false;

            // The declaration's contents are not parsed. Any '<' or '>' before "?>" fails it.
            while (pos + 1 < n)
            {
                if (s[pos] == '?' && s[pos + 1] == '>')
                {
                    pos += 2;
                    return true;
                }
                if (s[pos] == '<' || s[pos] == '>')
                    return false;
                ++pos;
            }
            return false;
        }

        bool skipComment()
        {
            pos += 4; // "<!--"
            // The comment ends at its first "--", which must be followed by '>'. A "--" elsewhere
            // inside the comment fails the scan.
            while (pos + 2 < n)
            {
                if (s[pos] == '-' && s[pos + 1] == '-')
                    return s[pos + 2] == '>' ? (pos += 3, true) : false;
                ++pos;
            }
            return false;
        }

        // White space and comments between markup at the top level.
        bool skipMisc()
        {
            for (;;)
            {
                skipSpace();
                if (! startsWith ("<!--"))
                    return true;
                if (! skipComment())
                    return false;
            }
        }

        bool name (size_t& end)
        {
            if (pos >= n || ! isNameStart (s[pos]))
                return false;
            while (pos < n && isNameChar (s[pos]))
                ++pos;
            end = pos;
            return true;
        }

        // Example: "&#x41;" reads hex digits 4 and 1 into 0x41, which is accepted. "&#;" has no
        // digits and "&#0;" is a control value, so both fail.
        bool reference()
        {
            // At '&': one of the five predefined entities or a numeric character reference.
            static const char* const entities[] = { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" };
            for (auto* e : entities)
                if (startsWith (e))
                {
                    pos += std::strlen (e);
                    return true;
                }

            if (! startsWith ("&#"))
                return false;

            pos += 2;
            const bool hex = pos < n && s[pos] == 'x';
            if (hex)
                ++pos;

            juce::uint32 value = 0;
            int digits = 0;

            while (pos < n && s[pos] != ';')
            {
                const unsigned char c = s[pos++];
                int d;
                if (c >= '0' && c <= '9') d = c - '0';
                else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
                else return false;

                // Eight digits keep value inside uint32 in both bases: at most 0xffffffff in hex
                // and 99999999 in decimal.
                if (++digits > 8)
                    return false;
                value = value * (hex ? 16u : 10u) + (juce::uint32) d;
            }

            if (pos >= n || digits == 0)
                return false;
            ++pos; // ';'

            // A numeric reference obeys the raw-text range rules: controls below 0x20 other than
            // tab, LF and CR, surrogates and values above 0x10ffff are rejected.
            const bool allowedControl = value == 9 || value == 10 || value == 13;
            return (value >= 0x20 || allowedControl) && value <= 0x10ffff && ! (value >= 0xd800 && value <= 0xdfff);
        }

        // An attribute name that names an attribute seen before in the same start tag.
        bool isRepeatedName (size_t start, size_t end, int count) const
        {
            // Compares the length first and then the bytes against the count names already
            // recorded. Each start tag therefore costs at most about attributeLimit squared
            // comparisons.
            const size_t length = end - start;

            for (int i = 0; i < count; ++i)
                if (attributeNames[(size_t) i].second - attributeNames[(size_t) i].first == length
                    && std::memcmp (s + attributeNames[(size_t) i].first, s + start, length) == 0)
                    return true;

            return false;
        }

        // Returns true with pos left on '>' or '/', and element() consumes that byte.
        bool attributes()
        {
            int count = 0;

            for (;;)
            {
                const size_t before = pos;
                skipSpace();

                if (pos >= n)
                    return false;
                if (s[pos] == '>' || s[pos] == '/')
                    return true;
                // pos == before means no white space was skipped after the tag name or the
                // previous closing quote. For example, a="1"b="2" fails.
                if (pos == before)
                    return false; // attributes are separated by white space

                const size_t start = pos;
                size_t end;
                if (! name (end))
                    return false;

                // ValueTree::fromXml decodes "base64:" attributes with JUCE's unchecked reader.
                static constexpr char base64Prefix[] = "base64:";
                // sizeof counts the terminating NUL, so seven bytes are compared. A name such as
                // "base64:x" is refused here.
                if (end - start >= sizeof (base64Prefix) - 1
                    && std::memcmp (s + start, base64Prefix, sizeof (base64Prefix) - 1) == 0)
                    return false;

                // With a limit of 0, any attribute at all fails. A repeated name fails whatever
                // the limit.
                if (count >= attributeLimit || isRepeatedName (start, end, count))
                    return false;
                attributeNames[(size_t) count++] = { start, end };

                skipSpace();
                if (pos >= n || s[pos] != '=')
                    return false;
                ++pos;
                skipSpace();
                if (pos >= n || (s[pos] != '"' && s[pos] != '\''))
                    return false;

                const unsigned char quote = s[pos++];

                // Inside a value, '<' is refused and each '&' must form a valid reference. Every
                // other byte, including the other quote character, is kept.
                while (pos < n && s[pos] != quote)
                {
                    if (s[pos] == '<')
                        return false;
                    if (s[pos] == '&')
                    {
                        if (! reference())
                            return false;
                    }
                    else
                        ++pos;
                }

                if (pos >= n)
                    return false;
                ++pos;
            }
        }

        // At '<' of a start tag. Iterative over the children, recursive only to the depth limit.
        bool element (int depth, size_t& nameEnd)
        {
            // elementsLeft drops before the test. With maxElements 1, the root leaves 0 and
            // passes, while any child reaches -1 and fails. The root is depth 0, so depthLimit 1
            // allows no child elements.
            if (depth >= depthLimit || --elementsLeft < 0)
                return false;

            ++pos; // '<'
            const size_t nameStart = pos;
            if (! name (nameEnd))
                return false;
            if (! attributes())
                return false;

            // attributes() returned true only on '>' or '/', so this read is in range.
            if (s[pos] == '/')
            {
                ++pos;
                if (pos >= n || s[pos] != '>')
                    return false;
                ++pos;
                return true;
            }

            ++pos; // '>'

            for (;;)
            {
                if (pos >= n)
                    return false;

                const unsigned char c = s[pos];

                if (c == '&')
                {
                    if (! reference())
                        return false;
                    continue;
                }

                // A bare '>' in text content fails the scan.
                if (c == '>')
                    return false;

                if (c != '<')
                {
                    ++pos;
                    continue;
                }

                // The end tag must repeat the start tag's name bytes exactly, and the next byte
                // must not continue a name, so "<a></ab>" fails. White space may come before '>'.
                if (startsWith ("</"))
                {
                    pos += 2;
                    const size_t len = nameEnd - nameStart;
                    if (n - pos < len || std::memcmp (s + pos, s + nameStart, len) != 0)
                        return false;
                    pos += len;
                    if (pos < n && isNameChar (s[pos]))
                        return false;
                    skipSpace();
                    if (pos >= n || s[pos] != '>')
                        return false;
                    ++pos;
                    return true;
                }

                if (startsWith ("<!--"))
                {
                    if (! skipComment())
                        return false;
                    continue;
                }

                // Any other '<' has to open a child element. "<![CDATA[" or "<?" in content fail
                // inside name(), since neither '!' nor '?' can start a name.
                size_t childEnd;
                if (! element (depth + 1, childEnd))
                    return false;
            }
        }

        // Recursion of this scanner and of JUCE's parser grows with the depth; this keeps both far
        // from the stack's end whatever a caller asks for.
        static constexpr int hardDepthLimit = 256;
        // Caps attributeNames' size whatever maxAttributesPerElement the caller passes.
        static constexpr int hardAttributeLimit = 1024;

        const unsigned char* s;
        size_t n;
        size_t pos = 0;
        int depthLimit;
        int elementsLeft;
        int attributeLimit;
        // Half-open [start, end) offsets into s, valid only for the start tag currently being
        // read.
        std::vector<std::pair<size_t, size_t>> attributeNames; // of the start tag being read
    };

    bool rootTagAccepted (const juce::String& tag, const UntrustedXmlLimits& limits)
    {
        // An empty list accepts any root. Otherwise the tag must match an entry, ignoring case.
        if (limits.rootTags.isEmpty())
            return true;

        for (const auto& expected : limits.rootTags)
            if (tag.equalsIgnoreCase (expected))
                return true;

        return false;
    }

    // Skips a UTF-8 byte-order mark; JUCE's own file reader drops it the same way.
    void skipByteOrderMark (const char*& text, size_t& size)
    {
        if (size >= 3 && (unsigned char) text[0] == 0xef && (unsigned char) text[1] == 0xbb && (unsigned char) text[2] == 0xbf)
        {
            text += 3;
            size -= 3;
        }
    }

    size_t effectiveByteLimit (const UntrustedXmlLimits& limits)
    {
        // juce::String takes its length as an int.
        return std::min (limits.maxBytes, (size_t) std::numeric_limits<int>::max() - 1);
    }
}

bool isAcceptableXmlText (const char* text, size_t size, const UntrustedXmlLimits& limits)
{
    // The limit is tested before the mark is dropped, so the three mark bytes count toward it.
    // Text that is only a mark becomes empty and fails.
    if (text == nullptr || size > effectiveByteLimit (limits))
        return false;

    skipByteOrderMark (text, size);

    if (size == 0)
        return false;

    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    if (! isStrictUtf8Text (bytes, size))
        return false;

    juce::String rootTag;
    Scanner scanner (bytes, size, limits);

    return scanner.scan (rootTag) && rootTagAccepted (rootTag, limits);
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* data, size_t size, const UntrustedXmlLimits& limits)
{
    const auto* text = static_cast<const char*> (data);

    if (! isAcceptableXmlText (text, size, limits))
        return {};

    // isAcceptableXmlText stripped the mark only from its own copies of text and size, so it is
    // stripped again here before the text is converted.
    skipByteOrderMark (text, size);

    auto xml = juce::parseXML (juce::String::fromUTF8 (text, (int) size));

    // The root tag is checked again on JUCE's own parse result, so the tag JUCE reports must also
    // be in the accepted list.
    if (xml == nullptr || ! rootTagAccepted (xml->getTagName(), limits))
        return {};

    return xml;
}

std::unique_ptr<juce::XmlElement> parseUntrustedBinaryXml (const void* data, size_t size, const UntrustedXmlLimits& limits)
{
    // Eight header bytes plus at least one text byte are required.
    if (data == nullptr || size <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != binaryXmlMagic)
        return {};

    const juce::uint32 declared = juce::ByteOrder::littleEndianInt (bytes + 4);
    const size_t available = size - 8;

    // A declared length of zero, or one beyond the bytes after the header, rejects the blob. Bytes
    // past the declared length are ignored.
    if (declared == 0 || declared > available)
        return {};

    // The text is followed by a NUL inside the declared length in some writers; stop at the first one.
    size_t length = declared;
    // Example: declared 10 with a NUL at text offset 9 gives length 9. A NUL at offset 0 gives
    // length 0, which isAcceptableXmlText rejects as empty.
    if (const void* nul = std::memchr (bytes + 8, 0, length))
        length = (size_t) (static_cast<const char*> (nul) - (bytes + 8));

    return parseUntrustedXml (bytes + 8, length, limits);
}
