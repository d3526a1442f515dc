/*
 * Checks how TabrelMiravoneAudioProcessor writes and reads its saved state: a binary header around
 * an XML root whose attributes carry state-level settings and whose STATE_A and STATE_B children
 * each hold a base64 parameter blob. The helpers in the anonymous namespace build such states by
 * hand, so a test can feed in what another writer, an older version or a broken file might
 * produce. Each test gets a fresh processor from the StateTest fixture. Some tests call prepare
 * first, because some behaviour, such as filling an empty slot, depends on it. Many tests save a
 * second time and compare with the first save to show that a restore changed nothing or kept every
 * byte.
 */
#include "tests/engine/SlotTestSupport.h"

#include <gtest/gtest.h>

using namespace slot_test;

namespace
{
    // Drive values for slots A and B. They differ so that ts9DriveKnob shows which slot was
    // applied: 7 means A and 3 means B.
    const juce::String twoDrives[2] = { "7.0", "3.0" };

    // Builds a slot's base64 text: a parameter root with one ts9DriveKnob PARAM, the given root
    // attributes and any extra PARAM text. The default attribute marks the blob as already
    // carrying the filter sentinel version, so no migration touches it. Passing an empty string
    // builds an older-style blob instead.
    juce::String blobText (const juce::String& drive, const juce::String& rootAttributes = " filterOffSentinelsVersion=\"1\"",
                           const juce::String& extraParams = {})
    {
        const auto blob = wrapXmlText ("<MIRAVONEParamsV3_RESET" + rootAttributes + "><PARAM id=\"ts9DriveKnob\" value=\""
                                       + drive + "\"/>" + extraParams + "</MIRAVONEParamsV3_RESET>");
        return blob.toBase64Encoding();
    }

    // A state as another writer could have made it: root attributes and the two slot texts given.
    juce::MemoryBlock makeState (const juce::String& rootAttributes, const juce::String& slotA, const juce::String& slotB,
                                 const juce::String& rootTag = "MIRAVONEStateV3_RESET",
                                 const juce::String& tagA = "STATE_A", const juce::String& tagB = "STATE_B")
    {
        // Plain concatenation with no escaping, so the caller's attributes and slot texts reach
        // the XML exactly as given, including malformed or foreign ones.
        return wrapXmlText ("<" + rootTag + " " + rootAttributes + "><" + tagA + ">" + slotA + "</" + tagA + "><" + tagB
                            + ">" + slotB + "</" + tagB + "></" + rootTag + ">");
    }

    // A well-formed two-slot state with A at drive 7 and B at drive 3, where only the root
    // attributes vary.
    juce::MemoryBlock standardState (const juce::String& rootAttributes = "isStateA=\"1\"")
    {
        return makeState (rootAttributes, blobText (twoDrives[0]), blobText (twoDrives[1]));
    }

    struct StateTest : ::testing::Test
    {
        TabrelMiravoneAudioProcessor p;
    };
}

