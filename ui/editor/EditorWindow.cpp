/*
 * Builds, lays out and tears down the editor window. The constructor binds the controls to their
 * parameters through attachments, adds panels, overlays and top-bar buttons, reads both slots'
 * state and starts the timer with an immediate first tick. resized places everything at fixed
 * pixel positions and updateZOrder restores the stacking. Visibility changes start and stop the
 * timer and replay a slot refresh kept while hidden. The destructor sets isClosing first, which
 * makes the timer, async and z-order paths return early, then detaches callbacks, closes open
 * gestures, drops attachments and releases look-and-feels before their owners go.
 */
#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"

#include "engine/TabrelMiravoneAudioProcessor.h"
#include "presets/EmbeddedResources.h"
#include "ui/controls/EmbeddedFonts.h"
#include "ui/editor/InfoKeyListener.h"

namespace
{
    // Used only inside a jassert, which compiles away in release builds, hence maybe_unused.
    [[maybe_unused]] bool isOnMessageThread()
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        return mm != nullptr && mm->isThisTheMessageThread();
    }

    // ImageCache keeps decoded images, so another editor can reuse the same embedded images.
    juce::Image loadEmbeddedImage (const void* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }

    // Channel count of the first bus, or 0 when there is none.
    int firstBusChannels (const juce::Array<juce::AudioChannelSet>& buses)
    {
        return buses.isEmpty() ? 0 : buses.getReference (0).size();
    }
}

