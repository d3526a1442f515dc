/*
 * Turns button clicks and keyboard shortcuts into editor actions. Clicks arrive in buttonClicked,
 * which drops toggles moved by their parameter attachments, flashes bar buttons and dispatches by
 * button. Keys go through InfoKeyListener, which maps letters and Shift+arrows to command ids and
 * passes them to handleCommandMessage. The preset-step commands loop back through buttonClicked.
 * All three entry points return early once the editor is closing, and the processor's shortcut
 * flag gates every key.
 */
#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"

#include "engine/TabrelMiravoneAudioProcessor.h"
#include "ui/controls/InfoLinks.h"
#include "ui/editor/InfoKeyListener.h"

// Walks up from the focused component through its parents. It is true when any of them is a text
// editor, so letters typed into a field are never taken as shortcuts.
bool isTextEditorFocused()
{
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return true;

    return false;
}

//==================================================================================================
void TabrelMiravoneAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (isClosing || button == nullptr)
        return;

    // A parameter attachment that moves a toggle (automation, a preset load, a slot switch) reports
    // it as a click too; that is not the user's click and must not flash or take the one flash
    // overlay away from a real click.
    const bool attachedToggle = button == &channelModeButton || button == &polarityButton
                             || button == &filterPositionButton;

    // The mouse-over test, which includes children, tells a real click from an attachment's. With
    // no pointer over the button, the change came from elsewhere and is ignored here.
    if (attachedToggle && ! button->isMouseOver (true))
        return;

    // Only bar buttons flash, and the preset display is left out; other buttons reach their action
    // without a flash.
    if (auto* barButton = dynamic_cast<BarButton*> (button); barButton != nullptr && barButton != &presetDisplayButton)
        flashComponent (*barButton, 0.4f);

    if (button == &slotAButton)
    {
        selectSlot (0);
    }
    else if (button == &slotBButton)
    {
        selectSlot (1);
    }
    else if (button == &previousPresetButton)
    {
        stepPreset (-1);
    }
    else if (button == &nextPresetButton)
    {
        stepPreset (1);
    }
    else if (button == &presetDisplayButton)
    {
        togglePresetBrowser();
    }
    else if (button == &manualButton)
    {
        InfoLinks::open (InfoLinks::Page::manual);
    }
    else if (button == &websiteButton)
    {
        InfoLinks::open (InfoLinks::Page::website);
    }
    else if (button == &shortcutsButton)
    {
        // Flips the processor's shortcut flag. InfoKeyListener reads this flag before acting on
        // any key.
        audioProcessor.uiShortcutsEnabled.store (! audioProcessor.uiShortcutsEnabled.load (std::memory_order_relaxed),
                                                 std::memory_order_relaxed);
        updateShortcutsButton();
    }
    else if (button == &limiterModeButton)
    {
        // Steps the limiter mode through the parameter tree and then redraws the button to match
        // the new value.
        cycleLimiterMode (audioProcessor.parameters, "limiterButton");
        updateLimiterButton();
    }
    else if (button == &channelModeButton)
    {
        // The attachment stores the new value during this click; the texts follow on the next message.
        juce::Component::SafePointer<TabrelMiravoneAudioProcessorEditor> safeThis (this);
        juce::MessageManager::callAsync ([safeThis]
        {
            if (safeThis != nullptr && ! safeThis->isClosing)
                safeThis->updateChannelModeButton();
        });
    }
}

