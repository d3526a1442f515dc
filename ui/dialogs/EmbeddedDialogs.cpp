#include "ui/dialogs/EmbeddedDialogs.h"

#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/PresetNameContent.h"
#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"

#include <atomic>

namespace KorDialog
{
namespace
{
    using CloseFunction = std::function<void (int)>;

    bool isOnMessageThread()
    {
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        return messageManager != nullptr && messageManager->isThisTheMessageThread();
    }

    void closeEmbeddedDialog (const std::shared_ptr<std::atomic<bool>>& closed, const DialogCloseState& state,
                              int result)
    {
        // Every copy of one dialog's close function shares the flag: the first call to get here wins.
        if (closed->exchange (true))
            return;

        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

        if (messageManager == nullptr)
            return;

        if (messageManager->isThisTheMessageThread())
        {
            // The caller may keep this function in a component that finishing deletes (a card's
            // button, say): finish from a copy of the state that lives on this stack.
            const auto finishing = state;
            finishEmbeddedDialog (finishing, result);
            return;
        }

        juce::MessageManager::callAsync ([state, result] { finishEmbeddedDialog (state, result); });
    }

    CloseFunction makeCloseFunction (DialogCloseState state)
    {
        auto closed = std::make_shared<std::atomic<bool>> (false);

        return [closed, state = std::move (state)] (int result)
        {
            closeEmbeddedDialog (closed, state, result);
        };
    }

    // For a button's click: the call deletes the button and the function it holds, so it runs
    // from a copy.
    void callClose (const CloseFunction& close, int result)
    {
        if (auto copy = close)
            copy (result);
    }

    // For keys in the text field: JUCE's TextEditor::keyPressed reads the field again after
    // returnPressed comes back, so the dialog may only close once that handler has returned.
    void postClose (const CloseFunction& close, int result)
    {
        if (! close || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;

        juce::MessageManager::callAsync ([close, result] { close (result); });
    }

    void dressHost (juce::Component& host, KorModalContent& content)
    {
        if (&host.getLookAndFeel() != &content.lookAndFeel)
            host.setLookAndFeel (&content.lookAndFeel);
    }

    void wireConfirmDialog (KorModalContent* content, juce::Component* host, CloseFunction close)
    {
        auto* confirm = dynamic_cast<ConfirmContent*> (content);

        if (confirm == nullptr || host == nullptr)
            return;

        confirm->confirmButton.onClick = [close] { callClose (close, confirmed); };
        confirm->cancelButton.onClick = [close] { callClose (close, cancelled); };

        // The focus stays on the host, which turns Return and Escape into results.
        dressHost (*host, *confirm);
    }

    void wirePresetNameDialog (KorModalContent* content, juce::Component* host, CloseFunction close)
    {
        auto* nameContent = dynamic_cast<PresetNameContent*> (content);

        if (nameContent == nullptr || host == nullptr)
            return;

        nameContent->primaryButton.onClick = [close] { callClose (close, confirmed); };
        nameContent->cancelButton.onClick = [close] { callClose (close, cancelled); };

        dressHost (*host, *nameContent);

        auto& field = nameContent->textField;
        field.grabKeyboardFocus();
        field.setCaretPosition (0);
        field.setHighlightedRegion ({ 0, field.getText().length() });

        nameContent->onSubmit = [close] { postClose (close, confirmed); };
        // The field keeps Escape from reaching the host; it cancels here as everywhere else.
        field.onEscapeKey = [close] { postClose (close, cancelled); };
    }

    void forwardConfirmResult (const std::function<void (int)>& onResult, KorModalContent*, int result)
    {
        if (onResult)
            onResult (result);
    }

    void forwardPresetNameResult (const std::function<void (int, const juce::String&)>& onResult,
                                  KorModalContent* content, int result)
    {
        if (! onResult)
            return;

        juce::String text;

        if (auto* nameContent = dynamic_cast<PresetNameContent*> (content))
            text = nameContent->textField.getText();

        onResult (result, text);
    }
}

void finishEmbeddedDialog (const DialogCloseState& state, int result)
{
    if (dynamic_cast<TabrelMiravoneAudioProcessorEditor*> (state.parent.getComponent()) == nullptr
        || state.host == nullptr)
        return;

    if (state.onResult && state.content != nullptr)
        state.onResult (state.content, result);

    // Looked up again: the result handler may have closed the window's dialogs itself.
    if (auto* editor = dynamic_cast<TabrelMiravoneAudioProcessorEditor*> (state.parent.getComponent()))
        if (auto* host = state.host.getComponent())
            editor->removeEmbeddedDialog (host);
}

void showEmbeddedDialog (juce::Component* parent, std::unique_ptr<KorModalContent> content,
                         DialogShownCallback onShow, DialogResultCallback onResult)
{
    // Only the editor keeps a dialog stack; any other parent counts as none.
    auto* editor = dynamic_cast<TabrelMiravoneAudioProcessorEditor*> (parent);

    if (editor == nullptr || content == nullptr || ! isOnMessageThread())
        return;

    auto* card = content.get();
    auto host = std::make_unique<EmbeddedDialogHost> (std::move (content), nullptr);
    const juce::Component::SafePointer<juce::Component> shownHost (host.get());

    const auto close = makeCloseFunction ({ editor, host.get(), card, std::move (onResult) });
    host->onFinish = close;

    editor->pushEmbeddedDialog (std::move (host));

    // The editor may have refused the host and deleted it with the card.
    if (onShow && shownHost != nullptr)
        onShow (card, shownHost.getComponent(), close);
}

void showConfirmDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                        const juce::String& confirmText, const juce::String& cancelText,
                        std::function<void (int)> onResult)
{
    auto content = std::make_unique<ConfirmContent> (title, message, confirmText, cancelText);

    showEmbeddedDialog (parent, std::move (content), wireConfirmDialog,
                        [onResult = std::move (onResult)] (KorModalContent* c, int result)
                        {
                            forwardConfirmResult (onResult, c, result);
                        });
}

void showPresetNameDialog (juce::Component* parent, const juce::String& title, const juce::String& prompt,
                           const juce::String& initialText, std::function<void (int, const juce::String&)> onResult)
{
    auto content = makePresetNameContent (title, prompt, initialText);

    showEmbeddedDialog (parent, std::move (content), wirePresetNameDialog,
                        [onResult = std::move (onResult)] (KorModalContent* c, int result)
                        {
                            forwardPresetNameResult (onResult, c, result);
                        });
}
}
