#pragma once

#include "ui/dialogs/TextInputContent.h"

#include <memory>

namespace KorDialog
{
    // The save dialog's card: a single-line name field between a short prompt and the "SAVE" and
    // "CANCEL" buttons, 480 x 192.
    class PresetNameContent : public TextInputContent
    {
    public:
        PresetNameContent (const juce::String& title, const juce::String& prompt, const juce::String& initialText);

        void resized() override;

        static constexpr int defaultWidth = 480;
        static constexpr int defaultHeight = 192;
        static constexpr float promptFontHeight = 15.0f;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameContent)
    };

    std::unique_ptr<PresetNameContent> makePresetNameContent (const juce::String& title, const juce::String& prompt,
                                                              const juce::String& initialText);
}
