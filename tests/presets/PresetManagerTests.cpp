/*
 * Exercises the preset manager end to end against a temporary preset tree: loading every factory
 * preset, saving user presets and reading them back, the result codes and messages of failed
 * saves, and the refusal of files that are not valid presets. Each test changes parameters through
 * processor().setValue, calls the manager, then checks parameter values, the two loading flags and
 * the names the manager's load callback appends to managed->loadedNames. FlagProbe watches those
 * flags while a load runs, and factoryValues holds the plain values each factory preset is
 * expected to produce.
 */
#include "tests/presets/PresetTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace preset_tests;

namespace
{
    class PresetFiles : public ManagedPresetTreeTest
    {
    protected:
        // Shortcut to the processor owned by the fixture's managed object; the manager reads and
        // writes this processor's parameter tree.
        PresetTestProcessor& processor() { return managed->processor; }

        // Builds preset file text with LF line ends: an XML declaration, a root element of
        // rootType with rootAttributes pasted in verbatim, one PARAM element per pair, then the
        // closing tag. For example, presetText ("R", "a=\"1\"", { { "x", "2" } }) gives the
        // declaration, <R a="1">, <PARAM id="x" value="2"/> and </R>. Ids and values are not
        // escaped, so tests can put text such as "nan" into a value.
        juce::String presetText (const juce::String& rootType, const juce::String& rootAttributes,
                                 std::initializer_list<std::pair<const char*, const char*>> params)
        {
            juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + rootType + " " + rootAttributes + ">\n";

            for (const auto& [id, value] : params)
                text << "  <PARAM id=\"" << id << "\" value=\"" << value << "\"/>\n";

            return text + "</" + rootType + ">\n";
        }
    };

    // Records the loading flags as the parameter callbacks of a preset load see them.
    struct FlagProbe final : juce::AudioProcessorValueTreeState::Listener
    {
        // Listens to the drive parameter only, so calls counts changes to that one parameter. The
        // destructor removes the listener, so no callback can reach a probe that has been
        // destroyed.
        explicit FlagProbe (PresetTestProcessor& p) : processor (p) { processor.parameters.addParameterListener ("ts9DriveKnob", this); }
        ~FlagProbe() override { processor.parameters.removeParameterListener ("ts9DriveKnob", this); }

        void parameterChanged (const juce::String&, float) override
        {
            ++calls;
            // allSet stays true only if both flags were raised during every callback; a single
            // callback outside the load window turns it false for good.
            allSet = allSet && processor.isLoadingState.load() && processor.pauseDirtyTracking.load();
        }

        PresetTestProcessor& processor;
        int calls = 0;
        // Starts true, so a probe that never gets a callback also reports true; this is why the
        // test checks calls > 0 as well.
        bool allSet = true;
    };

    struct FactoryValues
    {
        const char* name;
        float drive, tone, bite, level, limiter, channelMode, hpf, lpf;
    };

    // One row per factory preset: the name under Factory/ and the plain parameter values the test
    // expects after loading it. Limiter and channel mode are choice indices, not normalised
    // values.
    const FactoryValues factoryValues[] = {
        { "All At Eleven", 10.0f, 10.0f, 10.0f, -3.790000438690186f, 1, 0, 0.0f, 20001.0f },
        { "Bass Grind", 6.309999942779541f, 5.0f, 5.489999771118164f, -4.000000476837158f, 1, 0, 0.0f, 7353.8955078125f },
        { "Classic Tubescreamer", 1.990000009536743f, 6.25f, 2.730000019073486f, 2.479999303817749f, 0, 0, 0.0f, 20001.0f },
        { "Clicky Kick", 2.919999837875366f, 4.579999923706055f, 6.210000038146973f, 0.0f, 1, 0, 0.0f, 20001.0f },
        { "Crunchy Vox", 4.009999752044678f, 6.509999752044678f, 3.769999980926514f, -3.190000534057617f, 2, 0, 85.28446197509766f, 9412.1650390625f },
        { "Default", 5.0f, 5.0f, 0.0f, 0.0f, 0, 0, 0.0f, 20001.0f },
        { "Drum Rooms Push", 3.559999942779541f, 2.599999904632568f, 0.0f, -3.540000438690186f, 1, 1, 67.11747741699219f, 8827.8603515625f },
        { "Miravon Push", 1.029999971389771f, 4.049999713897705f, 2.200000047683716f, 3.959999322891235f, 0, 0, 0.0f, 20001.0f },
        { "Overheads Detail", 1.079999923706055f, 5.380000114440918f, 1.629999995231628f, -1.440000534057617f, 1, 0, 217.1660919189453f, 20001.0f },
        { "Snappy Snare", 2.200000047683716f, 5.650000095367432f, 4.819999694824219f, -3.550000429153442f, 1, 0, 94.44406890869141f, 11707.58984375f },
    };

