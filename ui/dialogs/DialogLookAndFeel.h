#pragma once

#include "ui/controls/KorGlobalLNF.h"

namespace KorDialog
{
    // The look of a dialog and everything on it. The show functions set it on the dialog's host, so
    // the card's labels, buttons and text field all resolve the embedded typefaces through it.
    class LookAndFeel : public KorGlobalLNF
    {
    public:
        LookAndFeel();

        void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
        // The white ring shows only while the field (or its caret) has the keyboard focus.
        void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

        // Dialogs never live in windows of their own; these stay blank.
        void drawResizableWindowBorder (juce::Graphics&, int w, int h, const juce::BorderSize<int>&,
                                        juce::ResizableWindow&) override;
        void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                         int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;

        static constexpr juce::uint32 windowBackgroundColour = 0xFF4C4C4C;
        static constexpr juce::uint32 focusOutlineColour = 0xFFFFFFFF;
        static constexpr float fieldCornerSize = 12.0f;
        static constexpr float focusOutlineThickness = 2.0f;
    };
}
