#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// One preset of the editor's list: a preset path as the preset manager lists it ("Factory/Default").
struct PresetListEntry
{
    juce::String fullName;
    juce::String displayName;
    bool isFactory = false;
};

// The editor's list grouped by folder (the part before the first "/"), built on demand.
struct PresetGroups
{
    std::map<juce::String, std::vector<PresetListEntry>> byFolder;
    std::vector<PresetListEntry> ungrouped;
};

// One row of the preset browser.
struct PresetListRow
{
    enum Kind
    {
        folderHeader = 0,
        preset = 1,
        separator = 2,
        saveAction = 3,
        deleteAction = 4
    };

    int kind = preset;
    juce::String text;
    juce::String detail;
    bool isCurrent = false;
    bool isFactory = false;
};

// Splits "Folder/Name" (or "Folder/Sub/Name") into its first part and its last part. False, with
// folder and leaf untouched, when there is no "/" after the first character or nothing after it;
// false also when either part is empty.
bool splitPresetName (const juce::String& name, juce::String& folder, juce::String& leaf);

// True for a preset path outside the user's folder: it has a "/" and does not start with "User/"
// (any case; "\" counts as "/").
bool isFactoryPresetName (const juce::String& name);
