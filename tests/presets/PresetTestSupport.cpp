/*
 * Provides the fixtures and helpers shared by the preset tests. PresetTreeTest points HOME at a
 * fresh temporary directory for each test and restores it afterwards, so the preset tree the tests
 * check lives under that directory. PresetTestProcessor holds a parameter tree with a fixed
 * layout, and ManagedProcessor connects a PresetManager to that tree, to its two loading flags and
 * to a callback that records each reported name. The free functions write and read files, fetch
 * embedded resources and run a test body without root rights.
 */
#include "tests/presets/PresetTestSupport.h"

#include "presets/EmbeddedResources.h"

#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace preset_tests
{
    namespace
    {
        // The defaults set here are the values the tests expect when a preset value cannot be
        // read: drive 5, bite 0, mix 100. Choice parameters store an index into their item list.
        juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
        {
            using Float = juce::AudioParameterFloat;
            using Choice = juce::AudioParameterChoice;
            using Bool = juce::AudioParameterBool;
            auto id = [] (const char* name) { return juce::ParameterID { name, 0 }; };

            juce::AudioProcessorValueTreeState::ParameterLayout layout;
            layout.add (std::make_unique<Bool> (id ("bypassOn"), "Bypass", false));
            layout.add (std::make_unique<Float> (id ("inputGain"), "Input", juce::NormalisableRange<float> (-30.0f, 30.0f), 0.0f));
            layout.add (std::make_unique<Float> (id ("outputGain"), "Output", juce::NormalisableRange<float> (-30.0f, 30.0f), 0.0f));
            layout.add (std::make_unique<Float> (id ("ts9DriveKnob"), "Drive", juce::NormalisableRange<float> (0.0f, 10.0f), 5.0f));
            layout.add (std::make_unique<Float> (id ("ts9ToneKnob"), "Tone", juce::NormalisableRange<float> (0.0f, 10.0f), 5.0f));
            layout.add (std::make_unique<Float> (id ("ts9BiteKnob"), "Bite", juce::NormalisableRange<float> (0.0f, 10.0f), 0.0f));
            layout.add (std::make_unique<Float> (id ("ts9LevelKnob"), "Level", juce::NormalisableRange<float> (-24.0f, 24.0f), 0.0f));
            layout.add (std::make_unique<Choice> (id ("limiterButton"), "Limiter Mode", juce::StringArray { "Off", "Safe", "Aggro" }, 0));
            layout.add (std::make_unique<Choice> (id ("channelMode"), "Channel Mode", juce::StringArray { "Stereo", "Dual Mono" }, 0));
            layout.add (std::make_unique<Float> (id ("hpfHz"), "HPF", juce::NormalisableRange<float> (0.0f, 20000.0f), 0.0f));
            layout.add (std::make_unique<Float> (id ("lpfHz"), "LPF", juce::NormalisableRange<float> (10.0f, 20001.0f), 20001.0f));
            layout.add (std::make_unique<Choice> (id ("filterButton"), "Filters Placement", juce::StringArray { "Pre Pedal", "Post Pedal" }, 0));
            layout.add (std::make_unique<Bool> (id ("wetPolarity"), "Phase Flip", false));
            layout.add (std::make_unique<Float> (id ("msDelayForPhase"), "Delay (ms)", juce::NormalisableRange<float> (0.0f, 6.0f), 0.0f));
            layout.add (std::make_unique<Float> (id ("globalMix"), "Global Mix", juce::NormalisableRange<float> (0.0f, 100.0f), 100.0f));
            return layout;
        }
    }

    // The state tree's type matches the root element the preset files use, and the property added
    // here is the one the load tests expect to be gone after loading a file that lacks it.
    PresetTestProcessor::PresetTestProcessor()
        : parameters (*this, nullptr, "MIRAVONEParamsV3_RESET", makeLayout())
    {
        parameters.state.setProperty ("filterOffSentinelsVersion", 1, nullptr);
    }

    float PresetTestProcessor::value (const juce::String& id) const
    {
        auto* raw = parameters.getRawParameterValue (id);
        // An unknown id gives NaN, which never compares equal, so an expectation on a misspelt id
        // fails instead of passing by chance.
        return raw != nullptr ? raw->load() : std::numeric_limits<float>::quiet_NaN();
    }

    void PresetTestProcessor::setValue (const juce::String& id, float plainValue)
    {
        // Unknown ids are ignored. A plain value is converted to the 0..1 range first, so drive
        // 7.5 on its 0..10 range is sent as 0.75.
        if (auto* p = parameters.getParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    ManagedProcessor::ManagedProcessor()
    {
        // The manager receives the addresses of the processor's two flags, and the callback adds
        // each name the manager reports to loadedNames.
        manager = std::make_unique<PresetManager> (processor.parameters, "MIRAVONE",
                                                   &processor.isLoadingState, &processor.pauseDirtyTracking,
                                                   [this] (const juce::String& name) { loadedNames.add (name); });
    }

    //==============================================================================================
    void PresetTreeTest::SetUp()
    {
        // mkdtemp replaces the X characters in place and creates the directory with mode 0700; the
        // chmod opens it to 0755 so an unprivileged child can still reach the tree.
        char pattern[] = "/tmp/miravone-presets-XXXXXX";
        const char* made = mkdtemp (pattern);
        ASSERT_NE (made, nullptr);
        ::chmod (made, 0755);
        home = juce::File (juce::String (made));

        // Records whether HOME existed, so TearDown can either restore it or remove it again.
        if (const char* previous = std::getenv ("HOME"))
        {
            hadHome = true;
            previousHome = previous;
        }

        setenv ("HOME", made, 1);
    }

    void PresetTreeTest::TearDown()
    {
        if (hadHome)
            setenv ("HOME", previousHome.toRawUTF8(), 1);
        else
            unsetenv ("HOME");

        // home stays a default File if SetUp failed before setting it, and setting the keep-home
        // environment variable leaves the tree on disk for inspection.
        if (home != juce::File() && std::getenv ("MIRAVONE_KEEP_TEST_HOME") == nullptr)
            home.deleteRecursively();
    }

    juce::File PresetTreeTest::presetsRoot() const
    {
        return home.getChildFile (".config/korVIX/MIRAVONE/Presets");
    }

    //==============================================================================================
    juce::MemoryBlock embeddedBytes (const juce::String& fileName)
    {
        int size = 0;
        // A name with no matching resource gives a null pointer and an empty block.
        const auto* data = BinaryData::getNamedResource (resourceNameForFile (fileName).toRawUTF8(), size);
        return data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
    }

    juce::StringArray factoryFileNames()
    {
        return { "All At Eleven.kor", "Bass Grind.kor", "Classic Tubescreamer.kor", "Clicky Kick.kor", "Crunchy Vox.kor",
                 "Default.kor", "Drum Rooms Push.kor", "Miravon Push.kor", "Overheads Detail.kor", "Snappy Snare.kor" };
    }

    bool writeText (const juce::File& file, const juce::String& text)
    {
        // Parent folders are created first. The text is written as UTF-8 with no byte order mark,
        // and its line ends are left unchanged.
        return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithText (text, false, false, nullptr);
    }

    juce::String readText (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        // The raw bytes are decoded as UTF-8 with no conversion, so tests can compare CR LF line
        // ends exactly.
        return juce::String::fromUTF8 (static_cast<const char*> (block.getData()), (int) block.getSize());
    }

    // For a non-root user the body runs in this process. As root it runs in a forked child that
    // sets its group id and then its user id to 65534 before calling the body. -1 means the fork
    // failed, the child did not exit normally, or the drop of rights failed, which is signalled by
    // exit code 200; a body must therefore return values from 0 to 255 other than 200.
    int runWithoutPrivileges (const std::function<int()>& body)
    {
        if (::geteuid() != 0)
            return body();

        const auto child = ::fork();

        if (child < 0)
            return -1;

        if (child == 0)
        {
            // The group is changed first, because once the user id is no longer root the process
            // may not change its group.
            if (::setgid (65534) != 0 || ::setuid (65534) != 0)
                ::_exit (200);

            ::_exit (body());
        }

        int status = 0;

        if (::waitpid (child, &status, 0) != child || ! WIFEXITED (status))
            return -1;

        const int code = WEXITSTATUS (status);
        return code == 200 ? -1 : code;
    }
}
