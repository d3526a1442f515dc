#pragma once

#include "ui/controls/BarButton.h"
#include "ui/dialogs/KorModalContent.h"

namespace KorDialog
{
    // Title, message and a confirm button, with a cancel button beside it unless the cancel text
    // is empty. Button texts are shown in upper case; empty texts become "OK" and "CANCEL".
    class ConfirmContent : public KorModalContent
    {
    public:
        ConfirmContent (const juce::String& title, const juce::String& message,
                        const juce::String& confirmText, const juce::String& cancelText);
        ~ConfirmContent() override;

        void resized() override;

        static constexpr int defaultWidth = 480;
        static constexpr int defaultHeight = 180;

        juce::Label prefixLabel;
        juce::Label titleLabel;
        juce::Label messageLabel;
        BarButton confirmButton;
        BarButton cancelButton;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmContent)
    };
}
