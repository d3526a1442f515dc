/*
 * Tests the preset browser pop-up content by building it from preset name lists, driving it with
 * synthetic or real mouse events, and checking its rows, size, scroll position, folder state and
 * painted pixels. Each test turns a name list into rows with rowsFor, builds the content with
 * makeContent, and records the owner callbacks in a Calls log so their order can be compared.
 * Painting checks draw one row into an image and sample fixed pixels. The display-bound fixtures
 * put the content in a call-out box or a desktop window and skip when no display exists.
 */
#include <gtest/gtest.h>

#include "tests/presets/PresetTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/ImageTestSupport.h"
#include "tests/ui/controls/SyntheticMouse.h"
#include "ui/controls/KorGlobalLNF.h"
#include "ui/dialogs/PresetCalloutContent.h"

using KorDialog::PresetCalloutContent;

namespace
{
constexpr int browserWidth = 406;
// The list sits 4 pixels inside the content on each side, so a row is 406 - 8 = 398 wide; the
// first test's list bounds "4 4 398 392" confirm this.
constexpr int rowWidth = browserWidth - 8;
constexpr int rowHeight = PresetCalloutContent::rowHeight;

std::vector<PresetListRow> rowsFor (const juce::StringArray& listed, const juce::String& current)
{
    // Runs the whole pipeline: names become a preset list, the list is grouped into folders, and
    // browser rows are made with `current` marking the row whose isCurrent is set.
    return makePresetBrowserRows (groupPresetList (makePresetList (listed)), current);
}

// Numbered presets in one folder, for lists longer than the browser.
juce::StringArray numberedPresets (const juce::String& folder, int count)
{
    // Every list starts with Factory/Default, so rows always begin with the Factory header and
    // Default before the numbered folder; count 3 gives Default, Preset 1, Preset 2 and Preset 3.
    juce::StringArray names { "Factory/Default" };

    for (int i = 1; i <= count; ++i)
        names.add (folder + "/Preset " + juce::String (i));

    return names;
}

// What the owner sees of the content: every callback in the order it came.
struct Calls
{
    juce::StringArray log;

    // Each returned callback captures this, so a Calls object must outlive every content built
    // with it.
    std::function<void (const juce::String&)> chosen() { return [this] (const juce::String& name) { log.add ("chosen " + name); }; }
    std::function<void()> save()  { return [this] { log.add ("save"); }; }
    std::function<void()> remove() { return [this] { log.add ("delete"); }; }
    std::function<void()> close() { return [this] { log.add ("close"); }; }
};

// Built and sized the way the editor does: content first, then its width.
std::unique_ptr<PresetCalloutContent> makeContent (std::vector<PresetListRow> rows, Calls& calls, bool canDelete,
                                                   PresetCalloutContent::FolderStates* states)
{
    auto content = std::make_unique<PresetCalloutContent> (std::move (rows), calls.chosen(), calls.save(), calls.remove(),
                                                           canDelete, states, calls.close());
    // Only the width is set here; the height stays whatever the constructor worked out from the
    // visible rows.
    content->setSize (browserWidth, content->getHeight());
    return content;
}

int viewY (PresetCalloutContent& content)
{
    return content.list.getViewport()->getViewPositionY();
}

// The list's own component for a row (the list makes one per row in view).
juce::Component* rowComponentFor (KorDialog::HoverListBox& list, int row)
{
    // The point is in the coordinates of the viewed component, 10 pixels in and halfway down the
    // row, so row 2 is probed at y = 2 * 28 + 14 = 70.
    auto* rows = list.getViewport()->getViewedComponent();
    auto* found = rows->getComponentAt (10, row * rowHeight + rowHeight / 2);
    // A hit on the container itself means no row component covers that row, which the callers
    // treat as out of view.
    return found != rows ? found : nullptr;
}

// A press and release on a row, as the list's row component receives them.
void clickRow (PresetCalloutContent& content, int row)
{
    auto* rowComponent = rowComponentFor (content.list, row);
    ASSERT_NE (rowComponent, nullptr) << "row " << row << " is not in view";

    const juce::Point<float> at (40.0f, 14.0f);
    rowComponent->mouseDown (synthetic_mouse::event (*rowComponent, at, synthetic_mouse::left, at));

    // A press can change the rows, for example by folding a header, so the release goes only to a
    // component that still shows the same row.
    if (rowComponentFor (content.list, row) == rowComponent)
        rowComponent->mouseUp (synthetic_mouse::event (*rowComponent, at, {}, at));
}

juce::Image paintRow (PresetCalloutContent& content, int row, bool selected = false)
{
    // The image is transparent to start with, so any pixel left with zero alpha was never painted.
    juce::Image image (juce::Image::ARGB, rowWidth, rowHeight, true);
    juce::Graphics g (image);
    content.paintListBoxItem (row, g, rowWidth, rowHeight, selected);
    return image;
}

int channelDistance (juce::Colour a, juce::Colour b)
{
    // Sums the absolute differences of the four channels; the tests accept a distance of 4 or less
    // to allow for rounding in drawing.
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue())
         + std::abs (a.getAlpha() - b.getAlpha());
}

