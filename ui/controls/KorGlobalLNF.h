#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Base look-and-feel of the dialog layer: every font it is asked about resolves to one of the
// embedded typefaces, so JUCE components that draw their own text never fall back to system fonts.
class KorGlobalLNF : public juce::LookAndFeel_V4
{
public:
    KorGlobalLNF() = default;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;
};

// Look of the call-out boxes that the editor opens inside its window: no arrow, no background, no
// border, so the content component (which paints its own panel) fills the box edge to edge.
class TransparentCalloutLookAndFeel : public KorGlobalLNF
{
public:
    TransparentCalloutLookAndFeel() = default;

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override;
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override;

    // One instance shared by all open editors of the process. The holder keeps only a weak
    // reference, so the instance ends with the last editor and the next editor makes a fresh one.
    static std::shared_ptr<TransparentCalloutLookAndFeel> getSharedInstance();
};
