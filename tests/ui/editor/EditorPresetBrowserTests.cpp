/*
 * Tests the preset browser callout that the editor opens below its preset bar. BrowserFixture
 * reaches the open CallOutBox and its PresetCalloutContent through the editor's SafePointer. The
 * tests check several things: where the box lands and how tall it is, the hover lock on the three
 * bar buttons, the short block on reopening after a toggle closes the box, that the browser and
 * the state menu never show together, and which active names make the delete row appear. The
 * delete-row test writes preset files into the shared tree and removes them at its end.
 */
#include "tests/ui/editor/EditorTestSupport.h"
#include "tests/support/TestSupport.h"
#include "presets/PresetManager.h"
#include "ui/dialogs/PresetCalloutContent.h"

#include <gtest/gtest.h>

namespace
{
    // Adds accessors for the browser box and its content, so each test can read what the editor
    // currently shows.
    struct BrowserFixture : editor_test::ShownEditorFixture
    {
        // Null when no browser is open, because the editor's SafePointer clears once the box is
        // deleted.
        juce::CallOutBox* box() { return editor->presetBrowserCallout.getComponent(); }

        KorDialog::PresetCalloutContent* content()
        {
            // The content is the box's first child; the dynamic_cast yields null if that child is
            // some other component.
            auto* b = box();
            return b != nullptr ? dynamic_cast<KorDialog::PresetCalloutContent*> (b->getChildComponent (0)) : nullptr;
        }

        // Reads the "menuHoverLock" property the editor puts on a bar button, and reads false when
        // the property was never set.
        bool hoverLocked (BarButton& b) { return (bool) b.getProperties().getWithDefault ("menuHoverLock", false); }
    };
}

TEST (EditorPresetBrowser, OpensBelowTheBarWithTheFreshInstallsRows)
{
    BrowserFixture f;
    auto& e = *f.editor;

    e.togglePresetBrowser();
    // Runs the message loop so the callout is laid out and on screen before its bounds are read.
    testing_support::pumpMessages (50);
    ASSERT_NE (f.box(), nullptr);
    ASSERT_NE (f.content(), nullptr);

    // Factory header, ten factory presets, separator, save, delete: 14 rows, 400 px.
    const auto area = e.getLocalArea (nullptr, f.box()->getScreenBounds());
    // At 28 px a row, 14 rows come to 392 px, and the box adds 8 px, which gives 400 (the same sum
    // as in the folded-folder test, 4 * 28 + 8).
    EXPECT_EQ (area, juce::Rectangle<int> (54, 55, 406, 400));

    // While the browser is open, all three preset bar buttons keep their hover look.
    for (auto* b : { &e.previousPresetButton, &e.presetDisplayButton, &e.nextPresetButton })
        EXPECT_TRUE (f.hoverLocked (*b));

    // A fresh install has only factory presets and the active slot names a factory one, so no
    // delete row is offered.
    EXPECT_FALSE (f.content()->canDeleteCurrent);
}

TEST (EditorPresetBrowser, ToggleClosesThenBlocksReopeningFor220ms)
{
    BrowserFixture f;
    auto& e = *f.editor;

    e.togglePresetBrowser();
    ASSERT_NE (f.box(), nullptr);

    // A second toggle while the box is open closes it, which also releases the hover lock on all
    // three buttons.
    e.togglePresetBrowser();
    EXPECT_EQ (e.presetBrowserCallout.getComponent(), nullptr);
    for (auto* b : { &e.previousPresetButton, &e.presetDisplayButton, &e.nextPresetButton })
        EXPECT_FALSE (f.hoverLocked (*b));

    const auto blockedUntil = e.presetBrowserReopenTime;
    // Closing sets the reopen time 220 ms ahead; the check allows 200 ms, leaving 20 ms of slack
    // for time that passed since the close.
    EXPECT_GE (blockedUntil - juce::Time::getMillisecondCounter(), 200u);

    // This falls inside the block, so the toggle does nothing and the browser stays closed.
    e.togglePresetBrowser();
    EXPECT_EQ (e.presetBrowserCallout.getComponent(), nullptr);

    // Once the block has run out the toggle opens again.
    e.presetBrowserReopenTime = juce::Time::getMillisecondCounter();
    e.togglePresetBrowser();
    EXPECT_NE (e.presetBrowserCallout.getComponent(), nullptr);
    e.closePresetBrowser();
}