//==================================================================================================
TabrelMiravoneAudioProcessorEditor::TabrelMiravoneAudioProcessorEditor (TabrelMiravoneAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      presetManager (p.presetManager.get()),
      calloutLookAndFeel (TransparentCalloutLookAndFeel::getSharedInstance())
{
    setLookAndFeel (&phatLookAndFeel);
    preloadEmbeddedTypefaces();
    cacheParameters();

    // Registered early; a broadcast that arrives later only sets a flag and posts an async update.
    audioProcessor.addChangeListener (this);
    // The editor takes focus on click so the key listener added below receives key presses.
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);

    keyListener = std::make_unique<InfoKeyListener> (this);
    addKeyListener (keyListener.get());

    backgroundImage = loadEmbeddedImage (BinaryData::TABREL_BG_png, BinaryData::TABREL_BG_pngSize);
    ledImage = loadEmbeddedImage (BinaryData::MIR_TABREL_OD_LED_png, BinaryData::MIR_TABREL_OD_LED_pngSize);
    footswitchImage = loadEmbeddedImage (BinaryData::TAZ_TABREL_CMP_TOGGLE_png, BinaryData::TAZ_TABREL_CMP_TOGGLE_pngSize);

    auto& tree = audioProcessor.parameters;

    // Big knobs.
    const std::pair<InteractiveSlider*, const char*> bigKnobs[] { { &driveKnob, "ts9DriveKnob" },
                                                                  { &levelKnob, "ts9LevelKnob" },
                                                                  { &toneKnob, "ts9ToneKnob" },
                                                                  { &biteKnob, "ts9BiteKnob" } };
    // Index-aligned with bigKnobs: entry i's attachment binds knob i to the parameter named there.
    std::unique_ptr<juce::SliderParameterAttachment>* bigKnobAttachments[] { &driveAttachment, &levelAttachment,
                                                                             &toneAttachment, &biteAttachment };
    for (size_t i = 0; i < 4; ++i)
    {
        setUpBigKnob (*bigKnobs[i].first, 18.0f);
        *bigKnobAttachments[i] = makeSliderAttachment (tree, bigKnobs[i].second, *bigKnobs[i].first);
        setResetToParameterDefault (*bigKnobs[i].first, bigKnobs[i].second);
    }

    // Faders and meters.
    for (auto* fader : { &inputGainSlider, &outputGainSlider })
    {
        fader->setVisible (true);
        addAndMakeVisible (*fader);
        fader->setThumbWidth (16);
    }
    inputGainAttachment = makeSliderAttachment (tree, "inputGain", inputGainSlider);
    outputGainAttachment = makeSliderAttachment (tree, "outputGain", outputGainSlider);

    addAndMakeVisible (inputMeter);
    // Each meter sits behind its fader so the fader thumb draws over it.
    inputMeter.toBehind (&inputGainSlider);
    addAndMakeVisible (outputMeter);
    outputMeter.toBehind (&outputGainSlider);

    // Both meters read the processor's atomic levels and the metersActive flag polled in runTick;
    // these lambdas capture this, which is why the destructor clears them first.
    inputMeter.setSources ([this] { return audioProcessor.inputMeterLevel.load (std::memory_order_relaxed); },
                           [this] { return metersActive; });
    outputMeter.setSources ([this] { return audioProcessor.outputMeterLevel.load (std::memory_order_relaxed); },
                            [this] { return metersActive; });

    // LED and footswitch.
    addAndMakeVisible (ledComponent);
    ledComponent.setImage (ledImage);
    ledComponent.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (footswitchButton);
    footswitchButton.onImage = footswitchImage;
    // Without its own off image the footswitch uses the on image for both states.
    if (! footswitchButton.offImage.isValid())
        footswitchButton.offImage = footswitchImage;
    footswitchButton.drawOnlyWhenDown = true;
    bypassAttachment = makeButtonAttachment (tree, "bypassOn", footswitchButton);

    // Panels, hidden until asked for.
    for (auto* panel : { &extraControlsPanel, &infoPanel })
    {
        addChildComponent (*panel);
        panel->setOpaque (false);
        panel->setVisible (false);
    }

    // The invisible hitbox over the logo.
    addAndMakeVisible (infoPanelToggle);
    infoPanelToggle.setButtonText ({});
    // All four colours are transparent so the logo underneath shows through the hitbox.
    for (auto colourId : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                           juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        infoPanelToggle.setColour (colourId, juce::Colour (0x00000000));
    infoPanelToggle.setWantsKeyboardFocus (false);
    hitboxLookAndFeel = std::make_unique<KorVIXHitboxLNF>();
    infoPanelToggle.setLookAndFeel (hitboxLookAndFeel.get());
    infoPanelToggle.onClick = [this] { infoPanelToggleClicked(); };

    // Info panel buttons.
    for (auto* button : { &manualButton, &websiteButton, &shortcutsButton })
    {
        addPanelButton (infoPanel, *button, false);
        button->roleColouring = true;
        button->autoContrastText = true;
        button->repaint();
    }
    shortcutsButton.getProperties().set ("role", "shortcut");
    shortcutsButton.setButtonText ("SHORTCUTS");
    updateShortcutsButton();

    // Extra panel: channel mode.
    addPanelButton (extraControlsPanel, channelModeButton, true);
    channelModeButton.textJustification = juce::Justification::centred;
    channelModeButton.cornerRadius = 12.0f;
    channelModeButton.setRoundedCorners (true, true, true, true);
    channelModeButton.disableHoverOutline();
    channelModeButton.adjustFontWhenHighlighted = false;
    channelModeAttachment = makeButtonAttachment (tree, "channelMode", channelModeButton);

    // Limiter mode: no attachment, a click cycles the three modes.
    addPanelButton (extraControlsPanel, limiterModeButton, false);
    limiterModeButton.setAutoContrastText (true);
    limiterModeButton.getProperties().set ("role", "limiter");

    // Polarity.
    addPanelButton (extraControlsPanel, polarityButton, true);
    polarityButton.setAutoContrastText (true);
    polarityAttachment = makeButtonAttachment (tree, "wetPolarity", polarityButton);

    // Phase delay.
    extraControlsPanel.addAndMakeVisible (phaseDelayControl);
    // The phase delay has no attachment; it reads and writes its value and opens and closes
    // gestures through these four editor callbacks.
    phaseDelayControl.setCallbacks ([this] { return phaseDelayValueSource(); },
                                    [this] (float ms) { phaseDelayValueSink (ms); },
                                    [this] { phaseDelayGestureBegin(); },
                                    [this] { phaseDelayGestureEnd(); });

    // Filter position.
    addPanelButton (extraControlsPanel, filterPositionButton, true);
    filterPositionButton.setAutoContrastText (true);
    filterPositionAttachment = makeButtonAttachment (tree, "filterButton", filterPositionButton);

    // Small knobs with their caption overlays.
    struct SmallKnob
    {
        InteractiveSlider& knob;
        SmallKnobTextOverlay& overlay;
        const char* parameterID;
        const char* suffix;
        const char* caption;
        // Mix passes 1 and the two filters 0.
        int percentMode;
        std::unique_ptr<juce::SliderParameterAttachment>& attachment;
    };
    SmallKnob smallKnobs[] { { hpfKnob, hpfKnobOverlay, "hpfHz", "Hz", "hpf", 0, hpfAttachment },
                             { mixKnob, mixKnobOverlay, "globalMix", "%", "mix", 1, mixAttachment },
                             { lpfKnob, lpfKnobOverlay, "lpfHz", "Hz", "lpf", 0, lpfAttachment } };

    for (auto& s : smallKnobs)
    {
        setUpSmallKnob (s.knob, "white", 16.0f);
        if (&s.knob.getLookAndFeel() != &getWhiteSmallKnobLookAndFeel())
            s.knob.setLookAndFeel (&getWhiteSmallKnobLookAndFeel());
        s.knob.setTextValueSuffix (s.suffix);
        s.knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xFF000000));
        s.attachment = makeSliderAttachment (tree, s.parameterID, s.knob);
        setResetToParameterDefault (s.knob, s.parameterID);
        s.knob.setVisible (true);
        extraControlsPanel.addAndMakeVisible (s.knob);
        attachKnobOverlay (s.overlay, s.knob, s.caption, s.percentMode);
    }

    // A second pass hooks the drag callbacks after every knob is attached; each lambda captures
    // its overlay, not the editor.
    for (auto& s : smallKnobs)
    {
        auto* overlay = &s.overlay;
        s.knob.onDragStart = [overlay] { overlay->beginValueDisplay(); };
        s.knob.onValueChange = [overlay] { overlay->updateValueText(); };
        s.knob.onDragEnd = [overlay] { overlay->endValueDisplay (juce::Time::getMillisecondCounter()); };
    }

    // Version.
    extraControlsPanel.addAndMakeVisible (versionLabel);
    // The version string comes from the plug-in's build settings.
    versionLabel.setText ("MIRAVONE v" + juce::String (JucePlugin_VersionString), juce::dontSendNotification);
    versionLabel.setFont (makeBoldFont (16.0f));
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (0xFFFFFFFF));
    versionLabel.setJustificationType (juce::Justification::centred);
    versionLabel.setInterceptsMouseClicks (false, false);

    // Top bar.
    for (auto* button : { &previousPresetButton, &nextPresetButton })
    {
        addBarButton (*button, false);
        button->lightText = true;
        button->setWantsKeyboardFocus (false);
    }

    addBarButton (presetDisplayButton, false);
    presetDisplayButton.textJustification = juce::Justification::centred;
    presetDisplayButton.lightText = true;
    presetDisplayButton.setTriggeredOnMouseDown (true);
    presetDisplayButton.adjustFontWhenHighlighted = false;
    presetDisplayButton.getProperties().set ("isPresetDisplay", true);

    addBarButton (slotAButton, false);
    addBarButton (slotBButton, false);
    // The slot buttons and activeSlot start from the processor's current state, as
    // latchActiveSlotFromProcessor does later.
    const bool stateA = audioProcessor.isStateA.load (std::memory_order_relaxed);
    slotAButton.setActive (stateA);
    slotBButton.setActive (! stateA);
    activeSlot = stateA ? 0 : 1;
    // Right-click opens the slot's state menu anchored to its own button.
    slotAButton.onRightClick = [this] (const juce::MouseEvent&) { showStateMenu (0, slotAButton); };
    slotBButton.onRightClick = [this] (const juce::MouseEvent&) { showStateMenu (1, slotBButton); };

    addBarButton (extraControlsButton, true);
    extraControlsButton.onClick = [this] { extraControlsToggleClicked(); };

    for (auto* button : { &previousPresetButton, &nextPresetButton, &presetDisplayButton,
                          &slotAButton, &slotBButton, &extraControlsButton })
    {
        button->drawOutline = false;
        button->animatedFill = true;
        button->repaint();
        button->cornerRadius = 12.0f;
        button->setRoundedCorners (true, true, true, true);
    }

    // Corner overrides join the pieces: "<" rounds only its left corners, ">" its right, the
    // display none, so the three read as one bar; A and B likewise form a pair.
    presetDisplayButton.cornerRadius = 0.0f;
    presetDisplayButton.setRoundedCorners (false, false, false, false);
    previousPresetButton.setRoundedCorners (true, false, false, true);
    slotAButton.setRoundedCorners (true, false, false, true);
    nextPresetButton.setRoundedCorners (false, true, true, false);
    slotBButton.setRoundedCorners (false, true, true, false);

    // Overlays, hidden until they run.
    for (auto* overlay : { &bypassDimOverlay, &presetFlashOverlay, &buttonFlashOverlay })
    {
        // Added to the editor but left hidden until an animation shows them.
        overlay->setVisible (true);
        addAndMakeVisible (*overlay);
        overlay->setVisible (false);
    }
    // The dim overlay never blocks clicks on the controls beneath it.
    bypassDimOverlay.setInterceptsMouseClicks (false, false);
    bypassDimOverlay.colour = juce::Colour (0xFF000000);
    bypassDimOverlay.cornerRadius = 0.0f;
    presetFlashOverlay.colour = juce::Colour (0xFFFFFFFF);
    presetFlashOverlay.cornerRadius = 0.0f;
    presetFlashOverlay.roundTopLeft = presetFlashOverlay.roundTopRight = false;
    presetFlashOverlay.roundBottomRight = presetFlashOverlay.roundBottomLeft = false;

    // A new instance has loaded its first preset without taking it as the active slot's reference;
    // take the live values now, so the slot opens clean and the first edit away from them shows.
    // A restored session keeps the baseline it brought.
    if (! audioProcessor.slotHasBaseline[activeSlot].load (std::memory_order_relaxed))
        audioProcessor.captureSlotBaseline (activeSlot);

    // The editor's copy of both slots.
    for (int slot = 0; slot < 2; ++slot)
    {
        // Both copies start empty and clean, so a slot whose state can't be read has no baseline
        // and takes the fallback below.
        slotHasBaseline[slot] = false;
        slotDirty[slot] = false;
        std::fill (std::begin (slotBaseline01[slot]), std::end (slotBaseline01[slot]), 0.0f);
    }
    readSlotState (0);
    readSlotState (1);
    // Only the active slot gets the fallback that ensures a baseline.
    if (! slotHasBaseline[activeSlot])
    {
        readSlotPresetNames (activeSlot);
        syncSlotFromProcessor (activeSlot);
    }
    updatePresetDisplay();

    const auto layout = audioProcessor.getBusesLayout();
    // Seeds the channel counts so runTick redraws the button only on a later change.
    lastInputChannels = firstBusChannels (layout.inputBuses);
    lastOutputChannels = firstBusChannels (layout.outputBuses);
    updateChannelModeButton();

    setSize (windowWidth, windowHeight);

    syncControlsFromParameters();
    // Stamped just before the first tick, so that tick normally skips meter polling.
    lastMeterPollMs = juce::Time::getMillisecondCounter();
    startTimer (timerIntervalMs);

    // One tick runs right away so controls and animations are current before the timer first
    // fires.
    if (! isClosing)
        timerCallback();
}

