// The editor's stack of open dialogs and the bookkeeping of its call-out boxes (preset browser,
// state menu): forgetting a deleted box, dismissing a faded-out one, releasing the hover lock that
// keeps the preset bar lit while the browser is open.
#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"

namespace
{
    bool isOnMessageThread()
    {
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        return messageManager != nullptr && messageManager->isThisTheMessageThread();
    }

    // juce::Component announces a deletion from its own destructor, when the CallOutBox part of
    // the box is already gone: a pointer that still holds an object that is no longer a box holds
    // the dying box.
    void forgetIfBeingDeleted (juce::Component::SafePointer<juce::CallOutBox>& box)
    {
        if (box != nullptr && box.getComponent() == nullptr)
            box = nullptr;
    }
}

void TabrelMiravoneAudioProcessorEditor::pushEmbeddedDialog (std::unique_ptr<juce::Component> dialog)
{
    // Off the message thread the dialog is deleted on return, unshown.
    if (dialog == nullptr || ! isOnMessageThread())
        return;

    addAndMakeVisible (*dialog);
    dialog->setBounds (getLocalBounds());
    dialog->toFront (true);
    dialog->grabKeyboardFocus();
    embeddedDialogs.push_back (std::move (dialog));
    updateEmbeddedDialogStack();
}

void TabrelMiravoneAudioProcessorEditor::removeEmbeddedDialog (juce::Component* dialog)
{
    if (dialog == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    if (! isOnMessageThread())
    {
        juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<TabrelMiravoneAudioProcessorEditor> (this),
                                          target = juce::Component::SafePointer<juce::Component> (dialog)]
        {
            if (editor != nullptr && target != nullptr)
                editor->removeEmbeddedDialog (target.getComponent());
        });
        return;
    }

    const auto entry = std::find_if (embeddedDialogs.begin(), embeddedDialogs.end(),
                                     [dialog] (const auto& d) { return d.get() == dialog; });

    if (entry == embeddedDialogs.end())
        return;

    dialog->setLookAndFeel (nullptr);
    removeChildComponent (dialog);

    // Out of the list before it is deleted, so nothing its destruction sets off finds it there.
    auto removed = std::move (*entry);
    embeddedDialogs.erase (entry);
    removed.reset();

    updateEmbeddedDialogStack();
}

void TabrelMiravoneAudioProcessorEditor::updateEmbeddedDialogStack()
{
    numEmbeddedDialogs = (int) embeddedDialogs.size();
    topEmbeddedDialog = embeddedDialogs.empty() ? nullptr : embeddedDialogs.back().get();

    if (auto* top = topEmbeddedDialog.getComponent())
    {
        top->setBounds (getLocalBounds());
        top->toFront (true);
        top->grabKeyboardFocus();
    }
}

void TabrelMiravoneAudioProcessorEditor::componentVisibilityChanged (juce::Component& component)
{
    if (isClosing || dynamic_cast<juce::CallOutBox*> (&component) == nullptr)
        return;

    // JUCE hides a box it dismisses by itself (a click outside, Escape) and deletes it a message
    // later; this editor may be gone by then, so it stops listening now. Its safe pointer keeps
    // the hidden box until it is deleted, so a click that dismissed the browser still means close.
    if (! component.isVisible())
        component.removeComponentListener (this);

    // The box's own visibility change is still in progress here; look once it has settled.
    juce::Timer::callAfterDelay (1, [editor = juce::Component::SafePointer<TabrelMiravoneAudioProcessorEditor> (this)]
    {
        if (editor != nullptr && ! editor->isClosing)
            editor->clearPresetBarHoverLock();
    });
}

void TabrelMiravoneAudioProcessorEditor::componentBeingDeleted (juce::Component&)
{
    if (isClosing)
        return;

    forgetIfBeingDeleted (presetBrowserCallout);
    forgetIfBeingDeleted (stateMenuCallout);
    clearPresetBarHoverLock();
}

void TabrelMiravoneAudioProcessorEditor::clearPresetBarHoverLock()
{
    if (auto* browser = presetBrowserCallout.getComponent(); browser != nullptr && browser->isShowing())
        return;

    for (auto* button : { &previousPresetButton, &presetDisplayButton, &nextPresetButton })
        button->getProperties().set ("menuHoverLock", false);

    if (isClosing)
    {
        for (auto* button : { &previousPresetButton, &presetDisplayButton, &nextPresetButton })
            button->resetHover();
    }
    else
    {
        refreshPresetBarHover();
    }
}

void TabrelMiravoneAudioProcessorEditor::refreshPresetBarHover()
{
    const auto mouse = juce::Desktop::getMousePosition();

    for (auto* button : { &previousPresetButton, &presetDisplayButton, &nextPresetButton })
        if (! button->getScreenBounds().contains (mouse))
            button->setHoverTarget (0.0f);
}

void TabrelMiravoneAudioProcessorEditor::dismissCallOutBox (juce::Component::SafePointer<juce::CallOutBox> box)
{
    auto* callout = box.getComponent();

    if (callout == nullptr)
        return;

    // The shared call-out look-and-feel may end before JUCE gets round to deleting the box.
    callout->setLookAndFeel (nullptr);
    callout->dismiss();
}
