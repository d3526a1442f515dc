/*
 * Sets up and tears down the processor, answers the host's fixed queries and merges editor refresh
 * requests. The constructor runs in a set order: it builds the parameter tree from the layout,
 * marks the state, caches raw value pointers, registers a listener for each tracked parameter,
 * creates the preset manager, which loads the embedded default, stamps both times and starts a 16
 * ms timer. The destructor removes those listeners and stops pending async and timer callbacks.
 * requestEditorRefresh and handleAsyncUpdate share editorRefreshPending, so many requests made
 * between two message-thread updates yield a single change message.
 */
#include "engine/TabrelMiravoneAudioProcessor.h"
#include "engine/ParameterIds.h"
#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"

#if __has_include("presets/PresetManager.h")
 #include "presets/PresetManager.h"
#else
class PresetManager {};
#endif

TabrelMiravoneAudioProcessor::TabrelMiravoneAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, ParameterIds::parameterStateType, createParameterLayout())
{
    // The state tree carries filterOffSentinelsVersion = 1 from construction on, before any preset
    // is loaded into it.
    parameters.state.setProperty (ParameterIds::filterOffSentinelsVersion, 1, nullptr);

    // This step needs the parameters member already built. Any pointer left null falls back to its
    // default in SignalChain's readRaw.
    cacheRawParameterValues();

    // numTrackedParameters must not exceed the fourteen entries of ParameterIds::tracked.
    for (int i = 0; i < numTrackedParameters; ++i)
        trackedParameterIds[i] = ParameterIds::tracked[i];

    // Only the fourteen slot parameters are listened to; "bypassOn" never reaches parameterChanged.
    for (int i = 0; i < numTrackedParameters; ++i)
    {
        trackedParameters[i] = parameters.getParameter (trackedParameterIds[i]);

        if (trackedParameters[i] != nullptr)
            parameters.addParameterListener (trackedParameterIds[i], this);
    }

    // --- preset manager wiring begins ---
    presetManager = std::make_unique<PresetManager> (parameters, "MIRAVONE", &isLoadingState, &pauseDirtyTracking,
                                                     [this] (const juce::String& name) { handlePresetLoaded (name); });

    if (presetManager != nullptr)
        presetManager->loadEmbeddedPreset ("Default.kor");
    // --- preset manager wiring ends ---

    const double now = juce::Time::getMillisecondCounterHiRes() * 0.001;
    // Both clocks start at the same moment, in seconds taken from the high-resolution millisecond
    // counter.
    lastAudioTimeSeconds.store (now, std::memory_order_relaxed);
    lastMeterDecayTimeSeconds.store (now, std::memory_order_relaxed);

    // Started last, once everything above is set. 16 ms gives roughly 60 ticks a second.
    startTimer (16);
}

TabrelMiravoneAudioProcessor::~TabrelMiravoneAudioProcessor()
{
    // Ids left empty were never registered, so they are skipped.
    for (const auto& id : trackedParameterIds)
        if (id.isNotEmpty())
            parameters.removeParameterListener (id, this);

    // Before any member goes: no refresh or timer callback may reach a half-destroyed processor.
    cancelPendingUpdate();
    stopTimer();
}

void TabrelMiravoneAudioProcessor::cacheRawParameterValues()
{
    namespace id = ParameterIds;

    const std::pair<std::atomic<float>**, const char*> pointers[] = {
        { &inputGainValue, id::inputGain },         { &ts9DriveKnobValue, id::ts9DriveKnob },
        { &ts9ToneKnobValue, id::ts9ToneKnob },     { &ts9LevelKnobValue, id::ts9LevelKnob },
        { &outputGainValue, id::outputGain },       { &bypassOnValue, id::bypassOn },
        { &ts9BiteKnobValue, id::ts9BiteKnob },     { &limiterButtonValue, id::limiterButton },
        { &channelModeValue, id::channelMode },     { &filterButtonValue, id::filterButton },
        { &hpfHzValue, id::hpfHz },                 { &lpfHzValue, id::lpfHz },
        { &wetPolarityValue, id::wetPolarity },     { &msDelayForPhaseValue, id::msDelayForPhase },
        { &globalMixValue, id::globalMix },
    };

    for (const auto& [pointer, parameterId] : pointers)
        *pointer = parameters.getRawParameterValue (parameterId);
}

//==================================================================================================
const juce::String TabrelMiravoneAudioProcessor::getName() const { return "MIRAVONE"; }

double TabrelMiravoneAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool TabrelMiravoneAudioProcessor::acceptsMidi() const { return false; }
bool TabrelMiravoneAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* TabrelMiravoneAudioProcessor::createEditor()
{
    return new TabrelMiravoneAudioProcessorEditor (*this);
}

bool TabrelMiravoneAudioProcessor::hasEditor() const { return true; }

// One program, index 0; switching programs does nothing.
int TabrelMiravoneAudioProcessor::getNumPrograms() { return 1; }
int TabrelMiravoneAudioProcessor::getCurrentProgram() { return 0; }
void TabrelMiravoneAudioProcessor::setCurrentProgram (int) {}

// The one program needs a name: hosts list it (a VST3 program list with a nameless program is
// invalid). Only the name is reported; the program is not stored in the state.
const juce::String TabrelMiravoneAudioProcessor::getProgramName (int index)
{
    return index == 0 ? juce::String ("Default") : juce::String();
}

void TabrelMiravoneAudioProcessor::changeProgramName (int, const juce::String&) {}

// Only matching mono or stereo pairs are accepted: mono in with mono out, or stereo in with stereo
// out. Mono in with stereo out is refused, as is any layout wider than two channels.
bool TabrelMiravoneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    const auto outputChannels = output.size();

    if (outputChannels < 1 || outputChannels > 2)
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==================================================================================================
void TabrelMiravoneAudioProcessor::requestEditorRefresh()
{
    // exchange returns the previous flag. Only the call that turns it from false to true posts an
    // update.
    if (editorRefreshPending.exchange (true))
        return; // an update is already on its way

    triggerAsyncUpdate();
}

void TabrelMiravoneAudioProcessor::handleAsyncUpdate()
{
    // Cleared before sending, so a request made while listeners run triggers a further update.
    editorRefreshPending.store (false);
    sendChangeMessage();
}

//==================================================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The host entry point makes one processor per plugin instance and owns the pointer it
    // returns.
    return new TabrelMiravoneAudioProcessor();
}
