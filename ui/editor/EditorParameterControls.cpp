/*
 * Binds the editor's knobs and bar buttons to the processor's parameter tree and keeps their looks
 * in step with parameter values. cacheParameters must run before syncControlsFromParameters,
 * because the sync reads the cached pointers and compares each value with the last* fields that
 * cacheParameters seeds. The sync redraws only the button group whose value changed. The update*
 * methods read the parameters afresh, so they can also be called directly. The phase-delay
 * functions and cycleLimiterMode write values back to the host in real units.
 */
#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"

#include "engine/TabrelMiravoneAudioProcessor.h"

namespace
{
    // Entry i names the parameter that cacheParameters stores in slotParameters[i]. The array is
    // sized by numSlotParameters, so a longer list fails to compile.
    const char* const slotParameterIds[TabrelMiravoneAudioProcessorEditor::numSlotParameters] {
        "inputGain", "outputGain", "ts9DriveKnob", "ts9LevelKnob", "ts9ToneKnob", "ts9BiteKnob", "limiterButton",
        "filterButton", "hpfHz", "lpfHz", "wetPolarity", "msDelayForPhase", "globalMix", "channelMode"
    };

    // A missing parameter counts as off. The 0.5 threshold splits the normalised range, so a bool
    // parameter reads as on only at 1.
    bool isOn (const juce::RangedAudioParameter* parameter)
    {
        return parameter != nullptr && parameter->getValue() > 0.5f;
    }

    // A choice parameter gives its index directly. Any other parameter is mapped back to its real
    // range and rounded; for a linear 0 to 2 range, normalised 0.5 gives 1. A null parameter gives
    // 0.
    int limiterIndexOf (const juce::RangedAudioParameter* parameter)
    {
        int index = 0;

        if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (parameter))
            index = choice->getIndex();
        else if (parameter != nullptr)
            index = juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue()));

        // The clamp keeps every result a valid index into the three-entry looks table in
        // updateLimiterButton.
        return juce::jlimit (0, 2, index);
    }

    // Holds the caption and the ARGB fill and text colours for one state of a bar button.
    struct ButtonLook
    {
        const char* text;
        juce::uint32 fill;
        juce::uint32 textColour;
    };

    void applyLook (BarButton& button, const ButtonLook& look)
    {
        button.setButtonText (look.text);
        button.setOverrideColours (juce::Colour (look.fill), juce::Colour (look.textColour));
        button.repaint();
    }

    // ARGB values with full alpha.
    constexpr juce::uint32 darkFill = 0xFF2D2D2D;
    constexpr juce::uint32 lightFill = 0xFFE6E7E8;
    constexpr juce::uint32 white = 0xFFFFFFFF;
}

//==================================================================================================
void TabrelMiravoneAudioProcessorEditor::setUpBigKnob (InteractiveSlider& knob, float valueFontHeight)
{
    // Unlike setUpSmallKnob, this also adds the knob to the editor. Keyboard focus is turned off
    // and no text box is shown.
    knob.setVisible (true);
    addAndMakeVisible (knob);
    knob.setWantsKeyboardFocus (false);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.getProperties().set ("knob_type", "od");
    knob.valueFontHeight = valueFontHeight;
    knob.repaint();
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xFFFFFFFF));
}

// Does not add the knob to any parent, so the caller must place it. The knobType string is stored
// as the "knob_type" property.
void TabrelMiravoneAudioProcessorEditor::setUpSmallKnob (InteractiveSlider& knob, const juce::String& knobType,
                                                         float valueFontHeight)
{
    knob.setWantsKeyboardFocus (false);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.getProperties().set ("knob_type", knobType);
    knob.valueFontHeight = valueFontHeight;
    knob.repaint();
}

// Alt plus double-click resets the knob to the parameter's default, converted from normalised to
// real units. If the ID is unknown, the knob's current value is used instead, so the reset leaves
// it where it is.
void TabrelMiravoneAudioProcessorEditor::setResetToParameterDefault (InteractiveSlider& knob, const juce::String& parameterID)
{
    const auto* parameter = audioProcessor.parameters.getParameter (parameterID);
    const double value = parameter != nullptr ? (double) parameter->convertFrom0to1 (parameter->getDefaultValue())
                                              : knob.getValue();

    knob.setDoubleClickReturnValue (true, value, juce::ModifierKeys::altModifier);
}

// Puts the button on the editor itself and makes the editor its click listener.
void TabrelMiravoneAudioProcessorEditor::addBarButton (BarButton& button, bool toggles)
{
    button.setVisible (true);
    addAndMakeVisible (button);
    button.addListener (this);

    if (toggles)
        button.setClickingTogglesState (true);
}

// Puts the button on the given panel rather than the editor, and styles it as an accent button
// with no outline and dark text.
void TabrelMiravoneAudioProcessorEditor::addPanelButton (juce::Component& panel, BarButton& button, bool toggles)
{
    panel.addAndMakeVisible (button);
    button.addListener (this);

    if (toggles)
        button.setClickingTogglesState (true);

    button.drawOutline = false;
    button.lightText = false;
    button.accentStyle = true;
}

