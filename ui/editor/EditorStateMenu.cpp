/*
 * Builds the right-click menu for the A and B slot buttons and carries out its actions: copying
 * one slot onto the other, copy and paste through a slot clipboard guarded by its own lock, and
 * reset to defaults. The menu lives in a CallOutBox that fades in, and each action holds the
 * editor through a SafePointer, so it does nothing once the editor is gone. Opening a menu first
 * closes any open one and the preset browser. closeStateMenu runs only on the message thread,
 * reposting itself otherwise. Clipboard reads copy everything out under the lock and then work on
 * the copy.
 */
#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"

#include "engine/TabrelMiravoneAudioProcessor.h"
#include "engine/SlotBlobs.h"
#include "ui/editor/KorStateMenu.h"

namespace
{
    // Fade time for both the menu's appearance and its closing.
    constexpr int calloutFadeMs = 150;

    using SafeEditor = juce::Component::SafePointer<TabrelMiravoneAudioProcessorEditor>;
}

void TabrelMiravoneAudioProcessorEditor::showStateMenu (int slot, BarButton& anchor)
{
    if (isClosing)
        return;

    // Out-of-range slots clamp to 0 or 1; o is always the other slot, the target of the header
    // copy.
    const int s = juce::jlimit (0, 1, slot);
    const int o = 1 - s;

    if (auto* open = stateMenuCallout.getComponent(); open != nullptr && open->isShowing())
        closeStateMenu();

    closePresetBrowser();

    // The bytes are copied under the lock so validation runs without holding it.
    juce::MemoryBlock clipboardBytes;
    {
        auto& clipboard = getSlotStateClipboard();
        const juce::ScopedLock lock (clipboard.lock);
        copyBlob (clipboardBytes, clipboard.stateData);
    }
    // Only decides whether Paste is offered; the paste action checks again, since the clipboard
    // can change while the menu is open.
    const bool pasteEnabled = isUsableSlotClipboardState (clipboardBytes, audioProcessor);

    SafeEditor editor (this);

    auto headerAction = [editor, s, o]
    {
        if (editor == nullptr)
            return;

        // The other slot is refreshed and flashed only when the processor reports that the copy
        // succeeded.
        if (editor->audioProcessor.copySlot (s, o))
        {
            editor->refreshSlot (o);
            editor->flashSlotButton (o);
        }
    };

    auto copyAction = [editor, s]
    {
        if (editor != nullptr && editor->copySlotStateToClipboard (s))
            editor->flashSlotButton (s);
    };

    auto pasteAction = [editor, s]
    {
        if (editor != nullptr && editor->pasteSlotStateFromClipboard (s))
            editor->flashComponent (s == 0 ? editor->slotAButton : editor->slotBButton, 0.35f);
    };

    auto resetAction = [editor, s]
    {
        if (editor != nullptr && editor->audioProcessor.resetSlotToDefaults (s))
        {
            editor->refreshSlot (s);
            editor->flashComponent (s == 0 ? editor->slotAButton : editor->slotBButton, 0.3f);
        }
    };

    auto dismissAction = [editor]
    {
        if (editor != nullptr)
            editor->closeStateMenu();
    };

    // The header reads from the clicked slot's side: on B it offers copying B to A.
    auto menu = std::make_unique<KorStateMenu> (s == 1 ? "Copy B to A" : "Copy A to B", pasteEnabled,
                                                std::move (headerAction), std::move (copyAction),
                                                std::move (pasteAction), std::move (resetAction),
                                                std::move (dismissAction));
    menu->setSize (KorStateMenu::menuWidth, KorStateMenu::menuHeight);

    // The box points at an area 12 px above the clicked button.
    const auto target = anchor.getBounds().translated (0, -12);
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (menu), target, this);

    if (&box.getLookAndFeel() != calloutLookAndFeel.get())
        box.setLookAndFeel (calloutLookAndFeel.get());
    box.setArrowSize (0.0f);
    // The editor listens to the box; closeStateMenu removes that listener before the box goes
    // away.
    box.addComponentListener (this);
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, calloutFadeMs);

    // Remembered so updateZOrder keeps the box in front and closeStateMenu can find it.
    stateMenuCallout = &box;
    updateZOrder();

    if (numEmbeddedDialogs > 0)
        if (auto* dialog = topEmbeddedDialog.getComponent())
            dialog->toFront (true);
}

