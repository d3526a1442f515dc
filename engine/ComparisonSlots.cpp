/*
 * Keeps two comparison slots, A and B, of the processor's parameter state: each slot holds a
 * serialised blob of the parameter tree, while the active slot is the live parameters themselves.
 * Switching writes the live state into the leaving slot, then applies the target's blob. Each slot
 * also has a preset name guarded by a spin lock, a baseline of normalised tracked values, and a
 * dirty flag. The dirty flag is found by comparing values by the text they would display.
 * parameterChanged drives dirty tracking from any thread; off the message thread it only sets a
 * pending flag, which runSlotTimerWork turns into an editor refresh.
 */
#include "engine/TabrelMiravoneAudioProcessor.h"
#include "engine/ParameterIds.h"
#include "engine/SlotBlobs.h"
#include "engine/SlotComparison.h"

#include <cmath>
#include <limits>

namespace
{
    // A blob's parameter tree without the slot keys; invalid when the blob is unreadable or holds
    // another kind of tree.
    juce::ValueTree readSlotTree (const juce::MemoryBlock& blob, const juce::Identifier& stateType)
    {
        const auto xml = readSlotBlobXml (blob);

        if (xml == nullptr)
            return {};

        auto tree = juce::ValueTree::fromXml (*xml);

        if (! tree.isValid() || tree.getType() != stateType)
            return {};

        stripSlotKeys (tree);
        return tree;
    }

    // Set to 1 on every blob taken from the live tree in getSlotState.
    const juce::Identifier filterOffSentinelsVersionKey { ParameterIds::filterOffSentinelsVersion };
    // Stored when a slot's name is blank, and after a slot is reset to defaults.
    const juce::String defaultSlotPresetName { "Factory/Default" };

    // While a baseline is being captured, parameterChanged leaves the dirty flag alone.
    constexpr juce::uint32 captureGuardMs = 200;

    // Out-of-range indices go to the nearer slot, e.g. -3 → 0 and 7 → 1.
    int clampSlot (int slot) noexcept { return juce::jlimit (0, 1, slot); }

    juce::String slotNameOrDefault (const juce::String& name)
    {
        // A name of only spaces trims to empty and becomes the default name.
        const auto trimmed = name.trim();
        return trimmed.isEmpty() ? defaultSlotPresetName : trimmed;
    }

    // Ties to even on the exact value, as printf's "%.2f" (and so juce::String (value, 2)) rounds.
    double roundHalfEven (double x) noexcept
    {
        // Worked cases: 2.5 gives 2, 3.5 gives 4, 2.51 gives 3. For -0.5, below is -1 and the
        // fraction is 0.5; fmod(-1, 2) is -1, so the result is 0.
        const double below = std::floor (x);
        const double fraction = x - below;

        if (fraction > 0.5)
            return below + 1.0;

        if (fraction < 0.5)
            return below;

        // fmod keeps the sign of below, so comparing with 0 detects even values on both sides of
        // zero.
        return std::fmod (below, 2.0) == 0.0 ? below : below + 1.0;
    }
}

//==================================================================================================
ComparisonKind comparisonKindForParameter (const juce::String& parameterID)
{
    // Cutoffs get an OFF state at the ends of their range, listed switch-like parameters compare
    // as whole numbers, and all others compare at two decimals.
    if (parameterID == ParameterIds::hpfHz)
        return ComparisonKind::highPassCutoff;

    if (parameterID == ParameterIds::lpfHz)
        return ComparisonKind::lowPassCutoff;

    if (parameterID == ParameterIds::globalMix || parameterID == ParameterIds::limiterButton
        || parameterID == ParameterIds::filterButton || parameterID == ParameterIds::wetPolarity
        || parameterID == ParameterIds::channelMode)
        return ComparisonKind::wholeNumber;

    return ComparisonKind::twoDecimals;
}

juce::String parameterComparisonText (const juce::String& parameterID, float value)
{
    switch (comparisonKindForParameter (parameterID))
    {
        case ComparisonKind::highPassCutoff:
            // 9.4 rounds to 9 and shows "OFF"; 9.6 rounds to 10 and shows "10".
            return std::round (value) < 10.0f ? juce::String ("OFF") : juce::String (juce::roundToInt (value));

        case ComparisonKind::lowPassCutoff:
            // 20000.4 shows "20000"; 20000.6 rounds to 20001 and shows "OFF".
            return std::round (value) > 20000.0f ? juce::String ("OFF") : juce::String (juce::roundToInt (value));

        case ComparisonKind::wholeNumber:
            return juce::String (juce::roundToInt (value));

        case ComparisonKind::twoDecimals:
            break;
    }

    return juce::String (value, 2);
}