// The overlay always goes on extraControlsPanel, whatever the knob's parent is. It keeps a raw
// pointer to the knob.
void TabrelMiravoneAudioProcessorEditor::attachKnobOverlay (SmallKnobTextOverlay& overlay, InteractiveSlider& knob,
                                                            const juce::String& caption, int percentMode)
{
    extraControlsPanel.addAndMakeVisible (overlay);
    overlay.caption = caption;
    overlay.percentMode = percentMode;
    overlay.repaint();
    overlay.slider = &knob;
}

void TabrelMiravoneAudioProcessorEditor::cacheParameters()
{
    auto& tree = audioProcessor.parameters;

    // An ID that is not in the tree leaves a null pointer, which isOn reads as off.
    bypassParameter = tree.getParameter ("bypassOn");
    filterButtonParameter = tree.getParameter ("filterButton");
    wetPolarityParameter = tree.getParameter ("wetPolarity");
    channelModeParameter = tree.getParameter ("channelMode");
    limiterButtonParameter = tree.getParameter ("limiterButton");
    // Stays null when limiterButton is not a choice parameter; getLimiterIndex then falls back to
    // the plain pointer.
    limiterChoiceParameter = dynamic_cast<juce::AudioParameterChoice*> (limiterButtonParameter);

    for (int i = 0; i < numSlotParameters; ++i)
        slotParameters[i] = tree.getParameter (slotParameterIds[i]);

    // Every remembered state starts opposite to the parameter, so the first sync draws everything.
    lastBypassOn = ! isOn (bypassParameter);
    lastFiltersPost = ! isOn (filterButtonParameter);
    lastPolarityFlipped = ! isOn (wetPolarityParameter);
    lastDualMono = ! isOn (channelModeParameter);
    // Any value outside 0..2 works here, since getLimiterIndex never returns one, so the first
    // sync always redraws the limiter button.
    lastLimiterIndex = -1;
}

int TabrelMiravoneAudioProcessorEditor::getLimiterIndex() const
{
    // Both branches go through limiterIndexOf, so the result is always clamped to 0..2.
    return limiterChoiceParameter != nullptr ? limiterIndexOf (limiterChoiceParameter)
                                             : limiterIndexOf (limiterButtonParameter);
}

//==================================================================================================
void TabrelMiravoneAudioProcessorEditor::syncControlsFromParameters()
{
    // Each group is redrawn only when its value differs from the last one seen, so calling this
    // repeatedly costs little when nothing has changed.
    const bool bypass = isOn (bypassParameter);

    if (bypass != lastBypassOn)
    {
        lastBypassOn = bypass;
        ledComponent.setVisible (! bypass);

        // bypassDimShown tracks what the overlay shows, separately from lastBypassOn, so the fade
        // starts only when the overlay has to change.
        if (bypass != bypassDimShown)
        {
            bypassDimShown = bypass;
            const auto now = juce::Time::getMillisecondCounter();
            auto& overlay = bypassDimOverlay;

            // Fades in over 200 ms and holds at alpha 0.72. A fade-out runs only if the overlay is
            // still visible or not fully transparent.
            if (bypass)
                overlay.fadeInAndHoldAt (200, 0.72f, now);
            else if (overlay.isVisible() || overlay.getAlpha() > 0.001f)
                overlay.fadeOutAndHideAt (200, now);

            // The overlay's stacking is updated after its visibility changes.
            updateZOrder();
        }
    }

    const bool post = isOn (filterButtonParameter);
    const bool flipped = isOn (wetPolarityParameter);

    // Filter position and polarity share one redraw, so a change in either one repaints both
    // buttons.
    if (post != lastFiltersPost || flipped != lastPolarityFlipped)
    {
        lastFiltersPost = post;
        lastPolarityFlipped = flipped;
        updateFilterAndPolarityButtons();
    }

    const int index = getLimiterIndex();

    if (index != lastLimiterIndex)
    {
        lastLimiterIndex = index;
        updateLimiterButton();
    }

    const bool dual = isOn (channelModeParameter);

    if (dual != lastDualMono)
    {
        lastDualMono = dual;
        updateChannelModeButton();
    }

    // Only slots 0 and 1 are checked. The processor's atomic flag is compared with the editor's
    // copy, and the preset display is repainted only when the two differ.
    if (activeSlot == 0 || activeSlot == 1)
    {
        const bool dirty = audioProcessor.slotDirty[activeSlot].load (std::memory_order_relaxed);

        if (dirty != slotDirty[activeSlot])
        {
            slotDirty[activeSlot] = dirty;
            updatePresetDisplay();
        }
    }
}

