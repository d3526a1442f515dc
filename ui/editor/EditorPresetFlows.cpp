/*
 * Runs the preset load, save and delete flows through the PresetManager and the embedded dialogs.
 * Each dialog callback holds a SafePointer to the editor and does nothing if the editor is gone. A
 * load falls back to "Factory/Default" and then "Default", keeps the bypass state, and names the
 * slot only on success. A save checks the name, asks before it replaces a file, then refreshes the
 * list and loads what was saved. A delete resolves the file while the dialog is open, checks it
 * again before deleting, then loads "Factory/Default".
 */
#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"

#include "engine/TabrelMiravoneAudioProcessor.h"
#include "presets/PresetManager.h"
#include "ui/dialogs/EmbeddedDialogs.h"

namespace
{
    using SafeEditor = juce::Component::SafePointer<TabrelMiravoneAudioProcessorEditor>;

    // Shared by validateAndSavePreset and presetSaveFailureText, so both show the same wording.
    const char* const invalidNameMessage =
        "That preset name is not valid on macOS/Windows. Remove reserved characters or trailing dots/spaces.";

    // Callback for dialogs with only an OK button, where the answer is not used.
    void ignoreDialogResult (int) {}
}

// Maps a PresetResult code to a dialog title and message; any code not listed gets the generic
// "Save Failed" text.
PresetSaveFailureText presetSaveFailureText (int code)
{
    switch (code)
    {
        case PresetResult::invalidName:        return { "Invalid Name", invalidNameMessage };
        case PresetResult::folderError:        return { "Preset Folder Error", "The preset folder could not be created." };
        case PresetResult::noWriteAccess:      return { "No Write Access", "This preset location is not writable. Check folder permissions." };
        case PresetResult::temporaryFileError: return { "Temporary File Error", "A temporary preset file could not be created." };
        case PresetResult::writeError:         return { "Write Error", "The preset data could not be written to disk." };
        case PresetResult::commitError:        return { "Commit Error", "The preset file could not replace the target file." };
        default:                               return { "Save Failed", "The preset could not be saved." };
    }
}

//==================================================================================================
juce::File TabrelMiravoneAudioProcessorEditor::presetFileFor (const juce::String& name) const
{
    // An empty name or a missing manager gives a default File, which fails existsAsFile, so
    // loadPresetByName treats it as not found.
    if (presetManager == nullptr || name.isEmpty())
        return {};

    return presetManager->resolvePresetFile (name);
}

bool TabrelMiravoneAudioProcessorEditor::presetFileExists (const juce::String& name) const
{
    return presetManager != nullptr && name.isNotEmpty() && presetManager->resolvePresetFile (name).existsAsFile();
}

void TabrelMiravoneAudioProcessorEditor::showOkDialog (const juce::String& title, const juce::String& message)
{
    // The empty second label leaves only the OK button.
    KorDialog::showConfirmDialog (this, title, message, "OK", {}, ignoreDialogResult);
}

void TabrelMiravoneAudioProcessorEditor::showTextInputDialog (juce::Component* parent, const juce::String& title,
                                                              const juce::String& prompt, const juce::String& initialText,
                                                              std::function<void (int, const juce::String&)> callback)
{
    // Guards against an empty std::function, so callers may pass no callback.
    auto presetNameResultForwarder = [callback] (int result, const juce::String& text)
    {
        if (callback)
            callback (result, text);
    };

    KorDialog::showPresetNameDialog (parent, title, prompt, initialText, presetNameResultForwarder);
}

