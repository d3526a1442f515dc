/*
 * Dims everything beneath a modal card, which it owns and centres, and blocks clicks to that area.
 * It forwards timer ticks to the card's animation and maps Escape and Return to a result. finish
 * hands the result to onFinish asynchronously on the message thread. The destructor stops the
 * timer and drops the callback before the content goes.
 */
#include "ui/dialogs/EmbeddedDialogHost.h"

#include "ui/dialogs/DialogResult.h"

namespace KorDialog
{
EmbeddedDialogHost::EmbeddedDialogHost (std::unique_ptr<KorModalContent> contentToShow,
                                        std::function<void (int)> finishCallback)
    : content (std::move (contentToShow)), onFinish (std::move (finishCallback))
{
    setOpaque (false);
    // Nothing under an open dialog may be clicked; a click on the dark area does not steal the
    // focus from the card's field.
    setInterceptsMouseClicks (true, true);
    // Clicks still land on the host, but they do not move the keyboard focus to it.
    setMouseClickGrabsKeyboardFocus (false);

    if (content != nullptr)
        addAndMakeVisible (*content);

    setWantsKeyboardFocus (true);
    // The timer exists only to drive the card's animationTick.
    startTimer (animationIntervalMs);
}

EmbeddedDialogHost::~EmbeddedDialogHost()
{
    // The timer stops first, so no tick reaches a card that is being destroyed.
    stopTimer();
    // The look-and-feel may be the card's own member, which is about to go.
    setLookAndFeel (nullptr);
    // With the callback gone, any later finish call returns early.
    onFinish = nullptr;
    content.reset();
}

void EmbeddedDialogHost::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (dimColour));
}

void EmbeddedDialogHost::resized()
{
    if (content == nullptr)
        return;

    // A card that has no size yet gets the fallback size, centred in the host.
    const int w = content->getWidth() > 0 ? content->getWidth() : fallbackContentWidth;
    const int h = content->getHeight() > 0 ? content->getHeight() : fallbackContentHeight;
    content->setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
}

void EmbeddedDialogHost::timerCallback()
{
    if (content != nullptr)
        content->animationTick (juce::Time::getMillisecondCounter());
}

bool EmbeddedDialogHost::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();

    if (code == juce::KeyPress::escapeKey)
    {
        // Escape cancels even when there is no content.
        finish (cancelled);
        return true;
    }

    if (code == juce::KeyPress::returnKey)
    {
        // Return confirms only if the card accepts it or Ctrl is held. Otherwise false lets the
        // key go on to other handlers.
        if (content != nullptr && (content->acceptsReturnKey (key) || key.getModifiers().isCtrlDown()))
        {
            finish (confirmed);
            return true;
        }

        return false;
    }

    return false;
}

void EmbeddedDialogHost::finish (int result)
{
    // The copy captured by the lambda keeps the callback alive even if the host is destroyed
    // first.
    auto callback = onFinish;

    if (! callback || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    // The callback runs after the key handler has returned, so it may destroy this host.
    juce::MessageManager::callAsync ([callback, result]
    {
        if (callback)
            callback (result);
    });
}
}
