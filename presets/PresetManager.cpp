/*
 * Keeps a per-product preset library under the user's application data, in Presets/Factory and
 * Presets/User. It saves the parameter state as XML through a temporary file and loads preset
 * files or embedded presets back. Loading reads a size-capped file, passes it through the
 * untrusted-XML checks, and swaps the tree into the parameter state while two caller-owned flags
 * are raised. Both directions strip the isStateA and presetName properties. Without a usable
 * folder, saving fails but embedded presets still load.
 */
#include "presets/PresetManager.h"
#include "presets/EmbeddedResources.h"
#include "engine/SlotBlobs.h"
#include "engine/UntrustedXml.h"

namespace
{
    // Removed both when saving and when loading, so a preset never carries either property.
    const juce::Identifier isStateAKey { "isStateA" };
    const juce::Identifier presetNameKey { "presetName" };

    // Returns a default File when no usable folder exists; the constructor then leaves every
    // preset folder unset.
    juce::File findApplicationDataFolder()
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

        if (folder.getFullPathName().isEmpty())
            return {};

       #if JUCE_LINUX || JUCE_BSD
        // JUCE derives this folder from the home folder; without a home it would name a folder at
        // the file-system root, which is nobody's preset library.
        if (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName().isEmpty())
            return {};
       #endif

        // A folder that is its own parent is a file-system root.
        if (folder.getParentDirectory() == folder)
            return {};

        return folder;
    }

    // True only when a directory exists afterwards.
    bool ensureFolderExists (const juce::File& folder)
    {
        if (folder.isDirectory())
            return true;

        return folder.createDirectory().wasOk() && folder.isDirectory();
    }
}

//==================================================================================================
PresetResult PresetResult::fail (int code, const juce::String& message)
{
    // Callers compare code against ok; the save paths return a default-constructed result for
    // success.
    PresetResult result;
    result.code = code;
    result.message = message;
    return result;
}

std::unique_ptr<juce::XmlElement> parsePresetXml (const void* data, size_t numBytes)
{
    // Null, empty or oversized input is refused before any parsing.
    if (data == nullptr || numBytes == 0 || numBytes > maxPresetFileBytes)
        return nullptr;

    // JUCE's own reader accepted a UTF-8 byte-order mark; files saved by editors may carry one.
    const auto* bytes = static_cast<const char*> (data);

    if (numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        bytes += 3;
        numBytes -= 3;
    }

    // Only the byte cap changes from the defaults; no root tag is required here, and
    // applyPresetXml checks the root type instead.
    UntrustedXmlLimits limits;
    limits.maxBytes = maxPresetFileBytes;
    return parseUntrustedXml (bytes, numBytes, limits);
}

//==================================================================================================
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parametersToUse,
                              const juce::String& productFolderName,
                              std::atomic<bool>* isLoadingStateFlag,
                              std::atomic<bool>* pauseDirtyTrackingFlag,
                              std::function<void (const juce::String&)> onPresetLoadedCallback)
    : parameters (&parametersToUse),
      isLoadingState (isLoadingStateFlag),
      pauseDirtyTracking (pauseDirtyTrackingFlag),
      onPresetLoaded (std::move (onPresetLoadedCallback))
{
    const auto applicationData = findApplicationDataFolder();

    if (applicationData != juce::File())
    {
        // The results of createDirectory are ignored here; a folder that could not be made shows
        // up later as a folder error on save.
        presetsRoot = applicationData.getChildFile ("korVIX").getChildFile (productFolderName).getChildFile ("Presets");
        presetsRoot.createDirectory();

        factoryFolder = presetsRoot.getChildFile ("Factory");
        factoryFolder.createDirectory();

        userFolder = presetsRoot.getChildFile ("User");
        userFolder.createDirectory();
    }

    installEmbeddedFactoryPresets();

    if (presetsRoot == juce::File())
        return;

    // The result is ignored; a failed install is attempted again when the next instance is
    // constructed.
    installShippedPresets (presetsRoot, makeShippedPresetManifest());

    // If Default.kor is still missing, the current parameter state becomes the default.
    if (! factoryFolder.getChildFile ("Default.kor").existsAsFile())
        saveDefaultPreset();
}

PresetManager::~PresetManager() = default;

//==================================================================================================
PresetResult PresetManager::prepareSaveTarget (const juce::File& target)
{
    if (target == juce::File())
        return PresetResult::fail (PresetResult::folderError, "Failed to create preset parent directory.");

    const auto parent = target.getParentDirectory();

    if (! ensureFolderExists (parent))
        return PresetResult::fail (PresetResult::folderError, "Failed to create preset parent directory.");

    // The write-access test uses the existing file, or else its folder.
    const auto& accessTarget = target.existsAsFile() ? target : parent;

    if (! accessTarget.hasWriteAccess())
        return PresetResult::fail (PresetResult::noWriteAccess, "Write access denied for preset target.");

    return {};
}

