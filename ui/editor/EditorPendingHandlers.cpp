// Handlers of the window whose flows are not wired up yet. Each concern replaces its entries here
// with its own source file.
#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"

#include "engine/TabrelMiravoneAudioProcessor.h"
#include "ui/editor/InfoKeyListener.h"

//==================================================================================================
// Preset load, save and delete
bool TabrelMiravoneAudioProcessorEditor::loadPresetByName (const juce::String&) { return false; }
juce::String TabrelMiravoneAudioProcessorEditor::getFallbackPresetName() { return {}; }
void TabrelMiravoneAudioProcessorEditor::showSavePresetDialog() {}
void TabrelMiravoneAudioProcessorEditor::writeUserPreset (const juce::String&) {}
void TabrelMiravoneAudioProcessorEditor::confirmDeleteCurrentPreset() {}
