#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <vector>

// Outcome of a preset save. The editor picks its own dialog text per code; the message is only a
// diagnostic.
struct PresetResult
{
    enum Code
    {
        ok = 0,
        invalidName = 1,
        folderError = 2,
        noWriteAccess = 3,
        temporaryFileError = 4,
        writeError = 5,
        commitError = 6,
        serialiseError = 7
    };

    int code = ok;
    juce::String message;

    static PresetResult fail (int code, const juce::String& message);
};

// One embedded preset and where it belongs, relative to the preset root.
struct ShippedPreset
{
    juce::String fileName;
    juce::String targetPath;
};

using ShippedPresetManifest = std::vector<ShippedPreset>;

ShippedPresetManifest makeShippedPresetManifest();

// Brings the shipped presets under presetsRoot in line with the embedded bytes, removes factory
// presets that an earlier install shipped and this one does not, and rewrites the marker file.
// Returns true when the run was complete (every preset in place, every stale one removed, marker
// written).
bool installShippedPresets (const juce::File& presetsRoot, const ShippedPresetManifest& manifest);

juce::String normaliseRelativePresetPath (const juce::String& path);

// Writes the bytes through a temporary file next to the target and replaces the target only once
// the temporary file holds all of them.
bool writeFileViaTemporary (const juce::File& file, const void* data, size_t numBytes);

// The temporary file that a save of target writes first. Its name never ends in ".kor", so a file
// left behind by an interrupted save never shows up as a preset.
juce::File makePresetTemporaryFile (const juce::File& target, bool hidden);

juce::String sanitisePresetName (const juce::String& name, juce::String& error);
bool isReservedWindowsName (const juce::String& upperCaseName);

// Preset files are small; anything bigger than this is not one of ours and is not parsed.
constexpr size_t maxPresetFileBytes = 64 * 1024;

// Parses preset bytes from outside (a file on disk, the embedded table) with the limits of the
// untrusted-XML guard. Null when the bytes are not a readable preset document.
std::unique_ptr<juce::XmlElement> parsePresetXml (const void* data, size_t numBytes);

class PresetManager
{
public:
    PresetManager (juce::AudioProcessorValueTreeState& parameters,
                   const juce::String& productFolderName,
                   std::atomic<bool>* isLoadingState,
                   std::atomic<bool>* pauseDirtyTracking,
                   std::function<void (const juce::String&)> onPresetLoaded);
    ~PresetManager();

    //==============================================================================================
    // Saving and loading
    PresetResult savePresetToFile (const juce::File& target);
    PresetResult prepareSaveTarget (const juce::File& target);
    PresetResult saveUserPreset (const juce::String& name, juce::String& savedName);
    void saveDefaultPreset();

    // True when the file was a preset and its values were applied.
    bool loadPresetFile (const juce::File& file);
    bool loadEmbeddedPreset (const juce::String& fileName);

    //==============================================================================================
    // Names and listing
    juce::StringArray listPresets() const;
    juce::File resolvePresetFile (const juce::String& name) const;

    // The file that saveUserPreset writes for a typed name. The editor's overwrite question asks
    // about this same file, so the two can never disagree.
    juce::File userPresetFileForName (const juce::String& name) const;

    // A preset file's name as the list shows it: its path below the preset root with "/"
    // separators and without the ".kor" extension (in any letter case).
    juce::String presetNameForFile (const juce::File& file) const;

    //==============================================================================================
    // Factory installation (run by the constructor)
    void installEmbeddedFactoryPresets();
    bool writeEmbeddedPresetToFactory (const juce::String& fileName, bool overwrite);

private:
    juce::AudioProcessorValueTreeState* parameters;
    std::atomic<bool>* isLoadingState;
    std::atomic<bool>* pauseDirtyTracking;
    std::function<void (const juce::String&)> onPresetLoaded;

public:
    // Empty when the system gives no application-data folder; then nothing is created or listed
    // and every save fails with PresetResult::folderError.
    juce::File presetsRoot;
    juce::File factoryFolder;
    juce::File userFolder;

private:
    bool applyPresetXml (const juce::XmlElement& xml);

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
