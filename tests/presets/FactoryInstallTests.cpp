/*
 * Tests how the shipped factory presets are installed into a presets tree under the test's home
 * folder. Each ManagedProcessor construction runs the install, which writes presets that are
 * missing or differ, leaves identical ones untouched, and rewrites the marker file listing what it
 * shipped. A former marker's lines decide which old presets get deleted, and the tests require
 * deletions to stay inside Factory. A failed install — unknown resource, invalid target or full
 * disk — must delete nothing and keep the old marker. The once-per-process forced rewrite of
 * Default.kor is checked in a child run of this same binary, triggered by an environment variable.
 */
#include "tests/presets/PresetTestSupport.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

using namespace preset_tests;

namespace
{
    // Exact marker text after a clean install: one line per shipped preset, relative to the
    // presets root with forward slashes, in alphabetical order, every line ending in LF, including
    // the last.
    const char* const cleanMarker = "Factory/All At Eleven.kor\n"
                                    "Factory/Bass Grind.kor\n"
                                    "Factory/Classic Tubescreamer.kor\n"
                                    "Factory/Clicky Kick.kor\n"
                                    "Factory/Crunchy Vox.kor\n"
                                    "Factory/Default.kor\n"
                                    "Factory/Drum Rooms Push.kor\n"
                                    "Factory/Miravon Push.kor\n"
                                    "Factory/Overheads Detail.kor\n"
                                    "Factory/Snappy Snare.kor\n";

    // A fixed old timestamp. A file that still carries it after an install was not rewritten.
    const juce::Time longAgo (2001, 0, 1, 12, 0);

    class FactoryInstall : public PresetTreeTest
    {
    protected:
        // Requires every shipped preset on disk to equal its embedded bytes and the marker to hold
        // exactly cleanMarker. A failed ASSERT inside the loop returns from this helper only.
        void expectCleanFactory()
        {
            for (const auto& name : factoryFileNames())
            {
                SCOPED_TRACE (name);
                juce::MemoryBlock onDisk;
                ASSERT_TRUE (factoryFolder().getChildFile (name).loadFileAsData (onDisk));
                EXPECT_EQ (onDisk, embeddedBytes (name));
            }

            EXPECT_EQ (readText (markerFile()), cleanMarker);
        }

        // Lists files recursively as paths relative to the folder, sorted case-sensitively so the
        // result does not depend on directory order.
        juce::StringArray filesIn (const juce::File& folder) const
        {
            juce::StringArray names;

            for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*"))
                names.add (f.getRelativePathFrom (folder));

            names.sort (false);
            return names;
        }
    };
}

TEST_F (FactoryInstall, CleanInstallCreatesTheTreeThePresetsAndTheMarker)
{
    ManagedProcessor p;

    EXPECT_EQ (p.manager->presetsRoot, presetsRoot());
    EXPECT_EQ (p.manager->factoryFolder, factoryFolder());
    EXPECT_EQ (p.manager->userFolder, userFolder());
    EXPECT_TRUE (userFolder().isDirectory());

    expectCleanFactory();

    // Nothing else: no temporary files left behind, nothing in User.
    auto expected = factoryFileNames();
    // Sorted the same case-sensitive way as filesIn, so the two lists compare element by element.
    expected.sort (false);
    EXPECT_EQ (filesIn (factoryFolder()), expected);
    EXPECT_TRUE (filesIn (userFolder()).isEmpty());
    // Ten files in Factory and none in User leave exactly one further file under the root.
    EXPECT_EQ (filesIn (presetsRoot()).size(), 11);
}

TEST_F (FactoryInstall, EditedOrDeletedPresetsComeBackAndIdenticalOnesAreLeftAlone)
{
    { ManagedProcessor first; }

    const auto bassGrind = factoryFolder().getChildFile ("Bass Grind.kor");
    const auto clickyKick = factoryFolder().getChildFile ("Clicky Kick.kor");
    const auto miravonPush = factoryFolder().getChildFile ("Miravon Push.kor");

    auto edited = embeddedBytes ("Bass Grind.kor");
    // Flips one bit of byte 100 so the size stays the same while the content differs. The repair
    // therefore cannot rely on size alone.
    static_cast<char*> (edited.getData())[100] ^= 1;
    ASSERT_TRUE (bassGrind.replaceWithData (edited.getData(), edited.getSize()));
    ASSERT_TRUE (clickyKick.deleteFile());
    ASSERT_TRUE (miravonPush.setLastModificationTime (longAgo));

    { ManagedProcessor second; }

    expectCleanFactory();
    EXPECT_EQ (miravonPush.getLastModificationTime(), longAgo);
}

