#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/dialogs/KorModalContent.h"

#include <functional>
#include <memory>

namespace KorDialog
{
    // The layer a dialog lives on: it covers the whole editor, darkens it, takes every click,
    // centres its card and turns Escape and Return into results. It owns the card; the editor's
    // dialog stack owns the host.
    class EmbeddedDialogHost : public juce::Component,
                               public juce::Timer
    {
    public:
        EmbeddedDialogHost (std::unique_ptr<KorModalContent> content, std::function<void (int)> onFinish);
        ~EmbeddedDialogHost() override;

        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;
        void resized() override;

        void timerCallback() override;

        // Posts onFinish (result): a key's result arrives after the key handler has returned, so
        // the host is never deleted inside its own handler.
        void finish (int result);

        KorModalContent* getContent() const noexcept { return content.get(); }

        std::unique_ptr<KorModalContent> content;
        std::function<void (int)> onFinish;

        static constexpr juce::uint32 dimColour = 0x80000000;
        static constexpr int animationIntervalMs = 16;
        // The size a card gets when it has none of its own.
        static constexpr int fallbackContentWidth = 480;
        static constexpr int fallbackContentHeight = 384;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedDialogHost)
    };
}
