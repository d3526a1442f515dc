#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/ChainDsp.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "engine/SlotComparison.h"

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
    // The pedal's fifteen filter pairs; each holds both channels and one coefficient set (designed in
    // prepareToPlay only).
    TwoChannelBiquad tightHighPass, dcHighPass, bodyLowShelf, midPeak, fizzLowPass;
    TwoChannelBiquad biteFlatPre, biteFlatPost, biteBoostPre, biteBoostPost;
    TwoChannelBiquad toneFlatLowShelf, toneFlatHighShelf, toneBrightLowShelf, toneBrightHighShelf,
                     toneDarkLowShelf, toneDarkHighShelf;

    WetDelayLine wetDelay;
    int maxDelaySamples = 0;

    TwoChannelStateVariableFilter preHighPass, preLowPass, postHighPass, postLowPass;

    // Smoothed values: linear ramps with the arithmetic of juce::SmoothedValue<float> (LinearRamp.h).
    LinearRamp notBypassedSmoothed, inputGainSmoothed, outputGainSmoothed, mixSmoothed,
               limiterOnSmoothed, limiterReleaseSmoothed, dualMonoWeightSmoothed,
               toneSmoothed, biteSmoothed, levelSmoothed, postAmountSmoothed, polaritySmoothed,
               hpfCutoffSmoothed, lpfCutoffSmoothed, hpfActiveSmoothed, lpfActiveSmoothed,
               delaySamplesSmoothed, driveGainSmoothed;

    // Dynamics: [0] first channel (also mono), [1] second channel, [2] linked.
    float limiterGain[3] { 1.0f, 1.0f, 1.0f };
    float limiterReleaseCoeff = 0.0f;
    int limiterMode = -1;
    float compGain[3] { 1.0f, 1.0f, 1.0f };
    float compAttackCoeff = 0.0f, compReleaseCoeff = 0.0f;
    int dualMonoActive = 0;

    // The sanitised rate the filters were last designed for; the state-variable cutoffs stay at or
    // below 0.49 × this rate whatever getSampleRate() says between prepares.
    double preparedSampleRate = 44100.0;
    ChainStretch chainStretch;
    // --- DSP members end ---

    std::unique_ptr<PresetManager> presetManager;

    std::atomic<bool> audioActive { false };
    int preparedBlockSize = 0;

    // --- comparison slots and state: operations (see ComparisonSlots.cpp, SlotBlobs.cpp) ---
    // Slot blobs (SlotBlobs.cpp). Message thread.
    void writeCurrentStateToBlob (juce::MemoryBlock& out);
    bool applySlotState (const juce::MemoryBlock& blob);
    bool isValidSlotState (const juce::MemoryBlock& blob) const;

    // Comparison slots (ComparisonSlots.cpp). Slot indices are clamped to 0..1; 0 is slot A.
    // Message thread, except updateSlotDirtyState and parameterChanged (any thread).
    void setSlotPresetName (int slot, const juce::String& name);
    void setSlotPresetNames (const juce::String& nameA, const juce::String& nameB);
    void getSlotPresetNames (juce::String& nameA, juce::String& nameB);
    void switchToStateA();
    void switchToStateB();
    bool resetSlotToDefaults (int slot);
    bool copySlot (int from, int to);
    void setSlotInfo (int slot, const juce::String& name, bool dirty, bool hasBaseline, const std::vector<float>& baseline);
    bool setSlotState (int slot, const juce::MemoryBlock& blob);
    bool getSlotState (int slot, juce::MemoryBlock& out);
    bool getSlotStateTree (int slot, juce::ValueTree& out);
    void captureSlotBaseline (int slot);
    void updateSlotDirtyState (int slot);
    // Fills empty slots with the current state once, on the first prepare.
    void fillEmptySlotsOnFirstPrepare();
    // Message-thread work of the slots that the processor timer runs every tick.
    void runSlotTimerWork();
    // Called by the preset manager after it loaded a preset file into the parameters.
    void handlePresetLoaded (const juce::String& presetName);

    // Plug-in state format (StateFormat.cpp).
    static void decodeSlotStateText (const juce::String& text, juce::MemoryBlock& blob);
    juce::String formatSlotBaselineList (int slot) const;
    void parseSlotBaselineList (int slot, const juce::String& text);

    // The tracked parameters' ranges and comparison kinds, gathered once while constructing, so that
    // the dirty tracking on the audio thread neither looks parameters up nor builds texts.
    static std::array<TrackedComparison, numTrackedParameters> makeTrackedComparisons (juce::AudioProcessorValueTreeState&);
    const std::array<TrackedComparison, numTrackedParameters> trackedComparisons = makeTrackedComparisons (parameters);

    // A dirty flip seen off the message thread (host automation) must not post a message from there;
    // the processor timer turns this flag into the editor refresh.
    std::atomic<bool> slotRefreshFromOtherThreadPending { false };
    // --- end of comparison slots and state ---

    // --- signal chain: functions (see SignalChain.cpp, PedalStages.cpp, Dynamics.cpp, Meters.cpp) ---
    // Every control target as processBlock sets it and prepareToPlay jumps to it, read once from the
    // raw parameter values with the defaults and ranges applied (SignalChain.cpp).
    struct ChainTargets
    {
        float notBypassed, inputGain, outputGain, mix, tone, bite, level, postAmount, polarity;
        float hpfHz, lpfHz, delaySamples, driveFraction, driveGain;
        int limiterMode, channelMode;
    };
    ChainTargets readChainTargets (float sampleRate) const noexcept;

    // Values that stay fixed for one processed block, taken from the targets.
    struct BlockConstants
    {
        float compensation = 1.0f;
        float compThreshold = 1.0f, compInverseThreshold = 1.0f, compMakeUp = 1.0f;
        bool limiterActive = false;
    };

    void updateAudioActivity() noexcept;
    void processLoadingPassThrough (juce::AudioBuffer<float>&, int numChannels, int numSamples, double sampleRate) noexcept;
    void processChain (juce::AudioBuffer<float>&, int numChannels, int numSamples, double sampleRate) noexcept;
    BlockConstants setBlockTargets (bool stereo, double sampleRate) noexcept;
    void fillStretchControls (int numFrames, bool stereo) noexcept;
    void processFilterStage (TwoChannelStateVariableFilter& highPass, TwoChannelStateVariableFilter& lowPass,
                             int amountControl, int numFrames) noexcept;

    // Pedal stages (PedalStages.cpp).
    void designPedalFilters (double sampleRate);
    void processPedalStages (const BlockConstants&, int numFrames, bool stereo) noexcept;

    // Level compressor, limiter and channel mode (Dynamics.cpp).
    void prepareCompressor (double sampleRate) noexcept;
    void prepareChannelMode (const ChainTargets&, double sampleRate) noexcept;
    void prepareLimiter (const ChainTargets&, double sampleRate) noexcept;
    void handleLimiterMode (int mode, float sampleRate) noexcept;
    void handleChannelMode (int mode, bool stereo) noexcept;
    void processLimiter (int numFrames, bool stereo) noexcept;
    void resetIdleLimiter (int numSamples) noexcept;

    // Meters, time stamps and audio activity (Meters.cpp).
    void updateMeterFollower (std::atomic<float>& follower, std::atomic<float>& meterLevel, float peak,
                              double sampleRate, int numSamples) noexcept;
    void resetMeters() noexcept;
    void writeAudioTimeStamp() noexcept;
    // --- end of signal chain ---

    void timerCallback() override;
    void handleAsyncUpdate() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

private:
    void cacheRawParameterValues();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabrelMiravoneAudioProcessor)
};