TEST_F (FactoryInstall, PresetsThatAFormerInstallShippedAreRemoved)
{
    { ManagedProcessor first; }

    const auto old = factoryFolder().getChildFile ("Old Preset.kor");
    const auto oldInSub = factoryFolder().getChildFile ("Retired/Old Sub.kor");
    const auto oldBackslash = factoryFolder().getChildFile ("Old Backslash.kor");
    const auto oldDoubled = factoryFolder().getChildFile ("Old Doubled.kor");
    const auto notListed = factoryFolder().getChildFile ("Never Listed.kor");

    for (const auto& f : { old, oldInSub, oldBackslash, oldDoubled, notListed })
        ASSERT_TRUE (writeText (f, "x"));

    // The old marker mixes forms: a CR LF ending, a subfolder, backslashes with a leading
    // separator, doubled slashes, a file already gone, and a bare folder. Never Listed.kor is
    // absent from the marker and must survive, and the Retired folder must stay.
    ASSERT_TRUE (writeText (markerFile(), juce::String (cleanMarker)
                                              + "Factory/Old Preset.kor\r\n"
                                              + "Factory/Retired/Old Sub.kor\n"
                                              + "\\Factory\\Old Backslash.kor\n"
                                              + "//Factory//Old Doubled.kor\n"
                                              + "Factory/Gone Already.kor\n"
                                              + "Factory/Retired\n"));

    { ManagedProcessor second; }

    EXPECT_FALSE (old.exists());
    EXPECT_FALSE (oldInSub.exists());
    EXPECT_FALSE (oldBackslash.exists());
    EXPECT_FALSE (oldDoubled.exists());
    EXPECT_TRUE (notListed.existsAsFile());
    EXPECT_TRUE (factoryFolder().getChildFile ("Retired").isDirectory());
    expectCleanFactory();
}

TEST_F (FactoryInstall, MarkerLinesOutsideFactoryNeverLeadToADeletion)
{
    { ManagedProcessor first; }

    const auto userPreset = userFolder().getChildFile ("Mine.kor");
    const auto rootPreset = presetsRoot().getChildFile ("Loose.kor");
    const auto factoryNotes = factoryFolder().getChildFile ("notes.txt");
    const auto outside = home.getChildFile ("outside.kor");
    ASSERT_TRUE (writeText (userPreset, "mine"));
    ASSERT_TRUE (writeText (rootPreset, "loose"));
    ASSERT_TRUE (writeText (factoryNotes, "notes"));
    ASSERT_TRUE (writeText (outside, "outside"));

    // A folder inside Factory that really is the User folder.
    const auto linkedUser = factoryFolder().getChildFile ("LinkedUser");
    // Creates a link inside Factory that leads into the User folder.
    ASSERT_TRUE (userFolder().createSymbolicLink (linkedUser, true));

    // Each line tries another route to a file that is not a shipped or former Factory preset: a
    // wrong case, a dot prefix, parent steps, the link, the root, a leading slash, a colon, a
    // non-preset file or the bare folder. All four files written above must survive.
    const char* const lines[] = {
        "User/Mine.kor",            "user/Mine.kor",           "./User/Mine.kor",
        "Factory/../User/Mine.kor", "Factory/LinkedUser/Mine.kor",
        "Loose.kor",                "/Loose.kor",              "Factory/notes.txt",
        "Factory/",                 "Factory:Mine.kor",        "../outside.kor",
        "Factory/../../../../outside.kor",
    };

    // The lines are joined without a final newline, so the last one arrives unterminated.
    ASSERT_TRUE (writeText (markerFile(), juce::String (cleanMarker) + juce::StringArray (lines, (int) std::size (lines)).joinIntoString ("\n")));

    { ManagedProcessor second; }

    EXPECT_EQ (readText (userPreset), "mine");
    EXPECT_EQ (readText (rootPreset), "loose");
    EXPECT_EQ (readText (factoryNotes), "notes");
    EXPECT_EQ (readText (outside), "outside");
    expectCleanFactory();
}

