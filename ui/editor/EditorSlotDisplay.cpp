/*
 * Keeps the editor's own copy of the two A/B slots (preset name, dirty flag, per-parameter
 * baseline in 0..1) in step with the processor, and shows the active slot on the preset display
 * button. readSlotState is the full read; when the processor yields no state tree, refreshSlot
 * falls back to names and flags alone. syncSlotFromProcessor and recaptureSlotBaseline make sure a
 * baseline exists. Processor broadcasts are only flagged in changeListenerCallback and applied
 * later on the message thread by handleAsyncUpdate, which refreshes names and dirty flags but not
 * baselines. One overlay component serves every button flash.
 */
#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"

#include "engine/NumberReader.h"
#include "engine/TabrelMiravoneAudioProcessor.h"

namespace
{
    // Only 0 (A) and 1 (B) index the two-element slot arrays; callers reject anything else before
    // indexing.
    bool isSlot (int slot) { return slot == 0 || slot == 1; }
}

// Depth-first search: a property on the node itself wins over its children, and children are tried
// in order, so the first match in pre-order is returned; out is untouched when nothing matches.
bool findPropertyRecursive (const juce::ValueTree& tree, const juce::Identifier& name, juce::var& out)
{
    if (tree.hasProperty (name))
    {
        out = tree.getProperty (name);
        return true;
    }

    for (int i = 0; i < tree.getNumChildren(); ++i)
        if (findPropertyRecursive (tree.getChild (i), name, out))
            return true;

    return false;
}

// Finds the property anywhere in the tree and accepts it only if readNumberProperty yields a
// number that stays finite as a float.
bool readFloatProperty (const juce::ValueTree& tree, const juce::Identifier& name, float& out)
{
    juce::var value;

    if (! findPropertyRecursive (tree, name, value))
        return false;

    // A slot tree comes from outside (a host's project, the other instance's clipboard): a value
    // that the number reader refuses is no value at all.
    const auto number = readNumberProperty (value);

    if (! number.has_value())
        return false;

    // A double beyond float range becomes infinite here, so the finiteness test runs on the float;
    // on false, out may already hold that non-finite value, so callers use out only on true.
    out = (float) *number;
    return std::isfinite (out);
}

//==================================================================================================
void TabrelMiravoneAudioProcessorEditor::updatePresetDisplay()
{
    // A blank or empty name shows as the factory default.
    auto name = slotPresetNames[activeSlot].trim();

    if (name.isEmpty())
        name = "Factory/Default";

    juce::String folder, leaf;
    // When the name doesn't split into folder and leaf, the whole name is shown.
    auto shown = splitPresetName (name, folder, leaf) ? leaf : name;

    // A name whose leaf is empty still shows a word instead of a blank button.
    if (shown.isEmpty())
        shown = "Default";

    // The trailing asterisk marks the active slot as dirty.
    if (slotDirty[activeSlot])
        shown << " *";

    presetDisplayButton.getProperties().remove ("presetTag");
    presetDisplayButton.getProperties().remove ("presetName");
    presetDisplayButton.setButtonText (" " + shown + " ");
}

void TabrelMiravoneAudioProcessorEditor::readSlotPresetNames (int slot)
{
    if (! isSlot (slot))
        return;

    // getSlotPresetNames fills both names at once; only the requested one is used.
    juce::String names[2];
    audioProcessor.getSlotPresetNames (names[0], names[1]);
    auto name = names[slot].trim();

    // Falls back to the preset name stored on the parameter state tree.
    if (name.isEmpty())
        name = audioProcessor.parameters.state.getProperty ("presetName", juce::String()).toString().trim();

    // A name found nowhere leaves the editor's previous name in place instead of blanking it.
    if (name.isNotEmpty())
        slotPresetNames[slot] = name;
}

void TabrelMiravoneAudioProcessorEditor::syncSlotFromProcessor (int slot)
{
    if (! isSlot (slot))
        return;

    // Only a slot whose editor copy lacks a baseline is re-read; a slot that has one keeps its
    // copy and is just redrawn.
    if (! slotHasBaseline[slot])
    {
        if (slotPresetNames[slot].trim().isEmpty())
            slotPresetNames[slot] = "Factory/Default";

        // The processor captures only when it has no baseline either, so an existing processor
        // baseline is copied instead of replaced.
        if (! audioProcessor.slotHasBaseline[slot].load (std::memory_order_relaxed))
            audioProcessor.captureSlotBaseline (slot);

        copyProcessorSlotFlags (slot, true);
    }

    updatePresetDisplay();
}

