/*
 * Copies presets embedded in the binary into the user's preset folders. Each write goes to a
 * temporary file in the target's folder, and that file replaces the target only after its size
 * checks out. installShippedPresets copies a fixed manifest under a root and skips files whose
 * bytes already match. It then deletes factory presets that the previous run's marker file lists
 * but that are no longer shipped, and rewrites the marker. installEmbeddedFactoryPresets works
 * once per process and forces only Default.kor over an existing file.
 */
#include "presets/PresetManager.h"
#include "presets/EmbeddedResources.h"

#include <algorithm>

#if ! JUCE_WINDOWS
 #include <climits>
 #include <cstdlib>
 #include <sys/stat.h>
#endif

namespace
{
    // Shared by every instance in the process: the embedded default preset is forced over the
    // factory file only by the first instance, so a user's host session is not rewritten each time
    // a plug-in is added.
    std::atomic<bool> embeddedFactoryPresetsInstalled { false };

    // The marker holds the relative paths installed by the last complete run, sorted, one per
    // line.
    const char* const markerFileName = ".korVIX-shipped-presets-v1.txt";

    // The marker lists ten short lines; anything far bigger is not ours and is not read.
    constexpr juce::int64 maxMarkerFileBytes = 256 * 1024;

    // True only when a directory exists afterwards; a file already sitting at that path makes this
    // false.
    bool ensureFolderExists (const juce::File& folder)
    {
        if (folder.isDirectory())
            return true;

        return folder.createDirectory().wasOk() && folder.isDirectory();
    }

    // A path must have a folder part, so "Factory/Default.kor" passes. "Default.kor", "Factory/",
    // "User/x.kor", "C:x/y" and anything holding ".." fail.
    bool isValidRelativePresetPath (const juce::String& path)
    {
        return path.isNotEmpty()
            && path.containsChar ('/')
            && ! path.endsWithChar ('/')
            && ! path.contains ("..")
            && ! path.containsChar (':')
            && ! path.startsWithIgnoreCase ("User/");
    }

    // When the name is not itself a resource identifier, the loop compares it with each original
    // file name, ignoring case; size is zero whenever nullptr comes back.
    const char* findEmbeddedPreset (const juce::String& fileName, int& size)
    {
        size = 0;

        if (const auto* data = BinaryData::getNamedResource (fileName.toRawUTF8(), size))
            return data;

        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
            if (juce::String::fromUTF8 (BinaryData::originalFilenames[i]).equalsIgnoreCase (fileName))
                return BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);

        size = 0;
        return nullptr;
    }

    // The write-access test uses the existing target, or else its folder. Callers choose the
    // stream buffer size and whether the temporary name is hidden.
    bool writeBytesViaTemporary (const juce::File& file, const void* data, size_t numBytes,
                                 size_t bufferSize, bool hiddenTemporary)
    {
        if (data == nullptr || numBytes == 0 || file == juce::File())
            return false;

        const auto folder = file.getParentDirectory();

        if (! ensureFolderExists (folder) || ! (file.existsAsFile() ? file : folder).hasWriteAccess())
            return false;

        // Every early return destroys the TemporaryFile and its file, so the target keeps its old
        // bytes.
        juce::TemporaryFile temporary (file, makePresetTemporaryFile (file, hiddenTemporary));

        {
            // The inner scope closes the stream before the size check and the rename.
            juce::FileOutputStream out (temporary.getFile(), bufferSize);

            if (! out.openedOk())
                return false;

            const bool written = out.write (data, numBytes);
            out.flush();

            if (! written || out.getStatus().failed())
                return false;
        }

        // Only a complete temporary file may replace the target: a full disk can leave it short.
        if (temporary.getFile().getSize() != (juce::int64) numBytes)
            return false;

        // After the rename, the target must exist and hold exactly the bytes written.
        return temporary.overwriteTargetFileWithTemporary()
            && file.existsAsFile()
            && file.getSize() == (juce::int64) numBytes;
    }

    // Returns no lines on any failure, so the caller deletes nothing.
    juce::StringArray readMarkerLines (const juce::File& marker)
    {
        juce::StringArray lines;

        // An empty size also stands for pipes and devices, which must never be opened here.
        const auto size = marker.existsAsFile() ? marker.getSize() : 0;

        if (size <= 0 || size > maxMarkerFileBytes)
            return lines;

        juce::MemoryBlock bytes ((size_t) size);

        {
            juce::FileInputStream in (marker);

            // A short read is treated like an unreadable marker.
            if (! in.openedOk() || in.read (bytes.getData(), (int) size) != (int) size)
                return lines;
        }

        lines.addLines (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()));
        return lines;
    }

    // The file itself, with symbolic links in its folders resolved, so that containment tests see
    // where a deletion would really land.
    juce::File resolvedFile (const juce::File& file)
    {
       #if JUCE_WINDOWS
        return file;
       #else
        // Only the folders are resolved; the last name stays as given, so the result works even
        // when the file does not exist. If realpath fails, the path is used unresolved.
        char buffer[PATH_MAX];

        if (::realpath (file.getParentDirectory().getFullPathName().toRawUTF8(), buffer) == nullptr)
            return file;

        return juce::File (juce::String::fromUTF8 (buffer)).getChildFile (file.getFileName());
       #endif
    }

    // Two names of one file: equal paths (JUCE ignores letter case where the platform does), or on
    // POSIX the same device and inode, which also catches case-insensitive volumes on Linux.
    bool isSameFile (const juce::File& a, const juce::File& b)
    {
        if (a == b)
            return true;

       #if JUCE_WINDOWS
        return false;
       #else
        // A name that cannot be stat'ed, such as a missing file, never matches.
        struct stat sa {}, sb {};

        return ::stat (a.getFullPathName().toRawUTF8(), &sa) == 0
            && ::stat (b.getFullPathName().toRawUTF8(), &sb) == 0
            && sa.st_dev == sb.st_dev
            && sa.st_ino == sb.st_ino;
       #endif
    }
}