    // The tolerance is the larger of an absolute 1e-4 and a relative 1e-5. A level of 2.48 is
    // checked to within 1e-4, while an LPF of 20001 may be off by about 0.2.
    void expectNear (float actual, float expected, const char* what)
    {
        EXPECT_NEAR (actual, expected, std::max (1.0e-4f, std::abs (expected) * 1.0e-5f)) << what;
    }
}

//==================================================================================================
TEST_F (PresetFiles, EveryFactoryPresetLoadsWithItsValues)
{
    for (const auto& f : factoryValues)
    {
        SCOPED_TRACE (f.name);

        // Move everything away from the preset first, bypass on.
        for (const char* id : { "ts9DriveKnob", "ts9ToneKnob", "ts9BiteKnob" })
            processor().setValue (id, 7.77f);
        // Bypass and mix have no columns in the table; moving them away from their defaults shows
        // that the load also sets them, back to 0 and 100 as the last two checks expect.
        processor().setValue ("bypassOn", 1.0f);
        processor().setValue ("globalMix", 12.0f);

        // The probe is created after the setup calls, so those changes do not count against
        // allSet.
        FlagProbe probe (processor());
        const auto name = juce::String ("Factory/") + f.name;
        ASSERT_TRUE (manager().loadPresetFile (manager().resolvePresetFile (name)));

        EXPECT_GT (probe.calls, 0);
        EXPECT_TRUE (probe.allSet);
        // Both flags must be raised during the load and cleared again once loadPresetFile returns.
        EXPECT_FALSE (processor().isLoadingState.load());
        EXPECT_FALSE (processor().pauseDirtyTracking.load());
        ASSERT_FALSE (managed->loadedNames.isEmpty());
        // All loops share one name list, so only its last entry belongs to this iteration, and it
        // must be the full Factory/ name.
        EXPECT_EQ (managed->loadedNames[managed->loadedNames.size() - 1], name);

        expectNear (processor().value ("ts9DriveKnob"), f.drive, "drive");
        expectNear (processor().value ("ts9ToneKnob"), f.tone, "tone");
        expectNear (processor().value ("ts9BiteKnob"), f.bite, "bite");
        expectNear (processor().value ("ts9LevelKnob"), f.level, "level");
        expectNear (processor().value ("limiterButton"), f.limiter, "limiter");
        expectNear (processor().value ("channelMode"), f.channelMode, "channel mode");
        expectNear (processor().value ("hpfHz"), f.hpf, "hpf");
        expectNear (processor().value ("lpfHz"), f.lpf, "lpf");
        expectNear (processor().value ("bypassOn"), 0.0f, "bypass comes from the preset");
        expectNear (processor().value ("globalMix"), 100.0f, "mix");
    }
}

TEST_F (PresetFiles, SavingAfterTheDefaultPresetWritesItsTextWithCrLf)
{
    ASSERT_TRUE (manager().loadEmbeddedPreset ("Default.kor"));
    // An embedded load runs without the name callback, so the list stays empty.
    EXPECT_TRUE (managed->loadedNames.isEmpty()) << "embedded loads report no name";

    juce::String savedName;
    const auto result = manager().saveUserPreset ("Copy Of Default", savedName);
    ASSERT_EQ (result.code, PresetResult::ok) << result.message;
    EXPECT_TRUE (result.message.isEmpty());
    EXPECT_EQ (savedName, "User/Copy Of Default");

    const auto lf = embeddedBytes ("Default.kor").toString();
    // The saved file must equal the embedded Default text with each LF turned into CRLF, so a save
    // right after loading Default changes nothing but the line ends.
    EXPECT_EQ (readText (userFolder().getChildFile ("Copy Of Default.kor")), lf.replace ("\n", "\r\n"));
}

