// Preset files are outside input: any bytes on disk must load cleanly or load nothing.
#include "engine/TabrelMiravoneAudioProcessor.h"
#include "presets/PresetManager.h"
#include "tests/fuzz/FuzzSupport.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace
{
    struct PresetFileFuzzer
    {
        PresetFileFuzzer()
        {
            // Keep the preset tree that the processor installs away from the real home folder.
            fuzz_support::useScratchHome();
            input = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("input.kor");

            processor = std::make_unique<TabrelMiravoneAudioProcessor>();
        }

        juce::ScopedJuceInitialiser_GUI juce;
        juce::File input;
        std::unique_ptr<TabrelMiravoneAudioProcessor> processor;
    };
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static PresetFileFuzzer fuzzer;

    if (fuzzer.processor == nullptr || fuzzer.processor->presetManager == nullptr || fuzzer.input == juce::File())
        return 0;

    if (! fuzzer.input.replaceWithData (data, size))
        return 0;

    auto& manager = *fuzzer.processor->presetManager;
    manager.loadPresetFile (fuzzer.input);

    // Whatever was applied must still save and load back.
    juce::String savedName;
    if (manager.saveUserPreset ("Fuzz", savedName).code == PresetResult::ok)
        manager.loadPresetFile (manager.resolvePresetFile (savedName));

    return 0;
}
