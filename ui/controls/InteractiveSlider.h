#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/controls/FineDragAnchor.h"

#include <memory>

// The rotary knob of the window: a juce::Slider with fixed drag sensitivities (500 px for the full
// range, 4000 px with Shift), a double-click hook and a value text that can be drawn over the
// knob, centred by its ink. The value text stays hidden until restoreValueText() raises it.
//
// Component property read: "knob_type" ("black" or "white": the value text in Montserrat Medium;
// anything else: Jost Black).
class InteractiveSlider : public juce::Slider,
                          public juce::AsyncUpdater
{
public:
    InteractiveSlider();
    ~InteractiveSlider() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void handleAsyncUpdate() override;

    // Closes a hosted value-entry child without applying what was typed and deletes it on a later
    // message (never inside its own callback). Safe to call when there is none.
    void dismissValueEditor();
    void restoreValueText();

    juce::Font getValueFont() const;

    bool hasValueEditor() const noexcept { return valueEditor != nullptr; }
    bool hasPendingValueEditor() const noexcept { return pendingValueEditor != nullptr; }
    bool isValueEditorClosing() const noexcept { return valueEditorClosing; }

    float valueTextAlpha = 0.0f;
    bool valueTextHidden = false;
    int dragPixels = 500;
    int dragPixelsFine = 4000;
    float valueFontHeight = 18.0f;

protected:
    // For a knob that offers typed value entry: the label becomes a child of the knob and hides
    // the value text until it is dismissed.
    void hostValueEditor (std::unique_ptr<juce::Label> editor);

private:
    void removeAndDelete (std::unique_ptr<juce::Label>& child);

    std::unique_ptr<juce::Label> valueEditor;
    std::unique_ptr<juce::Label> pendingValueEditor;
    bool valueEditorClosing = false;
    FineDragAnchor dragAnchor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InteractiveSlider)
};
