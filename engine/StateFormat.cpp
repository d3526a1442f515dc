#include "engine/TabrelMiravoneAudioProcessor.h"
#include "engine/ParameterIds.h"
#include "engine/SlotBlobs.h"
#include "engine/UntrustedXml.h"
#include "engine/ValueLaws.h"

#include <cmath>

namespace
{
    const char* const stateRootTag = "MIRAVONEStateV3_RESET";
    const char* const slotElementTags[2] = { "STATE_A", "STATE_B" };
    const char* const pluginVersionText = "1.3.23";

    constexpr size_t maxStateBytes = 4194304;
    constexpr int maxSlotTextCharacters = 2097152;

    namespace attr
    {
        const juce::Identifier isStateA { "isStateA" };
        const juce::Identifier uiShortcutsEnabled { "uiShortcutsEnabled" };
        const juce::Identifier slotPreset[2] { "slotPresetA", "slotPresetB" };
        const juce::Identifier slotDirty[2] { "slotDirtyA", "slotDirtyB" };
        const juce::Identifier slotHasBaseline[2] { "slotHasBaselineA", "slotHasBaselineB" };
        const juce::Identifier slotBaseline[2] { "slotBaselineA01", "slotBaselineB01" };
        const juce::Identifier pluginVersion { "pluginVersion" };
        // Not part of a slot or a preset, but of the project: a project saved bypassed reopens bypassed.
        const juce::Identifier bypassOn { ParameterIds::bypassOn };
    }

    const char* flagText (bool on) { return on ? "1" : "0"; }

    // The integer a text starts with (leading blanks and one sign allowed, no digits reads 0) is
    // not zero. Read digit by digit, so no length of digits can overflow.
    bool leadingIntegerIsNonZero (const juce::String& text)
    {
        auto p = text.getCharPointer().findEndOfWhitespace();

        if (*p == '+' || *p == '-')
            ++p;

        for (; *p >= '0' && *p <= '9'; ++p)
            if (*p != '0')
                return true;

        return false;
    }

    bool readIntegerFlag (const juce::XmlElement& xml, const juce::Identifier& name, bool whenMissing)
    {
        return xml.hasAttribute (name) ? leadingIntegerIsNonZero (xml.getStringAttribute (name)) : whenMissing;
    }

    // "1", "true", "yes" and the like: the first non-blank character decides.
    bool readActiveSlotFlag (const juce::XmlElement& xml)
    {
        if (! xml.hasAttribute (attr::isStateA))
            return true;

        const auto first = *xml.getStringAttribute (attr::isStateA).getCharPointer().findEndOfWhitespace();
        return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
    }

    const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& xml, const char* tag)
    {
        for (auto* child : xml.getChildIterator())
            if (child->getTagName().equalsIgnoreCase (tag))
                return child;

        return nullptr;
    }

    // JUCE's reader takes the count before the "." as the size to allocate, unchecked: a negative or
    // huge count would throw or take gigabytes. Only a plain decimal count of a possible blob passes.
    bool hasPlausibleBlobCount (const juce::String& text)
    {
        const int dot = text.indexOfChar ('.');

        if (dot <= 0)
            return false;

        juce::int64 count = 0;
        auto p = text.getCharPointer();

        for (int i = 0; i < dot; ++i)
        {
            const auto c = p.getAndAdvance();

            if (c < '0' || c > '9')
                return false;

            count = count * 10 + (c - '0');

            if (count > (juce::int64) SlotBlobs::maxBlobBytes)
                return false;
        }

        return count >= 1;
    }
}

//==================================================================================================
void TabrelMiravoneAudioProcessor::decodeSlotStateText (const juce::String& text, juce::MemoryBlock& blob)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || trimmed.length() > maxSlotTextCharacters || ! hasPlausibleBlobCount (trimmed))
    {
        blob.reset();
        return;
    }

    juce::MemoryBlock decoded;

    if (! decoded.fromBase64Encoding (trimmed) || decoded.getSize() == 0 || decoded.getSize() > SlotBlobs::maxBlobBytes)
    {
        blob.reset();
        return;
    }

    blob.swapWith (decoded);
}

juce::String TabrelMiravoneAudioProcessor::formatSlotBaselineList (int slot) const
{
    slot = juce::jlimit (0, 1, slot);
    juce::String list;

    for (int i = 0; i < numTrackedParameters; ++i)
    {
        if (i > 0)
            list << ",";

        list << juce::String ((double) slotBaseline01[slot][i].load (std::memory_order_relaxed), 9);
    }

    return list;
}

void TabrelMiravoneAudioProcessor::parseSlotBaselineList (int slot, const juce::String& text)
{
    slot = juce::jlimit (0, 1, slot);

    // Empty pieces are dropped before numbering; pieces beyond the fourteenth are never looked at.
    float values[numTrackedParameters] {};
    int found = 0;
    auto p = text.getCharPointer();

    while (found < numTrackedParameters && ! p.isEmpty())
    {
        const auto start = p;

        while (! p.isEmpty() && *p != ',')
            ++p;

        const auto piece = juce::String (start, p).trim();

        if (! p.isEmpty())
            ++p; // the comma

        if (piece.isEmpty())
            continue;

        const float value = parseTypedNumber (piece);
        values[found++] = std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
    }

    for (int i = 0; i < numTrackedParameters; ++i)
        slotBaseline01[slot][i].store (values[i], std::memory_order_relaxed);
}

