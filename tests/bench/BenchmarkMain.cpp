// Shared main of the benchmarks: a scratch HOME (constructing the processor installs the factory
// presets under the user's application-data folder) and JUCE's message manager, as in the tests.
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "tools/host/QuietApplication.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main (int argc, char** argv)
{
    char pattern[] = "/tmp/miravone-bench-home-XXXXXX";
    const char* home = mkdtemp (pattern);

    if (home == nullptr)
    {
        std::perror ("mkdtemp");
        return 2;
    }

    setenv ("HOME", home, 1);
    unsetenv ("XDG_CONFIG_HOME");

    int result = 0;
    {
        // The editor benchmarks open a window: JUCE's X11 layer needs an application instance.
        juce::JUCEApplicationBase::createInstance = &host::QuietApplication::create;
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);

        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();

        benchmark::Shutdown();
    }

    juce::File (juce::String (home)).deleteRecursively();
    return result;
}