// The highlight shows at the right end of a row, where no text reaches, above the separator's line.
juce::Colour highlightOf (const juce::Image& rowImage)
{
    // Samples x = 384 and y = 8; the separator's line covers y 13 and 14, so this pixel shows only
    // a background.
    return rowImage.getPixelAt (rowWidth - 14, 8);
}

int countPixels (const juce::Image& image, juce::Rectangle<int> area, std::function<bool (juce::Colour)> test)
{
    int n = 0;

    // The area's bottom and right edges are exclusive, so an area of height rowHeight covers every
    // row of the image exactly once.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += test (image.getPixelAt (x, y)) ? 1 : 0;

    return n;
}

// All four channels must be above 200, so grey text or the grey hover fill never count as white.
bool isWhiteInk (juce::Colour c) { return c.getAlpha() > 200 && c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; }

class FreshInstallBrowser : public preset_tests::PresetTreeTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the processor is made, and TearDown releases them in
        // reverse order.
        PresetTreeTest::SetUp();
        managed = std::make_unique<preset_tests::ManagedProcessor>();
    }

    void TearDown() override
    {
        managed.reset();
        PresetTreeTest::TearDown();
    }

    std::vector<PresetListRow> rows (const juce::String& current = "Factory/Default")
    {
        // Lists whatever presets the fresh processor's manager finds, so these tests depend on the
        // installed factory set.
        return rowsFor (managed->manager->listPresets(), current);
    }

    std::unique_ptr<preset_tests::ManagedProcessor> managed;
};
}

//==================================================================================================
TEST_F (FreshInstallBrowser, ShowsTheTenFactoryPresetsDefaultFirstAndTheActions)
{
    Calls calls;
    PresetCalloutContent::FolderStates states;
    auto content = makeContent (rows(), calls, false, &states);

    // Kind, full name, shown name, and whether the row is marked current.
    struct Expected { int kind; const char* text; const char* detail; bool current; };
    const Expected expected[] = {
        { PresetListRow::folderHeader, "Factory", "FACTORY", false },
        { PresetListRow::preset, "Factory/Default", "Default", true },
        { PresetListRow::preset, "Factory/All At Eleven", "All At Eleven", false },
        { PresetListRow::preset, "Factory/Bass Grind", "Bass Grind", false },
        { PresetListRow::preset, "Factory/Classic Tubescreamer", "Classic Tubescreamer", false },
        { PresetListRow::preset, "Factory/Clicky Kick", "Clicky Kick", false },
        { PresetListRow::preset, "Factory/Crunchy Vox", "Crunchy Vox", false },
        { PresetListRow::preset, "Factory/Drum Rooms Push", "Drum Rooms Push", false },
        { PresetListRow::preset, "Factory/Miravon Push", "Miravon Push", false },
        { PresetListRow::preset, "Factory/Overheads Detail", "Overheads Detail", false },
        { PresetListRow::preset, "Factory/Snappy Snare", "Snappy Snare", false },
        { PresetListRow::separator, "", "", false },
        { PresetListRow::saveAction, "", "", false },
        { PresetListRow::deleteAction, "", "", false },
    };

    ASSERT_EQ (content->visibleRows.size(), std::size (expected));

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& row = content->visibleRows[i];
        EXPECT_EQ (row.kind, expected[i].kind) << i;
        EXPECT_EQ (row.text, juce::String (expected[i].text)) << i;
        EXPECT_EQ (row.detail, juce::String (expected[i].detail)) << i;
        EXPECT_EQ (row.isCurrent, expected[i].current) << i;
        // Only preset rows from this fresh install are factory presets; headers and action rows
        // never are.
        EXPECT_EQ (row.isFactory, row.kind == PresetListRow::preset) << i;
    }

    // Fourteen rows fit exactly: 14 x 28 + 8, nothing to scroll.
    EXPECT_EQ (content->getWidth(), browserWidth);
    // 14 rows of 28 pixels plus the 4-pixel margin above and below give exactly 400.
    EXPECT_EQ (content->getHeight(), 400);
    EXPECT_EQ (content->list.getBounds().toString(), juce::String ("4 4 398 392"));
    EXPECT_EQ (viewY (*content), 0);
    // The current preset, Default, is selected when the content opens.
    EXPECT_EQ (content->list.getSelectedRow(), 1);
    // Building the content writes the open state of each folder it met into the owner's map.
    EXPECT_EQ (states, (PresetCalloutContent::FolderStates { { "Factory", true } }));
}