TabrelMiravoneAudioProcessorEditor::~TabrelMiravoneAudioProcessorEditor()
{
    // Components can only be taken apart on the message thread; JUCE's wrappers always delete
    // their editor there.
    jassert (isOnMessageThread());

    // From here on runTick, handleAsyncUpdate, changeListenerCallback, updateZOrder and
    // handleVisibilityChange return early, and closeStateMenu dismisses without fading.
    isClosing = true;

    // The global mouse listener is registered with the Desktop, which outlives the editor, so it
    // is removed explicitly.
    if (globalMouseCloserActive)
        juce::Desktop::getInstance().removeGlobalMouseListener (&globalMouseCloser);
    globalMouseCloserActive = false;

    // The meter lambdas capture this and are cleared before the state they read goes away.
    inputMeter.clearSources();
    outputMeter.clearSources();

    stopTimer();
    // Drops any posted async update so handleAsyncUpdate can't run on a dying editor.
    cancelPendingUpdate();
    panelAnimator.cancelAllAnimations (true);

    // Callbacks go before the attachments, so the synthetic mouse-ups below can't reach the knob
    // overlays.
    detachControlCallbacks();
    destroyParameterAttachments();
    closePresetBrowser();
    closeStateMenu();
    shutDownControls();

    for (auto& dialog : embeddedDialogs)
    {
        if (dialog != nullptr)
        {
            // Each dialog drops its look-and-feel before it is removed from the editor.
            dialog->setLookAndFeel (nullptr);
            removeChildComponent (dialog.get());
        }
    }
    embeddedDialogs.clear();
    updateEmbeddedDialogStack();

    audioProcessor.removeChangeListener (this);

    if (keyListener != nullptr)
    {
        removeKeyListener (keyListener.get());
        keyListener.reset();
    }

    // The hitbox drops its look-and-feel before that object is destroyed, and the editor's own
    // look-and-feel is released last.
    infoPanelToggle.setLookAndFeel (nullptr);
    hitboxLookAndFeel.reset();
    setLookAndFeel (nullptr);
}