// Reads the parameters rather than the last* fields, so this also works when
// refreshParameterDisplays calls it outside a sync. The on state (POST, PH 180) uses the light
// fill.
void TabrelMiravoneAudioProcessorEditor::updateFilterAndPolarityButtons()
{
    const bool post = isOn (filterButtonParameter);
    const bool flipped = isOn (wetPolarityParameter);

    applyLook (filterPositionButton, post ? ButtonLook { "FILTERS: POST", lightFill, white }
                                          : ButtonLook { "FILTERS: PRE", darkFill, white });
    filterPositionButton.setHoverOutlineWhite (false);
    filterPositionButton.repaint();

    applyLook (polarityButton, flipped ? ButtonLook { "PH 180", lightFill, white }
                                       : ButtonLook { "PH 0", darkFill, white });
    polarityButton.setHoverOutlineWhite (false);
    polarityButton.repaint();
}

void TabrelMiravoneAudioProcessorEditor::updateLimiterButton()
{
    // Indexed by limiter mode: 0 OFF, 1 SAFE, 2 AGGRO. Only AGGRO uses dark text on the light
    // fill.
    static const ButtonLook looks[] { { "OFF", darkFill, white },
                                      { "SAFE", lightFill, white },
                                      { "AGGRO", lightFill, darkFill } };
    const int index = getLimiterIndex();

    applyLook (limiterModeButton, looks[index]);
    // Only the AGGRO look gets a white hover outline.
    limiterModeButton.setHoverOutlineWhite (index == 2);
    limiterModeButton.repaint();
}

void TabrelMiravoneAudioProcessorEditor::updateChannelModeButton()
{
    const auto layout = audioProcessor.getBusesLayout();
    // Counts the channels of the main input and output buses; an empty bus list counts as 0.
    const int in = layout.inputBuses.isEmpty() ? 0 : layout.inputBuses.getReference (0).size();
    const int out = layout.outputBuses.isEmpty() ? 0 : layout.outputBuses.getReference (0).size();
    // The button is clickable only for a 2-in, 2-out layout.
    const bool stereo = in == 2 && out == 2;

    // Without a parameter, the button's own toggle state is kept.
    const bool dual = channelModeParameter != nullptr ? isOn (channelModeParameter)
                                                      : channelModeButton.getToggleState();
    // dontSendNotification keeps this sync from reaching the editor's button listener as if it
    // were a click.
    channelModeButton.setToggleState (dual, juce::dontSendNotification);

    if (stereo)
    {
        channelModeButton.setInterceptsMouseClicks (true, true);
        channelModeButton.setClickingTogglesState (true);
        channelModeButton.drawHoverRing = false;
        channelModeButton.repaint();
        channelModeButton.autoContrastText = true;
        channelModeButton.repaint();
        applyLook (channelModeButton, dual ? ButtonLook { "DUAL MONO", lightFill, 0xFF000000 }
                                           : ButtonLook { "STEREO", darkFill, white });
    }
    else
    {
        // In mono the button is a dimmed label; the parameter keeps its value.
        channelModeButton.setClickingTogglesState (false);
        channelModeButton.setInterceptsMouseClicks (false, false);
        channelModeButton.drawHoverRing = false;
        channelModeButton.repaint();
        channelModeButton.resetHover();
        channelModeButton.autoContrastText = false;
        channelModeButton.repaint();
        // The 0x8C alpha on the fill dims the button.
        applyLook (channelModeButton, { "MONO", 0x8C2D2D2D, 0xFF8E8E8E });
    }

    channelModeButton.repaint();
}

int TabrelMiravoneAudioProcessorEditor::cycleLimiterMode (juce::AudioProcessorValueTreeState& tree,
                                                         const juce::String& parameterID)
{
    auto* parameter = tree.getParameter (parameterID);
    // Wraps round the three modes: index 2 gives (2 + 1) % 3 = 0. A missing parameter reads as 0,
    // so the result is 1 and nothing is written.
    const int next = (limiterIndexOf (parameter) + 1) % 3;

    if (parameter != nullptr)
    {
        const auto normalised = parameter->convertTo0to1 ((float) next);
        // The begin and end gesture around the single set make the host treat it as one change.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }

    return next;
}

//==================================================================================================
float TabrelMiravoneAudioProcessorEditor::phaseDelayValueSource()
{
    // Returns the delay in real units (ms), or 0 if the parameter is missing.
    if (auto* parameter = audioProcessor.parameters.getParameter ("msDelayForPhase"))
        return parameter->convertFrom0to1 (parameter->getValue());

    return 0.0f;
}

void TabrelMiravoneAudioProcessorEditor::phaseDelayValueSink (float ms)
{
    // Clamped to 0..6 ms before normalising, so 7.5 is stored as 6.
    if (auto* parameter = audioProcessor.parameters.getParameter ("msDelayForPhase"))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (juce::jlimit (0.0f, 6.0f, ms)));
}

// Pairs with phaseDelayGestureEnd, so a drag made of several sink calls reaches the host as one
// gesture.
void TabrelMiravoneAudioProcessorEditor::phaseDelayGestureBegin()
{
    if (auto* parameter = audioProcessor.parameters.getParameter ("msDelayForPhase"))
        parameter->beginChangeGesture();
}

void TabrelMiravoneAudioProcessorEditor::phaseDelayGestureEnd()
{
    if (auto* parameter = audioProcessor.parameters.getParameter ("msDelayForPhase"))
        parameter->endChangeGesture();
}