TEST (EditorPresetBrowser, ReopenBlockHoldsAcrossTheCounterWrap)
{
    // The millisecond counter wraps after 49.7 days; the block must last 220 ms wherever it falls.
    struct Case
    {
        // Label that EXPECT_EQ prints when a case fails.
        const char* what;
        bool blockFirst;        // false: the editor never closed the browser by the toggle
        // Counter value handed to blockPresetBrowserReopenAt, as if the close happened at that
        // moment.
        juce::uint32 blockAt;
        // Counter value at which the block is queried.
        juce::uint32 askAt;
        bool blocked;
    };

    // Worked example for the wrap: 0xFFFFFFA0 lies 0x60 = 96 ms before the wrap, and 0x7B = 123 is
    // 96 + 123 = 219 ms later, so it is still blocked, while 0x7C is 220 ms later and is not.
    // Across the sign bit, 0x80000050 - 0x7FFFFFF0 = 0x60 (96 ms) is blocked, while 0x800000D0
    // gives 0xE0 (224 ms) and is free. Asking at 990 after a block at 1000 is a distance of almost
    // a full cycle, so it is not blocked.
    const Case cases[] {
        { "at the close",                              true,   1000u,        1000u,        true },
        { "219 ms later",                              true,   1000u,        1219u,        true },
        { "220 ms later",                              true,   1000u,        1220u,        false },
        { "closed 96 ms before the wrap, at once",     true,   0xFFFFFFA0u,  0xFFFFFFA0u,  true },
        { "closed 96 ms before the wrap, 219 ms on",   true,   0xFFFFFFA0u,  0x0000007Bu,  true },
        { "closed 96 ms before the wrap, 220 ms on",   true,   0xFFFFFFA0u,  0x0000007Cu,  false },
        { "closed late in the cycle, after the wrap",  true,   0xF0000000u,  0x00001000u,  false },
        { "closed across the sign boundary",           true,   0x7FFFFFF0u,  0x80000050u,  true },
        { "closed across the sign boundary, later",    true,   0x7FFFFFF0u,  0x800000D0u,  false },
        { "a close 25 days old",                       true,   1000u,        0x80001000u,  false },
        { "a close 49.7 days old, 10 ms short",        true,   1000u,        990u,         false },
        { "never closed, counter past half",           false,  0u,           0x80000001u,  false },
        { "never closed, counter near the wrap",       false,  0u,           0xFFFFFF00u,  false },
    };

    editor_test::EditorFixture f;
    auto& e = *f.editor;

    for (const auto& c : cases)
    {
        // Each case starts from a reopen time of 0, so no block from an earlier case carries over.
        e.presetBrowserReopenTime = 0;

        // The cases that never block check that a reopen time of 0 blocks nothing, even where the
        // counter's unsigned distance from 0 is large.
        if (c.blockFirst)
            e.blockPresetBrowserReopenAt (c.blockAt);

        EXPECT_EQ (e.isPresetBrowserReopenBlockedAt (c.askAt), c.blocked) << c.what;
    }
}

TEST (EditorPresetBrowser, AHiddenButLiveBoxCountsAsOpen)
{
    // JUCE hides a modal box on the mouse-down outside it, and that very press reaches the
    // display: the toggle must close, not reopen.
    BrowserFixture f;
    auto& e = *f.editor;

    e.togglePresetBrowser();
    ASSERT_NE (f.box(), nullptr);
    // Hides the box the way JUCE does on an outside press, while the box itself stays alive.
    f.box()->setVisible (false);

    e.togglePresetBrowser();
    testing_support::pumpMessages (50);
    EXPECT_EQ (e.presetBrowserCallout.getComponent(), nullptr);
    // Closing a hidden box through the toggle starts the reopen block just as a visible close
    // does.
    EXPECT_TRUE (e.isPresetBrowserReopenBlocked());
}

