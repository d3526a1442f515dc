#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/controls/BarButton.h"
#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/EphemeralOverlay.h"
#include "ui/controls/IOVerticalSlider.h"
#include "ui/controls/InfoPanel.h"
#include "ui/controls/InteractiveSlider.h"
#include "ui/controls/KorGlobalLNF.h"
#include "ui/controls/KorVIXPanelToggleHitboxButton.h"
#include "ui/controls/MsDelayForPhaseControl.h"
#include "ui/controls/PhatLookAndFeel.h"
#include "ui/controls/SimpleVUMeter.h"
#include "ui/controls/SmallKnobTextOverlay.h"
#include "ui/controls/ToggleImageButton.h"
#include "ui/editor/EditorLookAndFeels.h"
#include "ui/editor/PresetListModel.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TabrelMiravoneAudioProcessor;
class PresetManager;
class InfoKeyListener;

// The editor's command identifiers: the key listener hands them straight to handleCommandMessage.
namespace EditorCommandIds
{
    enum
    {
        toggleExtraControls = 0xA7C1,
        switchSlot = 0xA7C2,
        toggleBypass = 0xA7C3,
        copySlotToOther = 0xA7C4,
        togglePresetBrowser = 0xA7CA,
        nextPreset = 0xA7CB,
        previousPreset = 0xA7CC
    };
}

// The dialog title and message for each failed save result.
struct PresetSaveFailureText
{
    const char* title;
    const char* message;
};

PresetSaveFailureText presetSaveFailureText (int code);

// True when the focused component or one of its parents is a text field: keys then type.
bool isTextEditorFocused();

// Depth-first search of a tree and its children for a property; the first hit wins.
bool findPropertyRecursive (const juce::ValueTree& tree, const juce::Identifier& name, juce::var& out);
// A property read as a finite float (numbers as they are, texts through the number reader); false
// when missing, not a number the reader accepts, or not finite as a float.
bool readFloatProperty (const juce::ValueTree& tree, const juce::Identifier& name, float& out);