std::int64_t parameterComparisonKey (ComparisonKind kind, float value) noexcept
{
    // The two-decimal keys lie within ±8e18, so the minimum int64 can never collide with them.
    constexpr auto offKey = std::numeric_limits<std::int64_t>::min();

    switch (kind)
    {
        case ComparisonKind::highPassCutoff:
            // Uses the same thresholds as parameterComparisonText, so two values get equal keys
            // exactly when their texts are equal.
            return std::round (value) < 10.0f ? offKey : (std::int64_t) juce::roundToInt (value);

        case ComparisonKind::lowPassCutoff:
            return std::round (value) > 20000.0f ? offKey : (std::int64_t) juce::roundToInt (value);

        case ComparisonKind::wholeNumber:
            return (std::int64_t) juce::roundToInt (value);

        case ComparisonKind::twoDecimals:
            break;
    }

    // NaN gets its own key, one above OFF, so NaN compares equal to NaN, unlike a float
    // comparison.
    if (std::isnan (value))
        return offKey + 1;

    // value × 100 is exact in double precision (24 + 7 significant bits), so rounding it gives
    // the hundredths that the text shows. Far beyond any parameter's range the key saturates.
    constexpr double saturation = 4.0e18;
    // Example: 0.125f × 100 is exactly 12.5, which rounds half-even to 12, matching the text
    // "0.12".
    const double hundredths = juce::jlimit (-saturation, saturation, roundHalfEven ((double) value * 100.0));

    // The text of a small negative value is "-0.00", which differs from "0.00".
    const bool negativeZero = hundredths == 0.0 && std::signbit (value);
    // Doubling leaves the odd key free for "-0.00". For -0.001, the hundredths round from -0.1 to
    // 0, the sign bit is set, and the key is 1, while 0.0 gives key 0.
    return (std::int64_t) hundredths * 2 + (negativeZero ? 1 : 0);
}

std::array<TrackedComparison, TabrelMiravoneAudioProcessor::numTrackedParameters>
TabrelMiravoneAudioProcessor::makeTrackedComparisons (juce::AudioProcessorValueTreeState& tree)
{
    // Caches each tracked parameter's pointer, range and kind, so the audio thread can compare
    // without lookup by ID. An ID with no parameter leaves a null pointer and a null range.
    std::array<TrackedComparison, numTrackedParameters> result;

    for (int i = 0; i < numTrackedParameters; ++i)
    {
        auto& entry = result[(size_t) i];
        entry.parameter = tree.getParameter (ParameterIds::tracked[i]);
        entry.range = entry.parameter != nullptr ? &entry.parameter->getNormalisableRange() : nullptr;
        entry.kind = comparisonKindForParameter (ParameterIds::tracked[i]);
    }

    return result;
}

//==================================================================================================
// Preset names

void TabrelMiravoneAudioProcessor::setSlotPresetName (int slot, const juce::String& name)
{
    // The name is built before the lock. Because the lock is declared later, it is released before
    // stored, which then holds the old name, is destroyed.
    auto stored = slotNameOrDefault (name);
    const juce::SpinLock::ScopedLockType lock (slotNameLock);
    slotPresetNames[clampSlot (slot)].swapWith (stored);
}

void TabrelMiravoneAudioProcessor::setSlotPresetNames (const juce::String& nameA, const juce::String& nameB)
{
    // Both names are normalised outside the lock and swapped in together under it.
    auto storedA = slotNameOrDefault (nameA);
    auto storedB = slotNameOrDefault (nameB);
    const juce::SpinLock::ScopedLockType lock (slotNameLock);
    slotPresetNames[0].swapWith (storedA);
    slotPresetNames[1].swapWith (storedB);
}

void TabrelMiravoneAudioProcessor::getSlotPresetNames (juce::String& nameA, juce::String& nameB)
{
    // Reading both under one lock gives a consistent pair.
    const juce::SpinLock::ScopedLockType lock (slotNameLock);
    nameA = slotPresetNames[0];
    nameB = slotPresetNames[1];
}

//==================================================================================================
// Switching

