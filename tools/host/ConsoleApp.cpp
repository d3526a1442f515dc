/*
 * Registers QuietApplication as JUCE's application factory before initialising the GUI, kept until
 * destruction.
 */
#include "ConsoleApp.h"
#include "QuietApplication.h"

namespace host
{
ConsoleApp::ConsoleApp()
{
    juce::JUCEApplicationBase::createInstance = &QuietApplication::create;
    gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
}

ConsoleApp::~ConsoleApp() = default;
}
