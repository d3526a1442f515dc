/*
 * Tests the editor's preset load, save and delete flows, working through its embedded dialogs.
 * FlowFixture prepares the processor and wipes the User folder on teardown. topDialog finds the
 * top dialog's content by type, and answer clicks one of its buttons and runs the loop until that
 * dialog is gone. The tests cover several cases: what a load keeps or changes (bypass, name, dirty
 * flag, flash), how empty, missing and broken names fall back or fail, which initial name the save
 * dialog shows, invalid-name and overwrite dialogs, the text for each save failure, and how
 * deletion picks its file and behaves when it fails.
 */
#include "tests/ui/editor/EditorTestSupport.h"
#include "tests/support/TestSupport.h"
#include "presets/PresetManager.h"
#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/PresetNameContent.h"

#include <gtest/gtest.h>

namespace
{
    // The editor on the desktop with a fresh preset tree under the scratch HOME.
    struct FlowFixture : editor_test::ShownEditorFixture
    {
        // Prepares the processor so its slot state exists before any flow runs.
        FlowFixture()
        {
            processor.prepareToPlay (48000.0, 256);
        }

        // Clears and then recreates the User folder, so a test that replaced the folder with a
        // plain file leaves a usable folder for the next one.
        ~FlowFixture()
        {
            // Each test starts from a tree without user presets.
            manager().userFolder.deleteRecursively();
            manager().userFolder.createDirectory();
        }

        PresetManager& manager() { return *processor.presetManager; }

        // Maps a bare name to the .kor file a user save of that name writes.
        juce::File userFile (const char* name) { return manager().userFolder.getChildFile (juce::String (name) + ".kor"); }

        // Returns null when no embedded dialog is counted or its host is gone. Otherwise it
        // returns the first direct child of the host that has the asked-for content type.
        template <typename Content>
        Content* topDialog()
        {
            auto* host = editor->topEmbeddedDialog.getComponent();
            if (editor->numEmbeddedDialogs == 0 || host == nullptr)
                return nullptr;

            for (auto* child : host->getChildren())
                if (auto* content = dynamic_cast<Content*> (child))
                    return content;

            return nullptr;
        }

        // Clicks a dialog button and runs the loop until that dialog is gone.
        void answer (juce::Button& button)
        {
            // A SafePointer to the dialog host clears once that dialog is deleted, which ends the
            // wait below.
            juce::Component::SafePointer<juce::Component> dialog (editor->topEmbeddedDialog.getComponent());
            button.triggerClick();

            // Pumps at most 200 times, so a dialog that never closes cannot hang the test.
            for (int i = 0; i < 200 && dialog != nullptr; ++i)
                testing_support::pumpMessages (10);
        }

        // Compares the parameter's normalised value with 0.5 to read the switch as on or off.
        bool bypassed() { return parameter ("bypassOn").getValue() > 0.5f; }
        // Returns a reference, so it always reflects the current active slot's name.
        const juce::String& activeName() { return editor->slotPresetNames[editor->activeSlot]; }
    };
}

TEST (EditorPresetFlows, LoadKeepsTheBypassBothWays)
{
    FlowFixture f;
    auto& e = *f.editor;

    // A preset saved while bypassed carries bypass on; factory presets carry it off.
    f.setParameter ("bypassOn", 1.0f);
    // Saves the preset with bypass on, so the file carries bypass on.
    e.writeUserPreset ("Bypassed");
    ASSERT_TRUE (f.userFile ("Bypassed").existsAsFile());

    // Before each load, bypass is set against what the preset carries. The checks then show the
    // load left the current bypass as it was, in both directions.
    f.setParameter ("bypassOn", 0.0f);
    ASSERT_TRUE (e.loadPresetByName ("User/Bypassed"));
    EXPECT_FALSE (f.bypassed());

    f.setParameter ("bypassOn", 1.0f);
    ASSERT_TRUE (e.loadPresetByName ("Factory/Default"));
    EXPECT_TRUE (f.bypassed());
}

