/*
 * Checks how the preset manager lists, names and locates presets, and the free functions that
 * clean names typed by a user. The listing tests build files with writeText, using "x" as content,
 * and compare listPresets against the ten factory names plus the user entries they expect. The
 * name tests are tables of inputs with the output and error message expected from
 * sanitisePresetName or isReservedWindowsName.
 */
#include "tests/presets/PresetTestSupport.h"

using namespace preset_tests;

namespace
{
    class PresetListing : public ManagedPresetTreeTest
    {
    };

    // The ten factory entries in the order listPresets returns them, which is also their sorted
    // order.
    const char* const factoryNames[] = { "Factory/All At Eleven", "Factory/Bass Grind", "Factory/Classic Tubescreamer",
                                         "Factory/Clicky Kick", "Factory/Crunchy Vox", "Factory/Default",
                                         "Factory/Drum Rooms Push", "Factory/Miravon Push", "Factory/Overheads Detail",
                                         "Factory/Snappy Snare" };
}

TEST_F (PresetListing, AFreshTreeListsTheTenFactoryPresetsInOrder)
{
    EXPECT_EQ (manager().listPresets(), juce::StringArray (factoryNames, 10));
}

TEST_F (PresetListing, UserAndLoosePresetsAreSortedByTheirWholePath)
{
    // notes.txt has no .kor extension and must not be listed, while Loose.kor in the presets root
    // is listed with no folder prefix.
    for (const char* path : { "User/b.kor", "User/A.kor", "User/Drums/Snare.kor", "Loose.kor", "User/notes.txt" })
        ASSERT_TRUE (writeText (presetsRoot().getChildFile (path), "x"));

    juce::StringArray expected (factoryNames, 10);
    expected.addArray ({ "Loose", "User/A", "User/b", "User/Drums/Snare" });
    // sort (true) ignores case, so "User/b" comes before "User/Drums/Snare" (b before d) and
    // "Loose" falls between the Factory and User entries.
    expected.sort (true);

    EXPECT_EQ (manager().listPresets(), expected);
    EXPECT_EQ (expected[0], "Factory/All At Eleven");
    EXPECT_EQ (expected[expected.size() - 1], "User/Drums/Snare");
}

TEST_F (PresetListing, TheExtensionIsStrippedInAnyLetterCase)
{
    EXPECT_EQ (manager().presetNameForFile (userFolder().getChildFile ("Lead.KOR")), "User/Lead");
    EXPECT_EQ (manager().presetNameForFile (userFolder().getChildFile ("Lead.Kor")), "User/Lead");
    // Only a final .kor is removed, so a .bak file keeps its whole name.
    EXPECT_EQ (manager().presetNameForFile (userFolder().getChildFile ("Lead.kor.bak")), "User/Lead.kor.bak");
    EXPECT_EQ (manager().presetNameForFile (factoryFolder().getChildFile ("Bass Grind.kor")), "Factory/Bass Grind");

    // The listing check for an upper-case extension runs only where file names are not
    // case-sensitive.
    if (! juce::File::areFileNamesCaseSensitive())
    {
        ASSERT_TRUE (writeText (userFolder().getChildFile ("Shout.KOR"), "x"));
        EXPECT_TRUE (manager().listPresets().contains ("User/Shout"));
    }
}

TEST_F (PresetListing, SymbolicLinkCyclesAreNotFollowed)
{
    ASSERT_TRUE (writeText (userFolder().getChildFile ("Lead.kor"), "x"));
    // Loop points back at the presets root and Self at User itself. The expected 11 entries are
    // the ten factory presets plus Lead, so neither link adds entries.
    ASSERT_TRUE (presetsRoot().createSymbolicLink (userFolder().getChildFile ("Loop"), true));
    ASSERT_TRUE (userFolder().createSymbolicLink (userFolder().getChildFile ("Self"), true));

    const auto names = manager().listPresets();

    EXPECT_EQ (names.size(), 11) << names.joinIntoString ("\n");
    EXPECT_TRUE (names.contains ("User/Lead"));
}

TEST_F (PresetListing, ALinkedFolderOutsideTheTreeIsListed)
{
    // The shared folder lies under home, outside the presets root, and is reached only through the
    // link inside User.
    const auto shared = home.getChildFile ("Shared Presets");
    ASSERT_TRUE (writeText (shared.getChildFile ("Pad.kor"), "x"));
    ASSERT_TRUE (shared.createSymbolicLink (userFolder().getChildFile ("Shared"), true));

    EXPECT_TRUE (manager().listPresets().contains ("User/Shared/Pad"));
}

TEST_F (PresetListing, LeftoversOfAnInterruptedSaveAreNotListed)
{
    const auto target = userFolder().getChildFile ("Lead.kor");

    for (bool hidden : { false, true })
    {
        // Temporary files are made both visible and hidden next to the target in User. Neither may
        // appear in the listing, which must stay at the ten factory names.
        const auto leftover = makePresetTemporaryFile (target, hidden);
        EXPECT_EQ (leftover.getParentDirectory(), userFolder());
        ASSERT_TRUE (writeText (leftover, "half a preset"));
    }

    EXPECT_EQ (manager().listPresets(), juce::StringArray (factoryNames, 10));
}

