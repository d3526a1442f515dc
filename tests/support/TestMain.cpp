// Shared main of the unit tests: every test process gets a fresh HOME (JUCE keeps the user's
// application data under ~/.config on Linux, so presets never leak between tests or onto the
// developer's machine) and a JUCE message manager, presenting itself as a JUCE application so
// that windows also work under Xvfb.
#include "tests/support/TestSupport.h"
#include "tools/host/QuietApplication.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace
{
    juce::File& scratchHomeFolder()
    {
        static juce::File folder;
        return folder;
    }

    void makeScratchHome()
    {
        char pattern[] = "/tmp/miravone-test-home-XXXXXX";
        const char* made = mkdtemp (pattern);

        if (made == nullptr)
        {
            std::perror ("mkdtemp");
            std::exit (2);
        }

        setenv ("HOME", made, 1);
        unsetenv ("XDG_CONFIG_HOME");
        scratchHomeFolder() = juce::File (juce::String (made));
    }
}

namespace testing_support
{
    juce::File scratchHome() { return scratchHomeFolder(); }

    void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}

namespace
{
    // JUCE loads the X libraries at run time and unloads them at shutdown. Keeping them mapped
    // lets the leak checker of the sanitizer lane name what the X libraries keep for themselves
    // (and so tell it apart from leaks of ours).
    void keepXLibrariesLoaded()
    {
        for (auto* name : { "libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXinerama.so.1",
                            "libXrandr.so.2", "libXrender.so.1" })
            dlopen (name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
}

int main (int argc, char** argv)
{
    makeScratchHome();
    keepXLibrariesLoaded();
    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::JUCEApplicationBase::createInstance = &host::QuietApplication::create;
        juce::ScopedJuceInitialiser_GUI gui;
        result = RUN_ALL_TESTS();
    }

    // Keep the scratch tree when asked to, for looking at what a test wrote.
    if (std::getenv ("MIRAVONE_KEEP_TEST_HOME") == nullptr)
        scratchHomeFolder().deleteRecursively();

    return result;
}
