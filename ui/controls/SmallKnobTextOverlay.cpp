/*
 * Runs the caption-to-value cross-fade as a four-state machine. beginValueDisplay enters dragging
 * at full value opacity, updateValueText refreshes the text only during a drag, and
 * endValueDisplay stamps the release time. animationTick then holds for holdMs, switches to fading
 * and lowers valueAlpha to zero over fadeMs before returning to idle. paint draws the caption at 1
 * - valueAlpha and the value at valueAlpha, so the two opacities always add up to one.
 */
#include "ui/controls/SmallKnobTextOverlay.h"

#include "ui/controls/ControlFades.h"
#include "ui/controls/EmbeddedFonts.h"

SmallKnobTextOverlay::SmallKnobTextOverlay()
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
}

void SmallKnobTextOverlay::beginValueDisplay()
{
    state = dragging;
    valueAlpha = 1.0f;
    valueText = formatValueText();
    repaint();
}

void SmallKnobTextOverlay::updateValueText()
{
    // Value changes outside a drag are ignored, so a change during the hold or the fade neither
    // restarts nor extends it.
    if (state != dragging)
        return;

    valueText = formatValueText();
    repaint();
}

void SmallKnobTextOverlay::endValueDisplay (juce::uint32 nowMs)
{
    if (state != dragging)
        return;

    releaseMs = nowMs;
    state = released;
    valueText = formatValueText();
    valueAlpha = 1.0f;
    repaint();
}

void SmallKnobTextOverlay::animationTick (juce::uint32 nowMs)
{
    if (state == released)
    {
        // Unsigned elapsed time since the release: a release at 1000 and a tick at 2400 give 1400,
        // which is under 1500, so the value keeps showing.
        if (nowMs - releaseMs < holdMs)
            return;

        // The fade starts from the current alpha and falls through to the fading branch in the
        // same tick, where t is 0 and the alpha is unchanged.
        fadeFromAlpha = valueAlpha;
        state = fading;
        fadeStartMs = nowMs;
    }

    if (state == fading)
    {
        const auto alphaBefore = valueAlpha;
        // With fadeStartMs 2500 and nowMs 2575, t = 75 / 150 = 0.5, so a fade from 1.0 gives alpha
        // 0.5.
        const auto t = juce::jlimit (0.0f, 1.0f, (float) (nowMs - fadeStartMs) / (float) fadeMs);
        valueAlpha = fadeFromAlpha * (1.0f - t);

        if (t >= 1.0f)
        {
            state = idle;
            valueAlpha = 0.0f;
        }

        if (ControlFades::hasChanged (alphaBefore, valueAlpha))
            repaint();
    }
}

juce::String SmallKnobTextOverlay::formatValueText() const
{
    if (slider == nullptr)
        return {};

    const auto v = slider->getValue();
    const auto n = juce::roundToInt (v);

    // Percent mode ignores the slider's own text function and shows the rounded value.
    if (percentMode == 1)
        return juce::String (n) + "%";

    if (slider->textFromValueFunction != nullptr)
    {
        const auto t = slider->textFromValueFunction (v).trim();

        if (t.equalsIgnoreCase ("off"))
            return "OFF";

        if (t.endsWithIgnoreCase ("hz"))
            return t;

        return t + "hz";
    }

    return juce::String (n) + "hz";
}

void SmallKnobTextOverlay::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);
    g.setFont (makeMediumFont (16.0f));

    const auto captionOpacity = juce::jlimit (0.0f, 1.0f, 1.0f - valueAlpha);
    const auto valueOpacity = juce::jlimit (0.0f, 1.0f, valueAlpha);

    if (captionOpacity > 0.001f)
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.setOpacity (captionOpacity);
        g.drawText (caption, getLocalBounds(), juce::Justification::centred, false);
    }

    if (valueOpacity > 0.001f)
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.setOpacity (valueOpacity);
        // An empty stored text is formatted afresh from the slider, so the value still shows.
        g.drawText (valueText.isNotEmpty() ? valueText : formatValueText(), getLocalBounds(),
                    juce::Justification::centred, false);
    }
}
