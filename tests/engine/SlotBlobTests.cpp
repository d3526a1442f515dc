/*
 * Tests for slot blobs. A slot blob is XML wrapped by JUCE's copyXmlToBinary with the root
 * MIRAVONEParamsV3_RESET. The tests cover writing the live state into a blob, the size and format
 * checks, applying a blob, migrating old filter ends, stripping slot keys, and the tree-edit
 * helpers. Blobs are built with wrapXml or wrapXmlText and read back through blobTree and
 * paramNode. Each test makes its own processor. Tests that switch slots or capture baselines call
 * prepare first.
 */
#include "engine/SlotBlobs.h"
#include "tests/engine/SlotTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace slot_test;

namespace
{
    // Carries the mark, so a blob built from this header skips the migration of old filter ends.
    const juce::String paramsHeader = "<MIRAVONEParamsV3_RESET filterOffSentinelsVersion=\"1\">";
    const juce::String paramsFooter = "</MIRAVONEParamsV3_RESET>";

    // The value goes into the attribute as given, with no escaping, so callers pass text that is
    // valid inside quotes.
    juce::String paramXml (const char* id, const juce::String& value)
    {
        return "<PARAM id=\"" + juce::String (id) + "\" value=\"" + value + "\"/>";
    }

    // A blob of exactly the given size: a padding attribute makes up the difference.
    juce::MemoryBlock blobOfSize (size_t size)
    {
        // The single PARAM with value 7.0 lets the size test see whether an apply took effect.
        juce::XmlElement xml ("MIRAVONEParamsV3_RESET");
        xml.setAttribute ("filterOffSentinelsVersion", 1);
        xml.setAttribute ("padding", juce::String());
        xml.createNewChildElement ("PARAM")->setAttribute ("id", "ts9DriveKnob");
        xml.getChildElement (0)->setAttribute ("value", 7.0);

        // Measures the wrapped size with empty padding. Each padding character then adds one byte,
        // so a padding of size minus base gives exactly size bytes. This needs size of at least
        // base, or the unsigned subtraction wraps.
        const auto base = wrapXml (xml).getSize();
        xml.setAttribute ("padding", juce::String::repeatedString ("x", (int) (size - base)));
        return wrapXml (xml);
    }
}

// The writer drops isStateA, presetName and the bypass node, and writes the mark itself.
TEST (SlotBlobs, WrittenBlobHoldsTheLiveStateWithoutSlotKeysOrBypass)
{
    TabrelMiravoneAudioProcessor p;
    set (p, "ts9DriveKnob", 7.25f);
    set (p, "bypassOn", 1.0f);
    p.parameters.state.setProperty ("isStateA", true, nullptr);
    p.parameters.state.setProperty ("presetName", "User/X", nullptr);
    // With the mark gone from the live tree, a mark in the blob proves the writer adds it rather
    // than copying it.
    p.parameters.state.removeProperty ("filterOffSentinelsVersion", nullptr);

    juce::MemoryBlock blob;
    p.writeCurrentStateToBlob (blob);

    const auto tree = blobTree (blob);
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getType().toString(), "MIRAVONEParamsV3_RESET");
    EXPECT_EQ (tree.getProperty ("filterOffSentinelsVersion").toString(), "1");
    EXPECT_FALSE (tree.hasProperty ("isStateA"));
    EXPECT_FALSE (tree.hasProperty ("presetName"));
    EXPECT_FALSE (paramNode (tree, "bypassOn").isValid());
    // Fourteen PARAM nodes are written. The live tree holds one more, the bypass, as the bypass
    // test's count of 15 shows.
    EXPECT_EQ (tree.getNumChildren(), 14);
    EXPECT_NEAR (blobValue (blob, "ts9DriveKnob"), 7.25, 1e-6);
    // A blob the processor wrote passes its own check.
    EXPECT_TRUE (p.isValidSlotState (blob));
}