TEST_F (FactoryInstall, AStaleLineThatNamesAFreshPresetAnotherWayKeepsIt)
{
    { ManagedProcessor first; }

    // On a case-insensitive volume "factory/default.kor" is the fresh Default.kor; a link to it
    // stands in for that here: the marker names another path, the file is the same.
    const auto alias = factoryFolder().getChildFile ("Alias.kor");
    ASSERT_TRUE (factoryFolder().getChildFile ("Default.kor").createSymbolicLink (alias, true));
    ASSERT_TRUE (writeText (markerFile(), juce::String (cleanMarker) + "Factory/Alias.kor\n"));

    { ManagedProcessor second; }

    // The alias line resolves to a current preset, so the link must stay.
    EXPECT_TRUE (alias.existsAsFile());
    expectCleanFactory();
}

TEST_F (FactoryInstall, UserPresetsAreNeverTouched)
{
    const auto lead = userFolder().getChildFile ("Lead.kor");
    const auto sub = userFolder().getChildFile ("Drums/Snare.kor");
    ASSERT_TRUE (writeText (lead, "my lead"));
    ASSERT_TRUE (writeText (sub, "my snare"));
    ASSERT_TRUE (lead.setLastModificationTime (longAgo));
    // A marker listing User files, written before any install has run.
    ASSERT_TRUE (writeText (markerFile(), "User/Lead.kor\nUser/Drums/Snare.kor\n"));

    { ManagedProcessor first; }
    { ManagedProcessor second; }

    EXPECT_EQ (readText (lead), "my lead");
    EXPECT_EQ (readText (sub), "my snare");
    // The user preset keeps its old timestamp, so it was neither rewritten nor touched.
    EXPECT_EQ (lead.getLastModificationTime(), longAgo);
    expectCleanFactory();
}

TEST_F (FactoryInstall, AMissingEmbeddedPresetDeletesNothingAndKeepsTheMarker)
{
    { ManagedProcessor first; }

    const auto old = factoryFolder().getChildFile ("Old Preset.kor");
    ASSERT_TRUE (writeText (old, "old"));
    const auto markerText = juce::String (cleanMarker) + "Factory/Old Preset.kor\n";
    ASSERT_TRUE (writeText (markerFile(), markerText));

    auto manifest = makeShippedPresetManifest();
    // Entries pair a file name with a target path. This one names a file with no embedded
    // resource, so the install must fail.
    manifest.push_back ({ "Not Shipped.kor", "Factory/Not Shipped.kor" });

    // The whole install reports failure before any deletion, and the marker stays byte for byte as
    // written.
    EXPECT_FALSE (installShippedPresets (presetsRoot(), manifest));
    EXPECT_TRUE (old.existsAsFile());
    EXPECT_EQ (readText (markerFile()), markerText);

    // An invalid target path counts as a failure in the same way.
    manifest = makeShippedPresetManifest();
    manifest.push_back ({ "Default.kor", "User/Default.kor" });
    EXPECT_FALSE (installShippedPresets (presetsRoot(), manifest));
    // The target outside Factory is never written.
    EXPECT_FALSE (userFolder().getChildFile ("Default.kor").exists());
    EXPECT_TRUE (old.existsAsFile());
    EXPECT_EQ (readText (markerFile()), markerText);

    // With the plain manifest the install succeeds, removes the preset the old marker lists, and
    // writes the clean marker.
    EXPECT_TRUE (installShippedPresets (presetsRoot(), makeShippedPresetManifest()));
    EXPECT_FALSE (old.exists());
    EXPECT_EQ (readText (markerFile()), cleanMarker);
}

TEST_F (FactoryInstall, AnUnreadableOrHugeMarkerDeletesNothing)
{
    { ManagedProcessor first; }

    const auto old = factoryFolder().getChildFile ("Old Preset.kor");
    ASSERT_TRUE (writeText (old, "old"));

    // Over the marker cap: not read, so nothing it lists is removed; the marker is rewritten.
    juce::MemoryOutputStream huge;
    huge << "Factory/Old Preset.kor\n";
    // Pads the marker past 300 KiB; the test requires a marker this size to go unread.
    for (int i = 0; huge.getDataSize() < 300 * 1024; ++i)
        huge << "Factory/Padding " << i << ".kor\n";
    ASSERT_TRUE (writeText (markerFile(), huge.toString()));

    { ManagedProcessor second; }
    EXPECT_TRUE (old.existsAsFile());
    EXPECT_EQ (readText (markerFile()), cleanMarker);

    // Bytes that are not UTF-8 at all.
    const unsigned char junk[] = { 0xff, 0xfe, 0x00, 0x46, 0xc3, 0x28, '\n', 0x80, 0x80 };
    ASSERT_TRUE (markerFile().replaceWithData (junk, sizeof (junk)));
    { ManagedProcessor third; }
    EXPECT_TRUE (old.existsAsFile());
    EXPECT_EQ (readText (markerFile()), cleanMarker);
}

