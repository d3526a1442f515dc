/*
 * Turns a flat listing of preset paths into the editor's three views: a sorted step list, a folder
 * grouping and the browser's rows. The output of makePresetList feeds groupPresetList, whose
 * groups feed makePresetBrowserRows. countVisiblePresetRows then walks those rows against
 * per-folder expanded flags, and presetStepIndex moves through the step list. All the functions
 * are free and keep no state; the only shared values are the fixed names for the default preset,
 * the factory folder and the loose section.
 */
#include "ui/editor/PresetListModel.h"

#include <algorithm>

const char* const factoryDefaultPresetName = "Factory/Default";

namespace
{
    const char* const factoryFolderName = "Factory";
    const char* const looseSectionName = "User";

    bool naturalLess (const juce::String& a, const juce::String& b)
    {
        return a.compareNatural (b) < 0;
    }

    // For "Factory/Bass/Deep" the entry shows "Deep"; a name with no folder, such as "Lead", shows
    // as itself.
    PresetListEntry makeEntry (const juce::String& trimmedName)
    {
        PresetListEntry entry;
        entry.fullName = trimmedName;
        entry.displayName = trimmedName;
        entry.isFactory = isFactoryPresetName (trimmedName);

        juce::String folder, leaf;

        if (splitPresetName (trimmedName, folder, leaf))
            entry.displayName = leaf;

        return entry;
    }

    PresetListRow makePresetRow (const PresetListEntry& entry, const juce::String& currentName)
    {
        PresetListRow row;
        row.kind = PresetListRow::preset;
        row.text = entry.fullName;
        row.detail = entry.displayName;
        // The browser trims the current name before this comparison, and the match ignores letter
        // case.
        row.isCurrent = entry.fullName.equalsIgnoreCase (currentName);
        row.isFactory = isFactoryPresetName (entry.fullName);
        return row;
    }

    PresetListRow makeHeaderRow (const juce::String& folder)
    {
        PresetListRow row;
        row.kind = PresetListRow::folderHeader;
        row.text = folder;
        row.detail = folder.toUpperCase();
        return row;
    }

    PresetListRow makePlainRow (int kind)
    {
        PresetListRow row;
        row.kind = kind;
        return row;
    }
}

PresetListEntry makeFactoryDefaultEntry()
{
    return { factoryDefaultPresetName, "Default", true };
}

//==================================================================================================
bool splitPresetName (const juce::String& name, juce::String& folder, juce::String& leaf)
{
    // A first slash at -1 (none) or 0 (leading) fails the first test, and one in the last position
    // fails the second. For "Factory/Bass/Deep", folder is "Factory" and leaf is "Deep", and the
    // middle part is dropped.
    const auto firstSlash = name.indexOfChar ('/');

    if (firstSlash <= 0 || firstSlash >= name.length() - 1)
        return false;

    folder = name.substring (0, firstSlash);
    leaf = name.substring (name.lastIndexOfChar ('/') + 1);

    return folder.isNotEmpty() && leaf.isNotEmpty();
}

bool isFactoryPresetName (const juce::String& name)
{
    // Backslashes count as separators only here: "Factory\Bass" is factory, "user/Pad" is not, and
    // "Lead" is not because it has no slash.
    const auto t = name.trim().replaceCharacter ('\\', '/');

    return t.containsChar ('/') && ! t.substring (0, 5).equalsIgnoreCase ("User/");
}

juce::String presetShortName (const juce::String& fullName)
{
    const auto lastSlash = fullName.lastIndexOfChar ('/');

    // A trailing slash returns the name unchanged, so "Pads/" stays "Pads/", while "A/B/C" gives
    // "C".
    if (lastSlash < 0 || lastSlash >= fullName.length() - 1)
        return fullName;

    return fullName.substring (lastSlash + 1);
}

//==================================================================================================
bool presetFullPathLessThan (const PresetListEntry& a, const PresetListEntry& b)
{
    return naturalLess (a.fullName, b.fullName);
}