//==================================================================================================
void TabrelMiravoneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const bool stateA = isStateA.load (std::memory_order_relaxed);
    const int active = stateA ? 0 : 1;

    juce::XmlElement root (stateRootTag);
    root.setAttribute (attr::isStateA, flagText (stateA));
    root.setAttribute (attr::uiShortcutsEnabled, flagText (uiShortcutsEnabled.load (std::memory_order_relaxed)));

    // The state always carries the live values in the active slot; its stored blob is refreshed too.
    juce::MemoryBlock live;
    writeCurrentStateToBlob (live);

    juce::MemoryBlock blobs[2];
    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);
        slotStates[active].swapWith (live);
    }
    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);
        copyBlob (blobs[0], slotStates[0]);
        copyBlob (blobs[1], slotStates[1]);
    }

    juce::String names[2];
    getSlotPresetNames (names[0], names[1]);

    for (int slot = 0; slot < 2; ++slot)
        root.setAttribute (attr::slotPreset[slot], names[slot]);

    for (int slot = 0; slot < 2; ++slot)
        root.setAttribute (attr::slotDirty[slot], flagText (slotDirty[slot].load (std::memory_order_relaxed)));

    for (int slot = 0; slot < 2; ++slot)
        root.setAttribute (attr::slotHasBaseline[slot], flagText (slotHasBaseline[slot].load (std::memory_order_relaxed)));

    for (int slot = 0; slot < 2; ++slot)
        root.setAttribute (attr::slotBaseline[slot], formatSlotBaselineList (slot));

    for (int slot = 0; slot < 2; ++slot)
        root.createNewChildElement (slotElementTags[slot])->addTextElement (blobs[slot].toBase64Encoding());

    root.setAttribute (attr::pluginVersion, pluginVersionText);

    const bool bypassed = bypassOnValue != nullptr && bypassOnValue->load (std::memory_order_relaxed) >= 0.5f;
    root.setAttribute (attr::bypassOn, flagText (bypassed));

    copyXmlToBinary (root, destData);
}

void TabrelMiravoneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 1 || (size_t) sizeInBytes > maxStateBytes)
        return;

    UntrustedXmlLimits limits;
    limits.maxBytes = maxStateBytes;
    limits.rootTags = { stateRootTag };

    const auto xml = parseUntrustedBinaryXml (data, (size_t) sizeInBytes, limits);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateRootTag))
        return;

    juce::MemoryBlock blobs[2];
    bool usable[2];

    for (int slot = 0; slot < 2; ++slot)
    {
        if (const auto* element = findChildIgnoringCase (*xml, slotElementTags[slot]))
            decodeSlotStateText (element->getAllSubText(), blobs[slot]);

        stripSlotKeysFromBlob (blobs[slot]);
        usable[slot] = isValidSlotState (blobs[slot]);

        // A blob that can never be applied is kept as an empty slot, which the first prepare and
        // the fill below know how to mend.
        if (! usable[slot])
            blobs[slot].reset();
    }

    // Nothing to apply: the state is refused whole, so a bad state cannot wipe out good slots.
    if (! usable[0] && ! usable[1])
        return;

    setSlotPresetNames (xml->getStringAttribute (attr::slotPreset[0], "Factory/Default"),
                        xml->getStringAttribute (attr::slotPreset[1], "Factory/Default"));

    uiShortcutsEnabled.store (readIntegerFlag (*xml, attr::uiShortcutsEnabled, true), std::memory_order_relaxed);

    for (int slot = 0; slot < 2; ++slot)
    {
        slotDirty[slot].store (readIntegerFlag (*xml, attr::slotDirty[slot], false), std::memory_order_relaxed);
        slotHasBaseline[slot].store (readIntegerFlag (*xml, attr::slotHasBaseline[slot], false), std::memory_order_relaxed);
        parseSlotBaselineList (slot, xml->getStringAttribute (attr::slotBaseline[slot]));
    }

    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);
        copyBlob (slotStates[0], blobs[0]);
        copyBlob (slotStates[1], blobs[1]);
    }

    const int preferred = readActiveSlotFlag (*xml) ? 0 : 1;
    int applied = -1;

    if (applySlotState (blobs[preferred]))
        applied = preferred;
    else if (applySlotState (blobs[1 - preferred]))
        applied = 1 - preferred;

    if (applied < 0)
        return;

    isStateA.store (applied == 0, std::memory_order_relaxed);

    if (xml->hasAttribute (attr::bypassOn))
        if (auto* bypass = parameters.getParameter (ParameterIds::bypassOn))
            bypass->setValueNotifyingHost (readIntegerFlag (*xml, attr::bypassOn, false) ? 1.0f : 0.0f);

    if (! slotHasBaseline[applied].load (std::memory_order_relaxed))
        captureSlotBaseline (applied);

    updateSlotDirtyState (applied);
    changeGuardUntilMs.store (0, std::memory_order_relaxed);

    // In a prepared instance the first-prepare fill has already run: an empty slot would stay empty
    // for good, so it takes the applied state now.
    if (slotsInitialised.load (std::memory_order_relaxed) && ! usable[1 - applied])
    {
        juce::MemoryBlock fill;
        writeCurrentStateToBlob (fill);

        const juce::SpinLock::ScopedLockType lock (slotStateLock);
        slotStates[1 - applied].swapWith (fill);
    }

    requestEditorRefresh();
}