TEST_F (FactoryInstall, AMarkerThatIsAPipeIsNeverOpened)
{
    { ManagedProcessor first; }

    // Opening a pipe for reading would block until someone writes to it.
    ASSERT_TRUE (markerFile().deleteFile());
    // Replaces the marker with a named pipe. The test only finishes if the install never opens it
    // for reading.
    ASSERT_EQ (::mkfifo (markerFile().getFullPathName().toRawUTF8(), 0644), 0);

    { ManagedProcessor second; }

    expectCleanFactory();
}

TEST (NormaliseRelativePresetPath, Cases)
{
    // Normalising trims surrounding spaces, turns backslashes into slashes, collapses repeated
    // separators and drops leading ones, so "/" becomes empty.
    const std::pair<const char*, const char*> cases[] = {
        { "Factory/Default.kor", "Factory/Default.kor" },
        { "  Factory\\Default.kor  ", "Factory/Default.kor" },
        { "///Factory//Sub///x.kor", "Factory/Sub/x.kor" },
        { "\\\\Factory\\\\x.kor", "Factory/x.kor" },
        { "", "" },
        { "/", "" },
    };

    for (const auto& [in, out] : cases)
        EXPECT_EQ (normaliseRelativePresetPath (in), juce::String (out)) << in;
}

TEST_F (FactoryInstall, AFullDiskNeverReplacesAGoodPresetWithAShortOne)
{
    { ManagedProcessor first; }

    // A different but complete preset stands where the shipped one belongs; a write that runs out
    // of space must leave it whole. RLIMIT_FSIZE makes every write past 64 bytes fail, as a full
    // disk would.
    const auto target = factoryFolder().getChildFile ("Snappy Snare.kor");
    const auto embeddedDefault = embeddedBytes ("Default.kor");
    ASSERT_TRUE (target.replaceWithData (embeddedDefault.getData(), embeddedDefault.getSize()));

    // The file-size limit must only apply to the child. The child reports its result through its
    // exit status.
    const auto child = ::fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
        // process.
        std::signal (SIGXFSZ, SIG_IGN);
        // Soft and hard limit of 64 bytes for any file the child writes.
        struct rlimit limit { 64, 64 };
        ::setrlimit (RLIMIT_FSIZE, &limit);

        const auto snare = embeddedBytes ("Snappy Snare.kor");
        // Both the direct write and the full install must report failure. The child exits with 1
        // if either one claims success.
        const bool direct = writeFileViaTemporary (target, snare.getData(), snare.getSize());
        const bool installed = installShippedPresets (presetsRoot(), makeShippedPresetManifest());
        ::_exit (direct || installed ? 1 : 0);
    }

    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    // A crash or signal would not count as a normal exit, so the exit status below would be
    // meaningless.
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0) << "a write reported success on a full disk";

    juce::MemoryBlock onDisk;
    ASSERT_TRUE (target.loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, embeddedDefault);

    // Nothing but the presets and the marker: no temporary file survived.
    juce::StringArray names;
    for (const auto& f : factoryFolder().findChildFiles (juce::File::findFiles, false, "*"))
        names.add (f.getFileName());
    // Non-recursive count: the ten presets and nothing else, since the marker lives outside
    // Factory.
    EXPECT_EQ (names.size(), 10) << names.joinIntoString (", ");
}

TEST_F (FactoryInstall, WithoutAnApplicationDataFolderNothingIsCreated)
{
    // An empty HOME leaves no application data folder to resolve.
    setenv ("HOME", "", 1);

    const juce::File atRoot ("/korVIX");
    const juce::File atRootConfig ("/.config/korVIX");
    // Paths an empty home could produce at the filesystem root. They are only checked when they
    // did not exist before the test.
    const bool existedBefore = atRoot.exists() || atRootConfig.exists();

    ManagedProcessor p;

    EXPECT_EQ (p.manager->presetsRoot, juce::File());
    EXPECT_EQ (p.manager->factoryFolder, juce::File());
    EXPECT_EQ (p.manager->userFolder, juce::File());

    if (! existedBefore)
    {
        EXPECT_FALSE (atRoot.exists());
        EXPECT_FALSE (atRootConfig.exists());
    }

    EXPECT_TRUE (p.manager->listPresets().isEmpty());
    EXPECT_EQ (p.manager->resolvePresetFile ("Factory/Default"), juce::File());

    juce::String savedName = "untouched";
    const auto result = p.manager->saveUserPreset ("Lead", savedName);
    // Saving fails with folderError and clears the output name.
    EXPECT_EQ (result.code, PresetResult::folderError);
    EXPECT_TRUE (savedName.isEmpty());
    EXPECT_EQ (p.manager->savePresetToFile (juce::File()).code, PresetResult::folderError);

    // The embedded default still gives the processor its starting values.
    p.processor.setValue ("ts9DriveKnob", 9.0f);
    EXPECT_TRUE (p.manager->loadEmbeddedPreset ("Default.kor"));
    EXPECT_FLOAT_EQ (p.processor.value ("ts9DriveKnob"), 5.0f);
}

