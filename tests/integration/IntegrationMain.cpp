// Main of the integration tests: a scratch HOME (the plug-in installs its presets there) and a JUCE
// application context so the loaded module's windows work under Xvfb.
#include "ConsoleApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

int main (int argc, char** argv)
{
    char pattern[] = "/tmp/miravone-host-home-XXXXXX";
    const char* home = mkdtemp (pattern);
    if (home == nullptr)
        return 2;

    setenv ("HOME", home, 1);
    unsetenv ("XDG_CONFIG_HOME");

    ::testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        host::ConsoleApp app;
        result = RUN_ALL_TESTS();
    }

    if (std::getenv ("MIRAVONE_KEEP_TEST_HOME") == nullptr)
        juce::File (juce::String (home)).deleteRecursively();

    return result;
}
