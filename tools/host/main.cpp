// miravone-host: a small command-line VST3 host for checking the plug-in as a DAW would see it.
#include "ConsoleApp.h"
#include "PluginHost.h"

#include <iostream>

namespace
{
    // Printed for --help and after every parse or command-name error; relative file arguments are
    // resolved against the working directory.
    const char* usage =
        "usage: miravone-host <command> <plugin.vst3> [options]\n"
        "commands:\n"
        "  describe                 print the plug-in's description, buses and parameters\n"
        "  render                   process audio: --in FILE.wav or --demo SECONDS, --out FILE.wav\n"
        "  state-save FILE          write the plug-in state (after --param/--state-in) to FILE\n"
        "  state-load FILE          load a state from FILE and print the parameters\n"
        "  snapshot FILE.png        open the editor and write a PNG of it (needs an X display)\n"
        "options:\n"
        "  --rate HZ (48000)  --block N (512)  --channels 1|2 (2)\n"
        "  --param ID=TEXT    set a parameter by ID or name from a value text (repeatable)\n"
        "  --state-in FILE    load this state before anything else\n";

    // Errors go to standard error with the program's name in front; the returned 1 becomes the
    // exit code.
    int fail (const juce::String& message)
    {
        std::cerr << "miravone-host: " << message << "\n";
        return 1;
    }

    // The defaults are the ones the usage text promises: 48000 Hz, 512-sample blocks, stereo. A
    // demoSeconds of 0 means no demo.
    struct Options
    {
        juce::String command, plugin, target, inFile, outFile, stateIn;
        double rate = 48000.0, demoSeconds = 0.0;
        int block = 512, channels = 2;
        // params maps ID to text, and paramOrder keeps the IDs in command-line order so parameters
        // are set in the order given.
        juce::StringPairArray params;
        juce::StringArray paramOrder;
    };

    bool parse (const juce::StringArray& args, Options& o, juce::String& error)
    {
        if (args.size() < 2)
        {
            error = "missing command or plug-in path";
            return false;
        }

        // The command is not validated here; run checks it against the known names after parsing.
        o.command = args[0];
        o.plugin = args[1];
        int i = 2;

        // These commands take a positional file right after the plug-in path, before any option.
        if (o.command == "state-save" || o.command == "state-load" || o.command == "snapshot")
        {
            if (args.size() < 3)
            {
                error = o.command + " needs a file name";
                return false;
            }
            o.target = args[i++];
        }

        for (; i < args.size(); ++i)
        {
            const auto& a = args[i];
            // Takes the following argument as this option's value by advancing i, so the loop
            // skips it; an option at the end with no value fails.
            auto next = [&] (juce::String& value) {
                if (i + 1 >= args.size()) { error = a + " needs a value"; return false; }
                value = args[++i];
                return true;
            };
            juce::String value;

            if (a == "--in") { if (! next (o.inFile)) return false; }
            else if (a == "--out") { if (! next (o.outFile)) return false; }
            else if (a == "--state-in") { if (! next (o.stateIn)) return false; }
            else if (a == "--demo") { if (! next (value)) return false; o.demoSeconds = value.getDoubleValue(); }
            else if (a == "--rate") { if (! next (value)) return false; o.rate = value.getDoubleValue(); }
            else if (a == "--block") { if (! next (value)) return false; o.block = value.getIntValue(); }
            else if (a == "--channels") { if (! next (value)) return false; o.channels = value.getIntValue(); }
            else if (a == "--param")
            {
                if (! next (value)) return false;
                if (! value.contains ("=")) { error = "--param takes ID=TEXT"; return false; }
                // Both sides are trimmed: the value 'gain = 3.5' sets ID 'gain' to '3.5'. Only the
                // first '=' splits, so the text may hold more. A repeated ID is queued twice, but
                // params keeps the last text, which is then applied both times.
                o.paramOrder.add (value.upToFirstOccurrenceOf ("=", false, false).trim());
                o.params.set (o.paramOrder.strings.getLast(), value.fromFirstOccurrenceOf ("=", false, false).trim());
            }
            else
            {
                error = "unknown option " + a;
                return false;
            }
        }

        // Ranges are checked after all options, so the last of repeated flags wins; text that does
        // not parse reads as 0 and fails here, e.g. '--block abc' gives 0.
        if (o.rate < 8000.0 || o.rate > 384000.0) { error = "--rate must be 8000..384000"; return false; }
        if (o.block < 1 || o.block > 65536) { error = "--block must be 1..65536"; return false; }
        if (o.channels != 1 && o.channels != 2) { error = "--channels must be 1 or 2"; return false; }
        return true;
    }

