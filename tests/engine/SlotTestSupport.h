#pragma once

#include "engine/TabrelMiravoneAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Small helpers of the slot, blob and state tests.
namespace slot_test
{
    inline juce::RangedAudioParameter& parameter (TabrelMiravoneAudioProcessor& p, const char* id)
    {
        auto* found = p.parameters.getParameter (id);
        jassert (found != nullptr);
        return *found;
    }

    // Sets a parameter in its own units, as an attached control or the host would.
    inline void set (TabrelMiravoneAudioProcessor& p, const char* id, float value)
    {
        auto& param = parameter (p, id);
        param.setValueNotifyingHost (param.convertTo0to1 (value));
    }

    inline float get (TabrelMiravoneAudioProcessor& p, const char* id)
    {
        return p.parameters.getRawParameterValue (id)->load();
    }

    // The host's first prepare (and the slot fill that belongs to it, whether or not the prepare
    // already runs it).
    inline void prepare (TabrelMiravoneAudioProcessor& p)
    {
        p.prepareToPlay (48000.0, 512);
        p.fillEmptySlotsOnFirstPrepare();
    }

    inline juce::MemoryBlock wrapXml (const juce::XmlElement& xml)
    {
        juce::MemoryBlock bytes;
        juce::AudioProcessor::copyXmlToBinary (xml, bytes);
        return bytes;
    }

    inline juce::MemoryBlock wrapXmlText (const juce::String& text)
    {
        auto xml = juce::parseXML (text);
        jassert (xml != nullptr);
        return wrapXml (*xml);
    }

    inline std::unique_ptr<juce::XmlElement> unwrap (const juce::MemoryBlock& bytes)
    {
        return juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
    }

    inline juce::ValueTree blobTree (const juce::MemoryBlock& blob)
    {
        if (auto xml = unwrap (blob))
            return juce::ValueTree::fromXml (*xml);
        return {};
    }

    inline juce::ValueTree paramNode (const juce::ValueTree& tree, const juce::String& id)
    {
        for (const auto& child : tree)
            if (child.hasType ("PARAM") && child.getProperty ("id").toString() == id)
                return child;
        return {};
    }

    inline double blobValue (const juce::MemoryBlock& blob, const char* id)
    {
        return (double) paramNode (blobTree (blob), id).getProperty ("value", -12345.0);
    }

    inline juce::MemoryBlock saveState (TabrelMiravoneAudioProcessor& p)
    {
        juce::MemoryBlock bytes;
        p.getStateInformation (bytes);
        return bytes;
    }

    inline void loadState (TabrelMiravoneAudioProcessor& p, const juce::MemoryBlock& bytes)
    {
        p.setStateInformation (bytes.getData(), (int) bytes.getSize());
    }

    inline juce::MemoryBlock storedBlob (TabrelMiravoneAudioProcessor& p, int slot)
    {
        const juce::SpinLock::ScopedLockType lock (p.slotStateLock);
        return p.slotStates[slot];
    }

    // Found by fuzzing a pasted slot: JUCE's number reader overflows an int on this exponent. The
    // blob has no "filterOffSentinelsVersion", so the migration of old filter ends reads it first.
    inline const char* const longExponentValue = "8.88888888888888888888888e88888888888888888888888888088";

    inline juce::MemoryBlock longExponentBlob()
    {
        return wrapXmlText (juce::String ("<MIRAVONEParamsV3_RESET><PARAM id=\"ts9DriveKnob\" value=\"")
                            + longExponentValue + "\"/></MIRAVONEParamsV3_RESET>");
    }

    // A host state whose only slot is B, and B active.
    inline juce::MemoryBlock stateWithSlotB (const juce::MemoryBlock& blob)
    {
        juce::XmlElement root ("MIRAVONEStateV3_RESET");
        root.setAttribute ("isStateA", "0");
        root.createNewChildElement ("STATE_B")->addTextElement (blob.toBase64Encoding());
        return wrapXml (root);
    }
}
