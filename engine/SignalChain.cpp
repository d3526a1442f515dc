#include "engine/TabrelMiravoneAudioProcessor.h"

// Interim pass-through until the signal chain lands: non-finite samples become silence.
void TabrelMiravoneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int channels = std::min (buffer.getNumChannels(), 2);

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
}

void TabrelMiravoneAudioProcessor::releaseResources() {}