//==================================================================================================
juce::File makePresetTemporaryFile (const juce::File& target, bool hidden)
{
    // Produces a name such as "Default.kor.<hex>.tmp", with a leading dot when hidden;
    // getNonexistentChildFile changes it if that name is taken.
    const auto prefix = juce::String (hidden ? "." : "") + target.getFileName() + "."
                      + juce::String::toHexString (juce::Random::getSystemRandom().nextInt());

    return target.getParentDirectory().getNonexistentChildFile (prefix, ".tmp", false);
}

// The plain write: 32 KB buffer and a visible temporary name.
bool writeFileViaTemporary (const juce::File& file, const void* data, size_t numBytes)
{
    return writeBytesViaTemporary (file, data, numBytes, 32768, false);
}

// Example: " \Factory\\Default.kor" becomes "/Factory//Default.kor", then "Factory//Default.kor",
// then "Factory/Default.kor".
juce::String normaliseRelativePresetPath (const juce::String& path)
{
    auto p = path.trim().replaceCharacter ('\\', '/');

    while (p.startsWithChar ('/'))
        p = p.substring (1);

    // Loops because one pass turns "///" only into "//".
    while (p.contains ("//"))
        p = p.replace ("//", "/");

    return p;
}

// Ten presets, each at "Factory/" plus its own file name; these paths are what the marker will
// list.
ShippedPresetManifest makeShippedPresetManifest()
{
    ShippedPresetManifest manifest;

    for (const char* fileName : { "All At Eleven.kor", "Bass Grind.kor", "Classic Tubescreamer.kor", "Clicky Kick.kor",
                                  "Crunchy Vox.kor", "Default.kor", "Drum Rooms Push.kor", "Miravon Push.kor",
                                  "Overheads Detail.kor", "Snappy Snare.kor" })
        manifest.push_back ({ fileName, juce::String ("Factory/") + fileName });

    return manifest;
}