TEST_F (PresetFiles, ASavedPresetLoadsBackWithTheSameValuesBypassIncluded)
{
    const std::pair<const char*, float> values[] = {
        { "bypassOn", 1.0f },      { "inputGain", -7.25f },    { "outputGain", 3.5f },   { "ts9DriveKnob", 8.75f },
        { "ts9ToneKnob", 1.5f },   { "ts9BiteKnob", 2.25f },   { "ts9LevelKnob", -12.0f }, { "limiterButton", 2.0f },
        { "channelMode", 1.0f },   { "hpfHz", 120.0f },        { "lpfHz", 9000.0f },     { "filterButton", 1.0f },
        { "wetPolarity", 1.0f },   { "msDelayForPhase", 2.5f }, { "globalMix", 55.0f },
    };

    for (const auto& [id, v] : values)
        processor().setValue (id, v);

    // Slot keys put on the live state tree before the save; the file must contain neither of them.
    processor().parameters.state.setProperty ("isStateA", true, nullptr);
    processor().parameters.state.setProperty ("presetName", "User/Old", nullptr);

    juce::String savedName;
    ASSERT_EQ (manager().saveUserPreset ("Drums/Snare", savedName).code, PresetResult::ok);
    EXPECT_EQ (savedName, "User/Drums/Snare");
    const auto file = userFolder().getChildFile ("Drums/Snare.kor");
    ASSERT_TRUE (file.existsAsFile());

    const auto text = readText (file);
    EXPECT_FALSE (text.contains ("isStateA"));
    EXPECT_FALSE (text.contains ("presetName"));
    // Bypass is saved like the other parameters, as its plain value written with one decimal.
    EXPECT_TRUE (text.contains ("<PARAM id=\"bypassOn\" value=\"1.0\"/>"));

    // Loading Default first moves the values away, so the reload must restore each of them from
    // the saved file.
    ASSERT_TRUE (manager().loadEmbeddedPreset ("Default.kor"));
    ASSERT_TRUE (manager().loadPresetFile (manager().resolvePresetFile (savedName)));
    EXPECT_EQ (managed->loadedNames.joinIntoString ("|"), "User/Drums/Snare");

    for (const auto& [id, v] : values)
        expectNear (processor().value (id), v, id);
}

TEST_F (PresetFiles, SaveResultCodes)
{
    // savedName starts out non-empty to show that a failed save clears it.
    juce::String savedName = "stale";

    auto r = manager().saveUserPreset ("   ", savedName);
    EXPECT_EQ (r.code, PresetResult::invalidName);
    EXPECT_EQ (r.message, "Preset name cannot be empty.");
    EXPECT_TRUE (savedName.isEmpty());

    // The folder is written in lowercase and is still refused, so the Factory check does not
    // depend on letter case.
    r = manager().saveUserPreset ("factory/Lead", savedName);
    EXPECT_EQ (r.code, PresetResult::invalidName);
    EXPECT_EQ (r.message, "Cannot save into Factory.");

    r = manager().saveUserPreset ("../Escaped", savedName);
    EXPECT_EQ (r.code, PresetResult::invalidName);
    EXPECT_EQ (r.message, "Invalid user preset path.");
    // The escaping name must not leave a file one level above User, in the presets root.
    EXPECT_FALSE (presetsRoot().getChildFile ("Escaped.kor").exists());

    // A file where a folder has to go: the folder cannot be made.
    ASSERT_TRUE (writeText (userFolder().getChildFile ("Drums"), "not a folder"));
    // A plain file named Drums sits where the Drums folder must go, so the parent directory cannot
    // be created.
    r = manager().saveUserPreset ("Drums/Snare", savedName);
    EXPECT_EQ (r.code, PresetResult::folderError);
    EXPECT_EQ (r.message, "Failed to create preset parent directory.");
    EXPECT_TRUE (savedName.isEmpty());

    // An existing preset is replaced.
    ASSERT_EQ (manager().saveUserPreset ("Lead", savedName).code, PresetResult::ok);
    // The second save writes drive 9.5 over the first file. Drive is then set to 1.0, so only a
    // reload from disk can bring back 9.5.
    processor().setValue ("ts9DriveKnob", 9.5f);
    ASSERT_EQ (manager().saveUserPreset ("Lead", savedName).code, PresetResult::ok);
    EXPECT_EQ (savedName, "User/Lead");
    processor().setValue ("ts9DriveKnob", 1.0f);
    ASSERT_TRUE (manager().loadPresetFile (userFolder().getChildFile ("Lead.kor")));
    EXPECT_FLOAT_EQ (processor().value ("ts9DriveKnob"), 9.5f);
}

