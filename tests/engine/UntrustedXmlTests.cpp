/*
 * Tests the checked XML reader. isAcceptableXmlText scans a byte range against UntrustedXmlLimits,
 * parseUntrustedXml reads plain XML text, and parseUntrustedBinaryXml first checks the binary
 * header that copyXmlToBinary writes. The main table holds one expected answer per text and
 * requires the scanner and the parser to agree on it. Further tests pin down the size, element,
 * attribute and depth limits, case-insensitive root tags, decoding of references and the header's
 * length rules. A final test checks that what JUCE itself writes is read back as an equivalent
 * element.
 */
#include "engine/UntrustedXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
    std::string repeat (const std::string& piece, int times)
    {
        std::string s;
        for (int i = 0; i < times; ++i)
            s += piece;
        return s;
    }

    // Opening tags followed by as many closing tags, giving depth levels of nesting: nested (2) is
    // <a><a></a></a>.
    std::string nested (int depth)
    {
        return repeat ("<a>", depth) + repeat ("</a>", depth);
    }

    bool accepted (const std::string& text, const UntrustedXmlLimits& limits = {})
    {
        return isAcceptableXmlText (text.data(), text.size(), limits);
    }

    // Builds the binary wrapper by hand: the 4-byte magic and the declared length, each
    // little-endian, then the text and, by default, a trailing NUL. This lets tests make headers a
    // correct writer would never produce.
    std::string wrap (const std::string& text, juce::uint32 declaredLength, bool withNul = true)
    {
        std::string bytes (8, '\0');
        const juce::uint32 magic = 0x21324356;
        for (int i = 0; i < 4; ++i)
        {
            // Byte i holds bits 8i to 8i+7, so a declared length of 10 gives the bytes 0x0a, 0, 0,
            // 0.
            bytes[(size_t) i] = (char) ((magic >> (8 * i)) & 0xff);
            bytes[(size_t) i + 4] = (char) ((declaredLength >> (8 * i)) & 0xff);
        }
        bytes += text;
        if (withNul)
            bytes.push_back ('\0');
        return bytes;
    }

    // The declared length equals the text size, as a correct writer sets it.
    std::string wrap (const std::string& text) { return wrap (text, (juce::uint32) text.size()); }

    struct Case
    {
        const char* name;
        std::string text;
        bool accepted;
    };

    // A standard XML declaration, put in front of texts that must still be accepted.
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
}