bool installShippedPresets (const juce::File& root, const ShippedPresetManifest& manifest)
{
    if (root == juce::File() || ! ensureFolderExists (root) || ! root.hasWriteAccess())
        return false;

    const auto marker = root.getChildFile (markerFileName);
    // Read before anything is written, so the lines describe the earlier install.
    const auto previous = readMarkerLines (marker);

    juce::StringArray installed;
    juce::Array<juce::File> installedFiles;
    int missing = 0, failures = 0;

    for (const auto& shipped : manifest)
    {
        const auto path = normaliseRelativePresetPath (shipped.targetPath);

        if (! isValidRelativePresetPath (path))
        {
            ++failures;
            continue;
        }

        // Added before the embedded lookup; a path the manifest repeats is kept once.
        installed.addIfNotAlreadyThere (path);

        int size = 0;
        const auto* data = findEmbeddedPreset (shipped.fileName, size);

        if (data == nullptr || size <= 0)
        {
            ++missing;
            continue;
        }

        const auto target = root.getChildFile (path);

        // A path-based containment test on top of the string checks.
        if (! target.isAChildOf (root))
        {
            ++failures;
            continue;
        }

        // Kept whether rewritten or already up to date, so the deletion pass can spare it.
        installedFiles.add (target);

        // A file with the same size and bytes is left alone and never rewritten.
        if (target.existsAsFile() && target.getSize() == (juce::int64) size)
        {
            juce::MemoryBlock existing;

            if (target.loadFileAsData (existing) && existing.matches (data, (size_t) size))
                continue;
        }

        // Reading back catches a write that reported success but stored other bytes.
        juce::MemoryBlock readBack;

        if (! writeFileViaTemporary (target, data, (size_t) size)
            || ! target.loadFileAsData (readBack)
            || ! readBack.matches (data, (size_t) size))
            ++failures;
    }

    // Any missing or failed preset stops here, before deletions and before the marker is
    // rewritten, so the old marker still drives the next attempt.
    if (missing > 0 || failures > 0)
        return false;

    // Only factory presets that an earlier install shipped are removed: the marker is outside
    // input, so each line must resolve to a ".kor" file inside Factory that is not a preset this
    // run has just put in place.
    const auto factory = resolvedFile (root.getChildFile ("Factory"));
    int deletionFailures = 0;

    for (const auto& line : previous)
    {
        const auto path = normaliseRelativePresetPath (line);

        if (! isValidRelativePresetPath (path) || installed.contains (path))
            continue;

        const auto target = resolvedFile (root.getChildFile (path));

        if (! target.isAChildOf (factory) || ! target.getFileName().endsWithIgnoreCase (".kor"))
            continue;

        // Catches a stale line that names a current preset in another letter case on a
        // case-insensitive volume, such as "Factory/default.kor" beside "Default.kor".
        if (std::any_of (installedFiles.begin(), installedFiles.end(),
                         [&target] (const juce::File& f) { return isSameFile (f, target); }))
            continue;

        // A file that is already gone is fine; only a failed deletion counts.
        if (target.existsAsFile() && ! target.deleteFile())
            ++deletionFailures;
    }

    // The old marker stays, so the same deletions are tried again on the next run.
    if (deletionFailures > 0)
        return false;

    installed.sortNatural();
    // Example: two paths give "Factory/A.kor\nFactory/B.kor\n", with the final newline added
    // below.
    auto text = installed.joinIntoString ("\n");

    if (! installed.isEmpty())
        text << "\n";

    // An empty manifest writes no marker and reports failure.
    if (text.isEmpty())
        return false;

    return writeFileViaTemporary (marker, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

//==================================================================================================
void PresetManager::installEmbeddedFactoryPresets()
{
    bool expected = false;

    // The first caller flips the flag from false to true and goes on; every later caller returns.
    // The flag stays set even if the folder then proves unusable.
    if (! embeddedFactoryPresetsInstalled.compare_exchange_strong (expected, true))
        return;

    if (factoryFolder == juce::File() || ! ensureFolderExists (factoryFolder))
        return;

    // Default.kor comes first, followed by each embedded ".kor" file name with its folders
    // stripped; repeated names are skipped.
    juce::StringArray fileNames { "Default.kor" };

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto fileName = juce::String::fromUTF8 (BinaryData::originalFilenames[i])
                                  .fromLastOccurrenceOf ("/", false, false)
                                  .fromLastOccurrenceOf ("\\", false, false);

        if (fileName.endsWithIgnoreCase (".kor"))
            fileNames.addIfNotAlreadyThere (fileName);
    }

    for (const auto& fileName : fileNames)
        writeEmbeddedPresetToFactory (fileName, fileName.equalsIgnoreCase ("Default.kor"));
}

bool PresetManager::writeEmbeddedPresetToFactory (const juce::String& fileName, bool overwrite)
{
    if (factoryFolder == juce::File())
        return false;

    const auto target = factoryFolder.getChildFile (fileName);

    // Refuses names such as "../x.kor" that would land outside the factory folder.
    if (! target.isAChildOf (factoryFolder))
        return false;

    // An existing file counts as success when overwriting is not asked for.
    if (! overwrite && target.existsAsFile())
        return true;

    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceNameForFile (fileName).toRawUTF8(), size);

    if (data == nullptr || size <= 0)
        return false;

    // Uses a hidden temporary and an 8 KB buffer.
    return writeBytesViaTemporary (target, data, (size_t) size, 8192, true);
}
