#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Slot blobs: the parameter tree as XML in JUCE's binary-XML wrapper, without the slot keys
// ("isStateA", "presetName") and without the "bypassOn" PARAM. These helpers work on trees and blobs
// only; the processor's own blob operations (writeCurrentStateToBlob, applySlotState,
// isValidSlotState) build on them.
namespace SlotBlobs
{
    // Blobs outside 1 byte .. 1 MB are never read.
    inline constexpr size_t maxBlobBytes = 1048576;
}

// Copies a block. JUCE's copy assignment hands null to memcpy for an empty block (undefined
// behaviour that sanitizers stop at); copy construction does not.
inline void copyBlob (juce::MemoryBlock& to, const juce::MemoryBlock& from)
{
    juce::MemoryBlock copy (from);
    to.swapWith (copy);
}

// Removes the root properties "isStateA" and "presetName" and the "bypassOn" PARAM.
void stripSlotKeys (juce::ValueTree& tree);

// Removes the slot keys from the root of a readable blob and writes it again; the "bypassOn" PARAM
// stays. Unreadable blobs are left as they are (they are refused later, when used).
void stripSlotKeysFromBlob (juce::MemoryBlock& blob);

// Removes every direct "PARAM" child whose "id" is id.
void removeParamNode (juce::ValueTree& tree, const juce::String& id);

// Replaces target's "PARAM" of that id by a copy of source's first one, appended last. False (and
// target without such a child) when source has none.
bool copyParamFromTree (const juce::ValueTree& source, juce::ValueTree& target, const juce::String& id);

// Sets the "value" of every "PARAM" (at any depth) that names a parameter to that parameter's default.
void writeParameterDefaultsToTree (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters);

// Trees written before the filters had their "OFF" values used 10 Hz (HPF) and 20000 Hz (LPF) for
// off; without the "filterOffSentinelsVersion" mark those ends are moved to 0 and 20001.
void migrateStateTree (juce::ValueTree& tree);

// A "value" that is not a finite number would reach the host as a NaN or infinite parameter. Every
// direct child that the parameter tree would connect to a parameter (any child with such an "id")
// gets the parameter's default in place of such a value.
void replaceUnusableParameterValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters);

// Reads a blob's XML through the untrusted-XML guard; null for blobs of a bad size or shape.
std::unique_ptr<juce::XmlElement> readSlotBlobXml (const juce::MemoryBlock& blob);

// The blob of a tree (copyXmlToBinary of its XML); empty when there is no XML.
juce::MemoryBlock makeSlotBlob (const juce::ValueTree& tree);
