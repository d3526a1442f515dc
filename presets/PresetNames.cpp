/*
 * Turns preset files into the names the list shows, turns those names back into files, and cleans
 * typed names into ones every supported filesystem accepts. Listing walks presetsRoot recursively
 * and guards against deep nesting and symbolic-link loops by tracking the real locations of the
 * folders on the current descent. A name is a path below presetsRoot with "/" separators and no
 * ".kor". Resolving a bare name prefers a file of that name in userFolder over one at the root.
 * sanitisePresetName returns an empty string and sets its error text whenever it rejects a name.
 */
#include "presets/PresetManager.h"

#include <limits>
#include <set>

#if ! JUCE_WINDOWS
 #include <climits>
 #include <cstdlib>
#endif

namespace
{
    // Counted in characters, not bytes; a longer name is cut to this length rather than rejected.
    constexpr int maxPresetNameLength = 64;

    // Nesting below the preset root that the listing still walks; real libraries are one or two
    // levels deep.
    constexpr int maxListingDepth = 32;

    bool endsWithPresetExtension (const juce::String& name)
    {
        return name.endsWithIgnoreCase (".kor");
    }

    // Loops because a dot can hide behind a blank: "Lead. ." becomes "Lead". The final trim also
    // drops leading blanks.
    juce::String removeTrailingDotsAndBlanks (juce::String s)
    {
        while (s.endsWithChar ('.') || s.endsWithChar (' '))
            s = s.dropLastCharacters (1);

        return s.trim();
    }

    // These names would mean the folder itself or its parent rather than a file.
    bool isInvalidPlainName (const juce::String& s)
    {
        return s.isEmpty() || s == "." || s == "..";
    }

    // atoi's reading: leading blanks, an optional sign, then digits up to the first other character.
    int readLeadingInteger (const juce::String& text)
    {
        // The value is capped at INT_MAX after every digit, so "99999999999" reads as 2147483647
        // instead of overflowing.
        auto p = text.getCharPointer();

        while (juce::CharacterFunctions::isWhitespace (*p))
            ++p;

        bool negative = false;

        if (*p == '+' || *p == '-')
            negative = (p.getAndAdvance() == '-');

        juce::int64 value = 0;

        while (juce::CharacterFunctions::isDigit (*p))
        {
            value = juce::jmin ((juce::int64) std::numeric_limits<int>::max(), value * 10 + (juce::int64) (p.getAndAdvance() - '0'));
        }

        return (int) (negative ? -value : value);
    }

    // Where a folder really lies, so that a symbolic link back to one of its own ancestors is seen
    // for the cycle it is.
    juce::String folderIdentity (const juce::File& folder)
    {
       #if JUCE_WINDOWS
        // Follows at most 40 link hops. The path is lower-cased so that two spellings of one
        // folder compare equal.
        auto resolved = folder;

        for (int hops = 0; hops < 40 && resolved.isSymbolicLink(); ++hops)
            resolved = resolved.getLinkedTarget();

        return resolved.getFullPathName().toLowerCase();
       #else
        // realpath resolves every link in the path. When it fails, the empty result makes the
        // caller skip that folder.
        char buffer[PATH_MAX];

        if (::realpath (folder.getFullPathName().toRawUTF8(), buffer) == nullptr)
            return {};

        return juce::String::fromUTF8 (buffer);
       #endif
    }

    // foldersOnPath holds only the folders on the current descent. The identity is erased on the
    // way out, so one folder reached through two links is listed twice, and only a real loop is
    // cut. Recursion stops below 32 levels.
    void collectPresetFiles (const juce::File& folder, std::set<juce::String>& foldersOnPath, int depth,
                             juce::Array<juce::File>& found)
    {
        if (depth > maxListingDepth)
            return;

        const auto identity = folderIdentity (folder);

        if (identity.isEmpty() || ! foldersOnPath.insert (identity).second)
            return;

        // The extension match follows the filesystem's own case rule.
        const bool ignoreCase = ! juce::File::areFileNamesCaseSensitive();

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            const auto file = entry.getFile();

            if (entry.isDirectory())
                collectPresetFiles (file, foldersOnPath, depth + 1, found);
            else if (file.getFileName().matchesWildcard ("*.kor", ignoreCase))
                found.add (file);
        }

