#include "ConsoleApp.h"

namespace host
{
namespace
{
    struct QuietApplication final : juce::JUCEApplicationBase
    {
        const juce::String getApplicationName() override { return "miravone-host"; }
        const juce::String getApplicationVersion() override { return "1.0"; }
        bool moreThanOneInstanceAllowed() override { return true; }
        void initialise (const juce::String&) override {}
        void shutdown() override {}
        void anotherInstanceStarted (const juce::String&) override {}
        void systemRequestedQuit() override {}
        void suspended() override {}
        void resumed() override {}
        void unhandledException (const std::exception*, const juce::String&, int) override {}
    };

    juce::JUCEApplicationBase* createQuietApplication() { return new QuietApplication(); }
}

ConsoleApp::ConsoleApp()
{
    juce::JUCEApplicationBase::createInstance = &createQuietApplication;
    gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
}

ConsoleApp::~ConsoleApp() = default;
}
