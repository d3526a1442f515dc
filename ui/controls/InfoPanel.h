#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The shadowed card behind the info buttons and the extra controls; it paints only the card.
class InfoPanel : public juce::Component
{
public:
    InfoPanel() = default;

    static constexpr float cornerRadius = 12.0f;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanel)
};
