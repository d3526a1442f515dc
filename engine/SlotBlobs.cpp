#include "engine/SlotBlobs.h"
#include "engine/ParameterIds.h"
#include "engine/TabrelMiravoneAudioProcessor.h"
#include "engine/UntrustedXml.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier idKey { "id" };
    const juce::Identifier valueKey { "value" };
    const juce::Identifier isStateAKey { "isStateA" };
    const juce::Identifier presetNameKey { "presetName" };
    const juce::Identifier filterOffSentinelsVersionKey { ParameterIds::filterOffSentinelsVersion };

    // Old trees wrote these ends for a filter that is off.
    constexpr float legacyHpfOffValue = 10.0f;
    constexpr float legacyLpfOffValue = 20000.0f;
    constexpr float legacyMatchTolerance = 0.0001f;

    // The parameter's default in its own units, as JUCE's tree holds a value: a double made from the
    // single-precision number.
    double defaultValueInUnits (const juce::RangedAudioParameter& parameter)
    {
        const auto& range = parameter.getNormalisableRange();
        const float normalised = juce::jlimit (0.0f, 1.0f, parameter.getDefaultValue());
        return (double) range.snapToLegalValue (range.convertFrom0to1 (normalised));
    }

    // A plain decimal number, as JUCE writes doubles ("94.44406890869141", "-3.0", "1e-05").
    // A number in the forms this program writes. Long texts and long exponents are refused before
    // JUCE reads them: its number reader overflows an int on an exponent of many digits.
    bool isPlainDecimalNumber (const juce::String& text)
    {
        if (text.length() > 64)
            return false;

        auto p = text.getCharPointer();
        const auto next = [&p] { return p.isEmpty() ? (juce::juce_wchar) 0 : *p; };

        if (next() == '+' || next() == '-')
            ++p;

        int digits = 0;
        while (next() >= '0' && next() <= '9') { ++p; ++digits; }

        if (next() == '.')
        {
            ++p;
            while (next() >= '0' && next() <= '9') { ++p; ++digits; }
        }

        if (digits == 0)
            return false;

        if (next() == 'e' || next() == 'E')
        {
            ++p;
            if (next() == '+' || next() == '-')
                ++p;

            int exponentDigits = 0;
            while (next() >= '0' && next() <= '9') { ++p; ++exponentDigits; }

            if (exponentDigits == 0 || exponentDigits > 3)
                return false;
        }

        return p.isEmpty();
    }

    bool isUsableParameterValue (const juce::var& value)
    {
        double number = 0.0;

        if (value.isString())
        {
            const auto text = value.toString().trim();

            if (! isPlainDecimalNumber (text))
                return false;

            number = text.getDoubleValue();
        }
        else if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
        {
            number = (double) value;
        }
        else
        {
            return false;
        }

        return std::isfinite (number) && std::abs (number) <= (double) std::numeric_limits<float>::max();
    }
}

//==================================================================================================
void removeParamNode (juce::ValueTree& tree, const juce::String& id)
{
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
    removeParamNode (target, id);

    for (const auto& child : source)
    {
        if (child.hasType (paramType) && child.getProperty (idKey).toString() == id)
        {
            target.appendChild (child.createCopy(), nullptr);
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

        writeParameterDefaultsToTree (child, parameters);
    }
}

void migrateStateTree (juce::ValueTree& tree)
{
    if (! tree.isValid() || tree.hasProperty (filterOffSentinelsVersionKey))
        return;

    std::function<void (juce::ValueTree&)> migrateFilterParamNode = [&migrateFilterParamNode] (juce::ValueTree& node)
    {
        if (node.hasType (paramType))
        {
            const auto value = (float) (double) node.getProperty (valueKey, 0.0);
            const auto id = node.getProperty (idKey).toString();

            if (id == ParameterIds::hpfHz && std::abs (value - legacyHpfOffValue) <= legacyMatchTolerance)
                node.setProperty (valueKey, 0.0, nullptr);
            else if (id == ParameterIds::lpfHz && std::abs (value - legacyLpfOffValue) <= legacyMatchTolerance)
                node.setProperty (valueKey, 20001.0, nullptr);
        }

        for (auto child : node)
            migrateFilterParamNode (child);
    };

    migrateFilterParamNode (tree);
    tree.setProperty (filterOffSentinelsVersionKey, 1, nullptr);
}

void replaceUnusableParameterValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : tree)
    {
        if (! child.hasProperty (valueKey))
            continue; // JUCE gives the parameter its default itself

        if (auto* parameter = parameters.getParameter (child.getProperty (idKey).toString()))
            if (! isUsableParameterValue (child.getProperty (valueKey)))
                child.setProperty (valueKey, defaultValueInUnits (*parameter), nullptr);
    }
}

std::unique_ptr<juce::XmlElement> readSlotBlobXml (const juce::MemoryBlock& blob)
{
    if (blob.getSize() == 0 || blob.getSize() > SlotBlobs::maxBlobBytes)
        return {};

    UntrustedXmlLimits limits;
    limits.maxBytes = SlotBlobs::maxBlobBytes;
    return parseUntrustedBinaryXml (blob.getData(), blob.getSize(), limits);
}

juce::MemoryBlock makeSlotBlob (const juce::ValueTree& tree)
{
    juce::MemoryBlock blob;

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

    tree.removeProperty (isStateAKey, nullptr);
    tree.removeProperty (presetNameKey, nullptr);

    if (auto rewritten = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*rewritten, blob);
}

//==================================================================================================
void TabrelMiravoneAudioProcessor::writeCurrentStateToBlob (juce::MemoryBlock& out)
{
    auto copy = parameters.copyState();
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
    return tree.isValid() && tree.getType() == parameters.state.getType();
}

bool TabrelMiravoneAudioProcessor::applySlotState (const juce::MemoryBlock& blob)
{
    // Set before the tree changes and cleared only after replaceState has returned, so every
    // parameter callback of the replacement, on whatever thread, sees them.
    pauseDirtyTracking.store (true, std::memory_order_relaxed);
    isLoadingState.store (true, std::memory_order_relaxed);

    const bool applied = [&]
    {
        const auto xml = readSlotBlobXml (blob);

        if (xml == nullptr)
            return false;

        auto loaded = juce::ValueTree::fromXml (*xml);

        if (! loaded.isValid() || loaded.getType() != parameters.state.getType())
            return false;

        const auto live = parameters.copyState();

        migrateStateTree (loaded);
        stripSlotKeys (loaded);
        copyParamFromTree (live, loaded, ParameterIds::bypassOn); // the bypass is global
        replaceUnusableParameterValues (loaded, parameters);

        parameters.replaceState (loaded);
        return true;
    }();

    pauseDirtyTracking.store (false, std::memory_order_relaxed);
    isLoadingState.store (false, std::memory_order_relaxed);
    requestEditorRefresh();
    return applied;
}