TEST_F (FreshInstallBrowser, TheCurrentPresetRowCarriesTheDarkHighlightAndTheTick)
{
    Calls calls;
    auto content = makeContent (rows ("Factory/Bass Grind"), calls, false, nullptr);
    ASSERT_TRUE (content->visibleRows[3].isCurrent);

    // Row 3 is the current preset Bass Grind; row 2 is All At Eleven, a plain row to compare
    // against.
    const auto current = paintRow (*content, 3);
    const auto other = paintRow (*content, 2);
    // A 12 by 16 area in the row's left indent, where only the current row draws its tick.
    const juce::Rectangle<int> markArea (12, 6, 12, 16);

    EXPECT_LE (channelDistance (highlightOf (current), juce::Colour (0xFF1C1C1C)), 4);
    // A plain row leaves the right end untouched, so alpha stays zero.
    EXPECT_EQ (highlightOf (other).getAlpha(), 0);

    EXPECT_GT (countPixels (current, markArea, isWhiteInk), 6) << "the tick";
    EXPECT_EQ (countPixels (other, markArea, isWhiteInk), 0) << "the indent of a plain row stays empty";

    // Both names are written in white.
    EXPECT_GT (countPixels (current, { 30, 0, 200, rowHeight }, isWhiteInk), 20);
    EXPECT_GT (countPixels (other, { 30, 0, 200, rowHeight }, isWhiteInk), 20);
}

TEST_F (FreshInstallBrowser, FoldingTheFactoryFolderShrinksTheBrowserAndIsRemembered)
{
    Calls calls;
    PresetCalloutContent::FolderStates states;

    {
        auto content = makeContent (rows(), calls, false, &states);
        // Clicking the Factory header folds it, leaving the header, separator, save and delete
        // rows.
        clickRow (*content, 0);

        EXPECT_EQ (content->visibleRows.size(), 4u);
        // Four rows give 4 * 28 + 8 = 120; the reopened content below starts at this same height.
        EXPECT_EQ (content->getHeight(), 4 * rowHeight + 8);
        // A fold clears the selection, since the selected Default row is no longer shown.
        EXPECT_EQ (content->list.getNumSelectedRows(), 0);
        EXPECT_EQ (states.at ("Factory"), false);
        EXPECT_TRUE (calls.log.isEmpty()) << "a folder click closes nothing";
    }

    // The next opening starts folded, and a click opens the folder again.
    auto reopened = makeContent (rows(), calls, false, &states);
    EXPECT_EQ (reopened->getHeight(), 120);
    // With Factory folded, the separator follows the header directly at index 1.
    EXPECT_EQ (reopened->visibleRows[1].kind, PresetListRow::separator);

    clickRow (*reopened, 0);
    EXPECT_EQ (reopened->getHeight(), 400);
    EXPECT_EQ (states.at ("Factory"), true);
}

