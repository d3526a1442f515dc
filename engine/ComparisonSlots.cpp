#include "engine/TabrelMiravoneAudioProcessor.h"

void TabrelMiravoneAudioProcessor::parameterChanged (const juce::String&, float) {}
void TabrelMiravoneAudioProcessor::fillEmptySlotsOnFirstPrepare() {}
void TabrelMiravoneAudioProcessor::runSlotTimerWork() {}
void TabrelMiravoneAudioProcessor::handlePresetLoaded (const juce::String&) {}
