/*
 * Checks the resources compiled into the binary against tables kept here. It covers the nineteen
 * entries' identifiers, file names, order, data pointers and sizes, the mapping from file name to
 * identifier, and the exact bytes of the ten factory presets. Preset bytes are rebuilt from each
 * FactoryPreset row through expectedValue and expectedPresetBytes. They are then compared once as
 * raw bytes and once as a parsed value tree. The image and font entries are checked by their file
 * headers and by loading them through JUCE.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "presets/EmbeddedResources.h"

#include <cstring>

namespace
{
// One expected resource: the identifier, the original file name, and the data pointer and byte
// count that a lookup by identifier must return.
struct TableEntry
{
    const char* resourceName;
    const char* fileName;
    // Compared by pointer identity with what getNamedResource returns, not by content.
    const char* data;
    // Expected byte count. The test below also requires it to be above zero for every entry.
    int size;
};

// Pins the order of the table: the preset installation walks it in this order.
const TableEntry resourceTable[] = {
    { "All_At_Eleven_kor", "All At Eleven.kor", BinaryData::All_At_Eleven_kor, BinaryData::All_At_Eleven_korSize },
    { "Bass_Grind_kor", "Bass Grind.kor", BinaryData::Bass_Grind_kor, BinaryData::Bass_Grind_korSize },
    { "Classic_Tubescreamer_kor", "Classic Tubescreamer.kor", BinaryData::Classic_Tubescreamer_kor, BinaryData::Classic_Tubescreamer_korSize },
    { "Clicky_Kick_kor", "Clicky Kick.kor", BinaryData::Clicky_Kick_kor, BinaryData::Clicky_Kick_korSize },
    { "Crunchy_Vox_kor", "Crunchy Vox.kor", BinaryData::Crunchy_Vox_kor, BinaryData::Crunchy_Vox_korSize },
    { "Default_kor", "Default.kor", BinaryData::Default_kor, BinaryData::Default_korSize },
    { "Drum_Rooms_Push_kor", "Drum Rooms Push.kor", BinaryData::Drum_Rooms_Push_kor, BinaryData::Drum_Rooms_Push_korSize },
    { "Miravon_Push_kor", "Miravon Push.kor", BinaryData::Miravon_Push_kor, BinaryData::Miravon_Push_korSize },
    { "Overheads_Detail_kor", "Overheads Detail.kor", BinaryData::Overheads_Detail_kor, BinaryData::Overheads_Detail_korSize },
    { "Snappy_Snare_kor", "Snappy Snare.kor", BinaryData::Snappy_Snare_kor, BinaryData::Snappy_Snare_korSize },
    { "MIR_TABREL_OD_LED_png", "MIR_TABREL_OD_LED.png", BinaryData::MIR_TABREL_OD_LED_png, BinaryData::MIR_TABREL_OD_LED_pngSize },
    { "JostBlack_ttf", "JostBlack.ttf", BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttfSize },
    { "TAZ_TABREL_CMP_TOGGLE_png", "TAZ_TABREL_CMP_TOGGLE.png", BinaryData::TAZ_TABREL_CMP_TOGGLE_png, BinaryData::TAZ_TABREL_CMP_TOGGLE_pngSize },
    { "TAZ_TABREL_OD_KNOB_png", "TAZ_TABREL_OD_KNOB.png", BinaryData::TAZ_TABREL_OD_KNOB_png, BinaryData::TAZ_TABREL_OD_KNOB_pngSize },
    { "MontserratBold_ttf", "MontserratBold.ttf", BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize },
    { "MontserratLight_ttf", "MontserratLight.ttf", BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize },
    { "MontserratMedium_ttf", "MontserratMedium.ttf", BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize },
    { "TABREL_BG_png", "TABREL_BG.png", BinaryData::TABREL_BG_png, BinaryData::TABREL_BG_pngSize },
    { "TABREL_WHITE_KNOB_png", "TABREL_WHITE_KNOB.png", BinaryData::TABREL_WHITE_KNOB_png, BinaryData::TABREL_WHITE_KNOB_pngSize },
};

// Expected content of one shipped preset. Its string fields are the value attributes exactly as
// they appear in the file, so the byte comparison fails on any difference in their spelling.
struct FactoryPreset
{
    const char* fileName;
    // True when every line ends in CR LF rather than LF. Each file has 19 line breaks (header,
    // blank line, root, 15 PARAM lines, closing tag), so CR LF adds 19 bytes to the size.
    bool crlf;
    // Total file size in bytes. It is checked both against the embedded resource and against the
    // rebuilt text.
    int size;
    const char* drive;
    const char* tone;
    const char* bite;
    const char* level;
    const char* limiter;
    const char* channelMode;
    const char* hpf;
    const char* lpf;
};

// Rows follow the same order as the first ten entries of resourceTable. The byte test and the
// parse test both walk every row.
const FactoryPreset factoryPresets[] = {
    { "All At Eleven.kor", true, 753, "10.0", "10.0", "10.0", "-3.790000438690186", "1.0", "0.0", "0.0", "20001.0" },
    { "Bass Grind.kor", true, 786, "6.309999942779541", "5.0", "5.489999771118164", "-4.000000476837158", "1.0", "0.0", "0.0", "7353.8955078125" },
    { "Classic Tubescreamer.kor", true, 778, "1.990000009536743", "6.25", "2.730000019073486", "2.479999303817749", "0.0", "0.0", "0.0", "20001.0" },
    { "Clicky Kick.kor", true, 777, "2.919999837875366", "4.579999923706055", "6.210000038146973", "0.0", "1.0", "0.0", "0.0", "20001.0" },
    { "Crunchy Vox.kor", false, 795, "4.009999752044678", "6.509999752044678", "3.769999980926514", "-3.190000534057617", "2.0", "0.0", "85.28446197509766", "9412.1650390625" },
    { "Default.kor", false, 716, "5.0", "5.0", "0.0", "0.0", "0.0", "0.0", "0.0", "20001.0" },
    { "Drum Rooms Push.kor", true, 800, "3.559999942779541", "2.599999904632568", "0.0", "-3.540000438690186", "1.0", "1.0", "67.11747741699219", "8827.8603515625" },
    { "Miravon Push.kor", true, 791, "1.029999971389771", "4.049999713897705", "2.200000047683716", "3.959999322891235", "0.0", "0.0", "0.0", "20001.0" },
    { "Overheads Detail.kor", true, 806, "1.079999923706055", "5.380000114440918", "1.629999995231628", "-1.440000534057617", "1.0", "0.0", "217.1660919189453", "20001.0" },
    { "Snappy Snare.kor", true, 813, "2.200000047683716", "5.650000095367432", "4.819999694824219", "-3.550000429153442", "1.0", "0.0", "94.44406890869141", "11707.58984375" },
};

// The fifteen parameter ids in the order each preset file lists them. expectedPresetBytes writes
// them in this order, and the parse test matches child i to entry i.
const char* const presetParameterIds[] = { "bypassOn", "channelMode", "filterButton", "globalMix", "hpfHz",
                                           "inputGain", "limiterButton", "lpfHz", "msDelayForPhase", "outputGain",
                                           "ts9BiteKnob", "ts9DriveKnob", "ts9LevelKnob", "ts9ToneKnob", "wetPolarity" };

// Picks the row's string for the eight ids it carries. globalMix is always "100.0", and the
// remaining ids (bypassOn, filterButton, inputGain, msDelayForPhase, outputGain, wetPolarity) are
// "0.0" in every preset.
juce::String expectedValue (const FactoryPreset& p, const juce::String& id)
{
    if (id == "ts9DriveKnob") return p.drive;
    if (id == "ts9ToneKnob") return p.tone;
    if (id == "ts9BiteKnob") return p.bite;
    if (id == "ts9LevelKnob") return p.level;
    if (id == "limiterButton") return p.limiter;
    if (id == "channelMode") return p.channelMode;
    if (id == "hpfHz") return p.hpf;
    if (id == "lpfHz") return p.lpf;
    if (id == "globalMix") return "100.0";
    return "0.0";
}

// The shipped bytes, rebuilt from the documented layout rather than read from the source tree.
juce::MemoryBlock expectedPresetBytes (const FactoryPreset& p)
{
    // The line ending is chosen per preset, so the same text layout yields both the LF and the CR
    // LF files.
    const juce::String nl = p.crlf ? "\r\n" : "\n";
    juce::String text;
    // XML declaration, an empty line, then the root element with its single attribute.
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << nl << nl
         << "<MIRAVONEParamsV3_RESET filterOffSentinelsVersion=\"1\">" << nl;

    // One indented PARAM element per id, each followed by the line ending.
    for (auto* id : presetParameterIds)
        text << "  <PARAM id=\"" << id << "\" value=\"" << expectedValue (p, id) << "\"/>" << nl;

    text << "</MIRAVONEParamsV3_RESET>" << nl;
    // The block is sized by the UTF-8 byte length, so it holds the encoded text without a
    // terminator. For Default.kor (LF) this gives 716 bytes.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// Builds a 32-bit value from four bytes, most significant first, as PNG stores integers. The
// unsigned char cast keeps bytes of 0x80 and above from sign-extending. For example, bytes 00 00
// 04 00 give 1024.
std::uint32_t readBigEndian32 (const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*> (p);
    return (std::uint32_t (b[0]) << 24) | (std::uint32_t (b[1]) << 16) | (std::uint32_t (b[2]) << 8) | std::uint32_t (b[3]);
}
} // namespace

TEST (EmbeddedResources, TableHoldsNineteenEntriesInOrder)
{
    // Both counts must be 19 before the loop indexes the generated lists and the local table with
    // the same index.
    ASSERT_EQ (BinaryData::namedResourceListSize, 19);
    ASSERT_EQ ((int) std::size (resourceTable), 19);

    for (int i = 0; i < 19; ++i)
    {
        SCOPED_TRACE (i);
        const auto& e = resourceTable[i];
        EXPECT_STREQ (BinaryData::namedResourceList[i], e.resourceName);
        EXPECT_STREQ (BinaryData::originalFilenames[i], e.fileName);
        // resourceNameForFile must turn every original file name into exactly its identifier.
        EXPECT_EQ (resourceNameForFile (e.fileName), juce::String (e.resourceName));

        // Starting at -1 shows that the lookup really wrote the size.
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (e.resourceName, size), e.data);
        EXPECT_EQ (size, e.size);
        EXPECT_GT (size, 0);
    }
}

TEST (EmbeddedResources, LookupByFileNameOrEmptyNameFindsNothing)
{
    // An exact identifier finds the resource and reports Default.kor's 716 bytes.
    int size = -1;
    EXPECT_NE (BinaryData::getNamedResource ("Default_kor", size), nullptr);
    EXPECT_EQ (size, 716);

    // Null, empty, the file-name form, a different case and a trailing space must all miss. Each
    // miss returns null and sets size to 0, which the reset to -1 before each call makes visible.
    for (const char* name : { (const char*) nullptr, "", "Default.kor", "default_kor", "Default_kor " })
    {
        SCOPED_TRACE (name == nullptr ? "(null)" : name);
        size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }
}

TEST (EmbeddedResources, ResourceNameForFileCases)
{
    // Each character that is not a letter, digit or underscore becomes one underscore. "a-b+c
    // (2).kor" turns its six such characters into a_b_c__2__kor. A leading digit gets an extra
    // leading underscore, a leading underscore is kept, and empty stays empty.
    const std::pair<juce::String, juce::String> cases[] = {
        { "Default.kor", "Default_kor" },
        { "Miravon Push.kor", "Miravon_Push_kor" },
        { "1 Preset.kor", "_1_Preset_kor" },
        { "9", "_9" },
        { "a-b+c (2).kor", "a_b_c__2__kor" },
        { "_x", "_x" },
        { "", "" },
        { "TABREL_BG.png", "TABREL_BG_png" },
    };

    for (const auto& [file, expected] : cases)
        EXPECT_EQ (resourceNameForFile (file), expected) << file;
}

TEST (EmbeddedResources, FactoryPresetsMatchTheShippedLayoutByteForByte)
{
    for (const auto& p : factoryPresets)
    {
        SCOPED_TRACE (p.fileName);
        int size = 0;
        // The lookup goes through resourceNameForFile, so the name mapping is exercised on every
        // preset file.
        const auto* data = BinaryData::getNamedResource (resourceNameForFile (p.fileName).toRawUTF8(), size);
        ASSERT_NE (data, nullptr);
        EXPECT_EQ (size, p.size);

        const auto expected = expectedPresetBytes (p);
        // The rebuilt length is checked against the row first, so a wrong row fails apart from a
        // wrong resource.
        ASSERT_EQ ((int) expected.getSize(), p.size);
        ASSERT_EQ ((size_t) size, expected.getSize());
        // memcmp runs only after both sizes match, so it reads inside both buffers.
        EXPECT_EQ (std::memcmp (data, expected.getData(), expected.getSize()), 0);

        const juce::String text (juce::CharPointer_UTF8 (data), (size_t) size);
        // The crlf flag is confirmed from the content: an LF-only file must contain no CR LF pair
        // at all.
        EXPECT_EQ (text.contains ("\r\n"), p.crlf);
        // The file must not begin with a byte-order mark.
        EXPECT_FALSE (text.startsWithChar ((juce::juce_wchar) 0xfeff));
    }
}

TEST (EmbeddedResources, FactoryPresetsParseAsPresetTrees)
{
    for (const auto& p : factoryPresets)
    {
        SCOPED_TRACE (p.fileName);
        int size = 0;
        const auto* data = BinaryData::getNamedResource (resourceNameForFile (p.fileName).toRawUTF8(), size);
        ASSERT_NE (data, nullptr);

        // The size is passed so that parsing stops at the end of the resource without depending on
        // a terminator.
        auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
        ASSERT_NE (xml, nullptr);
        const auto tree = juce::ValueTree::fromXml (*xml);
        ASSERT_TRUE (tree.isValid());
        EXPECT_EQ (tree.getType().toString(), "MIRAVONEParamsV3_RESET");
        // The root carries exactly one attribute.
        EXPECT_EQ (tree.getNumProperties(), 1);
        EXPECT_EQ (tree.getProperty ("filterOffSentinelsVersion").toString(), "1");

        // ASSERT, not EXPECT, so that getChild below is only called with indices that exist.
        ASSERT_EQ (tree.getNumChildren(), 15);
        for (int i = 0; i < 15; ++i)
        {
            const auto child = tree.getChild (i);
            EXPECT_EQ (child.getType().toString(), "PARAM");
            EXPECT_EQ (child.getProperty ("id").toString(), presetParameterIds[i]);
            // Values are compared as numbers here; their exact text is already pinned by the byte
            // test.
            EXPECT_EQ ((double) child.getProperty ("value"), expectedValue (p, presetParameterIds[i]).getDoubleValue());
        }
    }
}

TEST (EmbeddedResources, ImagesArePngsOfTheirSizeInRgba)
{
    struct ImageEntry { const char* name; int width, height; };
    const ImageEntry images[] = {
        { "MIR_TABREL_OD_LED_png", 128, 128 },
        { "TAZ_TABREL_CMP_TOGGLE_png", 96, 96 },
        { "TAZ_TABREL_OD_KNOB_png", 160, 160 },
        { "TABREL_BG_png", 1024, 1056 },
        { "TABREL_WHITE_KNOB_png", 128, 128 },
    };

    for (const auto& im : images)
    {
        SCOPED_TRACE (im.name);
        int size = 0;
        const auto* data = BinaryData::getNamedResource (im.name, size);
        ASSERT_NE (data, nullptr);
        // A size above 33 covers the 8-byte signature, the 4-byte chunk length, the 4-byte type,
        // 13 bytes of IHDR data and the 4-byte CRC, so every offset read below lies inside the
        // data.
        ASSERT_GT (size, 33);
        // The standard PNG signature.
        ASSERT_EQ (std::memcmp (data, "\x89PNG\r\n\x1a\n", 8), 0);
        // The first chunk type sits at offset 12, after the 8-byte signature and the 4-byte chunk
        // length.
        ASSERT_EQ (std::memcmp (data + 12, "IHDR", 4), 0);
        // IHDR data starts at offset 16: width first, then height at 20, both big-endian.
        EXPECT_EQ ((int) readBigEndian32 (data + 16), im.width);
        EXPECT_EQ ((int) readBigEndian32 (data + 20), im.height);
        EXPECT_EQ ((int) (unsigned char) data[24], 8); // bit depth
        EXPECT_EQ ((int) (unsigned char) data[25], 6); // colour type: RGBA

        // Beyond the header, the data must decode as an image of the same dimensions.
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), im.width);
        EXPECT_EQ (image.getHeight(), im.height);
    }
}

TEST (EmbeddedResources, FontsAreTrueTypeAndLoad)
{
    for (const char* name : { "JostBlack_ttf", "MontserratBold_ttf", "MontserratLight_ttf", "MontserratMedium_ttf" })
    {
        SCOPED_TRACE (name);
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name, size);
        ASSERT_NE (data, nullptr);
        ASSERT_GT (size, 4);
        // A TrueType file begins with the version tag 0x00010000. memcmp is used because the tag
        // contains NUL bytes, which would stop a string compare.
        EXPECT_EQ (std::memcmp (data, "\0\1\0\0", 4), 0);
        // The data must also load as a typeface from memory.
        EXPECT_NE (juce::Typeface::createSystemTypefaceFor (data, (size_t) size), nullptr);
    }
}
