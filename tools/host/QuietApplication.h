#pragma once

#include <juce_events/juce_events.h>

namespace host
{
    // The smallest JUCE application: console programs and test runners that open windows register
    // it through JUCEApplicationBase::createInstance, which JUCE's X11 layer needs under Xvfb.
    struct QuietApplication final : juce::JUCEApplicationBase
    {
        const juce::String getApplicationName() override { return "miravone"; }
        const juce::String getApplicationVersion() override { return "1.0"; }
        bool moreThanOneInstanceAllowed() override { return true; }
        void initialise (const juce::String&) override {}
        void shutdown() override {}
        void anotherInstanceStarted (const juce::String&) override {}
        void systemRequestedQuit() override {}
        void suspended() override {}
        void resumed() override {}
        void unhandledException (const std::exception*, const juce::String&, int) override {}

        static juce::JUCEApplicationBase* create() { return new QuietApplication(); }
    };
}