void TabrelMiravoneAudioProcessorEditor::handleCommandMessage (int commandId)
{
    if (isClosing)
        return;

    switch (commandId)
    {
        case EditorCommandIds::toggleExtraControls:
        {
            // Flips the button's state without notification, so no click comes back into
            // buttonClicked. The panel is then shown or hidden to match.
            const bool shown = extraControlsButton.getToggleState();
            extraControlsButton.setToggleState (! shown, juce::dontSendNotification);
            setExtraControlsVisible (! shown);
            break;
        }

        case EditorCommandIds::switchSlot:
            // Selects whichever slot is not active: slot 1 while slot A is active, otherwise slot
            // 0.
            selectSlot (audioProcessor.isStateA.load (std::memory_order_relaxed) ? 1 : 0);
            break;

        case EditorCommandIds::toggleBypass:
            if (auto* parameter = audioProcessor.parameters.getParameter ("bypassOn"))
            {
                parameter->beginChangeGesture();
                // Bypass flips around 0.5, wrapped in one change gesture so the host sees a single
                // edit.
                parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 1.0f : 0.0f);
                parameter->endChangeGesture();
            }
            break;

        case EditorCommandIds::copySlotToOther:
        {
            // Copies from the active slot to the other one. A false return and any exception both
            // count as failure.
            const int from = audioProcessor.isStateA.load (std::memory_order_relaxed) ? 0 : 1;
            const int to = 1 - from;
            bool copied = false;

            try
            {
                copied = audioProcessor.copySlot (from, to);
            }
            catch (...)
            {
                copied = false;
            }

            // On success the other slot is refreshed and its button flashed. On failure
            // flashSlotButton gets -1.
            if (copied)
            {
                refreshSlot (1 - activeSlot);
                flashSlotButton (1 - activeSlot);
            }
            else
            {
                flashSlotButton (-1);
            }
            break;
        }

        case EditorCommandIds::togglePresetBrowser:
            // An open browser is closed and a reopen is blocked. A closed browser opens only when
            // no such block is in force.
            if (presetBrowserCallout != nullptr)
            {
                closePresetBrowser();
                blockPresetBrowserReopen();
            }
            else if (! isPresetBrowserReopenBlocked())
            {
                showPresetBrowser();
            }
            break;

        case EditorCommandIds::nextPreset:
            // Preset steps go through buttonClicked, so they share its closing check, its flash
            // handling and its stepPreset dispatch.
            buttonClicked (&nextPresetButton);
            break;

        case EditorCommandIds::previousPreset:
            buttonClicked (&previousPresetButton);
            break;

        default:
            break;
    }
}

void TabrelMiravoneAudioProcessorEditor::updateShortcutsButton()
{
    const bool enabled = audioProcessor.uiShortcutsEnabled.load (std::memory_order_relaxed);
    shortcutsButton.setToggleState (enabled, juce::dontSendNotification);
    // The fill colour follows the flag, and the text stays white in both states.
    shortcutsButton.setOverrideColours (juce::Colour (enabled ? 0xFFD368AC : 0xFF2D2D2D), juce::Colour (0xFFFFFFFF));
    shortcutsButton.setHoverOutlineWhite (false);
    shortcutsButton.repaint();
}

//==================================================================================================
InfoKeyListener::InfoKeyListener (juce::Component* editorComponent) : editor (editorComponent) {}

InfoKeyListener::~InfoKeyListener() = default;

bool InfoKeyListener::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // The listener holds only a component pointer. If the cast finds no editor, the key is left
    // unhandled.
    auto* e = TabrelMiravoneAudioProcessorEditor::castToEditor (editor);

    // Returning false passes the key on. A key pressed while a field has focus, while the editor
    // closes or while shortcuts are off is therefore not consumed.
    if (e == nullptr || e->isClosing || isTextEditorFocused())
        return false;

    if (! e->audioProcessor.uiShortcutsEnabled.load (std::memory_order_relaxed))
        return false;

    // Under an open dialog no shortcut acts: the dialog owns Escape and Return, and any other key
    // must not switch slots, bypass or presets behind the user's back.
    if (e->numEmbeddedDialogs > 0 || ! e->embeddedDialogs.empty())
        return false;

    int command = 0;

    // Letters are lowercased first, so Shift+A acts like A.
    switch (juce::CharacterFunctions::toLowerCase (key.getTextCharacter()))
    {
        case 'i': command = EditorCommandIds::toggleExtraControls; break;
        case 'a': command = EditorCommandIds::switchSlot; break;
        case 'b': command = EditorCommandIds::toggleBypass; break;
        case 'c': command = EditorCommandIds::copySlotToOther; break;
        case 'p': command = EditorCommandIds::togglePresetBrowser; break;
        default: break;
    }

    // This is reached only when no letter matched. Shift with the right or left arrow steps
    // presets; arrows without Shift and any other key are passed on.
    if (command == 0)
    {
        if (! key.getModifiers().isShiftDown())
            return false;

        if (key.getKeyCode() == juce::KeyPress::rightKey)
            command = EditorCommandIds::nextPreset;
        else if (key.getKeyCode() == juce::KeyPress::leftKey)
            command = EditorCommandIds::previousPreset;
        else
            return false;
    }

    // The command runs synchronously, and returning true marks the key as consumed.
    e->handleCommandMessage (command);
    return true;
}