TEST (PresetCalloutContent, FoldsWithoutAnOwnerMapStayInTheContent)
{
    Calls calls;
    // Seven rows in all: Factory header, Default, User header, a, separator, save and delete.
    const auto rows = rowsFor ({ "Factory/Default", "User/a" }, "");

    auto first = makeContent (rows, calls, true, nullptr);
    clickRow (*first, 0);
    // With no map from the owner, the fold goes into the content's own map, and the list drops
    // Default to show 6 rows.
    EXPECT_EQ (first->ownFolderStates.at ("Factory"), false);
    EXPECT_EQ (first->visibleRows.size(), 6u);

    auto second = makeContent (rows, calls, true, nullptr);
    // The second content has its own fresh map, so Factory opens again and all 7 rows show.
    EXPECT_EQ (second->visibleRows.size(), 7u);
}

TEST (PresetCalloutContent, FolderStatesDecideWhatStartsOpen)
{
    Calls calls;
    PresetCalloutContent::FolderStates states { { "User", false } };
    auto rows = rowsFor ({ "Factory/Default", "User/a", "User/b" }, "");

    // A header without text is keyed by its detail.
    PresetListRow bare;
    bare.kind = PresetListRow::folderHeader;
    bare.detail = "LOOSE";
    rows.insert (rows.begin(), bare);

    auto content = makeContent (rows, calls, true, &states);

    // Folders missing from the map are added as open; User keeps its folded state from the owner.
    EXPECT_EQ (states, (PresetCalloutContent::FolderStates { { "Factory", true }, { "LOOSE", true }, { "User", false } }));
    // LOOSE header, Factory header with Default, folded User header, then separator, save and
    // delete.
    EXPECT_EQ (content->visibleRows.size(), 1u + 2u + 1u + 3u);
}

TEST (PresetCalloutContent, PresetRowsBeforeTheFirstHeaderAreAlwaysShown)
{
    Calls calls;
    PresetCalloutContent::FolderStates states { { "Factory", false } };
    auto rows = rowsFor ({ "Factory/Default" }, "");

    PresetListRow early;
    early.kind = PresetListRow::preset;
    early.text = "Early";
    early.detail = "Early";
    // A preset row placed before any header belongs to no folder, so folding Factory cannot hide
    // it.
    rows.insert (rows.begin(), early);

    auto content = makeContent (rows, calls, true, &states);
    // Early, the folded Factory header, separator, save and delete.
    ASSERT_EQ (content->visibleRows.size(), 5u);
    EXPECT_EQ (content->visibleRows[0].text, juce::String ("Early"));
}

TEST (PresetCalloutContent, HeightFollowsTheVisibleRowsUpToFourteen)
{
    struct Case { int presets; int height; };
    // Rows: two headers, Default, the presets, three action rows.
    const Case cases[] = { { 1, 7 * rowHeight + 8 }, { 8, 400 }, { 9, 400 }, { 30, 400 } };

    for (const auto& c : cases)
    {
        Calls calls;
        auto content = makeContent (rowsFor (numberedPresets ("User", c.presets), ""), calls, true, nullptr);
        EXPECT_EQ (content->getHeight(), c.height) << c.presets;

        // What does not fit scrolls.
        auto* viewport = content->list.getViewport();
        // The inner component always holds every visible row at full height, whatever the
        // content's own height.
        EXPECT_EQ (viewport->getViewedComponent()->getHeight(), (int) content->visibleRows.size() * rowHeight);
        // Fourteen rows fill the 392-pixel list exactly, so scrolling starts at fifteen.
        EXPECT_EQ (viewport->canScrollVertically(), content->visibleRows.size() > 14) << c.presets;
    }

    Calls calls;
    auto empty = std::make_unique<PresetCalloutContent> (std::vector<PresetListRow>(), calls.chosen(), calls.save(),
                                                         calls.remove(), true, nullptr, calls.close());
    // With no rows the height is just the 8 pixels of margin.
    EXPECT_EQ (empty->getHeight(), 8);
    EXPECT_EQ (empty->getNumRows(), 0);
}

TEST (PresetCalloutContent, OpensScrolledSoTheCurrentPresetIsTheSecondRow)
{
    Calls calls;
    // Visible index 5 is "User/Preset 3" (header, Default, header, Preset 1, Preset 2, Preset 3).
    auto content = makeContent (rowsFor (numberedPresets ("User", 30), "User/Preset 3"), calls, true, nullptr);

    ASSERT_EQ (content->visibleRows[5].text, juce::String ("User/Preset 3"));
    // The view starts at 4 * 28 = 112 pixels, one row above the current preset, so index 4 is the
    // top row shown.
    EXPECT_EQ (viewY (*content), 4 * rowHeight);
    EXPECT_EQ (content->list.getSelectedRow(), 5);
    // The scroll to the current preset has already been done during construction and sizing, so
    // nothing is left pending.
    EXPECT_FALSE (content->pendingScrollToCurrent);
}

