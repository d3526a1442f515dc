/*
 * Drives the editor's periodic work: each tick advances the animations and syncs controls from
 * parameters, then, no more often than meterPollIntervalMs, reads the processor's audio-activity
 * flag and bus layout and updates both meters. The channel mode button is redrawn only when the
 * first input or output bus changes its channel count. shutDownControls stops the timer and
 * unhooks the meters and small knobs.
 */
#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"

#include "engine/TabrelMiravoneAudioProcessor.h"
#include "ui/controls/ControlFades.h"

// Feeds the current millisecond counter into runTick.
void TabrelMiravoneAudioProcessorEditor::timerCallback()
{
    runTick (juce::Time::getMillisecondCounter());
}

// The poll interval test subtracts unsigned values, so it stays correct when the millisecond
// counter wraps around.
void TabrelMiravoneAudioProcessorEditor::runTick (juce::uint32 now)
{
    if (isClosing)
        return;

    advanceAnimations (now);
    syncControlsFromParameters();

    // The meters and the bus layout are polled at most every 16 ms, however often the tick runs.
    if ((juce::uint32) (now - lastMeterPollMs) < meterPollIntervalMs)
        return;

    lastMeterPollMs = now;
    metersActive = audioProcessor.audioActive.load (std::memory_order_relaxed);

    const auto layout = audioProcessor.getBusesLayout();
    // A layout with no buses counts as 0 channels.
    const int in = layout.inputBuses.isEmpty() ? 0 : layout.inputBuses.getReference (0).size();
    const int out = layout.outputBuses.isEmpty() ? 0 : layout.outputBuses.getReference (0).size();

    if (in != lastInputChannels || out != lastOutputChannels)
    {
        lastInputChannels = in;
        lastOutputChannels = out;
        updateChannelModeButton();
    }

    inputMeter.update (now);
    outputMeter.update (now);
}

void TabrelMiravoneAudioProcessorEditor::advanceAnimations (juce::uint32 now)
{
    infoPanelToggle.advanceGlowFade (now);

    bypassDimOverlay.animationTick (now);
    presetFlashOverlay.animationTick (now);
    buttonFlashOverlay.animationTick (now);

    inputGainSlider.animationTick (now);
    outputGainSlider.animationTick (now);

    hpfKnobOverlay.animationTick (now);
    mixKnobOverlay.animationTick (now);
    lpfKnobOverlay.animationTick (now);

    phaseDelayControl.advanceHoverFade (now);
    phaseDelayControl.endIdleWheelGesture (now);
    phaseDelayControl.pollValue (now);
}

void TabrelMiravoneAudioProcessorEditor::shutDownControls()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();

    // Does nothing off the message thread or without a message manager, since components may only
    // be touched there.
    if (mm == nullptr || ! mm->isThisTheMessageThread())
        return;

    stopTimer();
    inputMeter.clearSources();
    outputMeter.clearSources();

    for (auto* knob : { &driveKnob, &levelKnob, &toneKnob, &biteKnob, &hpfKnob, &mixKnob, &lpfKnob })
        knob->dismissValueEditor();

    // The small knobs' callbacks point at their overlays, so they are cleared before the overlays
    // are reset.
    for (auto* knob : { &hpfKnob, &mixKnob, &lpfKnob })
    {
        knob->onDragStart = nullptr;
        knob->onDragEnd = nullptr;
        knob->onValueChange = nullptr;
        knob->setLookAndFeel (nullptr);
    }

    for (auto* overlay : { &hpfKnobOverlay, &mixKnobOverlay, &lpfKnobOverlay })
    {
        overlay->state = SmallKnobTextOverlay::idle;
        overlay->valueAlpha = 0.0f;
        overlay->repaint();
    }
}

float TabrelMiravoneAudioProcessorEditor::smoothStep (float x) noexcept
{
    return ControlFades::smoothStep (x);
}
