/*
 * A gain fader whose one Geometry, computed from size and thumb width, is shared three ways. The
 * nested look-and-feel hands it to JUCE for mapping the mouse, hitTest uses it for clicks, and
 * paint uses it for drawing, so all three agree on the travel. Mouse handlers choose snapping and
 * sensitivity from Shift before JUCE sees the event, and route drags through the anchor. mouseUp
 * starts the label clock. animationTick then walks released, fading out, fading in and idle,
 * swapping the value text back to the caption at the darkest point.
 */
#include "ui/controls/IOVerticalSlider.h"

#include "ui/controls/ControlFades.h"
#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/ValueText.h"

namespace
{
    constexpr int captionBoxSize = 60;
}

//==============================================================================
int IOVerticalSlider::IoInteractionLnf::getSliderThumbRadius (juce::Slider& slider)
{
    if (auto* fader = dynamic_cast<IOVerticalSlider*> (&slider))
        return fader->getGeometry().thumbRadius;

    return juce::LookAndFeel_V4::getSliderThumbRadius (slider);
}

juce::Slider::SliderLayout IOVerticalSlider::IoInteractionLnf::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;

    if (auto* fader = dynamic_cast<IOVerticalSlider*> (&slider))
    {
        const auto geometry = fader->getGeometry();
        // The travel spans the full width and only the rows from travelTop to travelTop +
        // travelLength, so clicks map onto the thumb's centre line, not the whole component.
        layout.sliderBounds = { 0, geometry.travelTop, slider.getWidth(), geometry.travelLength };
    }
    else
    {
        layout.sliderBounds = slider.getLocalBounds();
    }

    return layout;
}

//==============================================================================
IOVerticalSlider::Geometry IOVerticalSlider::computeGeometry (int width, int height, int tw)
{
    juce::ignoreUnused (width);

    Geometry geometry;
    // Worked example, height 300, tw 16: captionHeight 60, spaceAbove 240, thumbRadius 14,
    // travelTop 14, below 226, travelLength 226 - 16 = 210, thumbDiameter 24. The minimum's row is
    // 224.
    geometry.captionHeight = juce::jmin (height, captionBoxSize);
    geometry.spaceAbove = height - geometry.captionHeight;
    geometry.thumbRadius = juce::jmax (2, juce::roundToInt ((float) tw * 0.75f) + 2);
    geometry.travelTop = juce::jmin (geometry.spaceAbove, geometry.thumbRadius);

    const auto below = geometry.spaceAbove - geometry.travelTop;
    // The jmin caps the subtraction at below, so a very short component yields a length of 0,
    // never a negative one.
    geometry.travelLength = below - juce::jmin (below, juce::jmax (geometry.thumbRadius, tw));
    geometry.thumbDiameter = 1.5f * (float) tw;
    return geometry;
}

juce::Rectangle<int> IOVerticalSlider::Geometry::getLabelBox (int width, int tw) const
{
    // For width 80, height 300 and tw 16 the box is (10, 224, 60, 60): centred across, starting tw
    // above the caption area.
    return { (width - captionBoxSize) / 2,
             spaceAbove - tw + (captionHeight - captionBoxSize) / 2,
             captionBoxSize, captionBoxSize };
}

//==============================================================================
IOVerticalSlider::IOVerticalSlider (const juce::String& captionText)
    : caption (captionText)
{
    // Set before the style and sensitivity calls; the destructor clears it so the component never
    // points at the member look-and-feel once it is gone.
    setLookAndFeel (&interactionLookAndFeel);
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setWantsKeyboardFocus (false);
    setMouseDragSensitivity (dragPixels);
    // The thumb and the value label both follow the value, so every change repaints.
    onValueChange = [this] { repaint(); };
}

IOVerticalSlider::~IOVerticalSlider()
{
    setLookAndFeel (nullptr);
}

void IOVerticalSlider::setThumbWidth (int newThumbWidth)
{
    thumbWidth = newThumbWidth;

    // JUCE's slider keeps the travel it maps the mouse with until it is laid out again.
    resized();
    repaint();
}

void IOVerticalSlider::showValueWhileHeld()
{
    showValue = true;
    labelAlpha = 1.0f;
    labelState = labelHeld;
    repaint();
}

void IOVerticalSlider::mouseDown (const juce::MouseEvent& e)
{
    const bool fine = e.mods.isShiftDown();
    // A plain press snaps to the mouse; with Shift the drag is relative, which is the only case
    // the anchor rebases. Both settings must be in place before begin and JUCE's mouseDown, since
    // that may already move the value.
    setSliderSnapsToMousePosition (! fine);
    setMouseDragSensitivity (fine ? dragPixelsFine : dragPixels);
    dragAnchor.begin (*this, e);
    juce::Slider::mouseDown (e);
    showValueWhileHeld();
}