TEST_F (PresetFiles, ReadOnlyFolderAndFileGiveNoWriteAccess)
{
    const auto existing = userFolder().getChildFile ("Existing.kor");
    ASSERT_TRUE (writeText (existing, "keep me"));
    const auto readOnlyFolder = userFolder().getChildFile ("Locked");
    ASSERT_TRUE (readOnlyFolder.createDirectory().wasOk());

    // Permissions are narrowed only for a non-root user. As root, the body runs in a child that
    // gives up root rights, and the files it sees were created by root.
    if (::geteuid() != 0)
    {
        ::chmod (existing.getFullPathName().toRawUTF8(), 0444);
        ::chmod (readOnlyFolder.getFullPathName().toRawUTF8(), 0555);
    }

    // Four checks are folded into a bit mask so the result can come back as a child's exit code. 0
    // means every check passed; 6 (2 | 4) would mean the folder message and the file's code were
    // wrong.
    const int outcome = runWithoutPrivileges ([this]
    {
        juce::String savedName;
        const auto intoFolder = manager().saveUserPreset ("Locked/New", savedName);
        const auto overFile = manager().saveUserPreset ("Existing", savedName);

        return (intoFolder.code == PresetResult::noWriteAccess ? 0 : 1)
             | (intoFolder.message == "Write access denied for preset target." ? 0 : 2)
             | (overFile.code == PresetResult::noWriteAccess ? 0 : 4)
             | (savedName.isEmpty() ? 0 : 8);
    });

    ::chmod (existing.getFullPathName().toRawUTF8(), 0644);
    ::chmod (readOnlyFolder.getFullPathName().toRawUTF8(), 0755);

    // A negative outcome means the fork, the drop of rights or the child's exit failed, so the
    // test is skipped instead of failed.
    if (outcome < 0)
        GTEST_SKIP() << "cannot give up root rights here";

    EXPECT_EQ (outcome, 0);
    // The refused save must leave the existing file and the locked folder as they were.
    EXPECT_EQ (readText (existing), "keep me");
    EXPECT_FALSE (readOnlyFolder.getChildFile ("New.kor").exists());
}

TEST_F (PresetFiles, TheOverwriteQuestionAndTheSaveSeeTheSameFile)
{
    juce::String savedName;
    ASSERT_EQ (manager().saveUserPreset ("Lead", savedName).code, PresetResult::ok);
    const auto lead = userFolder().getChildFile ("Lead.kor");

    // "Lead.kor.kor" is cleaned to "Lead.kor", which is saved as Lead.kor: the editor must ask.
    juce::String error;
    // Only one .kor suffix is removed, so the typed name keeps the inner ".kor".
    // userPresetFileForName still maps it to the existing Lead.kor, and an overwrite prompt for
    // that path finds the file the save will replace.
    const auto typed = sanitisePresetName ("Lead.kor.kor", error);
    EXPECT_EQ (typed, "Lead.kor");
    EXPECT_EQ (manager().userPresetFileForName (typed), lead);

    ASSERT_EQ (manager().saveUserPreset (typed, savedName).code, PresetResult::ok);
    EXPECT_EQ (savedName, "User/Lead");
    EXPECT_EQ (manager().resolvePresetFile (savedName), lead);
    // The save must not create a separate Lead.kor.kor next to Lead.kor.
    EXPECT_FALSE (userFolder().getChildFile ("Lead.kor.kor").exists());

    // Surrounding spaces are trimmed before the file name is built, and an empty name gives a
    // default-constructed File.
    EXPECT_EQ (manager().userPresetFileForName ("  Pad  "), userFolder().getChildFile ("Pad.kor"));
    EXPECT_EQ (manager().userPresetFileForName (""), juce::File());
}