    int run (const juce::StringArray& args)
    {
        Options o;
        juce::String error;

        if (! parse (args, o, error))
            return fail (error + "\n" + usage);

        // Checked before the plug-in is loaded, so a bad command fails without loading it.
        const juce::StringArray commands { "describe", "render", "state-save", "state-load", "snapshot" };
        if (! commands.contains (o.command))
            return fail ("unknown command " + o.command + "\n" + usage);

        // Relative paths resolve against the working directory; absolute ones are kept as given.
        auto loaded = host::loadVst3 (juce::File::getCurrentWorkingDirectory().getChildFile (o.plugin),
                                      o.rate, o.block, o.channels);
        if (loaded.instance == nullptr)
            return fail (loaded.error);

        auto& plugin = *loaded.instance;

        // A saved state is applied before any --param, so parameters given on the command line
        // override it.
        if (o.stateIn.isNotEmpty())
        {
            juce::MemoryBlock state;
            if (! juce::File::getCurrentWorkingDirectory().getChildFile (o.stateIn).loadFileAsData (state))
                return fail ("cannot read " + o.stateIn);
            plugin.setStateInformation (state.getData(), (int) state.getSize());
        }

        // Stops at the first unknown parameter with exit code 1, before the command runs.
        for (const auto& id : o.paramOrder)
            if (! host::setParameterFromText (plugin, id, o.params[id], error))
                return fail (error);

        if (o.command == "describe")
        {
            std::cout << host::describe (plugin);
        }
        else if (o.command == "render")
        {
            juce::AudioBuffer<float> audio;
            double rate = o.rate;

            if (o.inFile.isNotEmpty())
            {
                if (! host::readWav (juce::File::getCurrentWorkingDirectory().getChildFile (o.inFile), audio, rate, error))
                    return fail (error);
                // Nothing is resampled, so a file at another rate is refused; the 0.5 Hz tolerance
                // allows only rounding, and a 44100 Hz file against the default 48000 fails.
                if (std::abs (rate - o.rate) > 0.5)
                    return fail ("the input's sample rate differs from --rate");
            }
            else if (o.demoSeconds > 0.0)
                audio = host::makePluckedDemo (o.rate, juce::jmin (o.demoSeconds, 600.0), o.channels);
            else
                return fail ("render needs --in FILE or --demo SECONDS");

            // Checked only after the input has been read or synthesised.
            if (o.outFile.isEmpty())
                return fail ("render needs --out FILE");

            // Matches the buffer to the plug-in's channel count: a mono file rendered in stereo
            // copies channel 0 into both, and a stereo file rendered in mono keeps only channel 0.
            if (audio.getNumChannels() != o.channels)
            {
                juce::AudioBuffer<float> reshaped (o.channels, audio.getNumSamples());
                for (int ch = 0; ch < o.channels; ++ch)
                    reshaped.copyFrom (ch, 0, audio, std::min (ch, audio.getNumChannels() - 1), 0, audio.getNumSamples());
                audio = std::move (reshaped);
            }

            host::render (plugin, audio, o.block);

            if (! host::writeWav (juce::File::getCurrentWorkingDirectory().getChildFile (o.outFile), audio, o.rate, error))
                return fail (error);

            // Peak is the largest absolute sample over all channels of the processed audio.
            std::cout << "wrote " << o.outFile << " (" << audio.getNumSamples() << " samples, peak "
                      << audio.getMagnitude (0, audio.getNumSamples()) << ")\n";
        }
        else if (o.command == "state-save")
        {
            juce::MemoryBlock state;
            plugin.getStateInformation (state);
            if (! juce::File::getCurrentWorkingDirectory().getChildFile (o.target).replaceWithData (state.getData(), state.getSize()))
                return fail ("cannot write " + o.target);
            // The file is replaced as a whole with the bytes the plug-in returned.
            std::cout << "wrote " << o.target << " (" << (int) state.getSize() << " bytes)\n";
        }
        else if (o.command == "state-load")
        {
            juce::MemoryBlock state;
            if (! juce::File::getCurrentWorkingDirectory().getChildFile (o.target).loadFileAsData (state))
                return fail ("cannot read " + o.target);
            // Loaded after the --state-in and --param settings, so this file's state is applied
            // last, just before the parameters are printed.
            plugin.setStateInformation (state.getData(), (int) state.getSize());
            std::cout << host::describe (plugin);
        }
        else if (o.command == "snapshot")
        {
            if (! host::snapshotEditor (plugin, juce::File::getCurrentWorkingDirectory().getChildFile (o.target), error))
                return fail (error);
            std::cout << "wrote " << o.target << "\n";
        }

        // Balances the prepareToPlay done while loading; the instance is destroyed with loaded
        // when run returns.
        plugin.releaseResources();
        return 0;
    }
}

// Help is answered before ConsoleApp is built, so it needs no GUI or display; no arguments prints
// usage and exits 1, and an explicit help request exits 0.
int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.isEmpty() || args[0] == "--help" || args[0] == "-h")
    {
        std::cout << usage;
        return args.isEmpty() ? 1 : 0;
    }

    // Must exist before anything opens a window, and lives until run returns.
    host::ConsoleApp app;
    return run (args);
}