//==================================================================================================
// The once-per-process step needs processes of its own: the parent prepares a tree, a fresh
// child process of this same test binary builds the instances.
namespace
{
    // Set only by the parent test. It tells the scenario to run and carries the home path it must
    // use.
    const char* const scenarioHomeVariable = "MIRAVONE_PRESET_ONCE_SCENARIO_HOME";

    // The parent ages every preset to longAgo, so any other timestamp means the file was written.
    bool rewritten (const juce::File& f) { return f.getLastModificationTime() != longAgo; }
}

TEST (PresetOnceScenario, FirstInstanceInAProcess)
{
    const char* scenarioHome = std::getenv (scenarioHomeVariable);

    // Run on its own, the scenario has no prepared tree and skips.
    if (scenarioHome == nullptr)
        GTEST_SKIP() << "runs only as the child of FactoryInstall.DefaultIsForcedOncePerProcess";

    setenv ("HOME", scenarioHome, 1);
    // This path is built by hand, so it must match where the manager places the Factory folder
    // under HOME.
    const auto factory = juce::File (juce::String (scenarioHome)).getChildFile (".config/korVIX/MIRAVONE/Presets/Factory");
    const auto defaultPreset = factory.getChildFile ("Default.kor");
    const auto bassGrind = factory.getChildFile ("Bass Grind.kor");

    // First instance of the process: the default preset is written over its (identical) file.
    { ManagedProcessor first; }
    // Only Default.kor is rewritten by the first instance even though it is identical; Bass
    // Grind.kor stays untouched.
    EXPECT_TRUE (rewritten (defaultPreset));
    EXPECT_FALSE (rewritten (bassGrind));

    // Second instance: identical bytes, nothing forces a write.
    ASSERT_TRUE (defaultPreset.setLastModificationTime (longAgo));
    { ManagedProcessor second; }
    EXPECT_FALSE (rewritten (defaultPreset));

    // The once step itself does nothing now; the shipped-preset check still repairs the file.
    ASSERT_TRUE (writeText (defaultPreset, "edited"));
    ManagedProcessor third;
    // Construction repairs the edited file because its content differs; 716 is Default.kor's size.
    EXPECT_EQ (readText (defaultPreset), juce::String::fromUTF8 ((const char*) embeddedBytes ("Default.kor").getData(), 716));
    ASSERT_TRUE (writeText (defaultPreset, "edited again"));
    third.manager->installEmbeddedFactoryPresets();
    // A later call on an existing manager in this process writes nothing, so the edit remains.
    EXPECT_EQ (readText (defaultPreset), "edited again");
}

TEST_F (FactoryInstall, DefaultIsForcedOncePerProcess)
{
    { ManagedProcessor installer; }

    for (const auto& name : factoryFileNames())
        ASSERT_TRUE (factoryFolder().getChildFile (name).setLastModificationTime (longAgo));

    setenv (scenarioHomeVariable, home.getFullPathName().toRawUTF8(), 1);

    juce::ChildProcess child;
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    // Re-runs this executable with a filter that selects only the scenario test, in a fresh
    // process.
    ASSERT_TRUE (child.start (juce::StringArray { executable.getFullPathName(),
                                                  "--gtest_filter=PresetOnceScenario.FirstInstanceInAProcess" }));
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    // Unset so the scenario skips if this process runs it later.
    unsetenv (scenarioHomeVariable);

    EXPECT_EQ (child.getExitCode(), 0u) << output;
    // A skipped test also exits with 0, so the output must show one passed test and no skip.
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    EXPECT_FALSE (output.contains ("SKIPPED")) << output;
}