TEST_F (StateTest, WrittenStateHasTheDocumentedShape)
{
    prepare (p);
    p.setSlotPresetNames ("User/Lead", "Factory/Default");
    // The baseline of slot A is taken before the drive change, so A reads as dirty and its
    // baseline list holds the values from before drive was set to 6.
    p.captureSlotBaseline (0);
    set (p, "ts9DriveKnob", 6.0f);
    // Stored as false so that the attribute reads "0" rather than the default.
    p.uiShortcutsEnabled.store (false);

    const auto bytes = saveState (p);
    // At least the 8 header bytes plus the closing NUL.
    ASSERT_GT (bytes.getSize(), 9u);
    // The first four bytes, read little-endian, must be the magic number of the binary XML
    // wrapper.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes.getData()), 0x21324356u);
    // Bytes 4 to 7 give the text length, which excludes the 8-byte header and the trailing NUL.
    // For example, a 100-byte text makes a 109-byte block whose length field reads 100.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + 4), bytes.getSize() - 9);
    EXPECT_EQ (static_cast<const char*> (bytes.getData())[bytes.getSize() - 1], 0);

    const auto xml = unwrap (bytes);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "MIRAVONEStateV3_RESET");

    // Attribute order is part of the format and is checked by index, so adding or moving an
    // attribute means updating this list.
    const char* expectedOrder[] = { "isStateA", "uiShortcutsEnabled", "slotPresetA", "slotPresetB", "slotDirtyA",
                                    "slotDirtyB", "slotHasBaselineA", "slotHasBaselineB", "slotBaselineA01",
                                    "slotBaselineB01", "pluginVersion", "bypassOn" };
    ASSERT_EQ (xml->getNumAttributes(), (int) std::size (expectedOrder));
    for (int i = 0; i < (int) std::size (expectedOrder); ++i)
        EXPECT_EQ (xml->getAttributeName (i), expectedOrder[i]);

    EXPECT_EQ (xml->getStringAttribute ("isStateA"), "1");
    EXPECT_EQ (xml->getStringAttribute ("uiShortcutsEnabled"), "0");
    EXPECT_EQ (xml->getStringAttribute ("slotPresetA"), "User/Lead");
    EXPECT_EQ (xml->getStringAttribute ("slotDirtyA"), "1");
    EXPECT_EQ (xml->getStringAttribute ("slotHasBaselineA"), "1");
    EXPECT_EQ (xml->getStringAttribute ("slotHasBaselineB"), "0");
    EXPECT_EQ (xml->getStringAttribute ("pluginVersion"), "1.3.23");
    EXPECT_EQ (xml->getStringAttribute ("bypassOn"), "0");
    // Fourteen normalized values, one per tracked parameter, each written with nine decimals: the
    // values captured before drive was set to 6.
    EXPECT_EQ (xml->getStringAttribute ("slotBaselineA01"),
               "0.500000000,0.500000000,0.500000000,0.500000000,0.500000000,0.000000000,0.000000000,"
               "0.000000000,0.000000000,1.000000000,0.000000000,0.000000000,1.000000000,0.000000000");

    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "STATE_A");
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "STATE_B");

    // The active slot's text is the live state at the time of writing.
    juce::MemoryBlock a;
    ASSERT_TRUE (a.fromBase64Encoding (xml->getChildElement (0)->getAllSubText()));
    EXPECT_NEAR (blobValue (a, "ts9DriveKnob"), 6.0, 1e-6);
    // The written text for A equals the blob the instance holds for slot 0, so after a save the
    // live state and the stored copy of the active slot agree.
    EXPECT_EQ (storedBlob (p, 0), a);
}

TEST_F (StateTest, EmptySlotsAreWrittenAsAnEmptyBlob)
{
    const auto xml = unwrap (saveState (p)); // never prepared: B is empty
    ASSERT_NE (xml, nullptr);
    // An empty memory block encodes as a zero count followed by the full stop, and that is what is
    // written for the empty slot.
    EXPECT_EQ (xml->getChildByName ("STATE_B")->getAllSubText(), "0.");
}