// Unlike syncSlotFromProcessor, this always takes a fresh processor baseline from the current
// values, discarding any earlier one, then copies it and the flags back.
void TabrelMiravoneAudioProcessorEditor::recaptureSlotBaseline (int slot)
{
    if (! isSlot (slot))
        return;

    slotHasBaseline[slot] = false;
    audioProcessor.captureSlotBaseline (slot);
    copyProcessorSlotFlags (slot, true);
    updatePresetDisplay();
}

// Indexes without a range check, so callers pass 0 or 1. The baseline array is copied only on
// request; the dirty and has-baseline flags always are.
void TabrelMiravoneAudioProcessorEditor::copyProcessorSlotFlags (int slot, bool withBaseline)
{
    if (withBaseline)
        for (int i = 0; i < numSlotParameters; ++i)
            slotBaseline01[slot][i] = audioProcessor.slotBaseline01[slot][i].load (std::memory_order_relaxed);

    slotDirty[slot] = audioProcessor.slotDirty[slot].load (std::memory_order_relaxed);
    slotHasBaseline[slot] = audioProcessor.slotHasBaseline[slot].load (std::memory_order_relaxed);
}

// Returns false and changes nothing when the slot is invalid or the processor yields no state
// tree; otherwise it sets the name (default when blank), fills the baseline and marks the editor
// copy as having one.
bool TabrelMiravoneAudioProcessorEditor::readSlotState (int slot)
{
    if (! isSlot (slot))
        return false;

    juce::ValueTree tree;

    if (! audioProcessor.getSlotStateTree (slot, tree))
        return false;

    juce::String names[2];
    audioProcessor.getSlotPresetNames (names[0], names[1]);
    const auto name = names[slot].trim();
    slotPresetNames[slot] = name.isNotEmpty() ? name : juce::String ("Factory/Default");

    // A baseline the processor already holds is taken as is; otherwise one is built from the
    // parameter values stored in the tree.
    if (audioProcessor.slotHasBaseline[slot].load (std::memory_order_relaxed))
    {
        for (int i = 0; i < numSlotParameters; ++i)
            slotBaseline01[slot][i] = audioProcessor.slotBaseline01[slot][i].load (std::memory_order_relaxed);
    }
    else
    {
        slotHasBaseline[slot] = false;

        for (int i = 0; i < numSlotParameters; ++i)
        {
            // A missing parameter entry gets a baseline of 0.
            auto* parameter = slotParameters[i];
            float value = 0.0f;

            if (parameter != nullptr)
            {
                float raw = 0.0f;

                // The tree holds plain parameter values; convertTo0to1 maps each to its normalised
                // range before clamping.
                if (readFloatProperty (tree, parameter->getParameterID(), raw))
                {
                    value = parameter->convertTo0to1 (raw);

                    // Clamps into 0..1 and snaps tiny values to 0: a converted 1.3 becomes 1, -0.2
                    // or NaN becomes 0, and 5e-13 becomes 0.
                    if (! std::isfinite (value) || value < 0.0f)
                        value = 0.0f;
                    else if (value > 1.0f)
                        value = 1.0f;
                    else if (std::abs (value) < 1.0e-12f)
                        value = 0.0f;
                }
                else
                {
                    // A parameter absent from the tree uses its current live value instead.
                    value = parameter->getValue();
                }
            }

            slotBaseline01[slot][i] = value;
        }
    }

    // Set even when the processor had no baseline, since one was just built from the tree.
    slotHasBaseline[slot] = true;
    slotDirty[slot] = audioProcessor.slotDirty[slot].load (std::memory_order_relaxed);
    return true;
}

void TabrelMiravoneAudioProcessorEditor::refreshSlot (int slot)
{
    if (! isSlot (slot))
        return;

    // Without a state tree, the name and flags still refresh; the baseline is copied only if the
    // processor holds one.
    if (! readSlotState (slot))
    {
        readSlotPresetNames (slot);
        const bool hasBaseline = audioProcessor.slotHasBaseline[slot].load (std::memory_order_relaxed);
        copyProcessorSlotFlags (slot, hasBaseline);
    }

    updatePresetDisplay();
    repaint();
}

//==================================================================================================
void TabrelMiravoneAudioProcessorEditor::selectSlot (int requestedSlot)
{
    // Any value other than 1 asks for A.
    if (requestedSlot == 1)
        audioProcessor.switchToStateB();
    else
        audioProcessor.switchToStateA();

    // The processor refuses a switch before its first prepare or onto an unusable slot; the
    // buttons show where it really is, so later edits never land in a slot the user didn't pick.
    latchActiveSlotFromProcessor();
    // Reads through activeSlot as latched, not requestedSlot, so a refused switch refreshes the
    // slot still in use.
    readSlotPresetNames (activeSlot);
    syncSlotFromProcessor (activeSlot);
    updatePresetDisplay();
}

