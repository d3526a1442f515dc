#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/dialogs/DialogLookAndFeel.h"

namespace KorDialog
{
    // The card that a dialog shows on its host: a shadowed rounded panel that its subclasses fill
    // with labels, buttons and fields. It only lays itself out and holds its controls; the show
    // functions wire what the buttons do.
    class KorModalContent : public juce::Component
    {
    public:
        KorModalContent();
        ~KorModalContent() override;

        void paint (juce::Graphics&) override;

        // Whether Return on the host confirms this dialog (Ctrl+Return confirms any dialog).
        virtual bool acceptsReturnKey (const juce::KeyPress&);
        // Called by the host every 16 ms with the millisecond counter; no card of ours animates.
        virtual void animationTick (juce::uint32 nowMs);

        // Not set on the card itself: the host wears it while the dialog is shown, so the card
        // and all its children draw with it. The host lets go of it before the card is destroyed.
        LookAndFeel lookAndFeel;

        static constexpr float cornerRadius = 12.0f;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorModalContent)
    };
}
