#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

class PresetManager;

// The plug-in's audio processor. One header; the member functions live in one source file per
// concern: ProcessorFrame.cpp (lifecycle, buses, editor refresh), ParameterLayout.cpp, the signal
// chain, the pedal stages, the dynamics, the meters, the slot blobs, the comparison slots and the
// state format.
//
// Threading: everything that one thread writes while another reads is a std::atomic used with
// relaxed order; the values are independent flags and levels, so no ordering between them is needed.
class TabrelMiravoneAudioProcessor : public juce::AudioProcessor,
                                     public juce::ChangeBroadcaster,
                                     public juce::Timer,
                                     public juce::AsyncUpdater,
                                     public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int numTrackedParameters = 14;

    TabrelMiravoneAudioProcessor();
    ~TabrelMiravoneAudioProcessor() override;

    //==============================================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================================
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // The processor's only path to an open editor; callable on any thread. A burst of requests
    // yields one change message, sent from the message thread.
    void requestEditorRefresh();

    //==============================================================================================
    // Members in the documented declaration order; the editor and the state code read several of
    // them directly.
    juce::AudioProcessorValueTreeState parameters;

    juce::SpinLock slotStateLock;

    // Raw (denormalised) parameter values: the only way the audio thread reads parameters.
    std::atomic<float>* inputGainValue = nullptr;
    std::atomic<float>* ts9DriveKnobValue = nullptr;
    std::atomic<float>* ts9ToneKnobValue = nullptr;
    std::atomic<float>* ts9LevelKnobValue = nullptr;
    std::atomic<float>* outputGainValue = nullptr;
    std::atomic<float>* bypassOnValue = nullptr;
    std::atomic<float>* ts9BiteKnobValue = nullptr;
    std::atomic<float>* limiterButtonValue = nullptr;
    std::atomic<float>* channelModeValue = nullptr;
    std::atomic<float>* filterButtonValue = nullptr;
    std::atomic<float>* hpfHzValue = nullptr;
    std::atomic<float>* lpfHzValue = nullptr;
    std::atomic<float>* wetPolarityValue = nullptr;
    std::atomic<float>* msDelayForPhaseValue = nullptr;
    std::atomic<float>* globalMixValue = nullptr;

    std::atomic<float> inputMeterLevel { 0.0f }, outputMeterLevel { 0.0f };
    std::atomic<float> inputMeterFollower { 0.0f }, outputMeterFollower { 0.0f };
    std::atomic<double> lastAudioTimeSeconds { 0.0 }, lastMeterDecayTimeSeconds { 0.0 };

    juce::MemoryBlock slotStates[2];
    std::atomic<bool> isStateA { true };
    std::atomic<bool> slotsInitialised { false };
    std::atomic<bool> isLoadingState { false };

    juce::SpinLock slotNameLock;
    juce::String slotPresetNames[2] { "Factory/Default", "Factory/Default" };
    std::atomic<bool> slotDirty[2] { { false }, { false } };
    std::atomic<float> slotBaseline01[2][numTrackedParameters] {};
    std::atomic<bool> slotHasBaseline[2] { { false }, { false } };
    juce::String trackedParameterIds[numTrackedParameters];
    juce::RangedAudioParameter* trackedParameters[numTrackedParameters] {};
    std::atomic<int> changeGuardUntilMs { 0 };
    std::atomic<bool> uiShortcutsEnabled { true };
    std::atomic<bool> editorRefreshPending { false };
    std::atomic<bool> pauseDirtyTracking { false };

    //==============================================================================================
    // DSP state of the signal chain, the pedal stages and the dynamics (declared by those files'
    // owners; prepared by prepareToPlay).
    // --- DSP members begin ---
    // --- DSP members end ---

    std::unique_ptr<PresetManager> presetManager;

    std::atomic<bool> audioActive { false };
    int preparedBlockSize = 0;

    // --- comparison slots and state: operations (see ComparisonSlots.cpp, SlotBlobs.cpp) ---
    // Fills empty slots with the current state once, on the first prepare.
    void fillEmptySlotsOnFirstPrepare();
    // Message-thread work of the slots that the processor timer runs every tick.
    void runSlotTimerWork();
    // Called by the preset manager after it loaded a preset file into the parameters.
    void handlePresetLoaded (const juce::String& presetName);
    // --- end of comparison slots and state ---

    // --- signal chain: functions (see SignalChain.cpp, PedalStages.cpp, Dynamics.cpp, Meters.cpp) ---
    // --- end of signal chain ---

    void timerCallback() override;
    void handleAsyncUpdate() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

private:
    void cacheRawParameterValues();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabrelMiravoneAudioProcessor)
};
