#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace host
{
    // A console program that opens windows (editor snapshots, GUI tests) must present itself to JUCE
    // as an application before the GUI is initialised; otherwise the X11 layer gives up on a BadAtom
    // error under Xvfb. Create one of these at the top of main().
    class ConsoleApp
    {
    public:
        ConsoleApp();
        ~ConsoleApp();

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    };
}
