/*
 * Turns the processor's parameter tree into slot blobs and back. Writing copies the live state,
 * marks it with the filter-sentinel version, strips the slot keys and wraps the XML with
 * copyXmlToBinary. Applying reads the blob through the untrusted-XML guard under a 1 MB cap and
 * refuses a root type other than the live state's. It then migrates old filter ends, strips the
 * slot keys, puts the live bypass back and replaces unusable values with defaults before
 * replaceState. pauseDirtyTracking and isLoadingState stay raised for the whole apply.
 */
#include "engine/SlotBlobs.h"
#include "engine/NumberReader.h"
#include "engine/ParameterIds.h"
#include "engine/TabrelMiravoneAudioProcessor.h"
#include "engine/UntrustedXml.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
    // These names match the layout of JUCE's parameter tree: "PARAM" children that carry an "id"
    // and a "value".
    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier idKey { "id" };
    const juce::Identifier valueKey { "value" };
    const juce::Identifier isStateAKey { "isStateA" };
    const juce::Identifier presetNameKey { "presetName" };
    const juce::Identifier filterOffSentinelsVersionKey { ParameterIds::filterOffSentinelsVersion };

    // Old trees wrote these ends for a filter that is off.
    constexpr float legacyHpfOffValue = 10.0f;
    constexpr float legacyLpfOffValue = 20000.0f;
    // The comparison is made after conversion to float, so 10.00005 still counts as the old HPF
    // end.
    constexpr float legacyMatchTolerance = 0.0001f;

    // The parameter's default in its own units, as JUCE's tree holds a value: a double made from the
    // single-precision number.
    double defaultValueInUnits (const juce::RangedAudioParameter& parameter)
    {
        const auto& range = parameter.getNormalisableRange();
        // The clamp keeps a default reported outside 0..1 inside the range's mapping.
        const float normalised = juce::jlimit (0.0f, 1.0f, parameter.getDefaultValue());
        return (double) range.snapToLegalValue (range.convertFrom0to1 (normalised));
    }

    // A value the parameter tree can take: a number that the number reader accepts (JUCE reads the
    // same text again in replaceState, where its reader must only meet such text) and that a float
    // holds.
    bool isUsableParameterValue (const juce::var& value)
    {
        const auto number = readNumberProperty (value);
        // A number such as 1e39 passes the reader but is refused, because it exceeds the float
        // maximum of about 3.4e38.
        return number.has_value() && std::abs (*number) <= (double) std::numeric_limits<float>::max();
    }
}

//==================================================================================================
void removeParamNode (juce::ValueTree& tree, const juce::String& id)
{
    // Walking backwards means a removal never shifts a child that has not been visited yet, so
    // every duplicate goes.
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);

        if (child.hasType (paramType) && child.getProperty (idKey).toString() == id)
            tree.removeChild (i, nullptr);
    }
}

void stripSlotKeys (juce::ValueTree& tree)
{
    tree.removeProperty (isStateAKey, nullptr);
    tree.removeProperty (presetNameKey, nullptr);
    removeParamNode (tree, ParameterIds::bypassOn);
}

bool copyParamFromTree (const juce::ValueTree& source, juce::ValueTree& target, const juce::String& id)
{
    // Removal comes first, so when source has no match, target is left with no such PARAM at all.
    removeParamNode (target, id);

    for (const auto& child : source)
    {
        if (child.hasType (paramType) && child.getProperty (idKey).toString() == id)
        {
            target.appendChild (child.createCopy(), nullptr);
            // Only the first match is copied.
            return true;
        }
    }

    return false;
}

void writeParameterDefaultsToTree (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : tree)
    {
        if (child.hasType (paramType))
            if (auto* parameter = parameters.getParameter (child.getProperty (idKey).toString()))
                child.setProperty (valueKey, defaultValueInUnits (*parameter), nullptr);

        // This recurses into every child, PARAM nodes included, so nested trees get their defaults
        // too.
        writeParameterDefaultsToTree (child, parameters);
    }
}

void migrateStateTree (juce::ValueTree& tree)
{
    // The mark stops a current tree from being walked, where a real 10 Hz HPF setting would
    // otherwise be turned into off.
    if (! tree.isValid() || tree.hasProperty (filterOffSentinelsVersionKey))
        return;

    // The std::function lets the lambda call itself; it captures itself by reference, which holds
    // only during this call.
    std::function<void (juce::ValueTree&)> migrateFilterParamNode = [&migrateFilterParamNode] (juce::ValueTree& node)
    {
        // A value that the number reader refuses is no old filter end; it is left for the value
        // checks that run after the migration.
        if (node.hasType (paramType))
        {
            // A missing value reads as 0.0, which matches neither old end.
            if (const auto number = readNumberProperty (node.getProperty (valueKey, 0.0)))
            {
                const auto value = (float) *number;
                const auto id = node.getProperty (idKey).toString();

                if (id == ParameterIds::hpfHz && std::abs (value - legacyHpfOffValue) <= legacyMatchTolerance)
                    node.setProperty (valueKey, 0.0, nullptr);
                else if (id == ParameterIds::lpfHz && std::abs (value - legacyLpfOffValue) <= legacyMatchTolerance)
                    node.setProperty (valueKey, 20001.0, nullptr);
            }
        }

        for (auto child : node)
            migrateFilterParamNode (child);
    };

    migrateFilterParamNode (tree);
    // Setting the mark after the walk means the tree is never migrated a second time.
    tree.setProperty (filterOffSentinelsVersionKey, 1, nullptr);
}

void replaceUnusableParameterValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : tree)
    {
        // Only direct children are checked here, unlike writeParameterDefaultsToTree, which walks
        // every depth.
        if (! child.hasProperty (valueKey))
            continue; // JUCE gives the parameter its default itself

        if (auto* parameter = parameters.getParameter (child.getProperty (idKey).toString()))
            if (! isUsableParameterValue (child.getProperty (valueKey)))
                child.setProperty (valueKey, defaultValueInUnits (*parameter), nullptr);
    }
}

std::unique_ptr<juce::XmlElement> readSlotBlobXml (const juce::MemoryBlock& blob)
{
    // An empty blob or one over 1 MB is refused before any parsing.
    if (blob.getSize() == 0 || blob.getSize() > SlotBlobs::maxBlobBytes)
        return {};

    UntrustedXmlLimits limits;
    limits.maxBytes = SlotBlobs::maxBlobBytes;
    return parseUntrustedBinaryXml (blob.getData(), blob.getSize(), limits);
}

juce::MemoryBlock makeSlotBlob (const juce::ValueTree& tree)
{
    juce::MemoryBlock blob;

    // When createXml gives null, the blob stays empty, and readSlotBlobXml later refuses it.
    if (auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);

    return blob;
}

void stripSlotKeysFromBlob (juce::MemoryBlock& blob)
{
    const auto xml = readSlotBlobXml (blob);

    if (xml == nullptr)
        return;

    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return;

    // Unlike stripSlotKeys, this leaves the bypass PARAM in place.
    tree.removeProperty (isStateAKey, nullptr);
    tree.removeProperty (presetNameKey, nullptr);

    // If rewriting fails, the blob keeps its original bytes.
    if (auto rewritten = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*rewritten, blob);
}

//==================================================================================================
void TabrelMiravoneAudioProcessor::writeCurrentStateToBlob (juce::MemoryBlock& out)
{
    auto copy = parameters.copyState();
    // The mark makes a later applySlotState skip migration for this blob.
    copy.setProperty (filterOffSentinelsVersionKey, 1, nullptr);
    stripSlotKeys (copy);

    out = makeSlotBlob (copy);
}

bool TabrelMiravoneAudioProcessor::isValidSlotState (const juce::MemoryBlock& blob) const
{
    const auto xml = readSlotBlobXml (blob);

    if (xml == nullptr)
        return false;

    const auto tree = juce::ValueTree::fromXml (*xml);
    // The root type must equal the live state's, so a tree from another root is refused.
    return tree.isValid() && tree.getType() == parameters.state.getType();
}

bool TabrelMiravoneAudioProcessor::applySlotState (const juce::MemoryBlock& blob)
{
    // Set before the tree changes and cleared only after replaceState has returned, so every
    // parameter callback of the replacement, on whatever thread, sees them.
    pauseDirtyTracking.store (true, std::memory_order_relaxed);
    isLoadingState.store (true, std::memory_order_relaxed);

    // Running the work in a lambda sends every early return through the flag clearing below.
    const bool applied = [&]
    {
        const auto xml = readSlotBlobXml (blob);

        if (xml == nullptr)
            return false;

        auto loaded = juce::ValueTree::fromXml (*xml);

        if (! loaded.isValid() || loaded.getType() != parameters.state.getType())
            return false;

        // The live copy is taken before replaceState, so the bypass keeps its current value.
        const auto live = parameters.copyState();

        migrateStateTree (loaded);
        // Stripping removes the blob's bypass before the live one is copied in; in the other
        // order, the live bypass would be lost.
        stripSlotKeys (loaded);
        copyParamFromTree (live, loaded, ParameterIds::bypassOn); // the bypass is global
        // This runs after migration, so migrated values are checked too.
        replaceUnusableParameterValues (loaded, parameters);

        parameters.replaceState (loaded);
        return true;
    }();

    pauseDirtyTracking.store (false, std::memory_order_relaxed);
    isLoadingState.store (false, std::memory_order_relaxed);
    // The editor is asked to refresh even when the apply fails.
    requestEditorRefresh();
    return applied;
}