// Clears the button and knob callbacks that capture this, so events during teardown reach nothing,
// then stops the editor listening to its buttons.
void TabrelMiravoneAudioProcessorEditor::detachControlCallbacks()
{
    extraControlsButton.onClick = nullptr;
    slotAButton.onRightClick = nullptr;
    slotBButton.onRightClick = nullptr;
    infoPanelToggle.onClick = nullptr;

    for (auto* knob : { &hpfKnob, &mixKnob, &lpfKnob })
    {
        knob->onDragStart = nullptr;
        knob->onDragEnd = nullptr;
        knob->onValueChange = nullptr;
    }

    // Ends a drag or wheel gesture that is still open through the callbacks that began it, so the
    // host sees every begin matched by an end, then detaches.
    phaseDelayControl.setCallbacks ({}, {}, {}, {});
    // The control's own gesture and hover flags are reset once its callbacks are gone.
    phaseDelayControl.dragging = false;
    phaseDelayControl.wheelGestureActive = false;
    phaseDelayControl.hoverAnimating = false;

    for (auto* button : { &previousPresetButton, &nextPresetButton, &presetDisplayButton, &slotAButton,
                          &slotBButton, &extraControlsButton, &manualButton, &websiteButton, &shortcutsButton,
                          &channelModeButton, &limiterModeButton, &polarityButton, &filterPositionButton })
        button->removeListener (this);
}

