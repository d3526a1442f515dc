#pragma once

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "presets/PresetManager.h"
#include "tests/support/BareProcessor.h"

#include <atomic>
#include <functional>
#include <memory>

namespace juce
{
    // Readable failure messages for the many string comparisons below.
    inline void PrintTo (const String& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
    inline void PrintTo (const File& f, std::ostream* os) { *os << f.getFullPathName().toStdString(); }
}

namespace preset_tests
{
    // The fifteen parameters with their IDs and ranges, but plain linear laws, so that the preset
    // code is tested on its own and values come back exactly as written.
    class PresetTestProcessor final : public testing_support::BareProcessor
    {
    public:
        PresetTestProcessor();

        float value (const juce::String& id) const;
        void setValue (const juce::String& id, float plainValue);

        juce::AudioProcessorValueTreeState parameters;
        std::atomic<bool> isLoadingState { false };
        std::atomic<bool> pauseDirtyTracking { false };
    };

    // A processor with its preset manager, recording every name the manager reports as loaded.
    struct ManagedProcessor
    {
        ManagedProcessor();

        PresetTestProcessor processor;
        juce::StringArray loadedNames;
        std::unique_ptr<PresetManager> manager;
    };

    // Each test gets its own HOME (world-readable, so a child that drops privileges can still
    // reach it) and the previous HOME back afterwards.
    class PresetTreeTest : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        juce::File home;
        juce::File presetsRoot() const;
        juce::File factoryFolder() const { return presetsRoot().getChildFile ("Factory"); }
        juce::File userFolder() const { return presetsRoot().getChildFile ("User"); }
        juce::File markerFile() const { return presetsRoot().getChildFile (".korVIX-shipped-presets-v1.txt"); }

    private:
        juce::String previousHome;
        bool hadHome = false;
    };

    // The same, with a processor and its preset manager made in the tree for each test.
    class ManagedPresetTreeTest : public PresetTreeTest
    {
    protected:
        void SetUp() override
        {
            PresetTreeTest::SetUp();
            managed = std::make_unique<ManagedProcessor>();
        }

        void TearDown() override
        {
            managed.reset();
            PresetTreeTest::TearDown();
        }

        PresetManager& manager() { return *managed->manager; }

        std::unique_ptr<ManagedProcessor> managed;
    };

    juce::MemoryBlock embeddedBytes (const juce::String& fileName);
    juce::StringArray factoryFileNames();
    bool writeText (const juce::File& file, const juce::String& text);
    juce::String readText (const juce::File& file);

    // Runs body in a child process that has given up root rights, so permission checks bite.
    // Returns the body's result, or -1 when privileges cannot be dropped here.
    int runWithoutPrivileges (const std::function<int()>& body);
}
