#pragma once

#include "ui/controls/BarButton.h"
#include "ui/dialogs/KorDialogTextEditor.h"
#include "ui/dialogs/KorModalContent.h"

#include <functional>

namespace KorDialog
{
    // Title, message, a text field and a row of buttons: primary and "CANCEL", with "PASTE" in
    // front of them in multi-line mode. Return in a single-line field calls onSubmit.
    class TextInputContent : public KorModalContent
    {
    public:
        TextInputContent (const juce::String& title, const juce::String& message,
                          const juce::String& initialText, bool singleLine);
        ~TextInputContent() override;

        void resized() override;
        // Return belongs to the field in multi-line mode (a line break), so it confirms only a
        // single-line dialog.
        bool acceptsReturnKey (const juce::KeyPress&) override;

        static constexpr int defaultWidth = 480;
        static constexpr int defaultHeight = 384;

        // Empty until the show function wires it; called from inside the field's key handler.
        std::function<void()> onSubmit;

        juce::Label prefixLabel;
        juce::Label titleLabel;
        juce::Label messageLabel;
        KorDialogTextEditor textField;
        BarButton pasteButton;
        BarButton primaryButton;
        BarButton cancelButton;
        bool singleLine = true;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputContent)
    };
}