TEST (PresetCalloutContent, AToggledHeaderMovesToTheTopAndLeavesNothingSelected)
{
    Calls calls;
    PresetCalloutContent::FolderStates states { { "User", false } };
    // With User folded there are 6 rows: Factory header, Default, User header, separator, save and
    // delete.
    auto content = makeContent (rowsFor (numberedPresets ("User", 20), "Factory/Default"), calls, true, &states);
    ASSERT_EQ (content->visibleRows[2].text, juce::String ("User"));

    clickRow (*content, 2);

    EXPECT_EQ (states.at ("User"), true);
    // Opening User gives 26 rows; the header at index 2 goes to the top, so the view starts at 2 *
    // 28 = 56, within the 26 * 28 - 392 = 336 pixels the list can scroll.
    EXPECT_EQ (viewY (*content), 2 * rowHeight);
    EXPECT_EQ (content->list.getNumSelectedRows(), 0);

    // The current preset keeps its highlight: it follows the row, not the selection.
    EXPECT_LE (channelDistance (highlightOf (paintRow (*content, 1)), juce::Colour (0xFF1C1C1C)), 4);

    // Near the end the header goes as high as the list can scroll.
    clickRow (*content, 2);
    // Folding again leaves 6 rows, 168 pixels, which fit without scrolling, so the header can go
    // no higher than the top.
    EXPECT_EQ (viewY (*content), 0);
}

//==================================================================================================
TEST (PresetCalloutContent, ChoosingAPresetHandsBackItsFullNameThenAsksToClose)
{
    Calls calls;
    auto content = makeContent (rowsFor ({ "Factory/Default", "User/Lead" }, ""), calls, true, nullptr);
    ASSERT_EQ (content->visibleRows[3].text, juce::String ("User/Lead"));

    clickRow (*content, 3);
    // The chosen callback gets the full folder and name, and the close request always comes after
    // it.
    EXPECT_EQ (calls.log, juce::StringArray ({ "chosen User/Lead", "close" }));
}

TEST (PresetCalloutContent, ActionRowsCallTheirCallbackThenAskToClose)
{
    struct Case { bool canDelete; int row; juce::StringArray expected; };

    // Rows: header, Default, separator, save, delete.
    const Case cases[] = {
        { true, 3, { "save", "close" } },
        { false, 3, { "save", "close" } },
        { true, 4, { "delete", "close" } },
        { false, 4, { "close" } },
        { true, 2, {} },
    };

    for (const auto& c : cases)
    {
        Calls calls;
        auto content = makeContent (rowsFor ({ "Factory/Default" }, ""), calls, c.canDelete, nullptr);
        clickRow (*content, c.row);

        EXPECT_EQ (calls.log, c.expected) << "row " << c.row << " canDelete " << c.canDelete;
    }
}

TEST (PresetCalloutContent, ACallbackMayDeleteTheContent)
{
    Calls calls;
    std::unique_ptr<PresetCalloutContent> content;
    juce::StringArray log;

    // Here the remove callback is nullptr, and both the chosen and the save callbacks destroy the
    // content from inside its own handler.
    content = std::make_unique<PresetCalloutContent> (rowsFor ({ "Factory/Default", "User/Lead" }, ""),
                                                      [&] (const juce::String& name) { log.add (name); content.reset(); },
                                                      [&] { content.reset(); }, nullptr, true, nullptr,
                                                      [&] { log.add ("close"); });
    content->setSize (browserWidth, content->getHeight());

    // Row 3 is User/Lead; the click is sent straight to the list model, skipping the row
    // components.
    content->listBoxItemClicked (3, synthetic_mouse::event (*content, {}, synthetic_mouse::left, {}));
    EXPECT_EQ (content, nullptr);
    // After the chosen callback deletes the content, the close callback must not run, so the log
    // holds only the name.
    EXPECT_EQ (log, juce::StringArray ({ "User/Lead" })) << "no close request from a deleted content";
}