TEST_F (StateTest, RoundTripKeepsEverythingAndIsStable)
{
    prepare (p);
    set (p, "ts9DriveKnob", 2.0f);
    p.setSlotPresetName (0, "User/One");
    p.captureSlotBaseline (0);
    // hpfHz changes after the baseline was taken, so slot A is dirty, and that mark must survive
    // the round trip.
    set (p, "hpfHz", 250.0f);
    // Switching stores A's live values (drive 2, hpf 250) in its blob and then applies B.
    p.switchToStateB();
    set (p, "lpfHz", 900.0f);
    p.setSlotPresetName (1, "Factory/Two");
    p.uiShortcutsEnabled.store (false);
    // bypassOn is not kept per slot: after switching back to A below, it still reads 1.
    set (p, "bypassOn", 1.0f);

    const auto first = saveState (p);

    TabrelMiravoneAudioProcessor q;
    prepare (q);
    loadState (q, first);

    EXPECT_FALSE (q.isStateA.load());
    EXPECT_FLOAT_EQ (get (q, "lpfHz"), 900.0f);
    // Slot B never had its drive changed, so it shows the default of 5.
    EXPECT_FLOAT_EQ (get (q, "ts9DriveKnob"), 5.0f);
    EXPECT_EQ (get (q, "bypassOn"), 1.0f);
    EXPECT_FALSE (q.uiShortcutsEnabled.load());

    juce::String a, b;
    q.getSlotPresetNames (a, b);
    EXPECT_EQ (a, "User/One");
    EXPECT_EQ (b, "Factory/Two");

    for (int slot = 0; slot < 2; ++slot)
    {
        EXPECT_EQ (q.slotDirty[slot].load(), p.slotDirty[slot].load()) << slot;
        EXPECT_EQ (q.slotHasBaseline[slot].load(), p.slotHasBaseline[slot].load()) << slot;

        for (int i = 0; i < TabrelMiravoneAudioProcessor::numTrackedParameters; ++i)
            EXPECT_NEAR (q.slotBaseline01[slot][i].load(), p.slotBaseline01[slot][i].load(), 1e-9) << slot << " " << i;
    }

    // The blob of the inactive slot A carries over unchanged.
    EXPECT_EQ (storedBlob (q, 0), storedBlob (p, 0));
    EXPECT_TRUE (q.slotDirty[0].load());

    const auto second = saveState (q);
    // Byte-for-byte equality: reading and then writing again must not reorder attributes, reformat
    // numbers or recapture baselines.
    EXPECT_EQ (second, first);

    q.switchToStateA();
    // Slot A restores its own values from its blob, while bypass keeps the state-level value.
    EXPECT_FLOAT_EQ (get (q, "ts9DriveKnob"), 2.0f);
    EXPECT_FLOAT_EQ (get (q, "hpfHz"), 250.0f);
    EXPECT_EQ (get (q, "bypassOn"), 1.0f);
}

TEST_F (StateTest, RestoringIntoTheSameInstanceIsStableToo)
{
    prepare (p);
    set (p, "ts9LevelKnob", -3.5f);
    p.captureSlotBaseline (0); // a restored active slot without one would capture it, and so differ
    const auto first = saveState (p);
    // This change after saving must be undone by the restore, which shows the state is applied
    // into a live instance.
    set (p, "ts9LevelKnob", 10.0f);
    loadState (p, first);
    EXPECT_FLOAT_EQ (get (p, "ts9LevelKnob"), -3.5f);
    EXPECT_EQ (saveState (p), first);
}

