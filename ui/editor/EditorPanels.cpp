/*
 * Shows and hides the info panel and the extra-controls panel with 200 ms fades, and closes the
 * info panel on a click anywhere outside it. While the info panel is open, a desktop-wide mouse
 * listener runs beside the editor's own mouseDown. Both test clicks with isClickOutsideInfoPanel
 * and record the press time and position, so one press is handled once. Both close the panel on a
 * later message rather than inside the click.
 */
#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"

namespace
{
    constexpr int panelFadeMs = 200;

    // Fades a panel out through the animator's proxy (the panel itself hides at once).
    void fadeOutAndHide (juce::ComponentAnimator& animator, juce::Component& panel)
    {
        // Only a panel that is on screen gets the animation. With a proxy, the animator fades a
        // snapshot to alpha 0 over 200 ms, so the panel itself can be hidden at once.
        if (panel.isShowing())
            animator.animateComponent (&panel, panel.getBounds(), 0.0f, panelFadeMs, true, 1.0, 1.0);

        panel.setVisible (false);
    }

    // Shows a panel with a fade-in. A fade-out still running on it is dropped first: its proxy
    // would otherwise hide the panel again when it ends.
    void showWithFadeIn (juce::ComponentAnimator& animator, juce::Component& panel)
    {
        // Passing false leaves the panel where it is instead of moving it to the cancelled
        // animation's end.
        animator.cancelAnimation (&panel, false);
        panel.setVisible (true);
        animator.fadeIn (&panel, panelFadeMs);
    }

    void closeInfoPanelAsync (juce::Component::SafePointer<TabrelMiravoneAudioProcessorEditor> editor)
    {
        juce::MessageManager::callAsync ([editor]
        {
            // Checks again when the message runs, since the editor may be closing or the panel
            // already hidden by then. Without the visibility check, toggleInfoPanel would reopen a
            // closed panel.
            if (editor != nullptr && ! editor->isClosing && editor->infoPanel.isVisible())
                editor->toggleInfoPanel();
        });
    }
}

void TabrelMiravoneAudioProcessorEditor::toggleInfoPanel()
{
    if (isClosing)
        return;

    if (infoPanel.isVisible())
    {
        fadeOutAndHide (panelAnimator, infoPanel);
        // The desktop-wide listener is registered only while the info panel is open.
        setGlobalMouseCloserActive (false);
    }
    else
    {
        showWithFadeIn (panelAnimator, infoPanel);
        setGlobalMouseCloserActive (true);
    }

    updateZOrder();
}

void TabrelMiravoneAudioProcessorEditor::setGlobalMouseCloserActive (bool active)
{
    // This guard keeps add and remove paired, so the listener is never added twice or removed
    // while absent.
    if (active == globalMouseCloserActive)
        return;

    if (active)
        juce::Desktop::getInstance().addGlobalMouseListener (&globalMouseCloser);
    else
        juce::Desktop::getInstance().removeGlobalMouseListener (&globalMouseCloser);

    globalMouseCloserActive = active;
}

void TabrelMiravoneAudioProcessorEditor::setExtraControlsVisible (bool show)
{
    if (isClosing)
        return;

    extraControlsButton.setButtonText (show ? "-" : "+");

    if (show)
    {
        // Controls are synced from the parameters before the fade-in, so the panel appears showing
        // current values.
        syncControlsFromParameters();
        showWithFadeIn (panelAnimator, extraControlsPanel);
    }
    else
    {
        fadeOutAndHide (panelAnimator, extraControlsPanel);
    }

    updateZOrder();
}

bool TabrelMiravoneAudioProcessorEditor::isClickOutsideInfoPanel (juce::Point<int> screenPosition)
{
    // A click counts as outside only while the panel is visible and no dialog is open. A click on
    // the toggle is excluded and left to infoPanelToggleClicked alone, so the panel does not close
    // and then reopen.
    if (! infoPanel.isVisible() || numEmbeddedDialogs > 0)
        return false;

    return ! infoPanel.getScreenBounds().contains (screenPosition)
        && ! infoPanelToggle.getScreenBounds().contains (screenPosition);
}

void TabrelMiravoneAudioProcessorEditor::infoPanelToggleClicked()
{
    toggleInfoPanel();
}

void TabrelMiravoneAudioProcessorEditor::extraControlsToggleClicked()
{
    // The button's current toggle state is read as the wanted visibility.
    setExtraControlsVisible (extraControlsButton.getToggleState());
}

void TabrelMiravoneAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    if (isClosing)
        return;

    // The millisecond counter and the screen position together identify one press.
    const auto now = juce::Time::getMillisecondCounter();
    const auto p = e.getScreenPosition();

    // The global listener sees the same press; it is handled once.
    if (now == lastOutsideClickTime && p == lastOutsideClickPosition)
        return;

    // The time and position are recorded before the close is queued, so the other listener's
    // report of the same press is dropped.
    if (isClickOutsideInfoPanel (p))
    {
        lastOutsideClickTime = now;
        lastOutsideClickPosition = p;
        closeInfoPanelAsync (this);
        return;
    }

    // A click on the editor's own background takes keyboard focus, unless focus is already on the
    // editor or one of its children.
    if (e.eventComponent == this)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();

        if (focused != this && ! isParentOf (focused))
            grabKeyboardFocus();
    }
}

void TabrelMiravoneAudioProcessorEditor::KorVIXGlobalMouseCloser::mouseDown (const juce::MouseEvent& e)
{
    auto* owner = castToEditor (editor);

    if (owner == nullptr || owner->isClosing)
        return;

    const auto now = juce::Time::getMillisecondCounter();
    const auto p = e.getScreenPosition();

    if (now == owner->lastOutsideClickTime && p == owner->lastOutsideClickPosition)
        return;

    // Applies the same test and bookkeeping as the editor's mouseDown, which may see the same
    // press first or second.
    if (owner->isClickOutsideInfoPanel (p))
    {
        owner->lastOutsideClickTime = now;
        owner->lastOutsideClickPosition = p;
        closeInfoPanelAsync (owner);
    }
}
