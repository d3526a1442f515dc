#include "engine/TabrelMiravoneAudioProcessor.h"

// Interim state format: the live parameter tree only, until the slot-aware format lands.
void TabrelMiravoneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void TabrelMiravoneAudioProcessor::setStateInformation (const void*, int) {}