TEST (PresetCalloutContent, TheDisabledDeleteRowIsDarkAndNeverHighlightedBySelection)
{
    Calls calls;
    auto disabled = makeContent (rowsFor ({ "Factory/Default" }, ""), calls, false, nullptr);
    auto enabled = makeContent (rowsFor ({ "Factory/Default" }, ""), calls, true, nullptr);
    const int deleteRow = 4;
    ASSERT_EQ (disabled->visibleRows[(size_t) deleteRow].kind, PresetListRow::deleteAction);

    // The disabled delete row is painted as selected, which would normally show the highlight.
    const auto dark = paintRow (*disabled, deleteRow, true);
    const auto light = paintRow (*enabled, deleteRow, false);

    EXPECT_EQ (countPixels (dark, dark.getBounds(), isWhiteInk), 0);
    // More than 20 opaque pixels but no white ones: the label is drawn, only in a dark colour.
    EXPECT_GT (countPixels (dark, dark.getBounds(), [] (juce::Colour c) { return c.getAlpha() > 200; }), 20) << "dark text";
    EXPECT_EQ (highlightOf (dark).getAlpha(), 0);
    EXPECT_GT (countPixels (light, light.getBounds(), isWhiteInk), 20);

    // A selected enabled action row shows the dark highlight; so does the save row either way.
    EXPECT_LE (channelDistance (highlightOf (paintRow (*enabled, deleteRow, true)), juce::Colour (0xFF1C1C1C)), 4);
    // Row 3 is the save row, which is never disabled, so selection highlights it even when
    // deleting is off.
    EXPECT_LE (channelDistance (highlightOf (paintRow (*disabled, 3, true)), juce::Colour (0xFF1C1C1C)), 4);
}

TEST (PresetCalloutContent, SeparatorIsAThinBlackLineAcrossTheMiddle)
{
    Calls calls;
    auto content = makeContent (rowsFor ({ "Factory/Default" }, ""), calls, true, nullptr);
    const auto image = paintRow (*content, 2);
    // For a 28-pixel row this is x 8 to 390 and y 13 to 14: a 2-pixel line with 8 pixels clear at
    // each end.
    const auto line = juce::Rectangle<int> (8, rowHeight / 2 - 1, rowWidth - 16, 2);

    EXPECT_EQ (image_tests::inkBounds (image).toString(), line.toString());
    // Alpha is forced to opaque before comparing, so only the line's colour is tested.
    EXPECT_LE (channelDistance (image.getPixelAt (rowWidth / 2, rowHeight / 2).withAlpha ((juce::uint8) 255), juce::Colours::black), 4);
}