TEST (EditorPresetFlows, ALoadNamesTheSlotCleansItAndFlashesTheDisplay)
{
    FlowFixture f;
    auto& e = *f.editor;
    const auto names = f.manager().listPresets();
    // The last name in the list, which is expected to be a factory preset different from the
    // default.
    const auto other = names[names.size() - 1];
    ASSERT_TRUE (other.startsWith ("Factory/")) << other;

    // Moves a knob first, so the slot is dirty before the load and the clean flag afterwards comes
    // from the load.
    f.setParameter ("ts9DriveKnob", 9.5f);
    e.syncControlsFromParameters();

    // Surrounding spaces are trimmed before the name is looked up and stored.
    ASSERT_TRUE (e.loadPresetByName ("  " + other + " "));
    EXPECT_EQ (f.activeName(), other);
    EXPECT_FALSE (f.processor.slotDirty[0].load());
    EXPECT_TRUE (e.presetFlashOverlay.isVisible());
    // The flash overlay covers exactly the preset display.
    EXPECT_EQ (e.presetFlashOverlay.getBounds(), e.presetDisplayButton.getBounds());
    // No "*" dirty mark remains after a load.
    EXPECT_FALSE (e.presetDisplayButton.getButtonText().contains ("*"));
}

TEST (EditorPresetFlows, EmptyAndMissingNamesFallBackToTheDefault)
{
    FlowFixture f;
    auto& e = *f.editor;

    for (auto* name : { "", "   ", "User/Nowhere", "Factory/Nothing Here" })
    {
        // A user name set before each load shows that the fallback replaces it.
        e.slotPresetNames[0] = "User/Before";
        f.setParameter ("ts9ToneKnob", 8.0f);
        EXPECT_TRUE (e.loadPresetByName (name)) << name;
        EXPECT_EQ (f.activeName(), "Factory/Default") << name;
        // Tone comes back at 5.0, the value the Default preset gives, so the fallback really
        // loaded a preset and did not just rename the slot.
        EXPECT_FLOAT_EQ (f.parameterValue ("ts9ToneKnob"), 5.0f) << name;
    }
}

TEST (EditorPresetFlows, NothingToLoadKeepsNameValuesAndDisplay)
{
    FlowFixture f;
    auto& e = *f.editor;

    // No default preset anywhere: the fallback finds nothing to load.
    f.manager().factoryFolder.getChildFile ("Default.kor").deleteFile();
    e.slotPresetNames[0] = "User/Mine";
    e.updatePresetDisplay();
    f.setParameter ("ts9ToneKnob", 8.0f);

    EXPECT_FALSE (e.loadPresetByName ("User/Nowhere"));
    EXPECT_EQ (f.activeName(), "User/Mine");
    EXPECT_FLOAT_EQ (f.parameterValue ("ts9ToneKnob"), 8.0f);
    // A failed load shows no flash.
    EXPECT_FALSE (e.presetFlashOverlay.isVisible());
}

TEST (EditorPresetFlows, AFileThatIsNoPresetChangesNothing)
{
    FlowFixture f;
    auto& e = *f.editor;
    f.userFile ("Broken").replaceWithText ("this is not a preset");

    e.loadPresetByName ("Factory/Default");
    testing_support::pumpMessages (400);   // let the load's flash finish
    f.setParameter ("ts9BiteKnob", 4.0f);
    e.syncControlsFromParameters();
    // Records the dirty flag so the failed load can be shown to leave it as it was.
    const bool dirtyBefore = e.slotDirty[0];

    // A file with the right name but no preset content fails to load, and the name, the knob value
    // and the dirty flag all stay.
    EXPECT_FALSE (e.loadPresetByName ("User/Broken"));
    EXPECT_EQ (f.activeName(), "Factory/Default");
    EXPECT_FLOAT_EQ (f.parameterValue ("ts9BiteKnob"), 4.0f);
    EXPECT_EQ (e.slotDirty[0], dirtyBefore);
    EXPECT_FALSE (e.presetFlashOverlay.isVisible());
}