// The plug-in window: a fixed 512 x 528 pixels with the pedal picture, every parameter control,
// the top bar (preset display and browser, A/B slots, the extra-controls toggle), two panels and
// the dialogs, all drawn inside this one component.
//
// One header; the member functions live in one source file per concern: EditorWindow.cpp (frame,
// layout, paint, z-order, teardown), EditorParameterControls.cpp, EditorTimer.cpp, and the slot
// display, dialog stack, preset list, browser, preset flows, commands and panels.
//
// Everything runs on the message thread. Every handler returns at once while isClosing is set.
class TabrelMiravoneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                           public juce::Button::Listener,
                                           public juce::ChangeListener,
                                           public juce::AsyncUpdater,
                                           public juce::Timer,
                                           public juce::ComponentListener
{
public:
    static constexpr int windowWidth = 512;
    static constexpr int windowHeight = 528;
    static constexpr int timerIntervalMs = 16;
    static constexpr juce::uint32 meterPollIntervalMs = 16;
    static constexpr int numSlotParameters = 14;

    explicit TabrelMiravoneAudioProcessorEditor (TabrelMiravoneAudioProcessor&);
    ~TabrelMiravoneAudioProcessorEditor() override;

    //==============================================================================================
    // juce::Component
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void handleCommandMessage (int commandId) override;

    // juce::Button::Listener
    void buttonClicked (juce::Button*) override;

    // juce::ChangeListener, juce::AsyncUpdater: the processor's refresh path.
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void handleAsyncUpdate() override;

    // juce::Timer: the 16 ms tick.
    void timerCallback() override;

    // juce::ComponentListener: the call-out boxes.
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    //==============================================================================================
    // Window frame
    void updateZOrder();

    static std::unique_ptr<juce::SliderParameterAttachment> makeSliderAttachment (juce::AudioProcessorValueTreeState&,
                                                                                  const juce::String& parameterID,
                                                                                  juce::Slider&);
    static std::unique_ptr<juce::ButtonParameterAttachment> makeButtonAttachment (juce::AudioProcessorValueTreeState&,
                                                                                  const juce::String& parameterID,
                                                                                  juce::Button&);
    static TabrelMiravoneAudioProcessorEditor* castToEditor (const juce::WeakReference<juce::Component>&);

    //==============================================================================================
    // Parameter controls
    void setUpBigKnob (InteractiveSlider& knob, float valueFontHeight);
    void setUpSmallKnob (InteractiveSlider& knob, const juce::String& knobType, float valueFontHeight);
    void setResetToParameterDefault (InteractiveSlider& knob, const juce::String& parameterID);
    void addBarButton (BarButton& button, bool toggles);
    // A button of the info or extra-controls panel: a visible child of the panel with the editor
    // as its listener, in the accent style without outline.
    void addPanelButton (juce::Component& panel, BarButton& button, bool toggles);
    void attachKnobOverlay (SmallKnobTextOverlay& overlay, InteractiveSlider& knob, const juce::String& caption, int percentMode);
    void cacheParameters();

    void syncControlsFromParameters();
    void updateChannelModeButton();
    void updateFilterAndPolarityButtons();
    void updateLimiterButton();

    // The limiter mode 0..2 of the cached parameter (0 when it is missing).
    int getLimiterIndex() const;
    static int cycleLimiterMode (juce::AudioProcessorValueTreeState&, const juce::String& parameterID);

    float phaseDelayValueSource();
    void phaseDelayValueSink (float ms);
    void phaseDelayGestureBegin();
    void phaseDelayGestureEnd();

    //==============================================================================================
    // Timer and animations
    void advanceAnimations (juce::uint32 nowMs);
    // The tick with an explicit time stamp; timerCallback passes the millisecond counter.
    void runTick (juce::uint32 nowMs);
    void shutDownControls();
    static float smoothStep (float x) noexcept;

    //==============================================================================================
    // Comparison slot display
    void updatePresetDisplay();
    void readSlotPresetNames (int slot);
    void syncSlotFromProcessor (int slot);
    void recaptureSlotBaseline (int slot);
    bool readSlotState (int slot);
    void refreshSlot (int slot);
    void flashComponent (juce::Component& target, float peakAlpha);
    void flashSlotButton (int slot);
    // Asks the processor for a slot, then latches A/B and activeSlot from where it really is.
    void selectSlot (int requestedSlot);
    void latchActiveSlotFromProcessor();
    // Copies the processor's dirty and has-baseline flags of a slot, and its baseline when asked.
    void copyProcessorSlotFlags (int slot, bool withBaseline);

    //==============================================================================================
    // State menu and slot clipboard
    void showStateMenu (int slot, BarButton& anchor);
    void closeStateMenu();
    bool copySlotStateToClipboard (int slot);
    bool pasteSlotStateFromClipboard (int slot);

    //==============================================================================================
    // Commands and shortcuts
    void updateShortcutsButton();

    //==============================================================================================
    // Info and extra-controls panels
    void toggleInfoPanel();
    void setExtraControlsVisible (bool show);
    bool isClickOutsideInfoPanel (juce::Point<int> screenPosition);
    void setGlobalMouseCloserActive (bool active);
    void infoPanelToggleClicked();
    void extraControlsToggleClicked();

    //==============================================================================================
    // Dialog stack and call-out bookkeeping
    void pushEmbeddedDialog (std::unique_ptr<juce::Component> dialog);
    void removeEmbeddedDialog (juce::Component* dialog);
    void updateEmbeddedDialogStack();
    void clearPresetBarHoverLock();
    void refreshPresetBarHover();
    // The end of a call-out box's fade-out: drops its look and dismisses it, if it still exists.
    static void dismissCallOutBox (juce::Component::SafePointer<juce::CallOutBox> box);

    //==============================================================================================
    // Preset list
    void refreshPresetList();
    PresetGroups buildPresetGroups() const;

    //==============================================================================================
    // Preset browser
    void showPresetBrowser();
    void closePresetBrowser();
    void togglePresetBrowser();
    bool isPresetBrowserReopenBlocked() const;
    void blockPresetBrowserReopen();
    // The same at a given millisecond-counter time.
    bool isPresetBrowserReopenBlockedAt (juce::uint32 nowMs) const;
    void blockPresetBrowserReopenAt (juce::uint32 nowMs);
    void stepPreset (int direction);

    //==============================================================================================
    // Preset load, save and delete
    // Loads into the active slot, keeping the bypass; false (and nothing changed) when no preset
    // could be loaded.
    bool loadPresetByName (const juce::String& name);
    juce::String getFallbackPresetName();
    void showSavePresetDialog();
    void validateAndSavePreset (int result, const juce::String& text);
    void writeUserPreset (const juce::String& sanitisedName);
    void confirmDeleteCurrentPreset();
    // The user preset file a confirmed deletion of this name would remove; empty when the name
    // does not resolve to an existing file inside the User folder (and outside the Factory one).
    juce::File userPresetFileToDelete (const juce::String& name) const;
    bool isDeletableUserPresetFile (const juce::File& file) const;
    // Deletes the file the confirmation named, after checking again that it is a user preset.
    bool deletePresetFile (int result, const juce::File& file);
    juce::File presetFileFor (const juce::String& name) const;
    bool presetFileExists (const juce::String& name) const;
    void showTextInputDialog (juce::Component* parent, const juce::String& title, const juce::String& prompt,
                              const juce::String& initialText, std::function<void (int, const juce::String&)> callback);
    // A message with a single "OK" button.
    void showOkDialog (const juce::String& title, const juce::String& message);
    // Texts, colours, LED and dimming from the parameters after a load.
    void refreshParameterDisplays();

    //==============================================================================================
    // Closes the info panel when a click lands outside it, wherever in the process it lands.
    class KorVIXGlobalMouseCloser : public juce::MouseListener
    {
    public:
        explicit KorVIXGlobalMouseCloser (TabrelMiravoneAudioProcessorEditor& editor);
        void mouseDown (const juce::MouseEvent&) override;

        juce::WeakReference<juce::Component> editor;
    };

    //==============================================================================================
    // Members in declaration order: construction follows it, destruction reverses it.
    juce::String slotPresetNames[2] { "Factory/Default", "Factory/Default" };
    int activeSlot = 0;
    bool slotDirty[2] { false, false };
    float slotBaseline01[2][numSlotParameters] {};
    bool slotHasBaseline[2] { false, false };
    juce::RangedAudioParameter* slotParameters[numSlotParameters] {};
    juce::RangedAudioParameter* bypassParameter = nullptr;
    juce::RangedAudioParameter* filterButtonParameter = nullptr;
    juce::RangedAudioParameter* wetPolarityParameter = nullptr;
    juce::RangedAudioParameter* channelModeParameter = nullptr;
    juce::RangedAudioParameter* limiterButtonParameter = nullptr;
    juce::AudioParameterChoice* limiterChoiceParameter = nullptr;
    bool lastBypassOn = false, lastFiltersPost = false, lastPolarityFlipped = false, lastDualMono = false;
    int lastLimiterIndex = -1;
    TabrelMiravoneAudioProcessor& audioProcessor;
    PhatLookAndFeel phatLookAndFeel;
    juce::Image backgroundImage;
    PresetManager* presetManager = nullptr;
    std::vector<PresetListEntry> presetList;
    bool presetListLoaded = false;
    std::map<juce::String, bool> expandedPresetFolders;
    bool slotRefreshPending = false;
    int lastInputChannels = -1, lastOutputChannels = -1;
    juce::uint32 lastMeterPollMs = 0;
    std::vector<std::unique_ptr<juce::Component>> embeddedDialogs;
    int numEmbeddedDialogs = 0;
    juce::Component::SafePointer<juce::Component> topEmbeddedDialog;
    juce::Image ledImage;
    juce::Image footswitchImage;
    juce::ImageComponent ledComponent;
    InteractiveSlider driveKnob, levelKnob, toneKnob, biteKnob;
    bool metersActive = true;
    IOVerticalSlider inputGainSlider { "IN" }, outputGainSlider { "OUT" };
    SimpleVUMeter inputMeter, outputMeter;
    ToggleImageButton footswitchButton { "bypassOn" };
    BarButton presetDisplayButton { "Default", makeMediumFont (17.0f) };
    BarButton previousPresetButton { "<", makeMediumFont (18.0f) }, nextPresetButton { ">", makeMediumFont (18.0f) };
    BarButton slotAButton { "A", makeMediumFont (18.0f) }, slotBButton { "B", makeMediumFont (18.0f) };
    BarButton extraControlsButton { "+", makeMediumFont (23.0f) };
    BarButton channelModeButton { "STEREO", makeMediumFont (15.0f) };
    BarButton limiterModeButton { "SAFE", makeMediumFont (15.0f) };
    BarButton polarityButton { "PH 0", makeMediumFont (15.0f) };
    MsDelayForPhaseControl phaseDelayControl;
    BarButton filterPositionButton { "FILTERS: POST", makeMediumFont (15.0f) };
    std::unique_ptr<juce::SliderParameterAttachment> driveAttachment, levelAttachment, toneAttachment, biteAttachment,
                                                     inputGainAttachment, outputGainAttachment,
                                                     hpfAttachment, lpfAttachment, mixAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> bypassAttachment, polarityAttachment, filterPositionAttachment,
                                                     channelModeAttachment;
    juce::Component::SafePointer<juce::CallOutBox> presetBrowserCallout;
    juce::Component::SafePointer<juce::CallOutBox> stateMenuCallout;
    juce::uint32 presetBrowserReopenTime = 0;
    std::unique_ptr<InfoKeyListener> keyListener;
    std::shared_ptr<TransparentCalloutLookAndFeel> calloutLookAndFeel;
    std::unique_ptr<KorVIXHitboxLNF> hitboxLookAndFeel;
    bool isClosing = false;
    InfoPanel infoPanel;
    KorVIXPanelToggleHitboxButton infoPanelToggle { "korVIXPanelToggleHitbox" };
    InfoPanel extraControlsPanel;
    BarButton manualButton { "MANUAL", makeMediumFont (15.0f) }, websiteButton { "WEBSITE", makeMediumFont (15.0f) },
              shortcutsButton { "SHORTCUTS", makeMediumFont (15.0f) };
    KorVIXGlobalMouseCloser globalMouseCloser { *this };
    juce::uint32 lastOutsideClickTime = 0;
    juce::Point<int> lastOutsideClickPosition;
    bool globalMouseCloserActive = false;
    InteractiveSlider hpfKnob, mixKnob, lpfKnob;
    SmallKnobTextOverlay hpfKnobOverlay, mixKnobOverlay, lpfKnobOverlay;
    EphemeralOverlay bypassDimOverlay;
    EphemeralOverlay presetFlashOverlay;
    EphemeralOverlay buttonFlashOverlay;
    bool bypassDimShown = false;
    juce::Label versionLabel;
    juce::ComponentAnimator panelAnimator;

private:
    // Teardown steps of the destructor.
    void detachControlCallbacks();
    void destroyParameterAttachments();
    // The visibility hooks: restart the timer with one direct tick while showing, else stop it.
    void handleVisibilityChange();
    // For operations callable from any thread: true on the message thread; elsewhere the call is
    // posted there (unless the editor is closing, or there is no message manager) and false returned.
    bool runsOnMessageThreadOrReposts (void (TabrelMiravoneAudioProcessorEditor::*operation)());

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabrelMiravoneAudioProcessorEditor)
};
