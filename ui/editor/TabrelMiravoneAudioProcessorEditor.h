#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TabrelMiravoneAudioProcessor;

// The plug-in window: a fixed 512 x 528 pixels.
class TabrelMiravoneAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int windowWidth = 512;
    static constexpr int windowHeight = 528;

    explicit TabrelMiravoneAudioProcessorEditor (TabrelMiravoneAudioProcessor&);
    ~TabrelMiravoneAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;

private:
    TabrelMiravoneAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabrelMiravoneAudioProcessorEditor)
};