//==================================================================================================
bool TabrelMiravoneAudioProcessorEditor::loadPresetByName (const juce::String& name)
{
    if (presetManager == nullptr)
        return false;

    // The browser is closed before anything loads, on every path.
    closePresetBrowser();

    // A name that trims to empty takes the fallback name.
    auto n = name.trim();
    if (n.isEmpty())
        n = getFallbackPresetName();

    auto file = presetFileFor (n);

    // Fallback order: "User/Lead" missing leads to "Factory/Default" if that file exists, then to
    // "Default". A fallback that is the requested name is skipped.
    if (! file.existsAsFile())
    {
        if (! n.equalsIgnoreCase ("Factory/Default") && presetFileExists ("Factory/Default"))
        {
            n = "Factory/Default";
            file = presetFileFor (n);
        }

        if (! file.existsAsFile() && ! n.equalsIgnoreCase ("Default") && presetFileExists ("Default"))
        {
            n = "Default";
            file = presetFileFor (n);
        }
    }

    // The slot is taken once, so all the updates below apply to the same slot.
    const int slot = activeSlot;
    bool loaded = false;

    if (! file.existsAsFile())
    {
        // Nothing could be loaded: the live values stay, and so does the slot's name; naming the
        // slot after a preset that was never loaded would make its display and baseline lie.
        refreshParameterDisplays();
        syncSlotFromProcessor (slot);
    }
    else
    {
        // The bypass state is read before the load and written back afterwards if the preset
        // changed it, so loading a preset never turns bypass on or off.
        auto* bypass = audioProcessor.parameters.getParameter ("bypassOn");
        const bool wasBypassed = bypass != nullptr && bypass->getValue() > 0.5f;

        // A file that is not a readable preset changes nothing: the slot keeps its name, its
        // baseline and its display, and no success is shown.
        loaded = presetManager->loadPresetFile (file);

        if (loaded)
        {
            if (bypass != nullptr)
            {
                const float target = wasBypassed ? 1.0f : 0.0f;
                if (bypass->getValue() != target)
                    bypass->setValueNotifyingHost (target);
            }

            // The slot is named only after a successful load, both in the editor and in the
            // processor.
            slotPresetNames[slot] = n;
            audioProcessor.setSlotPresetName (slot, n);
            refreshParameterDisplays();

            presetFlashOverlay.setBounds (presetDisplayButton.getBounds());
            presetFlashOverlay.toFront (false);
            presetFlashOverlay.flash (50, 300, 0.4f, 1);

            // Keeps an open embedded dialog above the flash overlay that was just brought to the
            // front.
            if (numEmbeddedDialogs > 0)
                if (auto* dialog = topEmbeddedDialog.getComponent())
                    dialog->toFront (true);

            // The baseline is taken after the values, the bypass and the name are all set.
            recaptureSlotBaseline (slot);
        }
    }

    // Runs on every path, including a failed load.
    updatePresetDisplay();
    return loaded;
}

void TabrelMiravoneAudioProcessorEditor::refreshParameterDisplays()
{
    // The sync redraws only what changed; the three calls below then redraw those buttons
    // unconditionally.
    syncControlsFromParameters();
    updateLimiterButton();
    updateFilterAndPolarityButtons();
    updateChannelModeButton();
}

juce::String TabrelMiravoneAudioProcessorEditor::getFallbackPresetName()
{
    if (! presetListLoaded)
        refreshPresetList();

    // Tries "Factory/Default", then "Default", then the first listed preset whose file exists. If
    // none exist it returns "Factory/Default" anyway, which loadPresetByName then fails to find.
    for (auto* name : { "Factory/Default", "Default" })
        if (presetFileExists (name))
            return name;

    for (const auto& entry : presetList)
        if (presetFileExists (entry.fullName))
            return entry.fullName;

    return "Factory/Default";
}

//==================================================================================================
void TabrelMiravoneAudioProcessorEditor::showSavePresetDialog()
{
    if (! presetListLoaded)
        refreshPresetList();

    const auto current = slotPresetNames[activeSlot].trim();
    juce::String initial ("My Preset");

    // An empty name or "Factory/Default" leaves "My Preset" as the suggestion. Otherwise the
    // split-off part is offered, or the whole name if the split fails.
    if (current.isNotEmpty() && ! current.equalsIgnoreCase ("Factory/Default"))
    {
        juce::String folder, leaf;
        initial = (splitPresetName (current, folder, leaf) ? leaf : current).trim();

        if (initial.isEmpty())
            initial = "My Preset";
    }

    SafeEditor editor (this);
    showTextInputDialog (this, "Save Preset", "Enter a name for the new preset", initial,
                         [editor] (int result, const juce::String& text)
                         {
                             if (editor != nullptr)
                                 editor->validateAndSavePreset (result, text);
                         });
}

