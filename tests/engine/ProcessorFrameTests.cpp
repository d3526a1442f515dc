/*
 * Checks the processor's fixed frame without running audio: name, MIDI and program answers, timer,
 * buses, the initial A/B slot members, the raw value pointers, the order of the tracked
 * parameters, the accepted bus layouts, the editor size and the plugin factory. The EditorRefresh
 * tests count change messages with a listener while pumping the message loop. They show that a
 * burst of requests from any thread collapses into one message, that a request made inside the
 * callback brings another, and that destroying the processor drops a pending request.
 */
#include "engine/TabrelMiravoneAudioProcessor.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
    // Counts change messages and, after bumping the count, runs an optional action inside the
    // callback, so the action can tell which message it is handling.
    struct ChangeCounter : juce::ChangeListener
    {
        explicit ChangeCounter (std::function<void()> onChange = {}) : action (std::move (onChange)) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            ++count;
            if (action)
                action();
        }

        int count = 0;
        std::function<void()> action;
    };
}

TEST (ProcessorFrame, IdentityAndFixedAnswers)
{
    TabrelMiravoneAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "MIRAVONE");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    // Only program 0 has a name; any other index, negative included, gives an empty string.
    EXPECT_EQ (processor.getProgramName (1), "");
    EXPECT_EQ (processor.getProgramName (-1), "");
    EXPECT_EQ (processor.getLatencySamples(), 0);
    // No parameter is offered to the host as its bypass, although bypassOn exists.
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    // The timer runs from construction, every 16 ms.
    EXPECT_TRUE (processor.isTimerRunning());
    EXPECT_EQ (processor.getTimerInterval(), 16);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
}

TEST (ProcessorFrame, InitialSlotMembers)
{
    TabrelMiravoneAudioProcessor processor;
    EXPECT_TRUE (processor.isStateA.load());
    EXPECT_EQ (processor.slotPresetNames[0], "Factory/Default");
    EXPECT_EQ (processor.slotPresetNames[1], "Factory/Default");
    EXPECT_EQ (processor.slotStates[0].getSize(), 0u);
    EXPECT_EQ (processor.slotStates[1].getSize(), 0u);
    EXPECT_TRUE (processor.uiShortcutsEnabled.load());
    EXPECT_EQ ((int) processor.parameters.state.getProperty ("filterOffSentinelsVersion"), 1);
    EXPECT_EQ (processor.parameters.state.getType().toString(), "MIRAVONEParamsV3_RESET");

    // Every raw value pointer and tracked parameter is set, in baseline order without "bypassOn".
    for (auto* pointer : { processor.inputGainValue, processor.ts9DriveKnobValue, processor.ts9ToneKnobValue,
                           processor.ts9LevelKnobValue, processor.outputGainValue, processor.bypassOnValue,
                           processor.ts9BiteKnobValue, processor.limiterButtonValue, processor.channelModeValue,
                           processor.filterButtonValue, processor.hpfHzValue, processor.lpfHzValue,
                           processor.wetPolarityValue, processor.msDelayForPhaseValue, processor.globalMixValue })
        EXPECT_NE (pointer, nullptr);

    // This tracked order differs from the pointer list above and leaves out bypassOn.
    // numTrackedParameters rows are read, so the table needs at least that many entries.
    const char* order[] = { "inputGain", "outputGain", "ts9DriveKnob", "ts9LevelKnob", "ts9ToneKnob", "ts9BiteKnob",
                            "limiterButton", "filterButton", "hpfHz", "lpfHz", "wetPolarity", "msDelayForPhase",
                            "globalMix", "channelMode" };

    for (int i = 0; i < TabrelMiravoneAudioProcessor::numTrackedParameters; ++i)
    {
        EXPECT_EQ (processor.trackedParameterIds[i], order[i]);
        // ASSERT stops the test on null before the next line dereferences the pointer.
        ASSERT_NE (processor.trackedParameters[i], nullptr);
        EXPECT_EQ (processor.trackedParameters[i]->getParameterID(), order[i]);
    }
}

TEST (ProcessorFrame, BusLayouts)
{
    TabrelMiravoneAudioProcessor processor;
    using Set = juce::AudioChannelSet;

    struct Case { Set in, out; bool supported; };
    // Accepted only when input and output are the same set of one or two channels: mono to mono,
    // stereo to stereo, and two discrete channels to two discrete channels. Two discrete channels
    // to stereo, mismatches, disabled buses and three- or four-channel layouts are refused.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::disabled(), Set::mono(), false },
        { Set::createLCR(), Set::createLCR(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::discreteChannels (2), Set::stereo(), false },
        { Set::discreteChannels (2), Set::discreteChannels (2), true },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }

    // A missing main input is refused as well.
    juce::AudioProcessor::BusesLayout outputOnly;
    outputOnly.outputBuses.add (Set::stereo());
    EXPECT_FALSE (processor.isBusesLayoutSupported (outputOnly));
}

TEST (EditorRefresh, ABurstOfRequestsYieldsOneChangeMessage)
{
    TabrelMiravoneAudioProcessor processor;
    ChangeCounter counter;
    processor.addChangeListener (&counter);

    // Ten requests before the loop runs yield one message.
    for (int i = 0; i < 10; ++i)
        processor.requestEditorRefresh();

    testing_support::pumpMessages (100);
    EXPECT_EQ (counter.count, 1);

    // Requests from another thread coalesce the same way.
    std::thread other ([&] { for (int i = 0; i < 100; ++i) processor.requestEditorRefresh(); });
    other.join();
    testing_support::pumpMessages (100);
    // A second burst brings a second message, so the first delivery reset the pending state.
    EXPECT_EQ (counter.count, 2);

    processor.removeChangeListener (&counter);
}

TEST (EditorRefresh, ARequestWhileListenersRunTriggersAnotherMessage)
{
    TabrelMiravoneAudioProcessor processor;
    ChangeCounter counter;
    // On the first callback the listener requests again; a count of 2 shows the request made
    // during delivery is not absorbed by the delivery already under way.
    counter.action = [&] { if (counter.count == 1) processor.requestEditorRefresh(); };
    processor.addChangeListener (&counter);

    processor.requestEditorRefresh();
    testing_support::pumpMessages (150);
    EXPECT_EQ (counter.count, 2);

    processor.removeChangeListener (&counter);
}

TEST (EditorRefresh, DestroyingWithARefreshPendingSendsNothing)
{
    ChangeCounter counter;
    {
        TabrelMiravoneAudioProcessor processor;
        processor.addChangeListener (&counter);
        // The processor is destroyed with a request pending; the counter outlives it and must
        // receive nothing when messages are pumped afterwards.
        processor.requestEditorRefresh();
    }
    testing_support::pumpMessages (100);
    EXPECT_EQ (counter.count, 0);
}

TEST (ProcessorFrame, EditorIsTheFixedSizeWindow)
{
    TabrelMiravoneAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    // A fixed 512 × 528 window.
    EXPECT_EQ (editor->getWidth(), 512);
    EXPECT_EQ (editor->getHeight(), 528);
}

TEST (ProcessorFrame, FactoryFunctionMakesTheProcessor)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    // The factory must return the concrete processor type.
    ASSERT_NE (dynamic_cast<TabrelMiravoneAudioProcessor*> (processor.get()), nullptr);
}