TEST (EditorPresetFlows, SaveDialogStartsFromTheActivePresetsShortName)
{
    FlowFixture f;
    auto& e = *f.editor;

    struct Case { const char* active; const char* initial; };
    // Factory/Default and an empty name both start the dialog at "My Preset". Every other name
    // starts at its last segment after "/", or at the whole name when there is no "/".
    const Case cases[] { { "Factory/Default", "My Preset" }, { "", "My Preset" },
                         { "Factory/Bass Grind", "Bass Grind" }, { "User/Live/Lead", "Lead" }, { "Loose", "Loose" } };

    for (const auto& c : cases)
    {
        e.slotPresetNames[0] = c.active;
        e.showSavePresetDialog();
        auto* dialog = f.topDialog<KorDialog::PresetNameContent>();
        ASSERT_NE (dialog, nullptr) << c.active;
        EXPECT_EQ (dialog->textField.getText(), c.initial);
        // Cancelling writes nothing, which the count below confirms.
        f.answer (dialog->cancelButton);
    }

    EXPECT_EQ (f.manager().userFolder.getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST (EditorPresetFlows, InvalidNamesShowTheirMessageAndWriteNothing)
{
    FlowFixture f;
    auto& e = *f.editor;

    for (auto* name : { "", "  ", "???", "CON", "...", "nul.kor" })
    {
        e.validateAndSavePreset (1, name);
        auto* dialog = f.topDialog<KorDialog::ConfirmContent>();
        ASSERT_NE (dialog, nullptr) << name;
        EXPECT_EQ (dialog->titleLabel.getText(), "Invalid Name");
        EXPECT_FALSE (dialog->cancelButton.isVisible());
        f.answer (dialog->confirmButton);
    }

    EXPECT_EQ (f.manager().userFolder.getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST (EditorPresetFlows, OverwriteAsksAndOnlyReplacesOnConfirm)
{
    FlowFixture f;
    auto& e = *f.editor;

    f.setParameter ("ts9DriveKnob", 2.0f);
    // The first save of a new name writes without asking and makes User/Lead the active name.
    e.validateAndSavePreset (1, "Lead");
    const auto file = f.userFile ("Lead");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (f.activeName(), "User/Lead");
    const auto original = file.loadFileAsString();

    // "Lead.kor." names the same file: it must ask too.
    f.setParameter ("ts9DriveKnob", 8.0f);
    // A trailing ".kor." and surrounding spaces resolve to the same Lead.kor, so each typing asks
    // first. A cancel leaves the file byte for byte as it was.
    for (auto* typed : { "Lead", "Lead.kor.", " Lead " })
    {
        e.validateAndSavePreset (1, typed);
        auto* dialog = f.topDialog<KorDialog::ConfirmContent>();
        ASSERT_NE (dialog, nullptr) << typed;
        EXPECT_EQ (dialog->titleLabel.getText(), "Overwrite Preset");
        EXPECT_TRUE (dialog->messageLabel.getText().endsWith ("already exists. Overwrite it?"));
        f.answer (dialog->cancelButton);
        EXPECT_EQ (file.loadFileAsString(), original) << typed;
    }

    e.validateAndSavePreset (1, "Lead");
    auto* dialog = f.topDialog<KorDialog::ConfirmContent>();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->messageLabel.getText(), "\"Lead\" already exists. Overwrite it?");
    // Only the confirm replaces the contents, with the current drive of 8.0.
    f.answer (dialog->confirmButton);

    EXPECT_NE (file.loadFileAsString(), original);
    EXPECT_EQ (f.activeName(), "User/Lead");
    EXPECT_FLOAT_EQ (f.parameterValue ("ts9DriveKnob"), 8.0f);
    // Still one file, so none of the other typings created a second one.
    EXPECT_EQ (f.manager().userFolder.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST (EditorPresetFlows, SaveFailuresShowTheirOwnDialog)
{
    struct Case { int code; const char* title; const char* message; };
    const Case cases[] {
        { PresetResult::invalidName, "Invalid Name", "That preset name is not valid on macOS/Windows. Remove reserved characters or trailing dots/spaces." },
        { PresetResult::folderError, "Preset Folder Error", "The preset folder could not be created." },
        { PresetResult::noWriteAccess, "No Write Access", "This preset location is not writable. Check folder permissions." },
        { PresetResult::temporaryFileError, "Temporary File Error", "A temporary preset file could not be created." },
        { PresetResult::writeError, "Write Error", "The preset data could not be written to disk." },
        { PresetResult::commitError, "Commit Error", "The preset file could not replace the target file." },
        { PresetResult::serialiseError, "Save Failed", "The preset could not be saved." },
    };

    for (const auto& c : cases)
    {
        // Each PresetResult code maps to its own title and message.
        const auto text = presetSaveFailureText (c.code);
        EXPECT_STREQ (text.title, c.title);
        EXPECT_STREQ (text.message, c.message);
    }

    // A file where the User folder should be: the real save fails and says so.
    FlowFixture f;
    auto& e = *f.editor;
    f.manager().userFolder.deleteRecursively();
    // A plain file at the User folder path keeps the folder from being created.
    f.manager().userFolder.replaceWithText ("in the way");

    e.writeUserPreset ("Anything");
    auto* dialog = f.topDialog<KorDialog::ConfirmContent>();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->titleLabel.getText(), "Preset Folder Error");
    f.answer (dialog->confirmButton);
    // Removes the blocking file; the fixture's destructor then recreates the folder.
    f.manager().userFolder.deleteFile();
}

TEST (EditorPresetFlows, FactoryPresetsCannotBeDeleted)
{
    FlowFixture f;
    auto& e = *f.editor;
    const auto file = f.manager().factoryFolder.getChildFile ("Default.kor");

    // A fresh editor's active name is Factory/Default, so the delete is refused with a message and
    // the file stays.
    e.confirmDeleteCurrentPreset();
    auto* dialog = f.topDialog<KorDialog::ConfirmContent>();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->messageLabel.getText(), "Factory presets cannot be deleted.");
    f.answer (dialog->confirmButton);
    EXPECT_TRUE (file.existsAsFile());

    // An empty active name gets its own message instead.
    e.slotPresetNames[0] = "";
    e.confirmDeleteCurrentPreset();
    dialog = f.topDialog<KorDialog::ConfirmContent>();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->messageLabel.getText(), "No preset selected. Select a preset to delete.");
    f.answer (dialog->confirmButton);
}

TEST (EditorPresetFlows, DeleteRemovesExactlyTheFileTheDialogNamed)
{
    FlowFixture f;
    auto& e = *f.editor;

    e.writeUserPreset ("Keep");
    e.writeUserPreset ("Remove");
    // Each save makes its own name active, so Remove is the current preset.
    ASSERT_EQ (f.activeName(), "User/Remove");

    e.confirmDeleteCurrentPreset();
    auto* dialog = f.topDialog<KorDialog::ConfirmContent>();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->messageLabel.getText(), "Are you sure you want to permanently delete\n\"Remove\"?");

    // The user steps to another preset under the open dialog; the confirmation still means "Remove".
    e.slotPresetNames[0] = "User/Keep";
    f.answer (dialog->confirmButton);

    EXPECT_FALSE (f.userFile ("Remove").existsAsFile());
    EXPECT_TRUE (f.userFile ("Keep").existsAsFile());
    // After a deletion the slot falls back to Factory/Default.
    EXPECT_EQ (f.activeName(), "Factory/Default");
}

TEST (EditorPresetFlows, AFailedDeletionSaysSoAndKeepsTheSettings)
{
    FlowFixture f;
    auto& e = *f.editor;

    e.writeUserPreset ("Gone");
    f.setParameter ("ts9ToneKnob", 9.0f);
    e.confirmDeleteCurrentPreset();
    auto* dialog = f.topDialog<KorDialog::ConfirmContent>();
    ASSERT_NE (dialog, nullptr);

    // The file disappears before the user confirms.
    f.userFile ("Gone").deleteFile();
    f.answer (dialog->confirmButton);

    // The failed deletion opens a second dialog, a message with one button.
    auto* message = f.topDialog<KorDialog::ConfirmContent>();
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (message->titleLabel.getText(), "Delete Preset");
    EXPECT_FALSE (message->cancelButton.isVisible());
    f.answer (message->confirmButton);

    // The slot keeps its name and its values when the deletion fails.
    EXPECT_EQ (f.activeName(), "User/Gone");
    EXPECT_FLOAT_EQ (f.parameterValue ("ts9ToneKnob"), 9.0f);
}

TEST (EditorPresetFlows, StepPresetWrapsThroughTheList)
{
    FlowFixture f;
    auto& e = *f.editor;
    // Fills the list so the first and last entries can be read.
    e.refreshPresetList();
    ASSERT_GE (e.presetList.size(), 2u);

    const auto first = e.presetList.front().fullName;
    const auto last = e.presetList.back().fullName;

    e.loadPresetByName (first);
    // Stepping back from the first entry wraps to the last, and stepping forward from the last
    // wraps to the first.
    e.stepPreset (-1);
    EXPECT_EQ (f.activeName(), last);
    e.stepPreset (1);
    EXPECT_EQ (f.activeName(), first);
    e.stepPreset (1);
    EXPECT_EQ (f.activeName(), e.presetList[1].fullName);
}
