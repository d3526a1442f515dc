#pragma once

// Shared set-up of the fuzz targets: a scratch HOME (the processor's preset manager writes its preset
// folders there), JUCE's message manager, and one processor reused across inputs. Each input starts
// from the same known state, so a finding reproduces from its own bytes.

#include "engine/TabrelMiravoneAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace fuzz_support
{
    inline void useScratchHome()
    {
        static bool done = false;
        if (done)
            return;
        done = true;

        const char* temp = std::getenv ("TMPDIR");
        static std::string folder = std::string (temp != nullptr && *temp != 0 ? temp : "/tmp") + "/miravone-fuzz-home-XXXXXX";

        if (mkdtemp (folder.data()) == nullptr)
            return;

        setenv ("HOME", folder.c_str(), 1);
        unsetenv ("XDG_CONFIG_HOME");

        // libFuzzer ends with exit(); a crash leaves the folder for a look at it.
        std::atexit ([] { juce::File (juce::String (folder)).deleteRecursively(); });
    }

    struct Harness
    {
        Harness()
        {
            useScratchHome();
            juce::initialiseJuce_GUI();
            processor = std::make_unique<TabrelMiravoneAudioProcessor>();
            processor->prepareToPlay (48000.0, 256);
            processor->fillEmptySlotsOnFirstPrepare();

            // Two distinct slots to start every input from.
            processor->parameters.getParameter ("ts9DriveKnob")->setValueNotifyingHost (0.8f);
            processor->switchToStateB();
            processor->parameters.getParameter ("hpfHz")->setValueNotifyingHost (0.4f);
            processor->switchToStateA();
            processor->getStateInformation (knownState);
        }

        void reset()
        {
            processor->setStateInformation (knownState.getData(), (int) knownState.getSize());
        }

        // Every parameter must be a finite value inside 0..1 whatever the input was.
        void checkParameters() const
        {
            for (auto* parameter : processor->getParameters())
            {
                const float value = parameter->getValue();
                if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
                    __builtin_trap();
            }
        }

        std::unique_ptr<TabrelMiravoneAudioProcessor> processor;
        juce::MemoryBlock knownState;
    };

    inline Harness& harness()
    {
        static auto* instance = new Harness(); // never destroyed: the fuzzer exits without tearing down
        return *instance;
    }

    // Outside text fuzzes best when the mutator can work on the XML itself; this wraps it the way
    // AudioProcessor::copyXmlToBinary does.
    inline juce::MemoryBlock wrapAsBinaryXml (const void* data, size_t size)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) size);
        out.write (data, size);
        out.writeByte (0);
        return block;
    }

    inline bool startsWithBinaryXmlMagic (const void* data, size_t size)
    {
        return size >= 4 && juce::ByteOrder::littleEndianInt (data) == 0x21324356u;
    }

    // With MIRAVONE_WRITE_SEEDS=<folder>, a target writes its seed corpus of real data there.
    inline juce::File seedFolder()
    {
        const char* folder = std::getenv ("MIRAVONE_WRITE_SEEDS");
        return folder != nullptr ? juce::File (juce::String (folder)) : juce::File();
    }
}