        foldersOnPath.erase (identity);
    }
}

//==================================================================================================
juce::StringArray PresetManager::listPresets() const
{
    juce::StringArray names;

    // An unset or missing root gives an empty list rather than an error.
    if (presetsRoot == juce::File() || ! presetsRoot.isDirectory())
        return names;

    juce::Array<juce::File> files;
    std::set<juce::String> foldersOnPath;
    collectPresetFiles (presetsRoot, foldersOnPath, 0, files);

    for (const auto& file : files)
        names.add (presetNameForFile (file));

    // The sort ignores letter case.
    names.sort (true);
    return names;
}

juce::String PresetManager::presetNameForFile (const juce::File& file) const
{
    // Backslashes become "/" so that a name reads the same on every platform.
    auto name = file.getRelativePathFrom (presetsRoot).replaceCharacter ('\\', '/');

    if (endsWithPresetExtension (name))
        name = name.dropLastCharacters (4);

    return name;
}

juce::File PresetManager::resolvePresetFile (const juce::String& name) const
{
    if (presetsRoot == juce::File())
        return {};

    auto n = name.trim().replaceCharacter ('\\', '/');

    // The cut is case-exact on purpose: "Lead.KOR" names the file "Lead.KOR.kor".
    if (endsWithPresetExtension (n))
        n = n.upToLastOccurrenceOf (".kor", false, false).trim();

    // A bare name such as "Lead" gives userFolder/Lead.kor when that file exists; otherwise it
    // gives presetsRoot/Lead.kor.
    if (! n.containsChar ('/'))
    {
        const auto candidate = userFolder.getChildFile (n + ".kor");

        if (candidate.existsAsFile())
            return candidate;
    }

    return presetsRoot.getChildFile (n + ".kor");
}

juce::File PresetManager::userPresetFileForName (const juce::String& name) const
{
    const auto trimmed = name.trim();

    if (trimmed.isEmpty() || presetsRoot == juce::File())
        return {};

    // The "/" in the prefix skips the user-folder shortcut, so "Lead" always maps to
    // presetsRoot/User/Lead.kor.
    return resolvePresetFile ("User/" + trimmed);
}

//==================================================================================================
bool isReservedWindowsName (const juce::String& upperCaseName)
{
    // Windows reserves the device names with any extension too: "NUL.txt" is the device.
    const auto base = upperCaseName.upToFirstOccurrenceOf (".", false, false).trimEnd();

    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
        return true;

    // Only a single value from 1 to 9 is reserved: "COM1" and "COM 1" are, while "COM", "COM0" and
    // "COM10" are not.
    if (base.startsWith ("COM") || base.startsWith ("LPT"))
    {
        const auto number = readLeadingInteger (base.substring (3));
        return number >= 1 && number <= 9;
    }

    return false;
}

juce::String sanitisePresetName (const juce::String& name, juce::String& error)
{
    error.clear();
    auto s = name.trim();

    if (endsWithPresetExtension (s))
        s = s.dropLastCharacters (4);

    juce::String cleaned;
    cleaned.preallocateBytes (s.getNumBytesAsUTF8());

    // Control characters and the nine characters below become a space, so "A/B" gives the name "A
    // B" instead of a subfolder.
    for (auto p = s.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool forbidden = c < 32 || juce::String ("\"*/:<>?\\|").containsChar (c);
        cleaned += forbidden ? (juce::juce_wchar) ' ' : c;
    }

    s = cleaned;

    while (s.contains ("  "))
        s = s.replace ("  ", " ");

    s = removeTrailingDotsAndBlanks (s.trim());

    // Windows compares device names without case, so the check runs on an upper-case copy.
    if (isInvalidPlainName (s))
    {
        error = "Preset name is invalid.";
        return {};
    }

    if (isReservedWindowsName (s.toUpperCase()))
    {
        error = "Preset name is reserved on Windows.";
        return {};
    }

    if (s.length() > maxPresetNameLength)
        s = s.substring (0, maxPresetNameLength).trim();

    s = removeTrailingDotsAndBlanks (s);

    // Cutting can leave nothing: 70 dots followed by "a" truncates to 64 dots, which the strip
    // then empties.
    if (isInvalidPlainName (s))
    {
        error = "Preset name is invalid.";
        return {};
    }

    return s;
}