//==================================================================================================
TEST_F (PresetFiles, FilesThatAreNotPresetsLoadNothing)
{
    // Drive is set to 3.25 as a marker: each refused file must leave it unchanged.
    processor().setValue ("ts9DriveKnob", 3.25f);
    const auto folder = home.getChildFile ("bad");

    juce::String deep;
    // Opens 3000 nested elements and never closes them, to test very deep nesting.
    for (int i = 0; i < 3000; ++i)
        deep << "<a>";

    juce::String oversized = presetText ("MIRAVONEParamsV3_RESET", "filterOffSentinelsVersion=\"1\"", { { "ts9DriveKnob", "9.0" } });
    // A 70000-character comment is put before the closing tag, so the document is a well-formed
    // preset except for its size.
    oversized = oversized.replace ("</MIRAVONEParamsV3_RESET>", "<!--" + juce::String::repeatedString ("x", 70000) + "--></MIRAVONEParamsV3_RESET>");

    // Each entry breaks one rule: a state root instead of the params root, the right root in other
    // letter case, plain text, no bytes at all, a missing closing tag, deep nesting, and excess
    // size.
    const std::pair<const char*, juce::String> texts[] = {
        { "state.kor", presetText ("MIRAVONEStateV3_RESET", "pluginVersion=\"1.3.23\"", { { "ts9DriveKnob", "9.0" } }) },
        { "case.kor", presetText ("miravoneParamsV3_RESET", "filterOffSentinelsVersion=\"1\"", { { "ts9DriveKnob", "9.0" } }) },
        { "text.kor", "just words, no markup" },
        { "empty.kor", "" },
        { "truncated.kor", "<?xml version=\"1.0\"?>\n<MIRAVONEParamsV3_RESET><PARAM id=\"ts9DriveKnob\" value=\"9.0\"/>" },
        { "deep.kor", "<MIRAVONEParamsV3_RESET>" + deep },
        { "oversized.kor", oversized },
    };

    for (const auto& [name, text] : texts)
    {
        SCOPED_TRACE (name);
        const auto file = folder.getChildFile (name);
        ASSERT_TRUE (writeText (file, text));
        EXPECT_FALSE (manager().loadPresetFile (file));
        EXPECT_FLOAT_EQ (processor().value ("ts9DriveKnob"), 3.25f);
    }

    // The attribute holds a byte pair that is not valid UTF-8. It is written raw with
    // replaceWithData, and sizeof - 1 drops the array's terminating zero.
    const unsigned char invalidUtf8[] = "<MIRAVONEParamsV3_RESET filterOffSentinelsVersion=\"\xc3\x28\"><PARAM id=\"ts9DriveKnob\" value=\"9.0\"/></MIRAVONEParamsV3_RESET>";
    const auto badBytes = folder.getChildFile ("utf8.kor");
    ASSERT_TRUE (badBytes.replaceWithData (invalidUtf8, sizeof (invalidUtf8) - 1));
    EXPECT_FALSE (manager().loadPresetFile (badBytes));

    const auto pipe = folder.getChildFile ("pipe.kor");
    // A named pipe exists at the path but is not a regular file; a reader that opened it would
    // wait for a writer, so the load must refuse it without hanging the test.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_FALSE (manager().loadPresetFile (pipe));

    // A default File, a missing file and a directory must all be refused.
    EXPECT_FALSE (manager().loadPresetFile (juce::File()));
    EXPECT_FALSE (manager().loadPresetFile (folder.getChildFile ("missing.kor")));
    EXPECT_FALSE (manager().loadPresetFile (folder));

    EXPECT_FLOAT_EQ (processor().value ("ts9DriveKnob"), 3.25f);
    // None of the refused loads may report a name.
    EXPECT_TRUE (managed->loadedNames.isEmpty());
}

TEST_F (PresetFiles, PresetFilesAreLoadedWithoutMigrationAndWithoutSlotKeys)
{
    const auto file = userFolder().getChildFile ("Old.kor");
    // The root carries slot keys, and the filter values are kept at 10 and 20000 as written, so
    // the load must apply them unchanged and must not copy the keys.
    ASSERT_TRUE (writeText (file, presetText ("MIRAVONEParamsV3_RESET", "isStateA=\"0\" presetName=\"User/Else\"",
                                              { { "hpfHz", "10" }, { "lpfHz", "20000" }, { "ts9DriveKnob", "2.5" } })));

    ASSERT_TRUE (manager().loadPresetFile (file));
    EXPECT_FLOAT_EQ (processor().value ("hpfHz"), 10.0f);
    EXPECT_FLOAT_EQ (processor().value ("lpfHz"), 20000.0f);
    EXPECT_FLOAT_EQ (processor().value ("ts9DriveKnob"), 2.5f);

    const auto state = processor().parameters.copyState();
    EXPECT_FALSE (state.hasProperty ("isStateA"));
    EXPECT_FALSE (state.hasProperty ("presetName"));
    // The processor's constructor sets filterOffSentinelsVersion on the state, yet after loading
    // this file, which lacks that attribute, the test expects the property to be gone.
    EXPECT_FALSE (state.hasProperty ("filterOffSentinelsVersion"));
    // The reported name comes from the file's path, not from its presetName attribute "User/Else".
    EXPECT_EQ (managed->loadedNames.joinIntoString ("|"), "User/Old");
}

