/*
 * Tests how the editor's preset list is filled and grouped. Each test builds a fresh preset tree
 * before creating the editor and destroys the editor before the tree is removed. The list stays
 * empty until refreshPresetList reads the tree. Files that change on disk show up only after the
 * next refresh, and buildPresetGroups still answers when the editor has no preset manager.
 */
#include "tests/presets/PresetTestSupport.h"
#include "tests/ui/editor/EditorTestSupport.h"

#include "presets/PresetManager.h"

namespace
{
// Each test gets its own preset tree, so files written by one never reach another.
class EditorPresetList : public preset_tests::PresetTreeTest
{
protected:
    void SetUp() override
    {
        // The tree must exist before the editor is created, so the editor's preset manager sees
        // it.
        PresetTreeTest::SetUp();
        fixture = std::make_unique<editor_test::EditorFixture>();
        ASSERT_NE (fixture->editor, nullptr);
        ASSERT_NE (editor().presetManager, nullptr);
    }

    void TearDown() override
    {
        // The editor is destroyed before the tree it points into is torn down.
        fixture.reset();
        PresetTreeTest::TearDown();
    }

    TabrelMiravoneAudioProcessorEditor& editor() { return *fixture->editor; }

    // Collects the full names in list order so a whole list can be compared in one check.
    juce::StringArray listedNames()
    {
        juce::StringArray names;

        for (const auto& e : editor().presetList)
            names.add (e.fullName);

        return names;
    }

    std::unique_ptr<editor_test::EditorFixture> fixture;
};
}

TEST_F (EditorPresetList, FilledOnFirstUseFromTheInstalledPresets)
{
    // Nothing is read before the first refresh.
    EXPECT_TRUE (editor().presetList.empty());
    EXPECT_FALSE (editor().presetListLoaded);

    editor().refreshPresetList();

    EXPECT_TRUE (editor().presetListLoaded);
    // The ten factory presets are listed in name order, with Default sixth.
    EXPECT_EQ (listedNames(), juce::StringArray ({ "Factory/All At Eleven", "Factory/Bass Grind", "Factory/Classic Tubescreamer",
                                                   "Factory/Clicky Kick", "Factory/Crunchy Vox", "Factory/Default",
                                                   "Factory/Drum Rooms Push", "Factory/Miravon Push", "Factory/Overheads Detail",
                                                   "Factory/Snappy Snare" }));

    const auto groups = editor().buildPresetGroups();
    ASSERT_EQ (groups.byFolder.size(), 1u);
    // Default leads the Factory group even though it is sixth by name.
    EXPECT_EQ (groups.byFolder.at ("Factory").front().fullName, juce::String ("Factory/Default"));
    EXPECT_TRUE (groups.ungrouped.empty());
}

TEST_F (EditorPresetList, FilesOnDiskArriveWithTheNextRefreshOnly)
{
    editor().refreshPresetList();

    auto& manager = *editor().presetManager;
    ASSERT_TRUE (manager.userFolder.getChildFile ("My Lead.kor").replaceWithText ("<x/>"));
    ASSERT_TRUE (manager.factoryFolder.getChildFile ("Default.kor").deleteFile());
    // Files written and deleted on disk leave the list at its 10 entries until the next refresh.
    EXPECT_EQ (editor().presetList.size(), 10u);

    editor().refreshPresetList();

    // The factory default is gone from disk but stays in the list, last.
    const auto names = listedNames();
    ASSERT_EQ (names.size(), 11);
    // The new user preset takes index 9, and the factory default, which is gone from disk, stays
    // at index 10.
    EXPECT_EQ (names[9], juce::String ("User/My Lead"));
    EXPECT_EQ (names[10], juce::String ("Factory/Default"));
}

TEST_F (EditorPresetList, WithoutAPresetManagerTheListStaysAsItWas)
{
    // Without a manager, a refresh leaves the list empty and not loaded.
    editor().presetManager = nullptr;
    editor().refreshPresetList();

    EXPECT_TRUE (editor().presetList.empty());
    EXPECT_FALSE (editor().presetListLoaded);

    const auto groups = editor().buildPresetGroups();
    EXPECT_TRUE (groups.byFolder.empty());
    // Grouping an empty list still yields one ungrouped Factory/Default entry.
    ASSERT_EQ (groups.ungrouped.size(), 1u);
    EXPECT_EQ (groups.ungrouped[0].fullName, juce::String ("Factory/Default"));
}
