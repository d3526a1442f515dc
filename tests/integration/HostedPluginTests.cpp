/*
 * Loads the built VST3 bundle through the host helpers and checks it as a host would see it. A
 * fixture loads a fresh instance at 48 kHz with 512-sample blocks before each test and releases it
 * afterwards. The tests check the exported entry points, the reported identity, the order, names,
 * groups and default texts of the parameters, filter text conversion through the host, the
 * accepted bus layouts, and that audio comes out finite and non-silent.
 */
#include "PluginHost.h"

#include <gtest/gtest.h>

namespace
{
    juce::File bundle() { return juce::File (MIRAVONE_VST3_PATH); }

    struct HostedPlugin : ::testing::Test
    {
        void SetUp() override
        {
            loaded = host::loadVst3 (bundle(), 48000.0, 512);
            // A failed load stops the test with the loader's error; TearDown still runs, hence its
            // null check.
            ASSERT_NE (loaded.instance, nullptr) << loaded.error;
        }

        void TearDown() override
        {
            if (loaded.instance != nullptr)
                loaded.instance->releaseResources();
        }

        juce::AudioPluginInstance& plugin() { return *loaded.instance; }

        host::LoadResult loaded;
    };

    struct Expected { const char* id; const char* name; const char* group; const char* defaultText; };

    // Listed in the order the host must expose them, with the text each parameter shows for its
    // default value.
    const Expected expectedParameters[] = {
        { "bypassOn", "Bypass", "General", "Off" },
        { "inputGain", "Input", "General", "0.00" },
        { "outputGain", "Output", "General", "0.00" },
        { "ts9DriveKnob", "Drive", "Pedal", "5.00" },
        { "ts9ToneKnob", "Tone", "Pedal", "5.00" },
        { "ts9BiteKnob", "Bite", "Pedal", "0.00" },
        { "ts9LevelKnob", "Level", "Pedal", "0.00" },
        { "limiterButton", "Limiter Mode", "Advanced", "Off" },
        { "channelMode", "Channel Mode (ignored in mono)", "Advanced", "Stereo" },
        { "hpfHz", "HPF", "Advanced", "OFF" },
        { "lpfHz", "LPF", "Advanced", "OFF" },
        { "filterButton", "Filters Placement", "Advanced", "Pre Pedal" },
        { "wetPolarity", "Phase Flip", "Advanced", "Off" },
        { "msDelayForPhase", "Delay (ms)", "Advanced", "0.00" },
        { "globalMix", "Global Mix", "Advanced", "100.00" },
    };
}

TEST (HostedModule, ExportsTheVst3Factory)
{
    juce::DynamicLibrary library;
    // The binary inside the bundle is opened directly to look for the factory and the module entry
    // and exit symbols.
    const auto binary = bundle().getChildFile ("Contents/x86_64-linux/MIRAVONE.so");
    ASSERT_TRUE (binary.existsAsFile()) << binary.getFullPathName();
    ASSERT_TRUE (library.open (binary.getFullPathName()));
    EXPECT_NE (library.getFunction ("GetPluginFactory"), nullptr);
    EXPECT_NE (library.getFunction ("ModuleEntry"), nullptr);
    EXPECT_NE (library.getFunction ("ModuleExit"), nullptr);
}

TEST_F (HostedPlugin, IdentityAsTheHostSeesIt)
{
    const auto d = plugin().getPluginDescription();
    EXPECT_EQ (d.name, "MIRAVONE");
    EXPECT_EQ (d.manufacturerName, "korVIX");
    EXPECT_EQ (d.version, "1.3.23");
    EXPECT_EQ (d.category, "Fx|Distortion");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (plugin().getLatencySamples(), 0);
    EXPECT_EQ (plugin().getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (plugin().acceptsMidi());
    EXPECT_FALSE (plugin().producesMidi());
    EXPECT_EQ (plugin().getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin().getBus (false, 0)->getName(), "Output");
}

TEST_F (HostedPlugin, FifteenParametersInOrderPlusTheHostBypass)
{
    const auto& params = plugin().getParameters();
    // Fifteen listed parameters plus the host bypass make 16, the count the host tool's describe
    // command reports.
    ASSERT_EQ (params.size(), (int) std::size (expectedParameters) + 1);

    for (int i = 0; i < (int) std::size (expectedParameters); ++i)
    {
        const auto& e = expectedParameters[i];
        SCOPED_TRACE (e.id);
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[i]);
        ASSERT_NE (hosted, nullptr);
        // Host-side IDs are compared through vst3IdForParameterId, since the hosted parameter
        // carries the VST3 form rather than the string ID.
        EXPECT_EQ (hosted->getParameterID(), host::vst3IdForParameterId (e.id));
        EXPECT_EQ (params[i]->getName (100), e.name);
        EXPECT_EQ (host::groupPathOf (plugin(), *params[i]), e.group);
        // Formatting the default normalised value gives the default text, so both filters must
        // default to OFF.
        EXPECT_EQ (params[i]->getText (params[i]->getDefaultValue(), 100), e.defaultText);
        EXPECT_TRUE (params[i]->isAutomatable());
    }

    // The client's own bypass comes last and is the host's bypass parameter.
    auto* bypass = plugin().getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    // Same object, not just the same name: the host's bypass is the last parameter.
    EXPECT_EQ (bypass, params.getLast());
    EXPECT_EQ (bypass->getName (100), "Bypass");
}

TEST_F (HostedPlugin, FilterTextsRoundTripThroughTheHost)
{
    auto* hpf = host::findParameter (plugin(), "hpfHz");
    auto* lpf = host::findParameter (plugin(), "lpfHz");
    ASSERT_NE (hpf, nullptr);
    ASSERT_NE (lpf, nullptr);

    // Text goes through the plug-in's own conversions: 5 Hz is under the HPF's lowest cutoff and
    // reads back as OFF, 20000.5 is the LPF off point, and unparseable text lands on the LPF's 10
    // Hz floor.
    EXPECT_EQ (hpf->getText (hpf->getValueForText ("120"), 100), "120");
    EXPECT_EQ (hpf->getText (hpf->getValueForText ("5"), 100), "OFF");
    EXPECT_EQ (lpf->getText (lpf->getValueForText ("20000.5"), 100), "OFF");
    EXPECT_EQ (lpf->getText (lpf->getValueForText ("abc"), 100), "10");
}

TEST_F (HostedPlugin, MonoAndStereoAreAcceptedOtherLayoutsRefused)
{
    using Set = juce::AudioChannelSet;
    struct Case { Set in, out; bool accepted; };
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::createLCR(), Set::createLCR(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
    };

    plugin().releaseResources();

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // Only matching mono or stereo on both sides is accepted; mismatched pairs and other
        // channel sets are refused.
        EXPECT_EQ (plugin().checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST_F (HostedPlugin, AudioPassesThroughAtDefaultSettings)
{
    // Half a second at 48 kHz is 24000 samples per channel, rendered in 512-sample blocks.
    auto audio = host::makePluckedDemo (48000.0, 0.5, 2);
    host::render (plugin(), audio, 512);

    EXPECT_GT (audio.getMagnitude (0, audio.getNumSamples()), 0.01f);

    // ASSERT stops at the first NaN or infinity instead of reporting every sample.
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (ch, i)));
}
