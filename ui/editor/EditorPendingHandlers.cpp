// Handlers of the window whose flows are not wired up yet. Each concern replaces its entries here
// with its own source file.
#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"

#include "engine/TabrelMiravoneAudioProcessor.h"
#include "ui/editor/InfoKeyListener.h"

//==================================================================================================
// Preset list
void TabrelMiravoneAudioProcessorEditor::refreshPresetList() {}
PresetGroups TabrelMiravoneAudioProcessorEditor::buildPresetGroups() const { return {}; }

//==================================================================================================
// Preset browser
void TabrelMiravoneAudioProcessorEditor::showPresetBrowser() {}
void TabrelMiravoneAudioProcessorEditor::closePresetBrowser() {}
void TabrelMiravoneAudioProcessorEditor::togglePresetBrowser() {}
bool TabrelMiravoneAudioProcessorEditor::isPresetBrowserReopenBlocked() const { return false; }
void TabrelMiravoneAudioProcessorEditor::blockPresetBrowserReopen() {}
void TabrelMiravoneAudioProcessorEditor::stepPreset (int) {}

//==================================================================================================
// Preset load, save and delete
void TabrelMiravoneAudioProcessorEditor::loadPresetByName (const juce::String&) {}
juce::String TabrelMiravoneAudioProcessorEditor::getFallbackPresetName() { return {}; }
void TabrelMiravoneAudioProcessorEditor::showSavePresetDialog() {}
void TabrelMiravoneAudioProcessorEditor::writeUserPreset (const juce::String&) {}
void TabrelMiravoneAudioProcessorEditor::confirmDeleteCurrentPreset() {}
