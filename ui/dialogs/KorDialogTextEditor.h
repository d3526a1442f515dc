#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace KorDialog
{
    // The text field of the dialogs: a juce::TextEditor whose Return (single-line) goes to onReturn
    // when that is set, instead of JUCE's posted return-key message.
    class KorDialogTextEditor : public juce::TextEditor
    {
    public:
        KorDialogTextEditor();
        ~KorDialogTextEditor() override;

        void returnPressed() override;

        // Runs inside the field's key handler: whatever it starts must not delete the field there.
        std::function<void()> onReturn;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorDialogTextEditor)
    };
}