bool presetEntryLessThan (bool factoryFirst, const PresetListEntry& a, const PresetListEntry& b)
{
    if (factoryFirst)
    {
        const bool aIsDefault = a.fullName.equalsIgnoreCase (factoryDefaultPresetName);
        const bool bIsDefault = b.fullName.equalsIgnoreCase (factoryDefaultPresetName);

        // Inside the factory folder the default preset is ordered before every other entry. Two
        // entries that are both the default or neither fall through to the display-name
        // comparison.
        if (aIsDefault != bIsDefault)
            return aIsDefault;
    }

    return naturalLess (a.displayName.toLowerCase(), b.displayName.toLowerCase());
}

bool folderNameLessThan (const juce::String& a, const juce::String& b)
{
    return naturalLess (a.toLowerCase(), b.toLowerCase());
}

bool presetNameLessThan (const PresetListEntry& a, const PresetListEntry& b)
{
    return naturalLess (a.fullName.toLowerCase(), b.fullName.toLowerCase());
}

//==================================================================================================
std::vector<PresetListEntry> makePresetList (const juce::StringArray& listedNames)
{
    std::vector<PresetListEntry> list;
    // Reserves one slot more than the listing for the default entry that may be appended.
    list.reserve ((size_t) listedNames.size() + 1);

    for (const auto& name : listedNames)
    {
        const auto trimmed = name.trim();

        if (trimmed.isNotEmpty())
            list.push_back (makeEntry (trimmed));
    }

    std::sort (list.begin(), list.end(), presetFullPathLessThan);

    const bool hasDefault = std::any_of (list.begin(), list.end(), [] (const PresetListEntry& e)
    {
        return e.fullName.equalsIgnoreCase (factoryDefaultPresetName);
    });

    // Appended after the sort: the default preset can always be stepped to and loaded, even when
    // its file is gone.
    if (! hasDefault)
        list.push_back (makeFactoryDefaultEntry());

    return list;
}

PresetGroups groupPresetList (const std::vector<PresetListEntry>& list)
{
    PresetGroups groups;

    for (const auto& entry : list)
    {
        juce::String folder, leaf;

        // Grouping uses the first folder only, so nested paths such as "Factory/Bass/Deep" land in
        // the "Factory" group.
        if (splitPresetName (entry.fullName, folder, leaf))
            groups.byFolder[folder].push_back (entry);
        else
            groups.ungrouped.push_back (entry);
    }

    for (auto& [folder, entries] : groups.byFolder)
    {
        const bool factoryFirst = folder.equalsIgnoreCase (factoryFolderName);

        std::sort (entries.begin(), entries.end(), [factoryFirst] (const PresetListEntry& a, const PresetListEntry& b)
        {
            return presetEntryLessThan (factoryFirst, a, b);
        });
    }

    std::sort (groups.ungrouped.begin(), groups.ungrouped.end(), presetFullPathLessThan);

    // A list from makePresetList always holds the default, which splits into "Factory", so this
    // fallback only serves callers that pass an empty vector.
    if (groups.byFolder.empty() && groups.ungrouped.empty())
        groups.ungrouped.push_back (makeFactoryDefaultEntry());

    return groups;
}

juce::StringArray orderedPresetFolders (const PresetGroups& groups)
{
    std::vector<juce::String> folders;
    folders.reserve (groups.byFolder.size());

    for (const auto& group : groups.byFolder)
        folders.push_back (group.first);

    std::sort (folders.begin(), folders.end(), folderNameLessThan);

    const auto factory = std::find_if (folders.begin(), folders.end(), [] (const juce::String& f)
    {
        return f.equalsIgnoreCase (factoryFolderName);
    });

    // rotate moves only the matched folder to the front and keeps the others in order: "Bass",
    // "factory", "Pads" becomes "factory", "Bass", "Pads".
    if (factory != folders.end())
        std::rotate (folders.begin(), factory, factory + 1);

    juce::StringArray ordered;

    for (const auto& f : folders)
        ordered.add (f);

    return ordered;
}