//==================================================================================================
TEST (PresetCalloutContent, HoverRowsFromListPositions)
{
    Calls calls;
    auto content = makeContent (rowsFor (numberedPresets ("User", 30), ""), calls, true, nullptr);
    auto& list = content->list;
    // Thirty presets give 36 rows, so the last index is 35.
    const int last = content->getNumRows() - 1;

    struct Case { int x, y, row; };
    const Case cases[] = {
        { 10, 0, 0 }, { 10, 27, 0 }, { 10, 28, 1 }, { 10, 391, 13 },
        { 10, -1, -1 }, { 10, -27, -1 }, { 10, -28, -1 }, { 10, -200, -1 },   // above the list
        { -1, 10, -1 }, { rowWidth, 10, -1 }, { rowWidth - 1, 10, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (list.rowAtPosition ({ c.x, c.y }), c.row) << c.x << ", " << c.y;

    // Scrolled to the end: positions count from the top of the view, and nothing lies past the last row.
    list.getViewport()->setViewPosition (0, 1000000);
    const auto top = list.getViewport()->getViewPositionY();
    EXPECT_EQ (list.rowAtPosition ({ 10, 0 }), top / rowHeight);
    // (616 + 391) / 28 = 35, the last row; one pixel lower lies past it.
    EXPECT_EQ (list.rowAtPosition ({ 10, 391 }), last);
    EXPECT_EQ (list.rowAtPosition ({ 10, 392 }), -1);
    EXPECT_EQ (list.rowAtPosition ({ 10, -1 }), -1);
}

TEST (PresetCalloutContent, ADragAboveTheFirstRowHighlightsNothing)
{
    Calls calls;
    auto content = makeContent (rowsFor ({ "Factory/Default", "User/a" }, ""), calls, true, nullptr);
    auto& list = content->list;
    auto* firstRow = rowComponentFor (list, 0);
    ASSERT_NE (firstRow, nullptr);

    // The drag events keep going to the row where the press was, in its coordinates.
    const juce::Point<float> press (50.0f, 10.0f);

    for (const float y : { 20.0f, -5.0f, -20.0f, -27.0f })
    {
        // Positions are given relative to the row that took the press, which is row 0 at the top
        // of the list, so its y is the list's y.
        list.mouseDrag (synthetic_mouse::event (*firstRow, { 50.0f, y }, synthetic_mouse::left, press, 1, true));
        // y -27 is less than a row above the list and must still give -1 rather than row 0.
        EXPECT_EQ (list.hoverRow, y >= 0.0f ? 0 : -1) << y;
    }
}

TEST (PresetCalloutContent, TheHoverHighlightFollowsTheMouseOverPresetAndActionRowsOnly)
{
    Calls calls;
    auto content = makeContent (rowsFor ({ "Factory/Default", "User/a" }, ""), calls, true, nullptr);
    auto& list = content->list;
    int exits = 0;
    // Counts how often the list passes its mouse exit on to the owner.
    list.onMouseExit = [&exits] { ++exits; };

    const auto hoverColour = juce::Colour (0xD98E8E8E);
    auto moveOver = [&] (int row)
    {
        auto* rowComponent = rowComponentFor (list, row);
        const juce::Point<float> at (60.0f, 12.0f);
        list.mouseMove (synthetic_mouse::event (*rowComponent, at, {}, at));
    };

    // Rows: Factory header, Default, User header, a, separator, save, delete.
    struct Case { int row; bool highlighted; };
    // Headers and the separator take the hover row but draw no highlight; the preset and both
    // action rows do.
    const Case cases[] = { { 0, false }, { 3, true }, { 2, false }, { 4, false }, { 5, true }, { 6, true } };

    for (const auto& c : cases)
    {
        moveOver (c.row);
        // The hover row follows the mouse for every row kind; only the painting differs.
        ASSERT_EQ (list.hoverRow, c.row);

        const auto highlight = highlightOf (paintRow (*content, c.row));
        if (c.highlighted)
            EXPECT_LE (channelDistance (highlight, hoverColour), 4) << c.row;
        else
            EXPECT_EQ (highlight.getAlpha(), 0) << c.row;
    }

    list.mouseExit (synthetic_mouse::event (list, { -5.0f, -5.0f }, {}, { -5.0f, -5.0f }));
    EXPECT_EQ (list.hoverRow, -1);
    EXPECT_EQ (exits, 1);
    // Leaving the list clears the hover row, so the delete row loses its highlight.
    EXPECT_EQ (highlightOf (paintRow (*content, 6)).getAlpha(), 0);
}

//==================================================================================================
// Under Xvfb: the call-out box re-centres itself on its anchor when the content changes size; the
// content keeps it where the owner put it.
TEST (PresetCalloutContent, ResizingInsideACallOutBoxKeepsThePlacedCorner)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    juce::Component editor;
    // The editor bounds the call-out box as its parent component.
    editor.setSize (512, 528);

    Calls calls;
    // Seven presets give 13 rows: Factory header, Default, User header, seven presets, separator,
    // save and delete.
    auto content = makeContent (rowsFor (numberedPresets ("User", 7), ""), calls, true, nullptr);
    auto lookAndFeel = TransparentCalloutLookAndFeel::getSharedInstance();

    const juce::Point<int> placed (54, 55);
    {
        juce::CallOutBox box (*content, { 54, 49, browserWidth, 1 }, &editor);
        box.setLookAndFeel (lookAndFeel.get());
        // With no arrow, the box's bounds match the content's size, so the placed corner can be
        // compared directly.
        box.setArrowSize (0.0f);
        box.setBounds ({ placed, { browserWidth, content->getHeight() } });
        // Tells the content where the owner put the box, so a later resize keeps that top-left
        // corner.
        content->setPlacedTopLeft (placed);

        clickRow (*content, 2);   // folds "User"
        // With User folded, 6 rows remain: 6 * 28 + 8 = 176.
        EXPECT_EQ (content->getHeight(), 6 * rowHeight + 8);
        EXPECT_EQ (box.getBounds().toString(), juce::Rectangle<int> (placed.x, placed.y, browserWidth, content->getHeight()).toString());

        // Lets any queued messages run so a late move of the box would show up in the check below.
        testing_support::pumpMessages (30);
        EXPECT_EQ (box.getPosition().toString(), placed.toString());

        // Detaches the shared look-and-feel before the box goes out of scope.
        box.setLookAndFeel (nullptr);
    }
}

//==================================================================================================
// Under Xvfb: real mouse events through a window's peer, so they take JUCE's own routes from the
// row components to the list.
namespace
{
class BrowserWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "needs a display (run under xvfb-run)";

        content = makeContent (rowsFor (numberedPresets ("User", 30), ""), calls, true, nullptr);
        // The window is 426 wide and 420 high, so the 406 by 400 content at its top-left leaves
        // room to its right and below.
        window.setBounds (40, 40, browserWidth + 20, 420);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        window.addAndMakeVisible (*content);
        content->setTopLeftPosition (0, 0);
    }

    void TearDown() override
    {
        window.removeAllChildren();

        if (window.isOnDesktop())
            window.removeFromDesktop();
    }

    void moveMouseTo (juce::Point<float> positionInWindow)
    {
        // Sends a move with no buttons through the peer, so JUCE decides which component gets it.
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, positionInWindow, {},
                                            juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }

    void wheelAt (juce::Point<float> positionInWindow, float deltaY)
    {
        juce::MouseWheelDetails wheel;
        wheel.deltaX = 0.0f;
        wheel.deltaY = deltaY;
        wheel.isReversed = false;
        wheel.isSmooth = false;
        wheel.isInertial = false;
        // A wheel event with only a vertical step, not smooth or inertial, so one call is one
        // discrete step.
        window.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, positionInWindow,
                                            juce::Time::currentTimeMillis(), wheel);
    }

    // The middle of a visible row, in window coordinates.
    juce::Point<float> rowCentre (int row) const
    {
        // Subtracts the scroll offset, so the row must be in view for the point to land on it.
        const auto top = row * rowHeight - content->list.getViewport()->getViewPositionY();
        // Adds the list's 4-pixel inset; row 3 unscrolled is at 4 + 84 + 14 = 102.
        return { 100.0f, (float) (4 + top + rowHeight / 2) };
    }

    Calls calls;
    std::unique_ptr<PresetCalloutContent> content;
    juce::Component window;
};
}