void TabrelMiravoneAudioProcessorEditor::latchActiveSlotFromProcessor()
{
    const bool stateA = audioProcessor.isStateA.load (std::memory_order_relaxed);
    activeSlot = stateA ? 0 : 1;
    slotAButton.setActive (stateA);
    slotBButton.setActive (! stateA);
}

// Only the processor's broadcasts count, and only while a message manager exists; a burst of them
// collapses into one pending refresh through the flag and a single async update.
void TabrelMiravoneAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (isClosing)
        return;

    if (source == static_cast<juce::ChangeBroadcaster*> (&audioProcessor)
        && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        slotRefreshPending = true;
        triggerAsyncUpdate();
    }
}

void TabrelMiravoneAudioProcessorEditor::handleAsyncUpdate()
{
    // A hidden window keeps the request; showing it again replays it (handleVisibilityChange).
    if (isClosing || ! isShowing())
        return;

    // Clears the flag as it reads it, so one refresh serves every change that arrived before it.
    if (! std::exchange (slotRefreshPending, false))
        return;

    // A host state restore can change the active slot; follow it, so the next preset load names
    // and re-baselines the slot the processor is really on.
    latchActiveSlotFromProcessor();

    juce::String names[2];
    audioProcessor.getSlotPresetNames (names[0], names[1]);

    // Names and dirty flags only; baselines are left to the slot actions, and an empty name from
    // the processor keeps the editor's current one.
    for (int slot = 0; slot < 2; ++slot)
    {
        if (names[slot].isNotEmpty())
            slotPresetNames[slot] = names[slot];

        slotDirty[slot] = audioProcessor.slotDirty[slot].load (std::memory_order_relaxed);
    }

    updatePresetDisplay();
    repaint();
}

//==================================================================================================
void TabrelMiravoneAudioProcessorEditor::flashComponent (juce::Component& target, float peakAlpha)
{
    // One overlay serves every flash, so each new flash restyles and moves this same component.
    auto& overlay = buttonFlashOverlay;
    overlay.colour = juce::Colour (0xFFFFFFFF);
    overlay.repaint();

    // Bar buttons lend their corner shape so the flash matches their outline; other components get
    // 12 px corners all round.
    if (auto* button = dynamic_cast<BarButton*> (&target))
    {
        overlay.cornerRadius = button->cornerRadius;
        overlay.roundTopLeft = button->roundTopLeft;
        overlay.roundTopRight = button->roundTopRight;
        overlay.roundBottomRight = button->roundBottomRight;
        overlay.roundBottomLeft = button->roundBottomLeft;
    }
    else
    {
        overlay.cornerRadius = 12.0f;
        overlay.roundTopLeft = overlay.roundTopRight = overlay.roundBottomRight = overlay.roundBottomLeft = true;
    }
    overlay.repaint();

    // The overlay joins the target's parent so that target.getBounds(), given in that parent's
    // coordinates, places it exactly over the target; a parentless target falls back to the
    // editor.
    auto* parent = target.getParentComponent() != nullptr ? target.getParentComponent()
                                                          : static_cast<juce::Component*> (this);

    if (overlay.getParentComponent() != parent)
    {
        if (auto* oldParent = overlay.getParentComponent())
            oldParent->removeChildComponent (&overlay);

        overlay.setVisible (true);
        parent->addAndMakeVisible (overlay);
    }

    overlay.setBounds (target.getBounds());
    overlay.toFront (false);
    overlay.flash (60, 260, peakAlpha, 1);

    // An open embedded dialog is raised again above the overlay that toFront just lifted.
    if (numEmbeddedDialogs > 0)
        if (auto* dialog = topEmbeddedDialog.getComponent())
            dialog->toFront (true);
}

void TabrelMiravoneAudioProcessorEditor::flashSlotButton (int slot)
{
    if (! isSlot (slot))
        slot = audioProcessor.isStateA.load (std::memory_order_relaxed) ? 1 : 0;

    auto& target = slot == 1 ? slotBButton : slotAButton;

    // Two flashes of 0.4: the same set-up as flashComponent, then a second repetition.
    flashComponent (target, 0.4f);
    buttonFlashOverlay.repeats = 2;
}