namespace
{
    void switchToSlot (TabrelMiravoneAudioProcessor& p, int target)
    {
        // Slots are 0 and 1, so the other slot is 1 - target.
        const int leaving = 1 - target;

        // isStateA true means slot 0. Switching to the active slot does nothing.
        if ((p.isStateA.load (std::memory_order_relaxed) ? 0 : 1) == target)
            return;

        // The leaving slot keeps the live values.
        juce::MemoryBlock live;
        // Serialised before the lock is taken, so the lock covers only the swap and the copy.
        p.writeCurrentStateToBlob (live);

        juce::MemoryBlock wanted;
        {
            const juce::SpinLock::ScopedLockType lock (p.slotStateLock);
            // After the swap, live holds the old blob, which is freed outside the lock.
            p.slotStates[leaving].swapWith (live);
            copyBlob (wanted, p.slotStates[target]);
        }

        // On failure the active slot is unchanged, but the leaving slot already holds the live
        // values, which are still the live ones.
        if (! p.applySlotState (wanted))
            return;

        p.isStateA.store (target == 0, std::memory_order_relaxed);

        // The first visit to a slot takes its baseline from the values just applied.
        if (! p.slotHasBaseline[target].load (std::memory_order_relaxed))
            p.captureSlotBaseline (target);

        p.updateSlotDirtyState (target);
        // Clears any time guard, so the next parameter change is tracked at once.
        p.changeGuardUntilMs.store (0, std::memory_order_relaxed);
        p.requestEditorRefresh();
    }
}

void TabrelMiravoneAudioProcessor::switchToStateB() { switchToSlot (*this, 1); }
void TabrelMiravoneAudioProcessor::switchToStateA() { switchToSlot (*this, 0); }

//==================================================================================================
// Reset, copy and paste

bool TabrelMiravoneAudioProcessor::resetSlotToDefaults (int slot)
{
    slot = clampSlot (slot);

    // The defaults are written into a copy of the live tree, so its structure and type match.
    auto tree = parameters.copyState();
    writeParameterDefaultsToTree (tree, parameters);
    stripSlotKeys (tree);

    const auto blob = makeSlotBlob (tree);

    // An empty blob means serialisation failed; the slot is left untouched.
    if (blob.getSize() == 0)
        return false;

    // Collected before setSlotState so that a failure stores nothing.
    std::vector<float> defaults ((size_t) numTrackedParameters, 0.0f);

    for (int i = 0; i < numTrackedParameters; ++i)
        if (auto* parameter = trackedParameters[i])
            defaults[(size_t) i] = juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue());

    // If the slot is active, this also applies the defaults to the live parameters.
    if (! setSlotState (slot, blob))
        return false;

    setSlotPresetName (slot, defaultSlotPresetName);

    // The baseline equals the defaults, so the slot starts clean.
    for (int i = 0; i < numTrackedParameters; ++i)
        slotBaseline01[slot][i].store (defaults[(size_t) i], std::memory_order_relaxed);

    slotHasBaseline[slot].store (true, std::memory_order_relaxed);
    slotDirty[slot].store (false, std::memory_order_relaxed);
    requestEditorRefresh();
    return true;
}

bool TabrelMiravoneAudioProcessor::copySlot (int from, int to)
{
    from = clampSlot (from);
    to = clampSlot (to);

    // Copying a slot onto itself counts as success.
    if (from == to)
        return true;

    juce::MemoryBlock blob;

    if (! getSlotState (from, blob))
        return false;

    std::vector<float> baseline ((size_t) numTrackedParameters);

    for (int i = 0; i < numTrackedParameters; ++i)
        baseline[(size_t) i] = slotBaseline01[from][i].load (std::memory_order_relaxed);

    juce::String nameA, nameB;
    getSlotPresetNames (nameA, nameB);
    // A blank source name becomes the default name in setSlotInfo's call below.
    const auto name = (from == 0 ? nameA : nameB).trim();
    const bool dirty = slotDirty[from].load (std::memory_order_relaxed);
    const bool hasBaseline = slotHasBaseline[from].load (std::memory_order_relaxed);

    if (! setSlotState (to, blob))
        return false;

    setSlotInfo (to, name.isEmpty() ? defaultSlotPresetName : name, dirty, hasBaseline, baseline);
    return true;
}