void TabrelMiravoneAudioProcessorEditor::validateAndSavePreset (int result, const juce::String& text)
{
    // Any answer other than 1 cancels without saving.
    if (result != 1)
    {
        repaint();
        return;
    }

    juce::String error;
    const auto sanitised = sanitisePresetName (text, error);

    // An empty result means sanitising rejected the name.
    if (sanitised.isEmpty() || presetManager == nullptr)
    {
        showOkDialog ("Invalid Name", invalidNameMessage);
        repaint();
        return;
    }

    // The same name-to-file rule as the save itself, so "Lead.kor." asks before it replaces "Lead".
    const auto target = presetManager->userPresetFileForName (sanitised);

    // A new file is written without asking.
    if (! target.existsAsFile())
    {
        writeUserPreset (sanitised);
        repaint();
        return;
    }

    SafeEditor editor (this);
    KorDialog::showConfirmDialog (this, "Overwrite Preset",
                                  "\"" + sanitised + "\" already exists. Overwrite it?", "OVERWRITE", "CANCEL",
                                  [editor, sanitised] (int answer)
                                  {
                                      if (editor == nullptr)
                                          return;

                                      // Only answer 1 (OVERWRITE) writes; CANCEL just repaints.
                                      if (answer == 1)
                                          editor->writeUserPreset (sanitised);

                                      editor->repaint();
                                  });
}

void TabrelMiravoneAudioProcessorEditor::writeUserPreset (const juce::String& sanitisedName)
{
    if (presetManager == nullptr)
        return;

    juce::String savedName;
    // The manager reports the name it actually saved under, which is the one loaded afterwards.
    const auto result = presetManager->saveUserPreset (sanitisedName, savedName);

    if (result.code == PresetResult::ok)
    {
        // The list is refreshed before loading, so the new preset is in it when stepping or
        // browsing.
        refreshPresetList();
        loadPresetByName (savedName);
        return;
    }

    // Any failure code leaves the list and the slot as they are and shows the matching text.
    const auto text = presetSaveFailureText (result.code);
    showOkDialog (text.title, text.message);
}

//==================================================================================================
void TabrelMiravoneAudioProcessorEditor::confirmDeleteCurrentPreset()
{
    if (! presetListLoaded)
        refreshPresetList();

    const auto name = slotPresetNames[activeSlot];

    // An empty slot name or a factory name is refused with a message, and no confirmation is
    // asked.
    if (name.isEmpty())
    {
        showOkDialog ("Delete Preset", "No preset selected. Select a preset to delete.");
        return;
    }

    if (isFactoryPresetName (name))
    {
        showOkDialog ("Delete Preset", "Factory presets cannot be deleted.");
        return;
    }

    // The file is resolved now, while the dialog names it: switching slots or stepping presets
    // under the open dialog must not redirect the deletion to another file.
    const auto file = userPresetFileToDelete (name);

    juce::String folder, leaf;
    // The dialog shows the split-off part when the name splits, otherwise the full name.
    const auto shortName = splitPresetName (name, folder, leaf) ? leaf : name;

    SafeEditor editor (this);
    // If no deletable file was found, file is a default File, and deletePresetFile then reports
    // the failure after the confirmation.
    KorDialog::showConfirmDialog (this, "Delete Preset",
                                  "Are you sure you want to permanently delete\n\"" + shortName + "\"?",
                                  "Delete", "Cancel",
                                  [editor, file] (int result)
                                  {
                                      if (editor != nullptr)
                                          editor->deletePresetFile (result, file);
                                  });
}

juce::File TabrelMiravoneAudioProcessorEditor::userPresetFileToDelete (const juce::String& name) const
{
    // Returns a default File when the name is blank, the manager is missing, or the file fails
    // isDeletableUserPresetFile.
    if (presetManager == nullptr || name.trim().isEmpty())
        return {};

    const auto file = presetManager->resolvePresetFile (name);
    return isDeletableUserPresetFile (file) ? file : juce::File();
}

bool TabrelMiravoneAudioProcessorEditor::isDeletableUserPresetFile (const juce::File& file) const
{
    // The file must exist, lie outside the factory folder and lie inside the user folder.
    return presetManager != nullptr && file != juce::File() && file.existsAsFile()
           && ! file.isAChildOf (presetManager->factoryFolder) && file.isAChildOf (presetManager->userFolder);
}

bool TabrelMiravoneAudioProcessorEditor::deletePresetFile (int result, const juce::File& file)
{
    // Only answer 1 (Delete) goes ahead.
    if (result != 1)
    {
        repaint();
        return false;
    }

    // Checked again at the moment of deleting: the file must still be a user preset.
    if (! isDeletableUserPresetFile (file) || ! file.deleteFile())
    {
        // Nothing was deleted: say so, and leave the live settings and the slot as they are.
        showOkDialog ("Delete Preset", "The preset could not be deleted.");
        repaint();
        return false;
    }

    // After deleting, the list is refreshed and "Factory/Default" is loaded, which falls back
    // further if that file is missing.
    refreshPresetList();
    loadPresetByName ("Factory/Default");
    repaint();
    return true;
}