TEST (EditorPresetBrowser, BrowserAndStateMenuNeverShowTogether)
{
    BrowserFixture f;
    auto& e = *f.editor;

    e.showPresetBrowser();
    ASSERT_NE (f.box(), nullptr);

    // Opening the state menu closes the browser.
    e.showStateMenu (0, e.slotAButton);
    EXPECT_EQ (e.presetBrowserCallout.getComponent(), nullptr);
    ASSERT_NE (e.stateMenuCallout.getComponent(), nullptr);

    // Showing the browser closes the state menu in turn.
    e.showPresetBrowser();
    EXPECT_EQ (e.stateMenuCallout.getComponent(), nullptr);
    EXPECT_NE (e.presetBrowserCallout.getComponent(), nullptr);
    e.closePresetBrowser();
}

TEST (EditorPresetBrowser, FoldedFoldersShrinkTheNextOpening)
{
    BrowserFixture f;
    auto& e = *f.editor;

    // Folds the Factory folder before opening, which leaves out its ten preset rows.
    e.expandedPresetFolders["Factory"] = false;
    e.showPresetBrowser();
    ASSERT_NE (f.box(), nullptr);
    // Factory header, separator, save, delete.
    EXPECT_EQ (f.box()->getHeight(), 4 * 28 + 8);
    e.closePresetBrowser();
}

TEST (EditorPresetBrowser, ClosingTheEditorWithTheBrowserOpenLeavesNoBox)
{
    BrowserFixture f;
    f.editor->showPresetBrowser();
    // The SafePointer turns null once the box is deleted, so the test can watch the box outlive or
    // not outlive the editor.
    juce::Component::SafePointer<juce::CallOutBox> box (f.box());
    ASSERT_NE (box.getComponent(), nullptr);

    f.editor->removeFromDesktop();
    f.editor.reset();
    // Runs the message loop so any deletion posted there happens before the check.
    testing_support::pumpMessages (100);
    EXPECT_EQ (box.getComponent(), nullptr);
}

TEST (EditorPresetBrowser, DeleteIsOfferedOnlyForWhatTheDeletionAccepts)
{
    BrowserFixture f;
    auto& e = *f.editor;
    auto& presets = *e.presetManager;
    // Copies a factory preset's text so the written files hold real preset data.
    const auto presetText = presets.factoryFolder.getChildFile ("Default.kor").loadFileAsString();
    ASSERT_TRUE (presetText.isNotEmpty());
    ASSERT_TRUE (presets.userFolder.getChildFile ("Mine.kor").replaceWithText (presetText));
    // A loose preset in the presets folder itself: listed, but not a user preset.
    ASSERT_TRUE (presets.presetsRoot.getChildFile ("Loose.kor").replaceWithText (presetText));

    struct Case
    {
        const char* slotName;
        bool offered;
    };

    // Plain "Mine" is accepted like "User/Mine". Names that leave the User folder through "..",
    // names that reach a factory or loose file, a missing file, a blank name and an empty name are
    // all refused, even where the file they reach exists.
    const Case cases[] { { "User/Mine", true },        { "Mine", true },          { "Factory/Default", false },
                         { "Loose", false },           { "User/Gone", false },    { "User/../Loose", false },
                         { "User/../Factory/Default", false }, { "   ", false }, { "", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slotName);
        // The browser reads the active slot's name when it builds its rows, so the name is set
        // before each opening.
        e.slotPresetNames[e.activeSlot] = c.slotName;
        e.showPresetBrowser();
        ASSERT_NE (f.content(), nullptr);
        EXPECT_EQ (f.content()->canDeleteCurrent, c.offered);
        // The row and the deletion agree.
        EXPECT_EQ (e.userPresetFileToDelete (c.slotName) != juce::File(), c.offered);
        e.closePresetBrowser();
        // Lets the closed box go away before the next case opens a new one.
        testing_support::pumpMessages (20);
    }

    // The next test in this process starts from the installed presets alone.
    presets.userFolder.getChildFile ("Mine.kor").deleteFile();
    presets.presetsRoot.getChildFile ("Loose.kor").deleteFile();
}