void TabrelMiravoneAudioProcessorEditor::destroyParameterAttachments()
{
    // A knob or fader still held by the mouse has an open gesture on its parameter; JUCE's slider
    // ends it only on mouse-up, which never comes once the window is gone. End it here while the
    // attachment still routes it.
    for (auto* slider : std::initializer_list<juce::Slider*> { &driveKnob, &levelKnob, &toneKnob, &biteKnob,
                                                               &inputGainSlider, &outputGainSlider,
                                                               &hpfKnob, &lpfKnob, &mixKnob })
    {
        // getThumbBeingDragged is -1 when no drag is in progress, so only a held slider gets the
        // synthetic mouse-up.
        if (slider->getThumbBeingDragged() >= 0)
        {
            // The slider's mouse-up ends its drag, which is how the attachment closes the gesture.
            slider->mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                                               {}, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                               slider, slider, juce::Time::getCurrentTime(), {},
                                               juce::Time::getCurrentTime(), 1, false));
        }
    }

    // Every attachment is released here, while the parameters and sliders it binds still exist.
    driveAttachment.reset();
    levelAttachment.reset();
    toneAttachment.reset();
    biteAttachment.reset();
    inputGainAttachment.reset();
    outputGainAttachment.reset();
    hpfAttachment.reset();
    lpfAttachment.reset();
    mixAttachment.reset();
    bypassAttachment.reset();
    filterPositionAttachment.reset();
    polarityAttachment.reset();
    channelModeAttachment.reset();
}

//==================================================================================================
void TabrelMiravoneAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The background is scaled to cover the whole editor, cropping what overflows when the aspect
    // ratios differ; nothing is drawn without a valid image.
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
}