TEST_F (PresetFiles, ValuesThatAreNotNumbersFallBackToTheDefault)
{
    processor().setValue ("ts9DriveKnob", 9.0f);
    processor().setValue ("globalMix", 10.0f);
    processor().setValue ("ts9ToneKnob", 9.0f);
    processor().setValue ("ts9BiteKnob", 9.0f);

    // The last exponent overflows JUCE's number reader, which the parameter tree would read it with.
    const auto file = userFolder().getChildFile ("Odd.kor");
    ASSERT_TRUE (writeText (file, presetText ("MIRAVONEParamsV3_RESET", "filterOffSentinelsVersion=\"1\"",
                                              { { "ts9DriveKnob", "nan" }, { "globalMix", "1e999" }, { "ts9ToneKnob", "1.5" },
                                                { "ts9BiteKnob", "8.88888888888888888888888e88888888888888888888888888088" } })));

    ASSERT_TRUE (manager().loadPresetFile (file));
    // Each value that cannot be read ends at its parameter's default from makeLayout: drive 5, mix
    // 100 and bite 0, while the valid tone 1.5 is kept.
    EXPECT_FLOAT_EQ (processor().value ("ts9DriveKnob"), 5.0f);
    EXPECT_FLOAT_EQ (processor().value ("globalMix"), 100.0f);
    EXPECT_FLOAT_EQ (processor().value ("ts9ToneKnob"), 1.5f);
    EXPECT_FLOAT_EQ (processor().value ("ts9BiteKnob"), 0.0f);
}

TEST_F (PresetFiles, EmbeddedPresetsLoadByFileName)
{
    processor().setValue ("ts9DriveKnob", 9.0f);
    // A missing name, an empty name and a resource that is not a .kor preset must all fail and
    // leave drive at 9.0.
    EXPECT_FALSE (manager().loadEmbeddedPreset ("Not There.kor"));
    EXPECT_FALSE (manager().loadEmbeddedPreset (""));
    EXPECT_FALSE (manager().loadEmbeddedPreset ("TABREL_BG.png"));
    EXPECT_FLOAT_EQ (processor().value ("ts9DriveKnob"), 9.0f);

    ASSERT_TRUE (manager().loadEmbeddedPreset ("Bass Grind.kor"));
    expectNear (processor().value ("ts9DriveKnob"), 6.309999942779541f, "drive");
    // Embedded loads report no name, even when they succeed.
    EXPECT_TRUE (managed->loadedNames.isEmpty());
}

TEST_F (PresetFiles, SaveDefaultPresetWritesTheLiveValuesIntoFactory)
{
    processor().setValue ("ts9DriveKnob", 0.5f);
    manager().saveDefaultPreset();

    const auto text = readText (factoryFolder().getChildFile ("Default.kor"));
    // saveDefaultPreset writes into the Factory folder, and the plain value 0.5 appears as written
    // text.
    EXPECT_TRUE (text.contains ("<PARAM id=\"ts9DriveKnob\" value=\"0.5\"/>")) << text;
}

TEST_F (PresetFiles, AByteOrderMarkAndLfLineEndsAreAccepted)
{
    const auto text = presetText ("MIRAVONEParamsV3_RESET", "filterOffSentinelsVersion=\"1\"", { { "ts9DriveKnob", "7.5" } });
    juce::MemoryOutputStream bytes;
    // The three UTF-8 byte order mark bytes go in front of LF-only text, which the load must
    // accept.
    bytes.write ("\xef\xbb\xbf", 3);
    bytes << text;

    const auto file = userFolder().getChildFile ("Bom.kor");
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getDataSize()));
    ASSERT_TRUE (manager().loadPresetFile (file));
    EXPECT_FLOAT_EQ (processor().value ("ts9DriveKnob"), 7.5f);
}