TEST_F (PresetListing, ResolvePresetFile)
{
    // A name with no folder resolves in the presets root until User/Default.kor exists; after
    // that, the User file is chosen.
    EXPECT_EQ (manager().resolvePresetFile ("Default"), presetsRoot().getChildFile ("Default.kor"));
    ASSERT_TRUE (writeText (userFolder().getChildFile ("Default.kor"), "x"));
    EXPECT_EQ (manager().resolvePresetFile ("Default"), userFolder().getChildFile ("Default.kor"));

    // Backslashes become slashes and surrounding spaces are trimmed. A lowercase .kor is not
    // doubled, but ".KOR" gets ".kor" added. "Lead.kor.kor" keeps its name, and the space before
    // ".kor" in "Lead .kor" is dropped.
    const std::pair<const char*, const char*> cases[] = {
        { "Factory/Bass Grind", "Factory/Bass Grind.kor" },
        { "  Factory/Bass Grind.kor  ", "Factory/Bass Grind.kor" },
        { "User\\Drums\\Snare", "User/Drums/Snare.kor" },
        { "User\\Drums\\Snare.KOR", "User/Drums/Snare.KOR.kor" },
        { "User/Lead.kor.kor", "User/Lead.kor.kor" },
        { "User/Lead .kor", "User/Lead.kor" },
    };

    for (const auto& [name, path] : cases)
        EXPECT_EQ (manager().resolvePresetFile (name), presetsRoot().getChildFile (path)) << name;
}

//==================================================================================================
TEST (SanitisePresetName, Cases)
{
    struct Case { juce::String in, out, error; };
    // Seventy letters are cut to 64. For name63 + ".tail" the cut leaves name63 plus "."; trailing
    // dots and spaces are then removed, giving name63. The same happens with " tail".
    const auto longName = juce::String::repeatedString ("a", 70);
    const auto name63 = juce::String::repeatedString ("b", 63);

    // Forbidden characters and tabs become spaces and runs of spaces collapse to one. A name that
    // cleans down to nothing is invalid, and a device name is refused even with an extension or
    // trailing words. Longer words that only start with a device name, and COM0 or COM10, pass.
    const Case cases[] = {
        { "Lead", "Lead", "" },
        { "  Lead  ", "Lead", "" },
        { "Lead.kor", "Lead", "" },
        { "Lead.KOR", "Lead", "" },
        { "My:  Lead", "My Lead", "" },
        { "a/b\\c*d?e\"f<g>h|i", "a b c d e f g h i", "" },
        { juce::String ("tab\there"), "tab here", "" },
        { "Lead.. ", "Lead", "" },
        { "Lead . . .", "Lead", "" },
        { longName, longName.substring (0, 64), "" },
        { name63 + ".tail", name63, "" },
        { name63 + " tail", name63, "" },
        { "", "", "Preset name is invalid." },
        { "   ", "", "Preset name is invalid." },
        { "...", "", "Preset name is invalid." },
        { ":/?*", "", "Preset name is invalid." },
        { ".kor", "", "Preset name is invalid." },
        { "CON", "", "Preset name is reserved on Windows." },
        { "con", "", "Preset name is reserved on Windows." },
        { "Com1", "", "Preset name is reserved on Windows." },
        { "LPT9", "", "Preset name is reserved on Windows." },
        { "COM3 more text", "", "Preset name is reserved on Windows." },
        { "NUL.txt", "", "Preset name is reserved on Windows." },
        { "nul.tar.gz", "", "Preset name is reserved on Windows." },
        { "AUX.kor", "", "Preset name is reserved on Windows." },
        { "COM10", "COM10", "" },
        { "COM0", "COM0", "" },
        { "COMPRESSOR", "COMPRESSOR", "" },
        { "CONSOLE", "CONSOLE", "" },
        { "NULL.txt", "NULL.txt", "" },
        { juce::String::fromUTF8 ("Caf\xc3\xa9 Cr\xc3\xa8me"), juce::String::fromUTF8 ("Caf\xc3\xa9 Cr\xc3\xa8me"), "" },
    };

    for (const auto& c : cases)
    {
        // error starts out as "stale", so each call must overwrite it; a success leaves it empty.
        juce::String error = "stale";
        EXPECT_EQ (sanitisePresetName (c.in, error), c.out) << c.in;
        EXPECT_EQ (error, c.error) << c.in;
    }

    // Characters, not bytes: 70 two-byte letters are cut to 64 letters.
    const auto accented = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 70);
    juce::String error;
    EXPECT_EQ (sanitisePresetName (accented, error).length(), 64);
}

TEST (IsReservedWindowsName, Cases)
{
    // CON, PRN, AUX and NUL, and COM or LPT with one digit from 1 to 9, are reserved on their own
    // or when followed by a dot, a space or a sign. A bare COM or LPT, a zero, two or more digits,
    // a longer word or a leading dot is not.
    const std::pair<const char*, bool> cases[] = {
        { "CON", true },   { "PRN", true },    { "AUX", true },    { "NUL", true },
        { "COM1", true },  { "COM9", true },   { "LPT1", true },   { "LPT9", true },
        { "COM 5", true }, { "COM+2", true },  { "COM3 X", true }, { "NUL.TXT", true },
        { "CON .TXT", true }, { "LPT1.KOR", true },
        { "COM0", false }, { "COM10", false }, { "COM-1", false }, { "COM", false },
        { "COMPRESSOR", false }, { "CONSOLE", false }, { "NULL", false }, { "", false },
        { ".NUL", false }, { "LPT", false }, { "COM99999999999", false },
    };

    for (const auto& [name, reserved] : cases)
        EXPECT_EQ (isReservedWindowsName (name), reserved) << name;
}