std::vector<PresetListRow> makePresetBrowserRows (const PresetGroups& groups, const juce::String& currentPresetName)
{
    const auto currentName = currentPresetName.trim();

    std::vector<PresetListRow> rows;
    rows.reserve (256);

    for (const auto& folder : orderedPresetFolders (groups))
    {
        rows.push_back (makeHeaderRow (folder));

        // The folder names come from the map's own keys, so at never misses.
        for (const auto& entry : groups.byFolder.at (folder))
            rows.push_back (makePresetRow (entry, currentName));
    }

    // A preset file lying loose in the preset root under a factory preset's name would show the
    // same name twice; the factory one wins.
    auto loose = groups.ungrouped;

    // The map lookup is exact, so only a group keyed "Factory" shadows loose presets; a group
    // keyed "factory" does not.
    if (const auto factory = groups.byFolder.find (factoryFolderName); factory != groups.byFolder.end())
    {
        const auto& factoryEntries = factory->second;

        loose.erase (std::remove_if (loose.begin(), loose.end(), [&factoryEntries] (const PresetListEntry& e)
        {
            // Short names are compared ignoring case, so a loose "default" is dropped when
            // "Factory/Default" exists.
            const auto shortName = presetShortName (e.fullName);

            return std::any_of (factoryEntries.begin(), factoryEntries.end(), [&shortName] (const PresetListEntry& f)
            {
                return presetShortName (f.fullName).equalsIgnoreCase (shortName);
            });
        }), loose.end());
    }

    // The loose section is ordered by lower-cased full name, not by the path order the grouping
    // used.
    std::sort (loose.begin(), loose.end(), presetNameLessThan);

    if (! loose.empty())
    {
        rows.push_back (makeHeaderRow (looseSectionName));

        for (const auto& entry : loose)
            rows.push_back (makePresetRow (entry, currentName));
    }

    // The separator, save and delete rows are added even when no preset rows come before them.
    rows.push_back (makePlainRow (PresetListRow::separator));
    rows.push_back (makePlainRow (PresetListRow::saveAction));
    rows.push_back (makePlainRow (PresetListRow::deleteAction));

    return rows;
}

juce::String presetFolderKey (const PresetListRow& header)
{
    return header.text.isNotEmpty() ? header.text : header.detail;
}

int countVisiblePresetRows (const std::vector<PresetListRow>& rows, const std::map<juce::String, bool>& folderStates)
{
    int visible = 0;
    // expanded starts as true, so preset rows before any header always count; after that, each
    // header sets the state for the presets that follow it.
    bool expanded = true;

    for (const auto& row : rows)
    {
        if (row.kind == PresetListRow::folderHeader)
        {
            const auto state = folderStates.find (presetFolderKey (row));
            expanded = (state == folderStates.end() || state->second);
            ++visible;
        }
        else if (row.kind == PresetListRow::preset)
        {
            if (expanded)
                ++visible;
        }
        else
        {
            // Separator and action rows count whatever the folder state. For example, a collapsed
            // folder of five presets, an expanded folder of two and the three trailing rows give 1
            // + 1 + 2 + 3 = 7.
            ++visible;
        }
    }

    return visible;
}

int presetStepIndex (const std::vector<PresetListEntry>& list, const juce::String& currentPresetName, int direction)
{
    if (list.empty())
        return -1;

    auto current = currentPresetName.trim();

    if (current.isEmpty())
        current = list.front().fullName;

    const auto match = std::find_if (list.begin(), list.end(), [&current] (const PresetListEntry& e)
    {
        return e.fullName.equalsIgnoreCase (current);
    });

    // 64-bit arithmetic lets index + direction take any int direction without overflowing.
    const auto n = (juce::int64) list.size();
    const auto index = match != list.end() ? (juce::int64) std::distance (list.begin(), match) : 0;

    // Adding n before the second modulo keeps the result non-negative: with 4 entries, stepping
    // back from index 0 gives -1 % 4 = -1, then (-1 + 4) % 4 = 3.
    return (int) ((((index + direction) % n) + n) % n);
}