void TabrelMiravoneAudioProcessorEditor::closeStateMenu()
{
    // Off the message thread the call is reposted, or dropped when there is no message manager or
    // the editor is closing, and this call returns.
    if (! runsOnMessageThreadOrReposts (&TabrelMiravoneAudioProcessorEditor::closeStateMenu))
        return;

    if (auto* box = stateMenuCallout.getComponent())
    {
        auto& animator = juce::Desktop::getInstance().getAnimator();
        // Stops a fade-in still running so it can't undo the fade-out.
        animator.cancelAnimation (box, false);
        box->removeComponentListener (this);
        // The closing box takes no more clicks during its fade.
        box->setInterceptsMouseClicks (false, false);

        // While the editor is closing there is no fade; the box goes at once.
        if (isClosing)
            dismissCallOutBox (box);
        else if (box->isShowing())
            animator.animateComponent (box, box->getBounds(), 0.0f, calloutFadeMs, true, 1.0, 1.0);

        // Only the look fades (a proxy image carries it): the box leaves its modal state at once,
        // so the next click on "A" or "B" reaches the button instead of dismissing a hidden box.
        // JUCE deletes the box when its modal state has ended.
        box->setVisible (false);
        box->exitModalState (0);
    }

    // Cleared even when the box was already gone.
    stateMenuCallout = nullptr;
}

bool TabrelMiravoneAudioProcessorEditor::copySlotStateToClipboard (int slot)
{
    // Out-of-range slots clamp to 0 or 1.
    const int c = juce::jlimit (0, 1, slot);
    juce::MemoryBlock blob;

    if (! audioProcessor.getSlotState (c, blob))
        return false;

    // The flags and baseline travel as the processor holds them now: the editor's copy is only
    // re-read on slot actions, so after a host restore it can describe an older slot.
    const bool dirty = audioProcessor.slotDirty[c].load (std::memory_order_relaxed);
    const bool hasBaseline = audioProcessor.slotHasBaseline[c].load (std::memory_order_relaxed);
    std::vector<float> baseline;
    baseline.reserve (std::size (audioProcessor.slotBaseline01[c]));
    for (auto& value : audioProcessor.slotBaseline01[c])
        baseline.push_back (value.load (std::memory_order_relaxed));

    // The name comes from the editor's copy and falls back to the default name when blank.
    const auto name = slotPresetNames[c].trim();

    auto& clipboard = getSlotStateClipboard();
    // All fields change under one lock, so a reader never sees bytes from one copy with flags from
    // another.
    const juce::ScopedLock lock (clipboard.lock);
    copyBlob (clipboard.stateData, blob);
    clipboard.presetName = name.isNotEmpty() ? name : juce::String ("Factory/Default");
    clipboard.isDirty = dirty;
    clipboard.hasBaseline = hasBaseline;
    clipboard.baseline = std::move (baseline);
    return true;
}

bool TabrelMiravoneAudioProcessorEditor::pasteSlotStateFromClipboard (int slot)
{
    const int c = juce::jlimit (0, 1, slot);

    juce::MemoryBlock bytes;
    juce::String name;
    bool dirty = false, hasBaseline = false;
    std::vector<float> baseline;
    {
        auto& clipboard = getSlotStateClipboard();
        const juce::ScopedLock lock (clipboard.lock);
        copyBlob (bytes, clipboard.stateData);
        name = clipboard.presetName;
        dirty = clipboard.isDirty;
        hasBaseline = clipboard.hasBaseline;
        baseline = clipboard.baseline;
    }

    // Checked again on the copy, since the clipboard may have changed after the menu was opened.
    if (! isUsableSlotClipboardState (bytes, audioProcessor))
        return false;

    if (! audioProcessor.setSlotState (c, bytes))
        return false;

    // Name, dirty flag and baseline reach the processor after the state itself; refreshSlot then
    // pulls them back into the editor's copy.
    audioProcessor.setSlotInfo (c, name.isNotEmpty() ? name : juce::String ("Factory/Default"), dirty, hasBaseline, baseline);
    refreshSlot (c);
    return true;
}
