/*
 * Builds the four-row slot menu and holds the process-wide slot clipboard together with its
 * size-and-validator check. Each row's click runs its own action and then the menu's onDismiss. A
 * wrapper sits between the two calls and re-checks that the menu still exists. resized stacks the
 * rows from top to bottom, and the clipboard is one function-local object that every caller in the
 * process shares.
 */
#include "ui/editor/KorStateMenu.h"

#include "engine/TabrelMiravoneAudioProcessor.h"
#include "ui/controls/EmbeddedFonts.h"

namespace
{
    // Runs a row's action, then closes the menu; the menu may be deleted by either call.
    std::function<void()> stateMenuItemAction (juce::Component::SafePointer<KorStateMenu> menu, std::function<void()> action)
    {
        // The SafePointer becomes null if the menu is deleted, so it is tested after the action
        // runs rather than trusted from capture time.
        return [menu, action]
        {
            if (action)
                action();

            if (menu != nullptr)
                if (auto dismiss = menu->onDismiss)
                    dismiss();
        };
    }
}

KorStateMenu::KorStateMenu (const juce::String& headerText, bool pasteEnabled,
                            std::function<void()> headerAction, std::function<void()> copyAction,
                            std::function<void()> pasteAction, std::function<void()> resetAction,
                            std::function<void()> dismissAction)
    : onDismiss (std::move (dismissAction)),
      headerButton (headerText, makeMediumFont (18.0f)),
      copyButton ("Copy state", makeMediumFont (18.0f)),
      pasteButton ("Paste state", makeMediumFont (18.0f)),
      resetButton ("Reset to default", makeMediumFont (18.0f))
{
    setOpaque (false);
    // Only the header's top corners and the reset row's bottom corners are rounded, which makes
    // the four rows read as one block.
    addRow (headerButton, std::move (headerAction), true, true, false, false);
    addRow (copyButton, std::move (copyAction), false, false, false, false);
    addRow (pasteButton, std::move (pasteAction), false, false, false, false);
    addRow (resetButton, std::move (resetAction), false, false, true, true);
    pasteButton.setEnabled (pasteEnabled);
}

KorStateMenu::~KorStateMenu() = default;

void KorStateMenu::addRow (BarButton& row, std::function<void()> action, bool roundTopLeft, bool roundTopRight,
                           bool roundBottomLeft, bool roundBottomRight)
{
    addAndMakeVisible (row);
    row.drawOutline = false;
    row.lightText = true;
    row.textJustification = juce::Justification::centredLeft;
    row.textMargin = 16;
    row.adjustFontWhenHighlighted = false;
    row.animatedFill = true;
    row.cornerRadius = 12.0f;
    row.setRoundedCorners (roundTopLeft, roundTopRight, roundBottomRight, roundBottomLeft);
    row.onClick = stateMenuItemAction (this, std::move (action));
}

void KorStateMenu::paint (juce::Graphics&) {}

void KorStateMenu::resized()
{
    int y = 0;

    for (auto* row : { &headerButton, &copyButton, &pasteButton, &resetButton })
    {
        // Each row gets rowHeight, clamped to the height that is left: at a height of 128 all four
        // get 32, and at 80 they get 32, 32, 16 and 0.
        const int h = juce::jmax (0, juce::jmin (rowHeight, getHeight() - y));
        row->setBounds (0, y, getWidth(), h);
        y += h;
    }
}

//==================================================================================================
SlotStateClipboard& getSlotStateClipboard()
{
    static SlotStateClipboard clipboard;
    return clipboard;
}

bool isUsableSlotClipboardState (const juce::MemoryBlock& bytes, const TabrelMiravoneAudioProcessor& processor)
{
    // The size bounds are tested first and && short-circuits, so empty blobs and blobs over
    // 1048576 bytes never reach isValidSlotState.
    return bytes.getSize() >= 1 && bytes.getSize() <= 1048576 && processor.isValidSlotState (bytes);
}
