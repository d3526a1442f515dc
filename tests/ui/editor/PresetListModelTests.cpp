/*
 * Checks the preset list model from raw names to browser rows. makePresetList trims, sorts and
 * completes a name listing, and groupPresetList files the entries by folder. orderedPresetFolders
 * and makePresetBrowserRows turn those groups into browser rows, which countVisiblePresetRows
 * counts against per-folder open states. The helpers flatten entries and rows into StringArrays,
 * so a single EXPECT_EQ compares a whole order and a failure prints the full list. presetStepIndex
 * is checked against the sorted list on its own, apart from the browser.
 */
#include <gtest/gtest.h>

#include "ui/editor/PresetListModel.h"

namespace juce
{
    // Declared in namespace juce so that googletest finds it by argument-dependent lookup and
    // prints a failing juce::String as quoted text instead of raw bytes.
    inline void PrintTo (const String& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
}

namespace
{
// Keeps the list order, so comparing the result checks both the names and their order.
juce::StringArray fullNames (const std::vector<PresetListEntry>& entries)
{
    juce::StringArray names;

    for (const auto& e : entries)
        names.add (e.fullName);

    return names;
}

// Keeps the list order, like fullNames, but collects the leaf text each entry shows.
juce::StringArray displayNames (const std::vector<PresetListEntry>& entries)
{
    juce::StringArray names;

    for (const auto& e : entries)
        names.add (e.displayName);

    return names;
}

// Every listed name goes through makePresetList, so each case below gets the same trimming,
// sorting and Default appending that the cases themselves check.
std::vector<PresetListEntry> listOf (std::initializer_list<const char*> names)
{
    juce::StringArray listed;

    for (auto* n : names)
        listed.add (n);

    return makePresetList (listed);
}

// One line per row: kind letter, text, detail, and "*" for the current row.
juce::StringArray describe (const std::vector<PresetListRow>& rows)
{
    juce::StringArray lines;

    for (const auto& r : rows)
    {
        // The letters follow the kind values 0 to 4, and the browser test expects them as header,
        // preset, then the three action rows "-", "S" and "D".
        const char* kinds[] = { "H", "P", "-", "S", "D" };
        // A kind outside 0..4 prints "?" instead of reading past the table, so an unexpected value
        // shows up in the diff.
        juce::String line (r.kind >= 0 && r.kind <= 4 ? kinds[r.kind] : "?");

        // Rows with neither text nor detail print only their letter, which is how the action rows
        // appear in the expectations.
        if (r.text.isNotEmpty() || r.detail.isNotEmpty())
            line << " " << r.text << " | " << r.detail;

        if (r.isCurrent)
            line << " *";

        lines.add (line);
    }

    return lines;
}
}

//==================================================================================================
TEST (PresetListModel, TheListIsSortedByPathWithTheMissingDefaultAppendedLast)
{
    // Each case lists its names in input order, lists the order the sort must give, and says in a
    // few words what it pins, so that a failure names itself.
    struct Case
    {
        const char* what;
        std::initializer_list<const char*> listed;
        std::initializer_list<const char*> expected;
    };

    // Worked examples: "a9" comes before "A10" because case is ignored and 9 < 10 by value. With
    // no Default listed, "Factory/Default" comes after "User/Zed" even though it would sort before
    // it. "factory/default" counts as the Default, so nothing is appended.
    const Case cases[] = {
        { "natural order ignoring case",
          { "Factory/Default", "Factory/All At Eleven", "User/b", "User/A10", "User/a9" },
          { "Factory/All At Eleven", "Factory/Default", "User/a9", "User/A10", "User/b" } },
        { "numbers compare by value",
          { "User/Lead 10", "User/Lead 2", "User/Lead 1", "Factory/Default" },
          { "Factory/Default", "User/Lead 1", "User/Lead 2", "User/Lead 10" } },
        { "no Default: appended after everything, even names that sort after it",
          { "User/Zed", "Factory/Bass Grind", "Loose" },
          { "Factory/Bass Grind", "Loose", "User/Zed", "Factory/Default" } },
        { "Default in another letter case counts",
          { "User/x", "factory/default" },
          { "factory/default", "User/x" } },
        { "blanks are trimmed, empty names dropped",
          { "  User/Lead  ", "   ", "", "\tFactory/Default\n" },
          { "Factory/Default", "User/Lead" } },
        { "empty listing",
          {},
          { "Factory/Default" } },
    };

    for (const auto& c : cases)
    {
        juce::StringArray expected;

        for (auto* n : c.expected)
            expected.add (n);

        // The whole list is compared at once, and c.what labels the case that failed.
        EXPECT_EQ (fullNames (listOf (c.listed)), expected) << c.what;
    }
}

TEST (PresetListModel, EntriesCarryTheirLeafAndFactoryFlag)
{
    // Each case gives the input name, the leaf it should display and the expected factory flag.
    struct Case { const char* listed; const char* displayName; bool isFactory; };

    const Case cases[] = {
        { "Factory/Default", "Default", true },
        { "User/My Lead", "My Lead", false },
        { "user/My Lead", "My Lead", false },
        { "Artist/Crunch", "Crunch", true },
        { "Deep/Sub/Name", "Name", true },
        { "Loose", "Loose", false },
        { "/Loose", "/Loose", true },
        { "Folder/", "Folder/", true },
    };

    for (const auto& c : cases)
    {
        // "Factory/Default" is listed too, so no extra Default is appended. find_if looks the
        // entry up by full name because the sort decides where it lands.
        const auto list = listOf ({ c.listed, "Factory/Default" });
        const auto entry = std::find_if (list.begin(), list.end(), [&c] (const PresetListEntry& e) { return e.fullName == c.listed; });

        // An ASSERT leaves the whole test body, so a missing entry stops the test before end()
        // could be dereferenced.
        ASSERT_NE (entry, list.end()) << c.listed;
        EXPECT_EQ (entry->displayName, juce::String (c.displayName)) << c.listed;
        EXPECT_EQ (entry->isFactory, c.isFactory) << c.listed;
    }

    // A list without any Default gets one appended at the back, and that entry must look like a
    // listed factory Default.
    const auto appended = listOf ({ "User/x" }).back();
    EXPECT_EQ (appended.fullName, juce::String ("Factory/Default"));
    EXPECT_EQ (appended.displayName, juce::String ("Default"));
    EXPECT_TRUE (appended.isFactory);
}

TEST (PresetListModel, SplitPresetName)
{
    // folder is the text before the first slash and leaf the text after the last one, so
    // "Deep/Sub/Name" gives "Deep" and "Name".
    struct Case { const char* name; bool splits; const char* folder; const char* leaf; };

    // "?" marks an argument the call must leave as it was.
    const Case cases[] = {
        { "Factory/Default", true, "Factory", "Default" },
        { "Deep/Sub/Name", true, "Deep", "Name" },
        { "Loose", false, "?", "?" },
        { "/Loose", false, "?", "?" },
        { "Folder/", false, "?", "?" },
        { "/", false, "?", "?" },
        { "", false, "?", "?" },
        { "Deep/Sub/", false, "Deep", "" },
    };

    for (const auto& c : cases)
    {
        // Both outputs start as "?" so each case can see which of them the call wrote.
        juce::String folder ("?"), leaf ("?");

        // "Deep/Sub/" returns false yet still writes "Deep" and an empty leaf, so callers must not
        // read the outputs as untouched after a false result.
        EXPECT_EQ (splitPresetName (c.name, folder, leaf), c.splits) << c.name;
        EXPECT_EQ (folder, juce::String (c.folder)) << c.name;
        EXPECT_EQ (leaf, juce::String (c.leaf)) << c.name;
    }
}

TEST (PresetListModel, FactoryNamesAreEverythingWithAFolderOutsideUser)
{
    struct Case { const char* name; bool isFactory; };

    // Only a folder named exactly "user" counts as non-factory, in any case and after trimming, so
    // "Users/Lead" is factory. A backslash is not a separator, so "User\\Lead" has no folder and
    // is not factory.
    const Case cases[] = {
        { "Factory/Default", true },
        { "Artist/Crunch", true },
        { "User/Lead", false },
        { "USER/Lead", false },
        { "  user/Lead  ", false },
        { "User\\Lead", false },
        { "Users/Lead", true },
        { "Default", false },
        { "", false },
        { "/Loose", true },
        { "Folder/", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isFactoryPresetName (c.name), c.isFactory) << c.name;
}

//==================================================================================================
TEST (PresetListModel, GroupsPutDefaultFirstOnlyInTheFactoryFolder)
{
    // Folder keys keep their spelling, so "Factory" and "factory" form separate groups.
    const auto groups = groupPresetList (listOf ({ "Factory/Default", "Factory/All At Eleven", "Factory/Bass Grind",
                                                   "User/Default", "User/Amp 10", "User/amp 9",
                                                   "factory/zz", "factory/Default" }));

    // The three groups are "Factory", "User" and "factory".
    ASSERT_EQ (groups.byFolder.size(), 3u);
    EXPECT_EQ (displayNames (groups.byFolder.at ("Factory")), juce::StringArray ({ "Default", "All At Eleven", "Bass Grind" }));
    // User's Default keeps its sorted place after "Amp 10"; only the Factory folder moves its
    // Default to the front.
    EXPECT_EQ (displayNames (groups.byFolder.at ("User")), juce::StringArray ({ "amp 9", "Amp 10", "Default" }));

    // A folder spelled in lower case is a group of its own, still with its Default first.
    EXPECT_EQ (displayNames (groups.byFolder.at ("factory")), juce::StringArray ({ "Default", "zz" }));
    EXPECT_TRUE (groups.ungrouped.empty());
}

TEST (PresetListModel, NamesThatDoNotSplitAreUngrouped)
{
    // "Deep/Sub/Name" splits, so it is filed under its first segment "Deep" with leaf "Name". The
    // three names that do not split stay ungrouped in sorted order and show their full names.
    const auto groups = groupPresetList (listOf ({ "Loose", "/Loose", "Folder/", "Deep/Sub/Name", "Factory/Default" }));

    EXPECT_EQ (fullNames (groups.ungrouped), juce::StringArray ({ "/Loose", "Folder/", "Loose" }));
    EXPECT_EQ (displayNames (groups.ungrouped), juce::StringArray ({ "/Loose", "Folder/", "Loose" }));
    ASSERT_EQ (groups.byFolder.count ("Deep"), 1u);
    EXPECT_EQ (displayNames (groups.byFolder.at ("Deep")), juce::StringArray ({ "Name" }));
}

TEST (PresetListModel, AListNeverLoadedGroupsToTheDefaultAlone)
{
    // An empty entry vector still yields the factory Default, as a lone ungrouped entry, because
    // groupPresetList adds it itself.
    const auto groups = groupPresetList ({});

    EXPECT_TRUE (groups.byFolder.empty());
    ASSERT_EQ (groups.ungrouped.size(), 1u);
    EXPECT_EQ (groups.ungrouped[0].fullName, juce::String ("Factory/Default"));
    EXPECT_EQ (groups.ungrouped[0].displayName, juce::String ("Default"));
    EXPECT_TRUE (groups.ungrouped[0].isFactory);
}

//==================================================================================================
TEST (PresetListModel, FoldersAreOrderedWithFactoryInFront)
{
    struct Case
    {
        std::initializer_list<const char*> listed;
        juce::StringArray expected;
    };

    // Grouped straight from the names: the list itself always brings a "Factory" folder along.
    const Case cases[] = {
        { { "Factory/Default", "Artist/x" }, { "Factory", "Artist" } },
        { { "b/x", "A/x", "c/x" }, { "A", "b", "c" } },
        { { "Zeta/x", "Set 10/x", "Set 9/x", "Factory/Default", "alpha/x" }, { "Factory", "alpha", "Set 9", "Set 10", "Zeta" } },
        { { "b/x", "factory/x", "A/x" }, { "factory", "A", "b" } },
    };

    for (const auto& c : cases)
    {
        // Entries are built by hand, without makePresetList, so no Default is appended and the
        // folders are exactly the ones listed. The display name is just the full name, since only
        // the folder keys matter here.
        std::vector<PresetListEntry> entries;

        for (auto* n : c.listed)
            entries.push_back ({ n, n, isFactoryPresetName (n) });

        // A folder spelled "Factory" in any case goes first. The rest follow the natural order
        // with case ignored, as in alpha, Set 9, Set 10, Zeta.
        EXPECT_EQ (orderedPresetFolders (groupPresetList (entries)), c.expected) << c.expected.joinIntoString (",");
    }
}

TEST (PresetListModel, BrowserRowsForFoldersLoosePresetsAndActions)
{
    // Headers carry the folder name as text and, as detail, the name upper-cased. The loose
    // presets "Apple" and "zebra" get a second header that repeats "User | USER".
    const auto groups = groupPresetList (listOf ({ "Factory/Default", "Factory/Crunch", "User/Mine", "Artist/b Lead", "Artist/A Lead",
                                                   "crunch", "zebra", "Apple" }));

    // "crunch" lies loose under a factory preset's name: the factory one is the row.
    const juce::StringArray expected {
        "H Factory | FACTORY",
        "P Factory/Default | Default",
        "P Factory/Crunch | Crunch",
        "H Artist | ARTIST",
        "P Artist/A Lead | A Lead",
        "P Artist/b Lead | b Lead *",
        "H User | USER",
        "P User/Mine | Mine",
        "H User | USER",
        "P Apple | Apple",
        "P zebra | zebra",
        "-", "S", "D",
    };

    // The current name is trimmed and compared with case ignored, so "  artist/B LEAD " marks
    // "Artist/b Lead". Within Artist, "A Lead" sorts before "b Lead" because case is ignored.
    EXPECT_EQ (describe (makePresetBrowserRows (groups, "  artist/B LEAD ")), expected);
}

TEST (PresetListModel, BrowserRowsMarkOnlyTheMatchingPreset)
{
    // Three presets share the leaf "Default": one in Factory, one in User, and one loose.
    const auto groups = groupPresetList (listOf ({ "Factory/Default", "User/Default", "Default" }));

    struct Case { const char* current; const char* marked; };
    const Case cases[] = {
        { "Factory/Default", "Factory/Default" },
        { "user/default", "User/Default" },
        { "Default", "" },    // the loose copy of a factory name has no row
        { "User/Gone", "" },
        { "", "" },
    };

    for (const auto& c : cases)
    {
        juce::StringArray marked;

        // Collects the text of every row flagged as current, so a case fails if more than one row,
        // or the wrong row, is marked.
        for (const auto& row : makePresetBrowserRows (groups, c.current))
        {
            if (row.isCurrent)
                marked.add (row.text);

            // Header and action rows must have both flags cleared; only preset rows may carry
            // them.
            if (row.kind != PresetListRow::preset)
            {
                EXPECT_FALSE (row.isCurrent || row.isFactory) << "only preset rows carry flags";
            }
        }

        EXPECT_EQ (marked.joinIntoString (","), juce::String (c.marked)) << c.current;
    }
}

TEST (PresetListModel, VisibleRowsFollowTheFolderStates)
{
    // Folder states are applied afterwards, so the full set of rows is built once and every case
    // counts the same rows.
    const auto rows = makePresetBrowserRows (groupPresetList (listOf ({ "Factory/Default", "Factory/A", "User/x", "User/y", "Loose" })),
                                             "Factory/Default");
    // Factory (2), User (2), the loose "User" section (1), three action rows.
    ASSERT_EQ (rows.size(), 3u + 5u + 3u);

    struct Case { std::map<juce::String, bool> states; int visible; };
    // Closing Factory hides its 2 presets, giving 11 - 2 = 9. Closing User hides "User/x",
    // "User/y" and also "Loose", giving 8. Headers stay visible, so closing both leaves 3 headers
    // plus 3 actions. A missing or unknown key counts as open.
    const Case cases[] = {
        { {}, 11 },
        { { { "Factory", false } }, 9 },
        { { { "Factory", true }, { "User", false } }, 8 },          // both "User" headers share the key
        { { { "Factory", false }, { "User", false } }, 3 + 3 },    // every folder closed
        { { { "Other", false } }, 11 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (countVisiblePresetRows (rows, c.states), c.visible);
}

TEST (PresetListModel, HeaderKeysFallBackToTheDetail)
{
    // A header whose text is empty takes its key from the detail.
    PresetListRow header;
    header.kind = PresetListRow::folderHeader;
    header.detail = "LOOSE";
    EXPECT_EQ (presetFolderKey (header), juce::String ("LOOSE"));

    header.text = "Loose";
    // Once text is set it is the key, and the detail no longer counts.
    EXPECT_EQ (presetFolderKey (header), juce::String ("Loose"));
}

//==================================================================================================
TEST (PresetListModel, SteppingWrapsAndStartsUnmatchedNamesAtTheFirstEntry)
{
    // After sorting, the indices are 0 for All At Eleven, 1 for Default and 2 for User/a.
    const auto list = listOf ({ "Factory/Default", "Factory/All At Eleven", "User/a" });
    ASSERT_EQ (fullNames (list), juce::StringArray ({ "Factory/All At Eleven", "Factory/Default", "User/a" }));

    struct Case { const char* current; int direction; int expected; };
    // Stepping moves one place and wraps at either end. A current name that matches nothing counts
    // as index 0, so +1 gives 1 and -1 wraps to 2. The empty name behaves the same way.
    const Case cases[] = {
        { "Factory/Default", +1, 2 },
        { "Factory/Default", -1, 0 },
        { "User/a", +1, 0 },                 // wraps forward
        { "Factory/All At Eleven", -1, 2 },  // wraps backward
        { "  user/A ", -1, 1 },              // trimmed, any letter case
        { "User/Gone", +1, 1 },              // unmatched counts as the first entry
        { "User/Gone", -1, 2 },
        { "", +1, 1 },
        { "", -1, 2 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (presetStepIndex (list, c.current, c.direction), c.expected) << c.current << " " << c.direction;

    const auto single = listOf ({ "Factory/Default" });
    // With one entry, stepping either way wraps back to index 0.
    EXPECT_EQ (presetStepIndex (single, "Factory/Default", +1), 0);
    EXPECT_EQ (presetStepIndex (single, "Factory/Default", -1), 0);
    // An empty list gives -1, so a caller must check the result before indexing.
    EXPECT_EQ (presetStepIndex ({}, "Factory/Default", +1), -1);
}

TEST (PresetListModel, SteppingWalksTheListNotTheBrowserOrder)
{
    // The list appends a missing Default after the sort; stepping reaches it last.
    const auto list = listOf ({ "User/b", "Factory/Crunch", "User/a" });
    // The sorted list is Crunch, a, b, and then the appended Default. Stepping from Crunch gives
    // a, b, Default and wraps to Crunch, even though the browser shows Default first in Factory.
    juce::StringArray visited;
    juce::String current = "Factory/Crunch";

    for (int i = 0; i < 4; ++i)
    {
        // Indexing needs no -1 check here, because the appended Default means the list is never
        // empty.
        current = list[(size_t) presetStepIndex (list, current, +1)].fullName;
        visited.add (current);
    }

    EXPECT_EQ (visited, juce::StringArray ({ "User/a", "User/b", "Factory/Default", "Factory/Crunch" }));
}
