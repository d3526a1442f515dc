#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// The editor's view of the presets on disk: a flat list sorted by path (what "<" and ">" step
// through), its grouping by folder, and the rows of the preset browser. Every name here is a
// preset path as PresetManager::listPresets returns it: relative to the preset root, "/" as
// separator, no ".kor" extension ("Factory/Default").

// One preset of the editor's list.
struct PresetListEntry
{
    juce::String fullName;      // trimmed path, "Factory/Default"
    juce::String displayName;   // the leaf when the path splits, else the whole path
    bool isFactory = false;
};

// The list grouped by the folder before the first "/". Keys are ordered case-sensitively, so
// "Factory" and "factory" are two groups.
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
    juce::String text;      // header: the folder; preset: the full name handed back when chosen
    juce::String detail;    // header: the folder in capitals; preset: the display name
    bool isCurrent = false; // preset rows only
    bool isFactory = false; // preset rows only
};

// The name of the preset that "Factory/Default" is, and the entry the list gets when the listing
// lacks it.
extern const char* const factoryDefaultPresetName;
PresetListEntry makeFactoryDefaultEntry();

// Splits "Folder/.../Leaf" into its first and last parts. Names without a "/", starting with one
// or ending in one do not split; folder and leaf are only written by a split that gets past the
// first "/" (a name ending in a second "/" writes folder, empties leaf and returns false).
bool splitPresetName (const juce::String& name, juce::String& folder, juce::String& leaf);

// Any path outside "User/" counts as factory; a name without a folder does not.
bool isFactoryPresetName (const juce::String& name);

// The part after the last "/" when there is one that is not the last character, else the name.
juce::String presetShortName (const juce::String& fullName);

// Strict less-than orders, all by juce::String::compareNatural ignoring case.
bool presetFullPathLessThan (const PresetListEntry& a, const PresetListEntry& b);
bool presetEntryLessThan (bool factoryFirst, const PresetListEntry& a, const PresetListEntry& b);
bool folderNameLessThan (const juce::String& a, const juce::String& b);
bool presetNameLessThan (const PresetListEntry& a, const PresetListEntry& b);

// The editor's list from a listing: trimmed, blanks dropped, sorted by full path, and
// "Factory/Default" appended last when no entry has that name in any letter case.
std::vector<PresetListEntry> makePresetList (const juce::StringArray& listedNames);

// Groups a list by folder, "Factory/Default" first inside a "Factory" group. An empty list gives
// one ungrouped "Factory/Default", the one preset that is always there to load.
PresetGroups groupPresetList (const std::vector<PresetListEntry>& list);

// The browser's folder order: natural order ignoring case, with the first "Factory" in front.
juce::StringArray orderedPresetFolders (const PresetGroups& groups);

// The browser's rows: one section per folder, a "User" section for presets outside any folder
// (minus those that shadow a factory preset's name), then separator, save and delete rows.
// currentPresetName marks the matching preset row (trimmed, ignoring case).
std::vector<PresetListRow> makePresetBrowserRows (const PresetGroups& groups, const juce::String& currentPresetName);

// The key of a folder header in the folder states: its text, or its detail when the text is empty.
juce::String presetFolderKey (const PresetListRow& header);

// Rows the browser shows: a folder missing from the states counts as expanded, and the preset
// rows of a collapsed folder are hidden.
int countVisiblePresetRows (const std::vector<PresetListRow>& rows, const std::map<juce::String, bool>& folderStates);

// Index of the preset that "<" (direction -1) or ">" (+1) moves to from currentPresetName, with
// wrap-around. A name that is empty starts from the first entry; one that matches nothing counts
// as the first entry. -1 for an empty list.
int presetStepIndex (const std::vector<PresetListEntry>& list, const juce::String& currentPresetName, int direction);
