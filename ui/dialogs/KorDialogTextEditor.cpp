/*
 * Sends Return in the dialog's text field to onReturn when it is set, and otherwise to JUCE's own
 * return handling.
 */
#include "ui/dialogs/KorDialogTextEditor.h"

namespace KorDialog
{
KorDialogTextEditor::KorDialogTextEditor()
    : juce::TextEditor ({}, 0)
{
}

KorDialogTextEditor::~KorDialogTextEditor()
{
    onReturn = nullptr;
}

void KorDialogTextEditor::returnPressed()
{
    if (auto callback = onReturn)
        callback();
    else
        juce::TextEditor::returnPressed();
}
}