PresetResult PresetManager::savePresetToFile (const juce::File& target)
{
    auto prepared = prepareSaveTarget (target);

    if (prepared.code != PresetResult::ok)
        return prepared;

    // copyState returns a copy, so removing properties leaves the live state untouched.
    auto state = parameters->copyState();
    state.removeProperty (isStateAKey, nullptr);
    state.removeProperty (presetNameKey, nullptr);

    const auto xml = state.createXml();

    if (xml == nullptr)
        return PresetResult::fail (PresetResult::serialiseError, "Could not serialise preset state.");

    juce::MemoryOutputStream text;
    xml->writeTo (text, juce::XmlElement::TextFormat());

    // The temporary sits beside the target; every early return below deletes it and leaves the
    // target as it was.
    juce::TemporaryFile temporary (target, makePresetTemporaryFile (target, false));

    {
        juce::FileOutputStream out (temporary.getFile(), 32768);

        if (! out.openedOk())
            return PresetResult::fail (PresetResult::temporaryFileError, "Failed to open temporary preset file.");

        const bool written = out.write (text.getData(), text.getDataSize());
        out.flush();

        if (! written || out.getStatus().failed())
            return PresetResult::fail (PresetResult::writeError, "Failed while writing temporary preset file.");
    }

    // A full disk can leave a short file behind a stream that reported no error.
    if (temporary.getFile().getSize() != (juce::int64) text.getDataSize())
        return PresetResult::fail (PresetResult::writeError, "Failed while writing temporary preset file.");

    if (! temporary.overwriteTargetFileWithTemporary())
        return PresetResult::fail (PresetResult::commitError, "Failed to replace preset target with temporary file.");

    return {};
}

PresetResult PresetManager::saveUserPreset (const juce::String& name, juce::String& savedName)
{
    // Cleared first, so the caller sees an empty name after any failure.
    savedName.clear();

    const auto trimmed = name.trim();

    if (trimmed.isEmpty())
        return PresetResult::fail (PresetResult::invalidName, "Preset name cannot be empty.");

    if (trimmed.startsWithIgnoreCase ("Factory/"))
        return PresetResult::fail (PresetResult::invalidName, "Cannot save into Factory.");

    if (presetsRoot == juce::File())
        return PresetResult::fail (PresetResult::folderError, "Failed to create preset parent directory.");

    const auto file = userPresetFileForName (trimmed);

    // userPresetFileForName must yield a path inside the User folder; any other path counts as an
    // invalid name.
    if (file.getFullPathName().isEmpty() || ! file.isAChildOf (userFolder))
        return PresetResult::fail (PresetResult::invalidName, "Invalid user preset path.");

    auto result = savePresetToFile (file);

    if (result.code != PresetResult::ok)
        return result;

    // Checks the file again after the rename; an empty or absent file counts as a failed commit.
    if (! file.existsAsFile() || file.getSize() <= 0)
        return PresetResult::fail (PresetResult::commitError, "Preset file missing after save.");

    savedName = presetNameForFile (file);
    return {};
}

void PresetManager::saveDefaultPreset()
{
    if (factoryFolder != juce::File())
        savePresetToFile (factoryFolder.getChildFile ("Default.kor"));
}

//==================================================================================================
bool PresetManager::applyPresetXml (const juce::XmlElement& xml)
{
    auto tree = juce::ValueTree::fromXml (xml);

    // Refuses a tree whose root type differs from the live state's.
    if (! tree.isValid() || tree.getType() != parameters->state.getType())
        return false;

    tree.removeProperty (isStateAKey, nullptr);
    tree.removeProperty (presetNameKey, nullptr);
    // A NaN or infinite value would reach the host as such; the parameter gets its default instead.
    replaceUnusableParameterValues (tree, *parameters);

    // Dirty tracking is paused before the loading flag is raised and resumed after it is cleared,
    // so both cover the whole replaceState; either pointer may be null.
    if (pauseDirtyTracking != nullptr)
        pauseDirtyTracking->store (true);

    if (isLoadingState != nullptr)
        isLoadingState->store (true);

    parameters->replaceState (tree);

    if (isLoadingState != nullptr)
        isLoadingState->store (false);

    if (pauseDirtyTracking != nullptr)
        pauseDirtyTracking->store (false);

    return true;
}

bool PresetManager::loadPresetFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return false;

    const auto size = file.getSize();

    // The cap is checked before any byte is read.
    if (size <= 0 || size > (juce::int64) maxPresetFileBytes)
        return false;

    // Read only the size checked above, even if the file grows meanwhile.
    juce::MemoryBlock bytes ((size_t) size);

    {
        juce::FileInputStream in (file);

        // A short read is refused rather than parsed.
        if (! in.openedOk() || in.read (bytes.getData(), (int) size) != (int) size)
            return false;
    }

    const auto xml = parsePresetXml (bytes.getData(), bytes.getSize());

    if (xml == nullptr || ! applyPresetXml (*xml))
        return false;

    // Runs only after the state was applied, with the name derived from the file.
    if (onPresetLoaded)
        onPresetLoaded (presetNameForFile (file));

    return true;
}

// Uses the same parsing and applying as files but does not call onPresetLoaded.
bool PresetManager::loadEmbeddedPreset (const juce::String& fileName)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceNameForFile (fileName).toRawUTF8(), size);

    if (data == nullptr || size <= 0)
        return false;

    const auto xml = parsePresetXml (data, (size_t) size);
    return xml != nullptr && applyPresetXml (*xml);
}