// The limit is 1048576 bytes inclusive. That size is accepted, and one byte more is refused by
// both the check and the apply. An empty block is refused.
TEST (SlotBlobs, SizeLimits)
{
    TabrelMiravoneAudioProcessor p;

    const auto largest = blobOfSize (1048576);
    ASSERT_EQ (largest.getSize(), 1048576u);
    EXPECT_TRUE (p.isValidSlotState (largest));
    EXPECT_TRUE (p.applySlotState (largest));
    EXPECT_FLOAT_EQ (get (p, "ts9DriveKnob"), 7.0f);

    // Moving the drive to 5 first means an unchanged 5 afterwards shows that the refused apply
    // touched nothing.
    set (p, "ts9DriveKnob", 5.0f);
    const auto tooLarge = blobOfSize (1048577);
    ASSERT_EQ (tooLarge.getSize(), 1048577u);
    EXPECT_FALSE (p.isValidSlotState (tooLarge));
    EXPECT_FALSE (p.applySlotState (tooLarge));
    EXPECT_FLOAT_EQ (get (p, "ts9DriveKnob"), 5.0f);

    EXPECT_FALSE (p.isValidSlotState ({}));
    EXPECT_FALSE (p.applySlotState ({}));
}

TEST (SlotBlobs, ForeignBlobsAreRefusedAndChangeNothing)
{
    TabrelMiravoneAudioProcessor p;
    set (p, "ts9DriveKnob", 3.0f);

    // The full host state comes from a second processor, so saving it leaves p alone. It is a
    // different format and must be refused as a slot.
    const juce::MemoryBlock pluginState = [&]
    {
        TabrelMiravoneAudioProcessor other;
        return saveState (other);
    }();

    const juce::String plainText = paramsHeader + paramXml ("ts9DriveKnob", "9.0") + paramsFooter;
    juce::MemoryBlock plainXml (plainText.toRawUTF8(), plainText.getNumBytesAsUTF8());

    struct Case { const char* name; juce::MemoryBlock blob; };
    // The root name must match exactly, including case. Plain XML without the binary wrapper, and
    // arbitrary bytes, are refused too.
    const Case cases[] = {
        { "whole plug-in state", pluginState },
        { "root differs in letter case", wrapXmlText ("<miravoneparamsv3_reset>" + paramXml ("ts9DriveKnob", "9.0") + "</miravoneparamsv3_reset>") },
        { "other root", wrapXmlText ("<Other>" + paramXml ("ts9DriveKnob", "9.0") + "</Other>") },
        { "plain XML without the binary header", plainXml },
        { "garbage", juce::MemoryBlock ("\x56\x43\x32\x21\xff\xff\xff\x7f<", 9) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_FALSE (p.isValidSlotState (c.blob));
        EXPECT_FALSE (p.applySlotState (c.blob));
        EXPECT_FLOAT_EQ (get (p, "ts9DriveKnob"), 3.0f);
        // Both flags are checked after each refusal, so a failed path must not leave either one
        // set.
        EXPECT_FALSE (p.isLoadingState.load());
        EXPECT_FALSE (p.pauseDirtyTracking.load());
    }
}

// Applying keeps the live bypass, whatever the blob holds. The result has exactly one bypass node,
// and it is the last child.
TEST (SlotBlobs, ApplyingNeverChangesTheBypassAndPutsItLast)
{
    TabrelMiravoneAudioProcessor p;

    // A full blob with its own bypass first.
    set (p, "ts9DriveKnob", 8.0f);
    set (p, "globalMix", 40.0f);
    juce::MemoryBlock written;
    p.writeCurrentStateToBlob (written);
    auto tree = blobTree (written);
    // Inserting the blob's own bypass at index 0, with value 0, tests both that the live bypass of
    // 1 wins and that the node ends up last.
    tree.addChild (juce::ValueTree::fromXml (paramXml ("bypassOn", "0.0")), 0, nullptr);
    const auto blob = wrapXml (*tree.createXml());

    set (p, "ts9DriveKnob", 1.0f);
    set (p, "globalMix", 100.0f);
    set (p, "bypassOn", 1.0f);
    ASSERT_TRUE (p.applySlotState (blob));

    EXPECT_EQ (get (p, "bypassOn"), 1.0f);
    EXPECT_FLOAT_EQ (get (p, "ts9DriveKnob"), 8.0f);
    EXPECT_FLOAT_EQ (get (p, "globalMix"), 40.0f);

    const auto& state = p.parameters.state;
    EXPECT_EQ (state.getChild (state.getNumChildren() - 1).getProperty ("id").toString(), "bypassOn");
    EXPECT_EQ (state.getNumChildren(), 15);

    int bypassNodes = 0;
    for (const auto& child : state)
        bypassNodes += child.getProperty ("id").toString() == "bypassOn" ? 1 : 0;
    EXPECT_EQ (bypassNodes, 1);
}

// Without the mark, an hpfHz near 10 becomes 0 and an lpfHz near 20000 becomes 20001, even inside
// a nested GROUP, and the mark "1" is added. Values just outside the tolerance, 10.01 and
// 19999.99, stay as they are but still gain the mark. Any existing mark, even "0", stops the
// migration.
TEST (SlotBlobs, OldFilterEndsAreMigratedOnlyWithoutTheMark)
{
    struct Case
    {
        const char* name;
        juce::String rootAttributes, hpf, lpf;
        double treeHpf, treeLpf;
        bool gainsMark;
    };

    const Case cases[] = {
        { "old ends", "", "10.00005", "20000", 0.0, 20001.0, true },
        { "old ends written as integers", "", "10", "20000.0", 0.0, 20001.0, true },
        { "near but outside the tolerance", "", "10.01", "19999.99", 10.01, 19999.99, true },
        { "marked", " filterOffSentinelsVersion=\"1\"", "10", "20000", 10.0, 20000.0, false },
        { "marked with another value", " filterOffSentinelsVersion=\"0\"", "10", "20000", 10.0, 20000.0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto tree = juce::ValueTree::fromXml ("<MIRAVONEParamsV3_RESET" + c.rootAttributes + ">"
                                              + paramXml ("hpfHz", c.hpf) + "<GROUP>" + paramXml ("lpfHz", c.lpf)
                                              + "</GROUP></MIRAVONEParamsV3_RESET>");
        ASSERT_TRUE (tree.isValid());
        const auto markBefore = tree.getProperty ("filterOffSentinelsVersion");

        migrateStateTree (tree);

        // hpfHz is compared to 1e-9 and lpfHz to 1e-6.
        EXPECT_NEAR ((double) paramNode (tree, "hpfHz").getProperty ("value"), c.treeHpf, 1e-9);
        EXPECT_NEAR ((double) paramNode (tree.getChildWithName ("GROUP"), "lpfHz").getProperty ("value"), c.treeLpf, 1e-6);
        EXPECT_EQ (tree.getProperty ("filterOffSentinelsVersion").toString(), c.gainsMark ? "1" : markBefore.toString());
    }

    // Applied: the parameters take the "OFF" values and the live tree carries the mark.
    TabrelMiravoneAudioProcessor p;
    // Applying runs the same migration: 10.00005 becomes 0 and 20000 becomes 20001, and the live
    // tree keeps the mark.
    ASSERT_TRUE (p.applySlotState (wrapXmlText ("<MIRAVONEParamsV3_RESET>" + paramXml ("hpfHz", "10.00005")
                                                + paramXml ("lpfHz", "20000") + "</MIRAVONEParamsV3_RESET>")));
    EXPECT_EQ (get (p, "hpfHz"), 0.0f);
    EXPECT_EQ (get (p, "lpfHz"), 20001.0f);
    EXPECT_EQ ((int) p.parameters.state.getProperty ("filterOffSentinelsVersion"), 1);
}

// Each unreadable or out-of-range value leaves its parameter at the default rather than at its
// earlier value. This covers nan, both infinities, text, an empty string, 1e39 (beyond float), an
// exponent beyond range and 1e80.
TEST (SlotBlobs, UnusableValuesTakeTheDefaults)
{
    TabrelMiravoneAudioProcessor p;
    set (p, "ts9DriveKnob", 1.0f);
    set (p, "inputGain", 12.0f);
    set (p, "globalMix", 10.0f);
    set (p, "hpfHz", 500.0f);
    set (p, "lpfHz", 500.0f);
    set (p, "ts9ToneKnob", 2.0f);
    set (p, "outputGain", 3.0f);
    set (p, "msDelayForPhase", 2.0f);
    set (p, "wetPolarity", 1.0f);

    // outputGain sits under an OTHER element, not a PARAM, so it is ignored and outputGain ends at
    // 0. " 2.5 " with spaces and "-1.5e1" still read as 2.5 and -15.
    const auto blob = wrapXmlText (paramsHeader
                                   + paramXml ("ts9DriveKnob", "nan")
                                   + paramXml ("inputGain", "inf")
                                   + paramXml ("globalMix", "-inf")
                                   + paramXml ("hpfHz", "abc")
                                   + paramXml ("lpfHz", "1e39")
                                   + paramXml ("ts9ToneKnob", "")
                                   + "<OTHER id=\"outputGain\" value=\"NaN\"/>"
                                   + paramXml ("ts9BiteKnob", " 2.5 ")
                                   + paramXml ("ts9LevelKnob", "-1.5e1")
                                   + paramXml ("msDelayForPhase", "1e99999999999")
                                   + paramXml ("wetPolarity", "1" + juce::String::repeatedString ("0", 80))
                                   + paramsFooter);
    ASSERT_TRUE (p.applySlotState (blob));

    EXPECT_EQ (get (p, "ts9DriveKnob"), 5.0f);
    EXPECT_EQ (get (p, "inputGain"), 0.0f);
    EXPECT_EQ (get (p, "globalMix"), 100.0f);
    EXPECT_EQ (get (p, "hpfHz"), 0.0f);
    EXPECT_EQ (get (p, "lpfHz"), 20001.0f);
    EXPECT_EQ (get (p, "ts9ToneKnob"), 5.0f);
    EXPECT_EQ (get (p, "outputGain"), 0.0f);
    EXPECT_FLOAT_EQ (get (p, "ts9BiteKnob"), 2.5f);
    EXPECT_FLOAT_EQ (get (p, "ts9LevelKnob"), -15.0f);
    EXPECT_EQ (get (p, "msDelayForPhase"), 0.0f);
    EXPECT_EQ (get (p, "wetPolarity"), 0.0f);

    // No parameter may be left with a normalized value that is not finite.
    for (auto* param : p.getParameters())
        EXPECT_TRUE (std::isfinite (param->getValue())) << param->getName (50);
}

// The migration keeps the unreadable value as text but still adds the mark. The apply checks then
// turn it into the default of 5.
TEST (SlotBlobs, AValueJucesReaderCannotReadEndsAsTheValueChecksDecide)
{
    // The migration leaves a value it cannot read as it is, for the checks that follow it.
    auto tree = blobTree (longExponentBlob());
    migrateStateTree (tree);
    EXPECT_EQ (paramNode (tree, "ts9DriveKnob").getProperty ("value").toString(), longExponentValue);
    EXPECT_TRUE (tree.hasProperty ("filterOffSentinelsVersion"));

    // Pasted into B and switched to.
    {
        TabrelMiravoneAudioProcessor p;
        // prepare fills the empty slots, so slot A holds the earlier drive of 8 and switching back
        // can restore it.
        prepare (p);
        set (p, "ts9DriveKnob", 8.0f);

        ASSERT_TRUE (p.setSlotState (1, longExponentBlob()));
        p.switchToStateB();
        EXPECT_FALSE (p.isStateA.load());
        EXPECT_EQ (get (p, "ts9DriveKnob"), 5.0f);

        juce::MemoryBlock live;
        // After the switch, slot B reads back the live value of 5, not the long-exponent text.
        ASSERT_TRUE (p.getSlotState (1, live));
        EXPECT_EQ (blobValue (live, "ts9DriveKnob"), 5.0);

        p.switchToStateA();
        EXPECT_EQ (get (p, "ts9DriveKnob"), 8.0f);
    }

    // Restored inside a host state, B active.
    {
        TabrelMiravoneAudioProcessor p;
        prepare (p);
        set (p, "ts9DriveKnob", 8.0f);

        // A host state whose isStateA is "0" and that holds only STATE_B applies B on load.
        loadState (p, stateWithSlotB (longExponentBlob()));
        EXPECT_FALSE (p.isStateA.load());
        EXPECT_EQ (get (p, "ts9DriveKnob"), 5.0f);
    }
}

// During an apply, each parameter callback sees both loading flags set. Afterwards both are clear,
// and slot 0 stays clean against its captured baseline.
TEST (SlotBlobs, ApplyingHoldsTheLoadingFlagsAndLeavesTheDirtyMarksAlone)
{
    TabrelMiravoneAudioProcessor p;
    prepare (p);
    p.captureSlotBaseline (0);

    // sawFlags starts true and only ever falls, so one callback without both flags fails the test.
    struct FlagWatcher : juce::AudioProcessorValueTreeState::Listener
    {
        explicit FlagWatcher (TabrelMiravoneAudioProcessor& proc) : processor (proc) {}
        void parameterChanged (const juce::String&, float) override
        {
            ++calls;
            sawFlags = sawFlags && processor.isLoadingState.load() && processor.pauseDirtyTracking.load();
        }
        TabrelMiravoneAudioProcessor& processor;
        int calls = 0;
        bool sawFlags = true;
    } watcher (p);

    p.parameters.addParameterListener ("ts9DriveKnob", &watcher);
    ASSERT_TRUE (p.applySlotState (wrapXmlText (paramsHeader + paramXml ("ts9DriveKnob", "9.0") + paramsFooter)));
    p.parameters.removeParameterListener ("ts9DriveKnob", &watcher);

    // One call means the drive changed once, from its prepared value to 9.
    EXPECT_EQ (watcher.calls, 1);
    EXPECT_TRUE (watcher.sawFlags);
    EXPECT_FALSE (p.isLoadingState.load());
    EXPECT_FALSE (p.pauseDirtyTracking.load());
    EXPECT_FALSE (p.slotDirty[0].load());
}

// Stripping removes only isStateA and presetName. Other attributes and the bypass node stay,
// unlike in writeCurrentStateToBlob.
TEST (SlotBlobs, StrippingABlobKeepsItsBypass)
{
    auto blob = wrapXmlText ("<MIRAVONEParamsV3_RESET isStateA=\"1\" presetName=\"User/A\" other=\"x\">"
                             + paramXml ("bypassOn", "1.0") + paramsFooter);
    stripSlotKeysFromBlob (blob);

    const auto tree = blobTree (blob);
    EXPECT_FALSE (tree.hasProperty ("isStateA"));
    EXPECT_FALSE (tree.hasProperty ("presetName"));
    EXPECT_EQ (tree.getProperty ("other").toString(), "x");
    EXPECT_TRUE (paramNode (tree, "bypassOn").isValid());

    // Unreadable blobs stay as they are.
    juce::MemoryBlock garbage ("not a blob", 10);
    // A blob that cannot be unwrapped is left byte for byte.
    auto copy = garbage;
    stripSlotKeysFromBlob (copy);
    EXPECT_EQ (copy, garbage);
}

TEST (SlotBlobs, TreeEdits)
{
    auto tree = juce::ValueTree::fromXml ("<R><PARAM id=\"a\" value=\"1\"/><X id=\"a\"/><PARAM id=\"b\" value=\"2\"/>"
                                          "<PARAM id=\"a\" value=\"3\"><PARAM id=\"a\"/></PARAM></R>");
    // Every top-level PARAM with id "a" is removed, along with any PARAM nested inside it. The X
    // node with the same id stays.
    removeParamNode (tree, "a");
    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_TRUE (tree.getChild (0).hasType ("X"));
    EXPECT_EQ (tree.getChild (1).getProperty ("id").toString(), "b");

    auto target = juce::ValueTree::fromXml ("<R><PARAM id=\"b\" value=\"9\"/><PARAM id=\"c\"/></R>");
    // The target's old "b" is replaced by a copy of the source's "b" (value 2), which is placed
    // after "c", so there are still two children.
    EXPECT_TRUE (copyParamFromTree (tree, target, "b"));
    ASSERT_EQ (target.getNumChildren(), 2);
    EXPECT_EQ (target.getChild (1).getProperty ("value").toString(), "2");
    // Copying "c", which the source lacks, returns false and still removes "c" from the target.
    EXPECT_FALSE (copyParamFromTree (tree, target, "c"));
    EXPECT_EQ (target.getNumChildren(), 1);

    TabrelMiravoneAudioProcessor p;
    auto withDefaults = juce::ValueTree::fromXml ("<R><PARAM id=\"ts9DriveKnob\" value=\"1\"/><PARAM id=\"unknown\" value=\"1\"/>"
                                                  "<G><PARAM id=\"lpfHz\" value=\"50\"/></G><X id=\"globalMix\" value=\"3\"/></R>");
    // Known ids take their defaults, nested ones under G included, so ts9DriveKnob becomes 5 and
    // lpfHz becomes 20001. Unknown ids and non-PARAM nodes keep their values.
    writeParameterDefaultsToTree (withDefaults, p.parameters);
    EXPECT_EQ ((double) paramNode (withDefaults, "ts9DriveKnob").getProperty ("value"), 5.0);
    EXPECT_EQ (paramNode (withDefaults, "unknown").getProperty ("value").toString(), "1");
    EXPECT_EQ ((double) paramNode (withDefaults.getChildWithName ("G"), "lpfHz").getProperty ("value"), 20001.0);
    EXPECT_EQ (withDefaults.getChildWithName ("X").getProperty ("value").toString(), "3");
}