TEST (UntrustedXml, TableOfTexts)
{
    // Besides well-formedness, the table refuses DOCTYPE, entity declarations, CDATA, processing
    // instructions other than a leading declaration, duplicate or base64-prefixed attributes, and
    // unknown or wrongly cased entities. It also refuses character references to NUL, controls,
    // surrogates or values above U+10FFFF or with too many digits, and any bytes that are not
    // strict UTF-8. A UTF-8 byte-order mark before the root is allowed.
    const Case cases[] = {
        // What this program writes, and ordinary variants of it.
        { "slot blob", decl + "<MIRAVONEParamsV3_RESET filterOffSentinelsVersion=\"1\"><PARAM id=\"inputGain\" value=\"0.0\"/></MIRAVONEParamsV3_RESET>", true },
        { "preset file", decl + "\r\n\r\n<R a=\"1\">\r\n  <PARAM id=\"x\" value=\"94.44406890869141\"/>\r\n</R>\r\n", true },
        { "no declaration", "<R/>", true },
        { "text child", "<R><STATE_A>12.ABCD+.</STATE_A></R>", true },
        { "comments", "<!-- c --><R><!-- inner --><a/></R><!-- after -->", true },
        { "references", "<R a=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;&#x10FFFF;\">&amp;&#10;</R>", true },
        { "single quotes", "<R a='x\"y'/>", true },
        { "spaces in tags", "<R  a = \"1\"\n\tb=\"2\" ></R >", true },
        { "utf-8 text", "<R a=\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb8\"/>", true },
        { "byte-order mark", "\xef\xbb\xbf<R/>", true },
        { "depth 32", nested (32), true },

        // Broken markup.
        { "empty", "", false },
        { "only blanks", " \r\n", false },
        { "only a mark", "\xef\xbb\xbf", false },
        { "plain text", "hello", false },
        { "depth 33", nested (33), false },
        { "very deep", repeat ("<a>", 100000), false },
        { "unterminated tag", "<R", false },
        { "unterminated start tag", "<R a=\"1\"", false },
        { "unterminated attribute", "<R a=\"1/>", false },
        { "unquoted attribute", "<R a=1/>", false },
        { "attribute without value", "<R a/>", false },
        { "attributes run together", "<R a=\"1\"b=\"2\"/>", false },
        { "unterminated comment", "<R><!-- x </R>", false },
        { "comment with double dash", "<R><!-- a -- b --></R>", false },
        { "mismatched end tag", "<R><a></b></R>", false },
        { "end tag prefix", "<R><ab></a></R>", false },
        { "missing end tag", "<R><a></R>", false },
        { "two roots", "<R/><S/>", false },
        { "text after root", "<R/>x", false },
        { "text before root", "x<R/>", false },
        { "gap after <", "< R/>", false },
        { "bare >", "<R>a>b</R>", false },
        { "bare < in attribute", "<R a=\"<\"/>", false },
        { "unknown entity", "<R>&nbsp;</R>", false },
        { "entity case", "<R>&AMP;</R>", false },
        { "entity without ;", "<R>&amp</R>", false },
        { "char ref to NUL", "<R>&#0;</R>", false },
        { "char ref to control", "<R>&#x1;</R>", false },
        { "char ref to surrogate", "<R>&#xD800;</R>", false },
        { "char ref too large", "<R>&#x110000;</R>", false },
        { "char ref too long", "<R>&#0000000065;</R>", false },
        { "empty char ref", "<R>&#;</R>", false },
        { "DOCTYPE", "<!DOCTYPE R><R/>", false },
        { "ENTITY", "<!DOCTYPE R [<!ENTITY e \"<a/>\">]><R>&e;</R>", false },
        { "CDATA", "<R><![CDATA[x]]></R>", false },
        { "processing instruction", "<R><?pi x?></R>", false },
        { "late declaration", "<R/><?xml version=\"1.0\"?>", false },
        { "unterminated declaration", "<?xml version=\"1.0\"", false },
        { "declaration without blank", "<?xml?><R/>", false },
        { "duplicate attribute", "<R a=\"1\" a=\"2\"/>", false },
        { "base64 attribute", "<R base64:x=\"-1.AAAA\"/>", false },

        // Bytes that are not strict UTF-8, and control characters.
        { "NUL", std::string ("<R>\0</R>", 8), false },
        { "control character", "<R>\x01</R>", false },
        { "DEL", "<R>\x7f</R>", false },
        { "lone continuation byte", "<R a=\"\x80\"/>", false },
        { "overlong slash", "<R a=\"\xc0\xaf\"/>", false },
        { "overlong three bytes", "<R a=\"\xe0\x80\xaf\"/>", false },
        { "overlong four bytes", "<R a=\"\xf0\x80\x80\xaf\"/>", false },
        { "surrogate", "<R a=\"\xed\xa0\x80\"/>", false },
        { "above U+10FFFF", "<R a=\"\xf4\x90\x80\x80\"/>", false },
        { "truncated sequence", "<R a=\"\xe2\x82\"/>", false },
        { "truncated at end", "<R/>\xe2", false },
        { "latin-1 byte", "<R a=\"caf\xe9\"/>", false },
        { "UTF-16 mark", "\xff\xfe<\0R\0/\0>\0", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (accepted (c.text), c.accepted);

        // Parsing with the same default limits must agree with the scan for every row.
        const auto xml = parseUntrustedXml (c.text.data(), c.text.size(), {});
        EXPECT_EQ (xml != nullptr, c.accepted);
    }
}

TEST (UntrustedXml, SizeElementAndAttributeLimits)
{
    UntrustedXmlLimits limits;
    limits.maxBytes = 10;
    // maxBytes is inclusive: 10 bytes pass and 11 fail.
    EXPECT_TRUE (accepted ("<R a=\"1\"/>", limits));    // exactly 10 bytes
    EXPECT_FALSE (accepted ("<R a=\"12\"/>", limits));  // 11

    // The count includes the root: elements (4096) is a root with 4095 empty children, the most
    // accepted by default.
    const auto elements = [] (int count) { return "<R>" + repeat ("<a/>", count - 1) + "</R>"; };
    EXPECT_TRUE (accepted (elements (4096)));
    EXPECT_FALSE (accepted (elements (4097)));

    // Puts count attributes named a0 upward on one element. By default 128 pass and 129 fail.
    const auto attributes = [] (int count)
    {
        std::string s = "<R";
        for (int i = 0; i < count; ++i)
            s += " a" + std::to_string (i) + "=\"\"";
        return s + "/>";
    };
    EXPECT_TRUE (accepted (attributes (128)));
    EXPECT_FALSE (accepted (attributes (129)));

    // A caller cannot ask for more depth than the parser's stack can take.
    UntrustedXmlLimits deep;
    deep.maxDepth = 1 << 30;
    // The requested depth is capped at 256 levels, whatever limit is asked for.
    EXPECT_TRUE (accepted (nested (256), deep));
    EXPECT_FALSE (accepted (nested (257), deep));
}

TEST (UntrustedXml, RootTagsAreComparedIgnoringCase)
{
    UntrustedXmlLimits limits;
    limits.rootTags = { "MIRAVONEStateV3_RESET", "Other" };

    // Listed root tags match in any case, and a root not on the list is refused.
    EXPECT_TRUE (accepted ("<miravonestatev3_reset/>", limits));
    EXPECT_TRUE (accepted ("<OTHER/>", limits));
    EXPECT_FALSE (accepted ("<MIRAVONEParamsV3_RESET/>", limits));

    const std::string text = "<Other x=\"1\"><c/></Other>";
    const auto xml = parseUntrustedXml (text.data(), text.size(), limits);
    ASSERT_NE (xml, nullptr);
    // The parsed tag keeps the case of the text, not the case in the limits list.
    EXPECT_EQ (xml->getTagName(), "Other");
    EXPECT_EQ (xml->getStringAttribute ("x"), "1");
    EXPECT_EQ (xml->getNumChildElements(), 1);
}

TEST (UntrustedXml, ParsedTextMatchesTheScannedOne)
{
    const std::string text = "\xef\xbb\xbf" + decl + "<R a=\"x&amp;y&#x20AC;\"><!-- c --><b>t&lt;</b></R>";
    const auto xml = parseUntrustedXml (text.data(), text.size(), {});
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "R");
    // References are decoded in attribute values, so &#x20AC; becomes the three UTF-8 bytes of the
    // euro sign.
    EXPECT_EQ (xml->getStringAttribute ("a"), juce::String::fromUTF8 ("x&y\xe2\x82\xac"));
    ASSERT_NE (xml->getChildByName ("b"), nullptr);
    EXPECT_EQ (xml->getChildByName ("b")->getAllSubText(), "t<");
}

