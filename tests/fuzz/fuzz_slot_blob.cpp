// Fuzz target: slot blobs from outside (the A/B clipboard, a slot of a restored state): validation,
// pasting into a slot, switching to it and applying it, and the slot text decoder of the state.
//
// Oracles besides the sanitizers: applySlotState succeeds exactly for the blobs that
// isValidSlotState accepts, and every parameter stays finite and in range.

#include "tests/fuzz/FuzzSupport.h"
#include "engine/SlotBlobs.h"

namespace
{
    void exercise (fuzz_support::Harness& h, const juce::MemoryBlock& blob)
    {
        auto& p = *h.processor;
        h.reset();

        const bool valid = p.isValidSlotState (blob);

        // Paste into the inactive slot, then switch to it.
        if (p.setSlotState (1, blob) != valid)
            __builtin_trap();

        p.switchToStateB();
        h.checkParameters();

        // A pasted blob that was valid can be switched to (an invalid paste left B's old blob).
        if (valid && p.isStateA.load())
            __builtin_trap();

        h.reset();

        if (p.applySlotState (blob) != valid)
            __builtin_trap();

        h.checkParameters();

        auto stripped = blob;
        stripSlotKeysFromBlob (stripped);

        // The live state can always be copied out again (far below the size limit, where JUCE's
        // escaping cannot make the written blob outgrow it).
        juce::MemoryBlock copy;
        if (blob.getSize() < 100000 && ! p.getSlotState (0, copy))
            __builtin_trap();
    }

    void writeSeeds (const juce::File& folder)
    {
        folder.createDirectory();
        auto& p = *fuzz_support::harness().processor;

        juce::MemoryBlock blob;
        p.writeCurrentStateToBlob (blob);
        folder.getChildFile ("live-blob").replaceWithData (blob.getData(), blob.getSize());

        if (auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()))
        {
            folder.getChildFile ("live-blob.xml").replaceWithText (xml->toString());

            xml->removeAttribute ("filterOffSentinelsVersion");
            xml->setAttribute ("isStateA", "1");
            auto* bypass = xml->createNewChildElement ("PARAM");
            bypass->setAttribute ("id", "bypassOn");
            bypass->setAttribute ("value", "1.0");
            for (auto* param : xml->getChildIterator())
                if (param->getStringAttribute ("id") == "hpfHz")
                    param->setAttribute ("value", "10.0");

            folder.getChildFile ("old-blob.xml").replaceWithText (xml->toString());
            juce::AudioProcessor::copyXmlToBinary (*xml, blob);
            folder.getChildFile ("old-blob").replaceWithData (blob.getData(), blob.getSize());
        }

        folder.getChildFile ("slot-text").replaceWithText (blob.toBase64Encoding());
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz_support::harness();

    if (const auto folder = fuzz_support::seedFolder(); folder != juce::File())
        writeSeeds (folder);

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& h = fuzz_support::harness();

    exercise (h, juce::MemoryBlock (data, size));

    // The same bytes as the XML text of a blob, and as the text of a slot in a state.
    if (! fuzz_support::startsWithBinaryXmlMagic (data, size))
        exercise (h, fuzz_support::wrapAsBinaryXml (data, size));

    // In a state the slot text comes out of the XML parser, so it is valid UTF-8.
    const auto* text = reinterpret_cast<const char*> (data);
    if (size < 4000000 && juce::CharPointer_UTF8::isValidString (text, (int) size))
    {
        juce::MemoryBlock decoded;
        TabrelMiravoneAudioProcessor::decodeSlotStateText (juce::String::fromUTF8 (text, (int) size), decoded);

        if (decoded.getSize() > 1048576)
            __builtin_trap();
    }

    return 0;
}