void TabrelMiravoneAudioProcessor::setSlotInfo (int slot, const juce::String& name, bool dirty, bool hasBaseline,
                                                const std::vector<float>& baseline)
{
    slot = clampSlot (slot);
    setSlotPresetName (slot, name);

    for (int i = 0; i < numTrackedParameters; ++i)
    {
        // Missing or non-finite entries become 0, and the rest are clamped to 0..1.
        const float value = (size_t) i < baseline.size() ? baseline[(size_t) i] : 0.0f;
        slotBaseline01[slot][i].store (std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f,
                                       std::memory_order_relaxed);
    }

    slotHasBaseline[slot].store (hasBaseline, std::memory_order_relaxed);
    // A slot without a baseline is never dirty.
    slotDirty[slot].store (hasBaseline && dirty, std::memory_order_relaxed);
    requestEditorRefresh();
}

bool TabrelMiravoneAudioProcessor::setSlotState (int slot, const juce::MemoryBlock& blob)
{
    slot = clampSlot (slot);

    if (! isValidSlotState (blob))
        return false;

    auto tree = readSlotTree (blob, parameters.state.getType());

    if (! tree.isValid())
        return false;
    // Re-serialised from the parsed tree, so the stored blob carries no slot keys.
    auto stored = makeSlotBlob (tree);

    // Written again, a blob near the size limit can outgrow it (JUCE escapes more than it must);
    // such a paste would be reported as done and then never apply.
    if (! isValidSlotState (stored))
        return false;

    // Kept as a copy so the apply can run after the swap, outside the lock.
    const auto applyNow = stored;
    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);
        slotStates[slot].swapWith (stored);
    }

    // Pasting into the active slot applies it at once, and the apply result becomes the result.
    if (slot == (isStateA.load (std::memory_order_relaxed) ? 0 : 1))
        return applySlotState (applyNow);

    requestEditorRefresh();
    return true;
}

bool TabrelMiravoneAudioProcessor::getSlotState (int slot, juce::MemoryBlock& out)
{
    slot = clampSlot (slot);

    // An inactive slot is returned from its stored blob.
    if (slot != (isStateA.load (std::memory_order_relaxed) ? 0 : 1))
    {
        {
            const juce::SpinLock::ScopedLockType lock (slotStateLock);
            copyBlob (out, slotStates[slot]);
        }

        return isValidSlotState (out);
    }

    // The active slot is the live tree. copyState first writes pending parameter values into the
    // tree, so a copy made right after a change holds the new value.
    auto copy = parameters.copyState();
    copy.setProperty (filterOffSentinelsVersionKey, 1, nullptr);
    stripSlotKeys (copy);
    out = makeSlotBlob (copy);

    return isValidSlotState (out);
}

bool TabrelMiravoneAudioProcessor::getSlotStateTree (int slot, juce::ValueTree& out)
{
    // Cleared first, so any failure leaves an invalid tree.
    out = juce::ValueTree();

    juce::MemoryBlock blob;

    if (! getSlotState (slot, blob))
        return false;

    auto tree = readSlotTree (blob, parameters.state.getType());

    if (! tree.isValid())
        return false;
    out = tree;
    return true;
}

//==================================================================================================
// Baselines and dirty tracking

void TabrelMiravoneAudioProcessor::captureSlotBaseline (int slot)
{
    slot = clampSlot (slot);

    // Open the guard for the time of the capture: a parameterChanged that starts meanwhile (host
    // automation on the audio thread) must not compare against a half-written baseline.
    const juce::uint32 until = juce::Time::getMillisecondCounter() + captureGuardMs;
    int current = changeGuardUntilMs.load (std::memory_order_relaxed);

    // Only ever raises the deadline: a later deadline already set by another caller is kept.
    // compare_exchange_weak reloads current on failure.
    while ((juce::uint32) current < until
           && ! changeGuardUntilMs.compare_exchange_weak (current, (int) until, std::memory_order_relaxed))
    {
    }

    for (int i = 0; i < numTrackedParameters; ++i)
    {
        const auto* parameter = trackedComparisons[(size_t) i].parameter;
        // A missing parameter has a baseline of 0.
        const float value = parameter != nullptr ? juce::jlimit (0.0f, 1.0f, parameter->getValue()) : 0.0f;
        slotBaseline01[slot][i].store (value, std::memory_order_relaxed);
    }

    slotHasBaseline[slot].store (true, std::memory_order_relaxed);
    slotDirty[slot].store (false, std::memory_order_relaxed);
    // The guard closes as soon as the baseline is complete.
    changeGuardUntilMs.store (0, std::memory_order_relaxed);
    requestEditorRefresh();
}