void TabrelMiravoneAudioProcessorEditor::resized()
{
    // The top bar: "<", the display and ">" form one bar, "A" and "B" a pair, then "+".
    previousPresetButton.setBounds (134, 15, 34, 34);
    // Each button starts at the previous one's right edge, with 8 px gaps only before A and before
    // "+".
    presetDisplayButton.setBounds (168, 15, 176, 34);
    nextPresetButton.setBounds (presetDisplayButton.getRight(), 15, 34, 34);
    slotAButton.setBounds (nextPresetButton.getRight() + 8, 15, 34, 34);
    slotBButton.setBounds (slotAButton.getRight(), 15, 34, 34);
    extraControlsButton.setBounds (slotBButton.getRight() + 8, 15, 34, 34);

    driveKnob.setBounds (160, 112, 80, 80);
    levelKnob.setBounds (272, 112, 80, 80);
    toneKnob.setBounds (160, 224, 80, 80);
    biteKnob.setBounds (272, 224, 80, 80);

    footswitchButton.setBounds (232, 416, 48, 48);
    ledComponent.setBounds (224, 352, 64, 64);

    inputMeter.setBounds (64, 176, 8, 176);
    outputMeter.setBounds (440, 176, 8, 176);

    // Each fader is centred on its meter and starts 14 px above it; the caption sits below.
    constexpr int faderWidth = 60;
    // For the input meter at (64, 176, 8, 176): x = 64 - (60 - 8) / 2 = 38, y = 162, width 60,
    // height 176 + 14 + 16 + 60 = 266.
    const auto faderBounds = [] (const juce::Rectangle<int>& meter)
    {
        return juce::Rectangle<int> (meter.getX() - (faderWidth - meter.getWidth()) / 2, meter.getY() - 14,
                                     faderWidth, meter.getHeight() + 14 + 16 + 60);
    };
    inputGainSlider.setBounds (faderBounds (inputMeter.getBounds()));
    outputGainSlider.setBounds (faderBounds (outputMeter.getBounds()));
    // Re-sent after the new bounds so each meter stays behind its fader.
    inputMeter.toBehind (&inputGainSlider);
    outputMeter.toBehind (&outputGainSlider);

    infoPanelToggle.setBounds (16, 0, 128, 64);

    infoPanel.setBounds (8, 72, 240, 288);
    // Panel children are placed in their panel's coordinates, not the editor's.
    manualButton.setBounds (56, 152, 128, 32);
    websiteButton.setBounds (56, 192, 128, 32);
    shortcutsButton.setBounds (56, 232, 128, 32);

    extraControlsPanel.setBounds (256, 72, 240, 344);
    channelModeButton.setBounds (56, 24, 128, 32);
    limiterModeButton.setBounds (56, 64, 128, 32);
    polarityButton.setBounds (56, 104, 60, 32);
    phaseDelayControl.setBounds (124, 104, 60, 32);
    filterPositionButton.setBounds (56, 144, 128, 32);
    hpfKnob.setBounds (16, 200, 64, 64);
    mixKnob.setBounds (88, 200, 64, 64);
    lpfKnob.setBounds (160, 200, 64, 64);
    hpfKnobOverlay.setBounds (16, 272, 64, 16);
    mixKnobOverlay.setBounds (88, 272, 64, 16);
    lpfKnobOverlay.setBounds (160, 272, 64, 16);
    versionLabel.setBounds (16, 304, 208, 16);

    // Dims everything below the 64 px top bar; jmax keeps the height from going negative in a
    // window shorter than the bar.
    bypassDimOverlay.setBounds (0, 64, getWidth(), juce::jmax (0, getHeight() - 64));

    updateZOrder();
}