TEST (UntrustedXml, BinaryWrapper)
{
    const std::string text = "<R a=\"1\"/>";

    struct WrapperCase
    {
        const char* name;
        std::string bytes;
        bool accepted;
    };

    // The declared length may equal the text size or also count the trailing NUL. Shorter, one
    // more, zero, or beyond the block is refused, as is a missing or truncated header or text,
    // while a NUL inside the declared length is accepted.
    const WrapperCase cases[] = {
        { "as JUCE writes it", wrap (text), true },
        { "without the final NUL", wrap (text, (juce::uint32) text.size(), false), true },
        { "declared length includes the NUL", wrap (text, (juce::uint32) text.size() + 1), true },
        { "declared length shorter than the text", wrap (text, 4), false },
        { "declared length one past the data", wrap (text, (juce::uint32) text.size() + 2), false },
        { "huge declared length", wrap (text, 0x7fffffffu), false },
        { "largest declared length", wrap (text, 0xffffffffu), false },
        { "zero declared length", wrap (text, 0), false },
        { "header only", wrap ("", 0, false), false },
        { "truncated header", wrap (text).substr (0, 6), false },
        { "truncated text", wrap (text).substr (0, 12), false },
        { "wrong magic", "XXXX" + wrap (text).substr (4), false },
        { "plain XML", text, false },
        { "NUL inside the text", wrap (std::string ("<R/>\0<S/>", 9)), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto xml = parseUntrustedBinaryXml (c.bytes.data(), c.bytes.size(), {});
        EXPECT_EQ (xml != nullptr, c.accepted);
    }

    // A null pointer is refused even when a nonzero size is given.
    EXPECT_EQ (parseUntrustedBinaryXml (nullptr, 100, {}), nullptr);
}

TEST (UntrustedXml, WhatJuceWritesIsAccepted)
{
    juce::XmlElement root ("MIRAVONEStateV3_RESET");
    // Quotes, ampersands, angle brackets, a tab, a newline and a non-ASCII character make JUCE
    // escape them when it writes.
    root.setAttribute ("slotPresetA", juce::String::fromUTF8 ("User/\"Quotes\" & <angles> \xe2\x82\xac\ttab\nline"));
    root.createNewChildElement ("STATE_A")->addTextElement ("3.ABC+.&<>\t\"'");
    root.createNewChildElement ("STATE_B")->addTextElement ("0.");

    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary (root, bytes);

    UntrustedXmlLimits limits;
    limits.rootTags = { "MIRAVONEStateV3_RESET" };
    const auto xml = parseUntrustedBinaryXml (bytes.getData(), bytes.getSize(), limits);
    ASSERT_NE (xml, nullptr);
    // Passing false means attribute order is compared too, so the read-back must match the source
    // in order as well as content.
    EXPECT_TRUE (xml->isEquivalentTo (&root, false));
}