// Runs on the audio thread under automation: no allocation, no lock, no text, no lookup by ID.
void TabrelMiravoneAudioProcessor::updateSlotDirtyState (int slot)
{
    slot = clampSlot (slot);

    if (! slotHasBaseline[slot].load (std::memory_order_relaxed))
        return;

    bool dirty = false;

    // Stops at the first parameter that differs.
    for (int i = 0; i < numTrackedParameters && ! dirty; ++i)
    {
        const auto& tracked = trackedComparisons[(size_t) i];

        if (tracked.parameter == nullptr)
            continue;

        const float current = juce::jlimit (0.0f, 1.0f, tracked.parameter->getValue());
        const float base = slotBaseline01[slot][i].load (std::memory_order_relaxed);

        // Compares by display key in the parameter's own units. For a two-decimal parameter, 1.001
        // and 1.004 both give key 200, so the slot stays clean.
        if (tracked.range != nullptr)
            dirty = parameterComparisonKey (tracked.kind, tracked.range->convertFrom0to1 (current))
                 != parameterComparisonKey (tracked.kind, tracked.range->convertFrom0to1 (base));
        else
            dirty = std::abs (current - base) > 0.000001f;
    }

    // If the flag did not change, no refresh is requested.
    if (slotDirty[slot].exchange (dirty, std::memory_order_relaxed) == dirty)
        return;

    // Off the message thread, only a flag is set; runSlotTimerWork later requests the refresh.
    if (juce::MessageManager::existsAndIsCurrentThread())
        requestEditorRefresh();
    else
        slotRefreshFromOtherThreadPending.store (true, std::memory_order_relaxed);
}

void TabrelMiravoneAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    if (isLoadingState.load (std::memory_order_relaxed) || pauseDirtyTracking.load (std::memory_order_relaxed))
        return;

    const auto guard = (juce::uint32) changeGuardUntilMs.load (std::memory_order_relaxed);

    // The signed difference survives counter wrap-around. With guard 1000 and now 900, the
    // difference is 100 > 0, so the change is ignored.
    if (guard != 0 && (juce::int32) (guard - juce::Time::getMillisecondCounter()) > 0)
        return;

    // The tree passes the parameter's own ID object, so an address comparison finds it without
    // reading the text; the text comparison only serves other callers.
    bool tracked = false;

    for (const auto& entry : trackedComparisons)
        tracked = tracked || (entry.parameter != nullptr && &entry.parameter->paramID == &parameterID);

    // The text comparison runs only when no address matched.
    for (int i = 0; i < numTrackedParameters && ! tracked; ++i)
        tracked = parameterID == trackedParameterIds[i];

    if (! tracked)
        return;

    updateSlotDirtyState (isStateA.load (std::memory_order_relaxed) ? 0 : 1);
}

void TabrelMiravoneAudioProcessor::handlePresetLoaded (const juce::String& presetName)
{
    const int active = isStateA.load (std::memory_order_relaxed) ? 0 : 1;
    // The name is set first; the baseline capture then marks the slot clean.
    setSlotPresetName (active, presetName);
    captureSlotBaseline (active); // the loaded preset is the new reference: the slot is clean
    requestEditorRefresh();
}

//==================================================================================================
// First prepare and timer

void TabrelMiravoneAudioProcessor::fillEmptySlotsOnFirstPrepare()
{
    // Fills the slots only on the first prepare.
    if (slotsInitialised.load (std::memory_order_relaxed))
        return;

    // Emptiness is read under the lock, but serialisation happens outside it.
    bool empty[2];
    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);
        empty[0] = slotStates[0].isEmpty();
        empty[1] = slotStates[1].isEmpty();
    }

    if (empty[0] || empty[1])
    {
        juce::MemoryBlock fills[2];
        // Every empty slot receives the current live state.
        writeCurrentStateToBlob (fills[0]);
        copyBlob (fills[1], fills[0]);

        const juce::SpinLock::ScopedLockType lock (slotStateLock);

        // Slots that were not empty keep their blobs; the unused fill is discarded.
        for (int slot = 0; slot < 2; ++slot)
            if (empty[slot])
                slotStates[slot].swapWith (fills[slot]);
    }

    slotsInitialised.store (true, std::memory_order_relaxed);
}

void TabrelMiravoneAudioProcessor::runSlotTimerWork()
{
    // exchange clears the flag, so many pending changes lead to a single refresh.
    if (slotRefreshFromOtherThreadPending.exchange (false, std::memory_order_relaxed))
        requestEditorRefresh();
}