void TabrelMiravoneAudioProcessorEditor::updateZOrder()
{
    if (isClosing)
        return;

    // Each toFront lifts a component above all before it, so the list runs bottom to top: the dim
    // overlay lowest, then the panels, the bar buttons and the flash overlays; showing callouts go
    // above those and the top embedded dialog above all, stretched over the whole editor.
    for (auto* c : std::initializer_list<juce::Component*> { &bypassDimOverlay, &infoPanel, &extraControlsPanel,
                                                             &previousPresetButton, &nextPresetButton,
                                                             &presetDisplayButton, &slotAButton, &slotBButton,
                                                             &extraControlsButton, &presetFlashOverlay,
                                                             &buttonFlashOverlay })
        c->toFront (false);

    for (auto* box : { presetBrowserCallout.getComponent(), stateMenuCallout.getComponent() })
        if (box != nullptr && box->isShowing())
            box->toFront (true);

    if (numEmbeddedDialogs > 0)
    {
        if (auto* top = topEmbeddedDialog.getComponent())
        {
            top->setBounds (getLocalBounds());
            top->toFront (true);
        }
    }
}

// Both a visibility change and a reparenting can change isShowing, so both route to the same
// handler.
void TabrelMiravoneAudioProcessorEditor::visibilityChanged()       { handleVisibilityChange(); }
void TabrelMiravoneAudioProcessorEditor::parentHierarchyChanged()  { handleVisibilityChange(); }

void TabrelMiravoneAudioProcessorEditor::handleVisibilityChange()
{
    if (isClosing)
        return;

    if (isShowing())
    {
        // Refreshes the channel button, restarts the timer and resets the meter poll stamp before
        // an immediate tick.
        updateChannelModeButton();
        startTimer (timerIntervalMs);
        lastMeterPollMs = juce::Time::getMillisecondCounter();
        timerCallback();

        // A change message that arrived while hidden was kept; apply it now.
        if (slotRefreshPending)
            triggerAsyncUpdate();
    }
    else
    {
        // A hidden editor stops ticking entirely.
        stopTimer();
    }
}

// Returns true only on the message thread, where the caller goes on. Elsewhere it posts the
// operation to run later through a SafePointer, unless the editor is closing, and returns false;
// without a message manager nothing is posted.
bool TabrelMiravoneAudioProcessorEditor::runsOnMessageThreadOrReposts (void (TabrelMiravoneAudioProcessorEditor::*operation)())
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();

    if (messages == nullptr)
        return false;

    if (messages->isThisTheMessageThread())
        return true;

    if (! isClosing)
    {
        juce::Component::SafePointer<TabrelMiravoneAudioProcessorEditor> editor (this);
        juce::MessageManager::callAsync ([editor, operation]
        {
            // The posted call runs only if the editor still exists by then.
            if (editor != nullptr)
                (editor.getComponent()->*operation)();
        });
    }

    return false;
}

//==================================================================================================
std::unique_ptr<juce::SliderParameterAttachment>
TabrelMiravoneAudioProcessorEditor::makeSliderAttachment (juce::AudioProcessorValueTreeState& tree,
                                                          const juce::String& parameterID, juce::Slider& slider)
{
    // A missing parameter leaves the slider unbound and returns null.
    if (auto* parameter = tree.getParameter (parameterID))
        return std::make_unique<juce::SliderParameterAttachment> (*parameter, slider, tree.undoManager);

    return {};
}

std::unique_ptr<juce::ButtonParameterAttachment>
TabrelMiravoneAudioProcessorEditor::makeButtonAttachment (juce::AudioProcessorValueTreeState& tree,
                                                          const juce::String& parameterID, juce::Button& button)
{
    // A missing parameter trips the assertion in debug builds; either way null is returned and the
    // button stays unbound.
    auto* parameter = tree.getParameter (parameterID);
    jassert (parameter != nullptr);

    if (parameter == nullptr)
        return {};

    return std::make_unique<juce::ButtonParameterAttachment> (*parameter, button, tree.undoManager);
}

// Null when the reference is dead or points at some other kind of component.
TabrelMiravoneAudioProcessorEditor* TabrelMiravoneAudioProcessorEditor::castToEditor (const juce::WeakReference<juce::Component>& reference)
{
    return dynamic_cast<TabrelMiravoneAudioProcessorEditor*> (reference.get());
}

//==================================================================================================
TabrelMiravoneAudioProcessorEditor::KorVIXGlobalMouseCloser::KorVIXGlobalMouseCloser (TabrelMiravoneAudioProcessorEditor& e)
    : editor (&e)
{
}
