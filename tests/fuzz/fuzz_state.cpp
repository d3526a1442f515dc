// Fuzz target: plug-in state bytes from a host (setStateInformation), then the save/restore cycle.
//
// Oracles besides the sanitizers: every parameter stays finite and in range, and from the second
// save on, saving, restoring and saving again gives identical bytes.

#include "tests/fuzz/FuzzSupport.h"

#include <climits>

namespace
{
    void restore (TabrelMiravoneAudioProcessor& p, const void* data, size_t size)
    {
        p.setStateInformation (data, (int) std::min (size, (size_t) INT_MAX));
    }

    void writeSeeds (const juce::File& folder)
    {
        folder.createDirectory();
        auto& h = fuzz_support::harness();
        auto& p = *h.processor;

        const auto save = [&] (const char* name)
        {
            juce::MemoryBlock state;
            p.getStateInformation (state);
            folder.getChildFile (name).replaceWithData (state.getData(), state.getSize());

            // The same document as plain text, for the wrapped mode below.
            if (auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
                folder.getChildFile (juce::String (name) + ".xml").replaceWithText (xml->toString());
        };

        h.reset();
        save ("two-slots-a-active");

        p.switchToStateB();
        p.parameters.getParameter ("lpfHz")->setValueNotifyingHost (0.3f);
        p.parameters.getParameter ("bypassOn")->setValueNotifyingHost (1.0f);
        p.captureSlotBaseline (1);
        p.parameters.getParameter ("globalMix")->setValueNotifyingHost (0.5f);
        p.setSlotPresetNames ("User/Lead", "Factory/Bass Grind");
        save ("b-active-dirty-bypassed");

        // An older state: no bypass, slot A without the filter mark, B empty.
        TabrelMiravoneAudioProcessor fresh;
        juce::MemoryBlock state;
        fresh.getStateInformation (state);
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        {
            xml->removeAttribute ("bypassOn");
            juce::MemoryBlock blob;
            blob.fromBase64Encoding (xml->getChildByName ("STATE_A")->getAllSubText());
            if (auto blobXml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()))
            {
                blobXml->removeAttribute ("filterOffSentinelsVersion");
                blobXml->setAttribute ("presetName", "User/Old");
                juce::AudioProcessor::copyXmlToBinary (*blobXml, blob);
                xml->getChildByName ("STATE_A")->deleteAllChildElements();
                xml->getChildByName ("STATE_A")->addTextElement (blob.toBase64Encoding());
            }
            juce::AudioProcessor::copyXmlToBinary (*xml, state);
            folder.getChildFile ("old-format-b-empty").replaceWithData (state.getData(), state.getSize());
        }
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
    auto& p = *h.processor;
    h.reset();

    // Inputs without the binary header are also tried as the XML text inside it.
    if (fuzz_support::startsWithBinaryXmlMagic (data, size))
    {
        restore (p, data, size);
    }
    else
    {
        restore (p, data, size);
        const auto wrapped = fuzz_support::wrapAsBinaryXml (data, size);
        restore (p, wrapped.getData(), wrapped.getSize());
    }

    h.checkParameters();

    juce::MemoryBlock first, second, third;
    p.getStateInformation (first);
    restore (p, first.getData(), first.getSize());
    p.getStateInformation (second);
    restore (p, second.getData(), second.getSize());
    p.getStateInformation (third);

    if (second != third)
        __builtin_trap();

    // Whatever was restored, both slots can be switched to and back.
    p.switchToStateB();
    p.switchToStateA();
    h.checkParameters();
    return 0;
}
