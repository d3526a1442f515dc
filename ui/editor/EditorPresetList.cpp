// The editor's list of the presets on disk, filled on first use and after the editor's own saves
// and deletions; the ordering rules live in PresetListModel.
#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"

#include "presets/PresetManager.h"

void TabrelMiravoneAudioProcessorEditor::refreshPresetList()
{
    // Without a preset manager the callers keep working with the list they have.
    if (presetManager == nullptr)
        return;

    presetList = makePresetList (presetManager->listPresets());
    presetListLoaded = true;
}

PresetGroups TabrelMiravoneAudioProcessorEditor::buildPresetGroups() const
{
    return groupPresetList (presetList);
}