void IOVerticalSlider::mouseDrag (const juce::MouseEvent& e)
{
    // The sensitivity is set before rebase, which reads it to re-anchor.
    setMouseDragSensitivity (e.mods.isShiftDown() ? dragPixelsFine : dragPixels);
    const auto rebased = dragAnchor.rebase (*this, e);

    // While disabled, the anchor still records the position and the label still shows the value.
    if (isEnabled())
        juce::Slider::mouseDrag (rebased);

    showValueWhileHeld();
}

void IOVerticalSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    // Restores snapping so the next plain click jumps again.
    setSliderSnapsToMousePosition (true);
    labelState = labelReleased;
    labelStateMs = juce::Time::getMillisecondCounter();
}

bool IOVerticalSlider::hitTest (int x, int y)
{
    const auto geometry = getGeometry();
    // Only the travel plus one thumb radius above and below takes clicks, never the caption. In
    // the example above that is rows 0 to 237.
    const auto top = geometry.travelTop - geometry.thumbRadius;
    const auto height = juce::jmax (0, geometry.travelLength + 2 * geometry.thumbRadius);

    return x >= 0 && x < getWidth() && y >= top && y < top + height;
}

void IOVerticalSlider::animationTick (juce::uint32 nowMs)
{
    const auto fadeProgress = [this, nowMs]
    {
        // The unsigned difference stays correct across the counter's wrap; e.g. 125 ms into the
        // fade gives 0.5.
        return juce::jlimit (0.0f, 1.0f, (float) (nowMs - labelStateMs) / (float) fadeMs);
    };

    const auto alphaBefore = labelAlpha;
    const auto showValueBefore = showValue;

    switch (labelState)
    {
        case labelReleased:
            // labelHeld and labelIdle fall to default: nothing moves while the fader is held or at
            // rest.
            if (nowMs - labelStateMs >= holdMs)
            {
                labelState = labelFadingOut;
                labelStateMs = nowMs;
            }
            break;

        case labelFadingOut:
        {
            const auto t = fadeProgress();
            labelAlpha = 1.0f - t;

            // At full fade-out the text switches to the caption, which then fades in from alpha 0.
            if (t >= 1.0f)
            {
                showValue = false;
                labelState = labelFadingIn;
                labelStateMs = nowMs;
            }

            break;
        }

        case labelFadingIn:
        {
            const auto t = fadeProgress();
            labelAlpha = t;

            if (t >= 1.0f)
                labelState = labelIdle;
            break;
        }

        default:
            break;
    }

    // The label is all that the tick moves; a tick that leaves it as it was paints nothing.
    if (ControlFades::hasChanged (alphaBefore, labelAlpha) || showValue != showValueBefore)
        repaint();
}

juce::String IOVerticalSlider::getLabelText()
{
    return showValue ? removeNegativeZeroSign (getTextFromValue (getValue())) : caption;
}

void IOVerticalSlider::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto geometry = getGeometry();
    const auto a = (float) geometry.travelTop;
    const auto b = (float) geometry.travelLength;
    const auto L = geometry.thumbDiameter;

    // The track is not drawn; p follows the range linearly, whatever skew the slider has.
    const auto minimum = getMinimum();
    const auto maximum = getMaximum();
    // An empty range puts the thumb at the bottom instead of dividing by zero.
    const auto p = maximum > minimum ? (float) juce::jlimit (0.0, 1.0, (getValue() - minimum) / (maximum - minimum))
                                     : 0.0f;

    const auto cx = (float) (w / 2);
    // p = 1 centres the thumb on travelTop and p = 0 on the minimum's row. E.g. a 14, b 210, L 24,
    // p 0.5: thumbTop 107, cy 119.
    const auto thumbTop = a + b - p * b - L * 0.5f;
    const auto cy = juce::roundToInt (thumbTop + L * 0.5f);
    const auto shadowWidth = 1.35f * L;
    const auto shadowHeight = 0.45f * L;

    {
        juce::Graphics::ScopedSaveState saved (g);
        // The faint upper shadow is clipped to rows above the thumb's centre and fades upward; the
        // darker lower one below is clipped to rows from the centre down.
        g.reduceClipRegion (0, 0, w, cy);
        const auto s1 = thumbTop - 0.8f * shadowHeight;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x0D000000), cx, s1 + shadowHeight,
                                                 juce::Colours::transparentBlack, cx, s1, false));
        g.fillEllipse (cx - 0.675f * L, s1, shadowWidth, shadowHeight);
    }

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (0, cy, w, h - cy);
        const auto s2 = thumbTop + L - 0.2f * shadowHeight;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x66000000), cx, s2,
                                                 juce::Colours::transparentBlack, cx, s2 + shadowHeight, false));
        g.fillEllipse (cx - 0.675f * L, s2, shadowWidth, shadowHeight);
    }

    g.setColour (juce::Colours::white);
    g.fillEllipse (cx - L * 0.5f, thumbTop, L, L);

    // labelAlpha is clamped to 0..1 before scaling to 0..255.
    const auto alpha = (juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, labelAlpha) * 255.0f);
    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.setFont (makeMediumFont (18.0f));
    g.drawText (getLabelText(), geometry.getLabelBox (w, thumbWidth), juce::Justification::centred, false);
}
