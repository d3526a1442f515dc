#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/dialogs/DialogResult.h"
#include "ui/dialogs/KorModalContent.h"

#include <functional>
#include <memory>

// Dialogs drawn inside the editor window. A show function puts a card on an EmbeddedDialogHost,
// pushes the host onto the editor's dialog stack and ties it to a close function that delivers the
// dialog's result once: on the message thread, while both the editor and the dialog exist, before
// the editor removes and deletes the host. Everything here runs on the message thread, except the
// close function, which any thread may call.
namespace KorDialog
{
    // What a close function needs to finish its dialog. Only safe pointers and the card's raw
    // pointer: a close function that outlives its dialog finds nothing and does nothing.
    struct DialogCloseState
    {
        juce::Component::SafePointer<juce::Component> parent;
        juce::Component::SafePointer<juce::Component> host;
        KorModalContent* content = nullptr;   // owned by the host
        std::function<void (KorModalContent*, int)> onResult;
    };

    // Delivers the result (while the card still exists), then asks the editor to remove the host.
    // Does nothing when the editor or the host is gone. Message thread only.
    void finishEmbeddedDialog (const DialogCloseState& state, int result);

    using DialogShownCallback = std::function<void (KorModalContent* content, juce::Component* host,
                                                    std::function<void (int)> close)>;
    using DialogResultCallback = std::function<void (KorModalContent* content, int result)>;

    // Shows content on parent, which must be the plug-in's editor; with any other parent, no
    // content, or off the message thread the content is destroyed and neither callback ever runs.
    // onShow wires the card's buttons to the close function it is given.
    void showEmbeddedDialog (juce::Component* parent, std::unique_ptr<KorModalContent> content,
                             DialogShownCallback onShow, DialogResultCallback onResult);

    // Title, message, confirm button (1) and cancel button (0); an empty cancel text leaves the
    // confirm button alone.
    void showConfirmDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                            const juce::String& confirmText, const juce::String& cancelText,
                            std::function<void (int)> onResult);

    // The preset name dialog: onResult gets the result and the field's text, with either result.
    void showPresetNameDialog (juce::Component* parent, const juce::String& title, const juce::String& prompt,
                               const juce::String& initialText,
                               std::function<void (int, const juce::String&)> onResult);
}
