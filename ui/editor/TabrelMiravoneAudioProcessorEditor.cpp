/*
 * Sets up the plug-in window at its fixed size and paints its background one opaque dark grey.
 */
#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"
#include "engine/TabrelMiravoneAudioProcessor.h"

TabrelMiravoneAudioProcessorEditor::TabrelMiravoneAudioProcessorEditor (TabrelMiravoneAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setSize (windowWidth, windowHeight);
    // Neither the host nor a corner resizer may resize it, so it stays 512 x 528.
    setResizable (false, false);
}

TabrelMiravoneAudioProcessorEditor::~TabrelMiravoneAudioProcessorEditor() = default;

void TabrelMiravoneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2d2d2d));
}