TEST_F (BrowserWindowTest, TheHoverRowFollowsTheRealMouse)
{
    auto& list = content->list;

    moveMouseTo (rowCentre (3));
    EXPECT_EQ (list.hoverRow, 3);

    moveMouseTo (rowCentre (4));
    EXPECT_EQ (list.hoverRow, 4);

    // y 2 lies in the content's 4-pixel border above the list, so no row is under the mouse.
    moveMouseTo ({ 100.0f, 2.0f });   // the card's edge above the list
    EXPECT_EQ (list.hoverRow, -1);

    moveMouseTo (rowCentre (1));
    // x 416 is past the content's 406-pixel width but still inside the window, so the mouse has
    // left the list.
    moveMouseTo ({ (float) browserWidth + 10.0f, 100.0f });
    EXPECT_EQ (list.hoverRow, -1);
}

TEST_F (BrowserWindowTest, OneWheelStepOverTheRowsScrollsLikeOneOverAPlainList)
{
    auto* viewport = content->list.getViewport();

    wheelAt (rowCentre (2), -0.25f);
    const auto overRows = viewport->getViewPositionY();
    // Thirty presets give a scrollable list, so one step down must move the view.
    ASSERT_GT (overRows, 0);

    // The same step with the list not listening to its rows.
    viewport->setViewPosition (0, 0);
    // Stops the list hearing the row components' mouse events, leaving a plain list.
    content->list.hoverSource->removeMouseListener (&content->list);
    wheelAt (rowCentre (2), -0.25f);

    // Equal positions show that the list's listening neither adds its own scroll on top of the
    // wheel step nor blocks it.
    EXPECT_EQ (overRows, viewport->getViewPositionY());
}
