#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>

// A small VST3 host: loads a module as a DAW would and drives it. Shared by the command-line
// host and the integration tests.
namespace host
{
    struct LoadResult
    {
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::PluginDescription description;
        juce::String error;
    };

    // Loads the first plug-in class of a .vst3 bundle and prepares it for the given rate and
    // block size with the given channel count (1 or 2) on input and output.
    LoadResult loadVst3 (const juce::File& bundle, double sampleRate, int blockSize, int channels = 2);

    // The VST3 parameter ID that JUCE's client derives from a string parameter ID.
    juce::String vst3IdForParameterId (const juce::String& parameterId);

    // Finds a parameter by its string ID (through the VST3 ID), its VST3 ID or its name.
    juce::AudioProcessorParameter* findParameter (juce::AudioProcessor&, const juce::String& idOrName);

    // "General/Pedal/..." style path of the groups that hold the parameter.
    juce::String groupPathOf (juce::AudioProcessor&, juce::AudioProcessorParameter&);

    // Sets a parameter from a text as the host would ("3.5", "Safe", "OFF"). Returns false when
    // the parameter does not exist.
    bool setParameterFromText (juce::AudioProcessor&, const juce::String& idOrName, const juce::String& text,
                               juce::String& error);

    // Description, buses and every parameter, one per line.
    juce::String describe (juce::AudioPluginInstance&);

    // Processes the whole buffer in place in blocks of blockSize samples.
    void render (juce::AudioProcessor&, juce::AudioBuffer<float>& audio, int blockSize);

    // A plucked-string phrase (Karplus-Strong) to demonstrate the effect.
    juce::AudioBuffer<float> makePluckedDemo (double sampleRate, double seconds, int channels);

    bool writeWav (const juce::File&, const juce::AudioBuffer<float>&, double sampleRate, juce::String& error);
    bool readWav (const juce::File&, juce::AudioBuffer<float>&, double& sampleRate, juce::String& error);

    // Reads an area of the X display's screen (Linux only).
    bool grabScreenArea (juce::Rectangle<int> area, juce::Image& image, juce::String& error);

    // Opens the plug-in's editor in a window, lets it paint, and grabs its pixels from the X
    // display (Linux only; needs a running X server such as Xvfb).
    bool snapshotEditor (juce::AudioPluginInstance&, const juce::File& png, juce::String& error);
}
