// The command-line host as a user runs it: its commands, and clear errors with a non-zero exit.
#include "PluginHost.h"

#include <gtest/gtest.h>

namespace
{
    // Result of one host run; exitCode stays -1 when the process could not be started.
    struct Run
    {
        int exitCode = -1;
        juce::String output;
    };

    // Runs the built host binary with the given arguments, collecting stdout and stderr together,
    // and waits up to 60 seconds for it to exit.
    Run runHost (const juce::StringArray& args)
    {
        juce::StringArray command { MIRAVONE_HOST_PATH };
        command.addArray (args);

        juce::ChildProcess process;
        Run run;

        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return run;

        run.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        run.exitCode = (int) process.getExitCode();
        return run;
    }

    juce::String bundle() { return MIRAVONE_VST3_PATH; }

    // A unique temporary path made into a folder for one test and deleted with everything in it
    // when the test ends.
    struct ScratchFolder
    {
        ScratchFolder() { folder.createDirectory(); }
        ~ScratchFolder() { folder.deleteRecursively(); }
        juce::File folder { juce::File::createTempFile ("miravone-host-test") };
    };
}

TEST (HostTool, DescribeListsIdentityAndEveryParameter)
{
    const auto run = runHost ({ "describe", bundle() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("name: MIRAVONE"));
    EXPECT_TRUE (run.output.contains ("vendor: korVIX"));
    EXPECT_TRUE (run.output.contains ("version: 1.3.23"));
    EXPECT_TRUE (run.output.contains ("parameters: 16"));
    EXPECT_TRUE (run.output.contains ("name=\"Channel Mode (ignored in mono)\" group=\"Advanced\" default=\"Stereo\""));
    // The HPF default is shown as OFF, the filter's off text, not as a frequency.
    EXPECT_TRUE (run.output.contains ("name=\"HPF\" group=\"Advanced\" default=\"OFF\""));
}

TEST (HostTool, RendersAWavFileWithParametersSet)
{
    ScratchFolder scratch;
    const auto out = scratch.folder.getChildFile ("out.wav");

    // Parameters are set both by ID (globalMix) and by display name (Drive).
    const auto run = runHost ({ "render", bundle(), "--demo", "0.5", "--rate", "44100", "--block", "128",
                                "--param", "globalMix=0", "--param", "Drive=7", "--out", out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::AudioBuffer<float> audio;
    double rate = 0;
    juce::String error;
    ASSERT_TRUE (host::readWav (out, audio, rate, error)) << error;
    EXPECT_EQ (rate, 44100.0);
    EXPECT_EQ (audio.getNumChannels(), 2);
    // Half a second of demo input at 44100 Hz gives 22050 samples, rendered in 128-sample blocks.
    EXPECT_EQ (audio.getNumSamples(), 22050);
    // A peak above 0.01 shows the render produced audio rather than silence.
    EXPECT_GT (audio.getMagnitude (0, audio.getNumSamples()), 0.01f);
}

TEST (HostTool, StateSavedWithAParameterLoadsBack)
{
    ScratchFolder scratch;
    const auto state = scratch.folder.getChildFile ("state.bin");

    auto run = runHost ({ "state-save", bundle(), state.getFullPathName(), "--param", "ts9DriveKnob=7.25" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    ASSERT_GT (state.getSize(), 0);

    run = runHost ({ "state-load", bundle(), state.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The value set by ID is reported under the display name Drive with its group and default,
    // showing the saved state carried it.
    EXPECT_TRUE (run.output.contains ("name=\"Drive\" group=\"Pedal\" default=\"5.00\" value=\"7.25\"")) << run.output;
}

TEST (HostTool, EditorSnapshotIsWrittenAsPng)
{
    // The editor needs an X display, so the test is skipped rather than failed without one.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (the test command runs the suite under Xvfb)";

    ScratchFolder scratch;
    const auto png = scratch.folder.getChildFile ("editor.png");
    const auto run = runHost ({ "snapshot", bundle(), png.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    auto image = juce::ImageFileFormat::loadFrom (png);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 512);
    EXPECT_EQ (image.getHeight(), 528);
}

TEST (HostTool, ClearErrorsWithNonZeroExit)
{
    ScratchFolder scratch;
    const auto notAPlugin = scratch.folder.getChildFile ("fake.vst3");
    notAPlugin.replaceWithText ("not a plug-in");

    struct Case { juce::StringArray args; const char* message; };
    // Each case pairs a bad invocation with a substring of its error: a missing or non-plug-in
    // file, an unknown parameter or command, render without --out, an invalid --rate, an
    // unreadable state file and a missing plug-in path.
    const Case cases[] = {
        { { "describe", "/nonexistent/MIRAVONE.vst3" }, "no such file" },
        { { "describe", notAPlugin.getFullPathName() }, "not a loadable VST3" },
        { { "describe", bundle(), "--param", "noSuchParameter=1" }, "unknown parameter: noSuchParameter" },
        { { "frobnicate", bundle() }, "unknown command" },
        { { "render", bundle(), "--demo", "1" }, "render needs --out" },
        { { "describe", bundle(), "--rate", "12" }, "--rate must be" },
        { { "state-load", bundle(), "/nonexistent/state.bin" }, "cannot read" },
        { { "describe" }, "missing command or plug-in path" },
    };

    for (const auto& c : cases)
    {
        const auto run = runHost (c.args);
        // Both a non-zero exit and the message are required; the arguments and output are printed
        // when either check fails.
        EXPECT_NE (run.exitCode, 0) << c.args.joinIntoString (" ");
        EXPECT_TRUE (run.output.contains (c.message)) << c.args.joinIntoString (" ") << "\n" << run.output;
    }
}