TEST_F (StateTest, AttributeReading)
{
    // Each row gives root attributes and what must be read from them: the active slot, the
    // shortcuts flag, B's dirty and baseline flags, and A's preset name.
    struct Case
    {
        const char* name;
        juce::String attributes;
        bool activeA, shortcuts, dirtyB, hasBaselineB;
        const char* nameA;
    };

    // The rows pin down the readings. isStateA is true when missing and for " yes", and false for
    // "false", "0" or an empty value. uiShortcutsEnabled reads like an integer that allows leading
    // blanks, a sign and trailing junk, so "  +2x" is on while "true" and "-0" are off. Any
    // nonzero count sets a flag, even one beyond int range. Preset names are trimmed, and a blank
    // one falls back to Factory/Default. Attribute names must match case exactly.
    const Case cases[] = {
        { "all missing", "", true, true, false, false, "Factory/Default" },
        { "isStateA false", "isStateA=\"false\"", false, true, false, false, "Factory/Default" },
        { "isStateA yes", "isStateA=\" yes\"", true, true, false, false, "Factory/Default" },
        { "isStateA 0", "isStateA=\"0\"", false, true, false, false, "Factory/Default" },
        { "isStateA empty", "isStateA=\"\"", false, true, false, false, "Factory/Default" },
        { "shortcuts true reads 0", "uiShortcutsEnabled=\"true\"", true, false, false, false, "Factory/Default" },
        { "shortcuts with sign and blanks", "uiShortcutsEnabled=\"  +2x\"", true, true, false, false, "Factory/Default" },
        { "shortcuts -0", "uiShortcutsEnabled=\"-0\"", true, false, false, false, "Factory/Default" },
        { "huge numbers", "slotDirtyB=\"-2147483648\" slotHasBaselineB=\"99999999999999999999\"", true, true, true, true, "Factory/Default" },
        { "name trimmed", "slotPresetA=\"  User/X  \"", true, true, false, false, "User/X" },
        { "blank name", "slotPresetA=\"   \"", true, true, false, false, "Factory/Default" },
        { "names are case-sensitive", "ISSTATEA=\"0\" SlotPresetA=\"User/Y\"", true, true, false, false, "Factory/Default" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TabrelMiravoneAudioProcessor q;
        // Starting from the opposite of the expected flag shows that the restore actually wrote
        // it.
        q.uiShortcutsEnabled.store (! c.shortcuts);
        loadState (q, standardState (c.attributes));

        EXPECT_EQ (q.isStateA.load(), c.activeA);
        // 7 means slot A was applied and 3 means B.
        EXPECT_FLOAT_EQ (get (q, "ts9DriveKnob"), c.activeA ? 7.0f : 3.0f);
        EXPECT_EQ (q.uiShortcutsEnabled.load(), c.shortcuts);
        EXPECT_EQ (q.slotDirty[1].load(), c.dirtyB);
        EXPECT_EQ (q.slotHasBaseline[1].load(), c.hasBaselineB || ! c.activeA); // an applied slot without baseline captures one
        juce::String a, b;
        q.getSlotPresetNames (a, b);
        EXPECT_EQ (a, c.nameA);
    }
}

TEST_F (StateTest, BaselineLists)
{
    struct Case { juce::String text; std::vector<float> expected; };
    // Empty entries are skipped rather than read as zero. Values above 1 become 1 (2.5 and 50%)
    // and values below 0 become 0, while nan, inf, 1e3 and abc give 0. Positions not listed are 0,
    // and entries past the fourteenth are ignored: the last row keeps 14 of its 15 values.
    const Case cases[] = {
        { "0.25,,0.75", { 0.25f, 0.75f } },
        { " 2.5 , -1 , nan , inf, 1e3, 50%, abc ,0.5", { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f } },
        { "", {} },
        { ",,,,", {} },
        { "0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.9,0.7",
          { 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.9f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Parsing into the same slot each time shows that every call overwrites all positions: the
        // ",,,," row reads all zeros after earlier rows set values.
        p.parseSlotBaselineList (1, c.text);

        for (int i = 0; i < TabrelMiravoneAudioProcessor::numTrackedParameters; ++i)
        {
            const float expected = (size_t) i < c.expected.size() ? c.expected[(size_t) i] : 0.0f;
            EXPECT_FLOAT_EQ (p.slotBaseline01[1][i].load(), expected) << i;
        }
    }

    p.slotBaseline01[0][0].store (1.0f / 3.0f);
    // One third prints as the nearest float at nine decimals, and slot 0's other values are still
    // zero.
    EXPECT_TRUE (p.formatSlotBaselineList (0).startsWith ("0.333333343,0.000000000,"));
    // A slot index out of range formats the same list as slot 1.
    EXPECT_EQ (p.formatSlotBaselineList (9), p.formatSlotBaselineList (1));
}

TEST_F (StateTest, SlotTextDecoding)
{
    // Six known bytes. good is their JUCE base64 text: a decimal byte count, a full stop and the
    // encoded data.
    juce::MemoryBlock reference ("abcdef", 6);
    const auto good = reference.toBase64Encoding();

    struct Case { const char* name; juce::String text; bool decodes; };
    // The count must be plain decimal digits, with leading zeros allowed but no sign, blank or hex
    // prefix, and must lie between 1 and 1048576. Blanks may surround the whole text. A text of
    // 2097154 characters exceeds the length limit.
    const Case cases[] = {
        { "JUCE's own text", good, true },
        { "surrounded by blanks", "  \n" + good + "\t ", true },
        { "leading zeros in the count", "000" + good, true },
        { "negative count", "-1.AAAA", false },
        { "huge count", "2000000000.AAAA", false },
        { "count beyond the blob limit", "1048577.AAAA", false },
        { "count with a sign", "+6." + good.fromFirstOccurrenceOf (".", false, false), false },
        { "count with blanks", "6 ." + good.fromFirstOccurrenceOf (".", false, false), false },
        { "count in hex", "0x6." + good.fromFirstOccurrenceOf (".", false, false), false },
        { "zero count", "0.", false },
        { "no count", ".AAAA", false },
        { "no full stop", "AAAA", false },
        { "empty", "", false },
        { "too long", "6." + juce::String::repeatedString ("A", 2097152), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Filled beforehand to show that a refused text clears the blob rather than leaving the
        // old bytes.
        juce::MemoryBlock blob ("old", 3);
        TabrelMiravoneAudioProcessor::decodeSlotStateText (c.text, blob);

        if (c.decodes)
            EXPECT_EQ (blob, reference);
        else
            EXPECT_TRUE (blob.isEmpty());
    }

    // The largest count is accepted, and the whole text length limit counts characters.
    juce::MemoryBlock big;
    // A count with no data after the full stop still yields a block of that many bytes, so the
    // size comes from the count.
    TabrelMiravoneAudioProcessor::decodeSlotStateText ("1048576.", big);
    EXPECT_EQ (big.getSize(), 1048576u);
}

TEST_F (StateTest, StateSizeLimits)
{
    // Padding in an unknown attribute makes a state of exactly the limit, and one byte more.
    const auto stateOfSize = [] (size_t size)
    {
        // isStateA="0" means a load that succeeds shows up as slot B being active.
        auto xml = unwrap (standardState ("isStateA=\"0\""));
        xml->setAttribute ("padding", juce::String());
        // Size of the state with an empty padding attribute. Each x added afterwards adds exactly
        // one byte, so padding of size minus base hits the requested size.
        const auto base = wrapXml (*xml).getSize();
        xml->setAttribute ("padding", juce::String::repeatedString ("x", (int) (size - base)));
        return wrapXml (*xml);
    };

    // 4194304 bytes, counting the header and the trailing NUL, is the largest state accepted.
    const auto largest = stateOfSize (4194304);
    ASSERT_EQ (largest.getSize(), 4194304u);
    loadState (p, largest);
    EXPECT_FALSE (p.isStateA.load());

    TabrelMiravoneAudioProcessor q;
    const auto tooLarge = stateOfSize (4194305);
    ASSERT_EQ (tooLarge.getSize(), 4194305u);
    // One byte over the limit refuses the whole state: q keeps its defaults, with slot A active
    // and drive at 5.
    loadState (q, tooLarge);
    EXPECT_TRUE (q.isStateA.load());
    EXPECT_FLOAT_EQ (get (q, "ts9DriveKnob"), 5.0f);

    // A null pointer, a zero size and a negative size are each ignored without touching the
    // instance.
    q.setStateInformation (nullptr, 100);
    q.setStateInformation (largest.getData(), 0);
    q.setStateInformation (largest.getData(), -5);
    EXPECT_TRUE (q.isStateA.load());
}

TEST_F (StateTest, TagsAreMatchedIgnoringCase)
{
    // Root and slot tags are found whatever their case.
    loadState (p, makeState ("isStateA=\"1\"", blobText ("1.0"), blobText ("2.0"), "miravonestatev3_reset", "state_a", "State_B"));
    EXPECT_FLOAT_EQ (get (p, "ts9DriveKnob"), 1.0f);

    // The first matching child wins.
    TabrelMiravoneAudioProcessor q;
    loadState (q, wrapXmlText ("<MIRAVONEStateV3_RESET><state_a>" + blobText ("4.0") + "</state_a><STATE_A>" + blobText ("6.0")
                               + "</STATE_A></MIRAVONEStateV3_RESET>"));
    EXPECT_FLOAT_EQ (get (q, "ts9DriveKnob"), 4.0f);
}

TEST_F (StateTest, ForeignOrBrokenStatesChangeNothing)
{
    prepare (p);
    set (p, "ts9DriveKnob", 8.0f);
    p.setSlotPresetNames ("User/Keep", "User/KeepToo");
    // Reference bytes: each refused load below must leave the instance saving exactly these.
    const auto before = saveState (p);

    // A preset file's root is not a state root and is refused, even though its PARAM would apply.
    const juce::MemoryBlock presetAsState = wrapXmlText ("<MIRAVONEParamsV3_RESET><PARAM id=\"ts9DriveKnob\" value=\"1.0\"/></MIRAVONEParamsV3_RESET>");
    const juce::String plain = "<MIRAVONEStateV3_RESET><STATE_A>" + blobText ("1.0") + "</STATE_A></MIRAVONEStateV3_RESET>";

    struct Case { const char* name; juce::MemoryBlock bytes; };
    // Attributes such as slotPresetA="User/Lost" sit on states whose slots are all unusable. Since
    // the saved bytes stay equal, no attribute is applied when no slot can be.
    const Case cases[] = {
        { "a preset's root", presetAsState },
        { "no binary header", juce::MemoryBlock (plain.toRawUTF8(), plain.getNumBytesAsUTF8()) },
        { "both slots empty", makeState ("isStateA=\"1\" slotPresetA=\"User/Lost\"", "0.", "0.") },
        { "both slots unreadable", makeState ("slotPresetA=\"User/Lost\" slotDirtyA=\"1\"", "-1.AAAA", "2000000000.AAAA") },
        { "both slots foreign", makeState ("slotPresetA=\"User/Lost\"", wrapXmlText ("<Other/>").toBase64Encoding(),
                                           wrapXmlText ("<MIRAVONEStateV3_RESET/>").toBase64Encoding()) },
        { "no slots", wrapXmlText ("<MIRAVONEStateV3_RESET slotPresetA=\"User/Lost\"/>") },
        { "deeply nested", wrapXmlText ("<MIRAVONEStateV3_RESET>" + juce::String::repeatedString ("<a>", 40)
                                        + juce::String::repeatedString ("</a>", 40) + "</MIRAVONEStateV3_RESET>") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        loadState (p, c.bytes);
        EXPECT_EQ (saveState (p), before);
    }
}

TEST_F (StateTest, AnUnusableActiveSlotFallsBackToTheOtherOne)
{
    // A is applied although isStateA names B, because B holds the empty blob. isStateA is then
    // rewritten to match.
    loadState (p, makeState ("isStateA=\"0\"", blobText ("6.0"), "0."));
    EXPECT_TRUE (p.isStateA.load());
    EXPECT_FLOAT_EQ (get (p, "ts9DriveKnob"), 6.0f);

    TabrelMiravoneAudioProcessor q;
    // The reverse case: A's unreadable count makes B the applied slot.
    loadState (q, makeState ("isStateA=\"1\"", "-1.AAAA", blobText ("4.0")));
    EXPECT_FALSE (q.isStateA.load());
    EXPECT_FLOAT_EQ (get (q, "ts9DriveKnob"), 4.0f);
}

TEST_F (StateTest, AnEmptySlotIsFilledFromTheAppliedStateInAPreparedInstance)
{
    prepare (p);
    // In a prepared instance the empty slot B gets a copy of the applied state, so switching to it
    // below works.
    loadState (p, makeState ("isStateA=\"1\"", blobText ("6.0"), "0."));
    EXPECT_NEAR (blobValue (storedBlob (p, 1), "ts9DriveKnob"), 6.0, 1e-6);

    p.switchToStateB();
    EXPECT_FALSE (p.isStateA.load());

    // Before the first prepare the slot stays empty; the first prepare fills it.
    TabrelMiravoneAudioProcessor q;
    loadState (q, makeState ("isStateA=\"1\"", blobText ("6.0"), "0."));
    EXPECT_TRUE (storedBlob (q, 1).isEmpty());
    prepare (q);
    EXPECT_NEAR (blobValue (storedBlob (q, 1), "ts9DriveKnob"), 6.0, 1e-6);
}

TEST_F (StateTest, BypassIsRestoredOnlyWhenTheStateHasIt)
{
    set (p, "bypassOn", 1.0f);
    // An explicit attribute overrides the live bypass in either direction.
    loadState (p, standardState ("bypassOn=\"0\""));
    EXPECT_EQ (get (p, "bypassOn"), 0.0f);

    loadState (p, standardState ("bypassOn=\"1\""));
    EXPECT_EQ (get (p, "bypassOn"), 1.0f);

    loadState (p, standardState()); // a state of an older version keeps the live bypass
    EXPECT_EQ (get (p, "bypassOn"), 1.0f);
    set (p, "bypassOn", 0.0f);
    // With both live values tried, a missing attribute is shown to leave whatever is live.
    loadState (p, standardState());
    EXPECT_EQ (get (p, "bypassOn"), 0.0f);

    // A "bypassOn" PARAM inside a slot never counts.
    loadState (p, makeState ("", blobText ("5.0", " filterOffSentinelsVersion=\"1\"", "<PARAM id=\"bypassOn\" value=\"1.0\"/>"), "0."));
    EXPECT_EQ (get (p, "bypassOn"), 0.0f);
}

TEST_F (StateTest, OldFilterEndsAreMigratedInEitherSlot)
{
    // Filter ends as older blobs stored them. Blobs built with an empty root attribute lack the
    // sentinel version, so these values get migrated.
    const juce::String oldFilters = "<PARAM id=\"hpfHz\" value=\"10.0\"/><PARAM id=\"lpfHz\" value=\"20000.0\"/>";

    loadState (p, makeState ("isStateA=\"0\"", blobText ("5.0", "", oldFilters), blobText ("5.0", "", oldFilters)));
    EXPECT_FALSE (p.isStateA.load());
    // On load the old ends are replaced: hpf 10 reads 0 and lpf 20000 reads 20001.
    EXPECT_EQ (get (p, "hpfHz"), 0.0f);
    EXPECT_EQ (get (p, "lpfHz"), 20001.0f);

    // A live change in B, so the values read after switching must come from A's own migrated blob.
    set (p, "hpfHz", 300.0f);
    p.switchToStateA();
    EXPECT_EQ (get (p, "hpfHz"), 0.0f);
    EXPECT_EQ (get (p, "lpfHz"), 20001.0f);
    // The live tree records the sentinel version after migration.
    EXPECT_EQ ((int) p.parameters.state.getProperty ("filterOffSentinelsVersion"), 1);
}

TEST_F (StateTest, SlotKeysInRestoredBlobsAreDropped)
{
    // Each slot blob carries isStateA and presetName on its root, so the test can check that such
    // keys are stripped when the blob is restored.
    loadState (p, makeState ("", blobText ("5.0", " isStateA=\"0\" presetName=\"User/Z\""),
                             blobText ("5.0", " isStateA=\"1\" presetName=\"User/Z\"")));

    for (int slot = 0; slot < 2; ++slot)
    {
        const auto tree = blobTree (storedBlob (p, slot));
        EXPECT_FALSE (tree.hasProperty ("isStateA")) << slot;
        EXPECT_FALSE (tree.hasProperty ("presetName")) << slot;
    }

    // Applying a slot does not leave presetName on the live tree either.
    EXPECT_FALSE (p.parameters.state.hasProperty ("presetName"));
}
