/*
 * Shows a preset browser card: a list of folder headers, presets, separators and save or delete
 * action rows, with the row under the mouse highlighted. HoverListBox listens to the mouse on its
 * viewport's row container, maps each pointer position to a row index and repaints the old and new
 * hover rows. PresetCalloutContent keeps every row in allRows and rebuilds visibleRows from it,
 * hiding presets under collapsed folders; each folder's open state lives in a map keyed by
 * presetFolderKey. Each rebuild refreshes the list, sizes the card (and a surrounding CallOutBox)
 * to the visible row count and then restores or moves the scroll position. A click runs the row's
 * callback and then asks to close, except on folder headers and separators.
 */
#include "ui/dialogs/PresetCalloutContent.h"

#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/PanelStyle.h"

#include <cmath>
#include <optional>

namespace KorDialog
{
namespace
{
    // Division that rounds toward minus infinity, so points just above the first row land on
    // row -1 rather than row 0.
    int floorDivide (int numerator, int denominator) noexcept
    {
        // C++ division truncates toward zero, so a negative quotient with a remainder is one too
        // high: floorDivide (-5, 40) gives quotient 0, the remainder is nonzero and the signs
        // differ, so the result is -1; floorDivide (80, 40) stays 2.
        const auto quotient = numerator / denominator;
        return (numerator % denominator != 0 && ((numerator < 0) != (denominator < 0))) ? quotient - 1 : quotient;
    }

    // Save and delete rows are the only kinds that take the selected-row highlight, and they share
    // the hover highlight with presets.
    bool isActionRow (const PresetListRow& row) noexcept
    {
        return row.kind == PresetListRow::saveAction || row.kind == PresetListRow::deleteAction;
    }
}

//==================================================================================================
HoverListBox::HoverListBox (const juce::String& name, juce::ListBoxModel* listModel)
    : juce::ListBox (name, listModel)
{
    // When the viewport has no content yet, this does nothing; resized calls it again.
    attachToViewportContent();
}

HoverListBox::~HoverListBox()
{
    // The SafePointer is null when the row container has already been deleted, so there is then
    // nothing to detach from.
    if (auto* source = hoverSource.getComponent())
        source->removeMouseListener (this);
}

void HoverListBox::attachToViewportContent()
{
    // The mouse events of the rows reach the row container, not the list itself, so the list
    // listens there.
    auto* listViewport = getViewport();
    auto* content = listViewport != nullptr ? listViewport->getViewedComponent() : nullptr;

    if (content == nullptr)
        return;

    // A new container takes over: the old one stops reporting to this list.
    if (auto* previous = hoverSource.getComponent(); previous != nullptr && previous != content)
        previous->removeMouseListener (this);

    // Registering only on a change keeps the list from being added twice as a listener to the same
    // container; true asks for the events of all nested rows too.
    if (hoverSource.getComponent() != content)
        content->addMouseListener (this, true);

    hoverSource = content;
}

void HoverListBox::resized()
{
    juce::ListBox::resized();
    attachToViewportContent();
}

// Converts a point in the list's coordinates to a row of content: with row height 40, the viewport
// at y 0 and scrolled to 100, a pointer at y 30 is at content y 130, which is row 3. Returns -1
// outside the list, with no model or row height, or past the last row.
int HoverListBox::rowAtPosition (juce::Point<int> positionInList) const
{
    const auto height = getRowHeight();
   #if JUCE_MAJOR_VERSION >= 8
    auto* listModel = getListBoxModel();
   #else
    auto* listModel = getModel();
   #endif

    // A drag carries on outside the list; the rows scrolled out of view there are not under it.
    if (! getLocalBounds().contains (positionInList) || height <= 0 || listModel == nullptr)
        return -1;

    auto* listViewport = getViewport();
    // Adds the scroll offset and removes the viewport's own offset inside the list, giving a y in
    // the scrolled content.
    const auto contentY = positionInList.y + (listViewport != nullptr ? listViewport->getViewPositionY() - listViewport->getY() : 0);
    // Floor division keeps a small negative y on row -1 instead of row 0.
    const auto row = floorDivide (contentY, height);

    return (row >= 0 && row < listModel->getNumRows()) ? row : -1;
}

// The event may come from a row component, so its position is first taken relative to the list;
// only a change of row repaints, and both the row left and the row entered are redrawn.
void HoverListBox::updateHoverRow (const juce::MouseEvent& e)
{
    const auto position = e.getEventRelativeTo (this).position;
    const auto row = rowAtPosition ({ (int) std::floor (position.x), (int) std::floor (position.y) });

    if (row == hoverRow)
        return;

    const auto previous = hoverRow;
    hoverRow = row;

    if (previous >= 0)
        repaintRow (previous);

    if (row >= 0)
        repaintRow (row);
}

void HoverListBox::mouseMove (const juce::MouseEvent& e)
{
    updateHoverRow (e);
}

void HoverListBox::mouseDrag (const juce::MouseEvent& e)
{
    updateHoverRow (e);
}

void HoverListBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel over the rows already scrolls the viewport on its way up the parent chain; as the
    // rows' mouse listener the list hears the same event again and must not scroll a second time.
    if (e.eventComponent != this)
        return;

    juce::ListBox::mouseWheelMove (e, wheel);
}

// Clears the hover highlight and then tells the owner, who may react to the pointer leaving.
void HoverListBox::mouseExit (const juce::MouseEvent&)
{
    if (hoverRow != -1)
    {
        const auto previous = hoverRow;
        hoverRow = -1;
        repaintRow (previous);
    }

    if (onMouseExit)
        onMouseExit();
}

//==================================================================================================
PresetCalloutContent::PresetCalloutContent (std::vector<PresetListRow> rows,
                                            std::function<void (const juce::String&)> presetChosen,
                                            std::function<void()> saveRequested,
                                            std::function<void()> deleteRequested,
                                            bool canDelete,
                                            FolderStates* folderStates,
                                            std::function<void()> closeRequested)
    : visibleRows (std::move (rows)),
      externalFolderStates (folderStates),
      onPresetChosen (std::move (presetChosen)),
      onSaveRequested (std::move (saveRequested)),
      onDeleteRequested (std::move (deleteRequested)),
      onCloseRequested (std::move (closeRequested)),
      canDeleteCurrent (canDelete)
{
    // The card's rounded panel leaves its corners unpainted.
    setOpaque (false);
    addAndMakeVisible (list);
    list.setMultipleSelectionEnabled (false);
    list.setRowHeight (rowHeight);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    // The list's scroll bar is recoloured to match the card.
    list.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (scrollThumbColour));
    list.getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, juce::Colour (scrollTrackColour));

    // allRows holds the full list; visibleRows is rebuilt from it whenever a folder opens or
    // closes.
    allRows = visibleRows;

    // Every folder gets an entry, so the owner's map tells which folders the browser has shown.
    auto& states = getFolderStates();

    // emplace keeps an entry already in the map, so a stored folder state survives; only folders
    // not yet in the map start open.
    for (const auto& row : allRows)
        if (row.kind == PresetListRow::folderHeader)
            states.emplace (presetFolderKey (row), true);

    // Applies the stored folder states, so presets in collapsed folders are hidden from the start.
    rebuildVisibleRows();

    // The list has no size yet; the first resized scrolls to the current preset.
    if (const auto current = findCurrentPresetRow(); current >= 0)
    {
        // The second argument keeps the list from scrolling itself; scrolling is left to
        // scrollToRow, which keeps one row above the current one in view.
        list.selectRow (current, true, true);
        pendingScrollToCurrent = true;
    }

    setWantsKeyboardFocus (true);
}

PresetCalloutContent::~PresetCalloutContent()
{
    // Detaches the list from its model before this object's members are destroyed, so the list
    // does not call back into a model during its own destruction.
    list.setModel (nullptr);
}

// A placed top-left wins over the box's own position when updateSize repositions a surrounding
// CallOutBox.
void PresetCalloutContent::setPlacedTopLeft (juce::Point<int> topLeft)
{
    placedTopLeft = topLeft;
    hasPlacedTopLeft = true;
}

// Height of the card for a row count: n rows give n times rowHeight plus listInset on top and
// bottom. The count is clamped between 0 and maxRowsWithoutScrolling, so longer lists keep that
// height and scroll.
int PresetCalloutContent::heightForVisibleRows (int numVisibleRows) noexcept
{
    return rowHeight * juce::jlimit (0, maxRowsWithoutScrolling, numVisibleRows) + 2 * listInset;
}

// Only searches visibleRows: a current preset inside a collapsed folder is not found and gives -1,
// as does a list with no current preset.
int PresetCalloutContent::findCurrentPresetRow() const
{
    for (size_t i = 0; i < visibleRows.size(); ++i)
        if (visibleRows[i].kind == PresetListRow::preset && visibleRows[i].isCurrent)
            return (int) i;

    return -1;
}

// A folder with no entry in the map counts as open.
bool PresetCalloutContent::isFolderExpanded (const PresetListRow& folderRow) const
{
    const auto& states = getFolderStates();
    const auto state = states.find (presetFolderKey (folderRow));
    return state == states.end() || state->second;
}

// The row is a copy, so it stays valid while rebuildVisibleRows clears visibleRows.
void PresetCalloutContent::toggleFolder (PresetListRow folderRow)
{
    const auto key = presetFolderKey (folderRow);
    getFolderStates()[key] = ! isFolderExpanded (folderRow);

    // The key and flag are read and reset by the rebuild below, which scrolls this folder to the
    // top.
    lastToggledFolder = key;
    folderToggled = true;
    rebuildVisibleRows();
}

// Rebuilds visibleRows from allRows, refreshes the list and size, then scrolls: after a folder
// toggle the toggled folder moves to the top, otherwise the old position is kept and the current
// preset is brought into view.
void PresetCalloutContent::rebuildVisibleRows()
{
    auto* viewport = list.getViewport();
    // The scroll position is noted before updateContent and updateSize can change it.
    const auto notedPosition = viewport != nullptr ? viewport->getViewPosition() : juce::Point<int>();
    const bool toggled = folderToggled;
    // The flag is consumed here, so only the rebuild that follows a toggle moves the folder to the
    // top.
    folderToggled = false;

    visibleRows.clear();
    visibleRows.reserve (allRows.size());

    // Presets before the first folder header are always shown.
    bool expanded = true;

    for (const auto& row : allRows)
    {
        if (row.kind == PresetListRow::folderHeader)
        {
            expanded = isFolderExpanded (row);
            visibleRows.push_back (row);
        }
        else if (row.kind == PresetListRow::preset)
        {
            if (expanded)
                visibleRows.push_back (row);
        }
        else
        {
            // Separators and action rows show whatever the folder state.
            visibleRows.push_back (row);
        }
    }

    list.updateContent();
    updateSize();

    if (viewport != nullptr)
    {
        auto position = notedPosition;

        // The toggled folder moves to the top, so what it just opened is in view.
        if (toggled)
            for (size_t i = 0; i < visibleRows.size(); ++i)
                if (visibleRows[i].kind == PresetListRow::folderHeader && presetFolderKey (visibleRows[i]) == lastToggledFolder)
                {
                    // A folder at visible index 5 goes to y 5 times rowHeight, the top of the
                    // view; x stays where it was.
                    position = { notedPosition.x, (int) i * rowHeight };
                    break;
                }

        viewport->setViewPosition (position);
    }

    if (const auto current = findCurrentPresetRow(); current >= 0)
    {
        list.selectRow (current, true, true);

        // After a toggle the view stays on the folder rather than jumping back to the current
        // preset.
        if (! toggled)
            scrollToRow (current);
    }
    else
    {
        // With the current preset hidden or absent, no row stays selected.
        list.deselectAllRows();
    }

    repaint();
}

// Keeps one row above the target in view: row 5 scrolls to 4 times rowHeight, while rows 0 and 1
// both scroll to the top.
void PresetCalloutContent::scrollToRow (int row)
{
    if (auto* viewport = list.getViewport())
        viewport->setViewPosition (viewport->getViewPositionX(), juce::jmax (0, row - 1) * rowHeight);
}

// Sizes the card to its visible rows. Inside a CallOutBox the box gets the same size and is pinned
// to the placed top-left, or to where it stood before the resize.
void PresetCalloutContent::updateSize()
{
    const auto height = heightForVisibleRows ((int) visibleRows.size());

    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
    {
        const auto topLeft = hasPlacedTopLeft ? placedTopLeft : box->getPosition();

        // The box re-centres itself on its anchor whenever its content changes size; put it back.
        if (height != getHeight())
        {
            setSize (getWidth(), height);
            // The box is given exactly the content's size.
            box->setSize (getWidth(), height);
        }

        box->setTopLeftPosition (topLeft);

        juce::Component::SafePointer<juce::CallOutBox> safeBox (box);
        // Pins the box once more after a 1 ms delay, once the current call chain has returned; the
        // SafePointer turns the call into nothing if the box is gone by then.
        juce::Timer::callAfterDelay (1, [safeBox, topLeft]
        {
            if (auto* b = safeBox.getComponent())
                b->setTopLeftPosition (topLeft);
        });
    }
    else if (height != getHeight())
    {
        setSize (getWidth(), height);
    }
}

void PresetCalloutContent::resized()
{
    // The list sits inset by listInset on every side; the sizes are clamped at 0 for a card
    // smaller than the insets.
    list.setBounds (listInset, listInset, juce::jmax (0, getWidth() - 2 * listInset), juce::jmax (0, getHeight() - 2 * listInset));

    // The deferred scroll from the constructor runs once, on the first resize, when the list has a
    // size to scroll in.
    if (pendingScrollToCurrent)
    {
        pendingScrollToCurrent = false;

        if (const auto current = findCurrentPresetRow(); current >= 0)
        {
            list.selectRow (current, true, true);
            scrollToRow (current);
        }
    }
}

void PresetCalloutContent::requestClose()
{
    // Calls a copy: closing may delete this content together with onCloseRequested.
    if (auto close = onCloseRequested)
        close();
}

//==================================================================================================
int PresetCalloutContent::getNumRows()
{
    return (int) visibleRows.size();
}

void PresetCalloutContent::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (row < 0 || row >= (int) visibleRows.size())
        return;

    // A copy of the row, because toggleFolder rebuilds visibleRows and the callbacks may delete
    // this content.
    const auto clicked = visibleRows[(size_t) row];

    // The callbacks may close the browser, which deletes this content.
    juce::Component::SafePointer<PresetCalloutContent> self (this);

    switch (clicked.kind)
    {
        // A folder header toggles and returns without closing; deselecting keeps the header from
        // showing as selected.
        case PresetListRow::folderHeader:
            toggleFolder (clicked);
            list.deselectAllRows();
            return;

        case PresetListRow::separator:
            list.deselectAllRows();
            return;

        case PresetListRow::preset:
        {
            // The chosen preset is selected before the callback, which runs from a copy of the
            // function.
            list.selectRow (row, true, true);

            if (auto chosen = onPresetChosen)
                chosen (clicked.text);

            break;
        }

        case PresetListRow::saveAction:
            if (auto save = onSaveRequested)
                save();

            break;

        // When deletion is not allowed the callback is skipped, but the browser still closes
        // below.
        case PresetListRow::deleteAction:
            if (canDeleteCurrent)
                if (auto remove = onDeleteRequested)
                    remove();

            break;

        default:
            return;
    }

    if (auto* content = self.getComponent())
        content->requestClose();
}

//==================================================================================================
void PresetCalloutContent::paint (juce::Graphics& g)
{
    // A tinted panel, unlike the default panel of other dialog cards.
    auto style = PanelStyle::makeTinted (juce::Colour (panelColour));
    style.cornerRadius = cornerRadius;
    drawPanel (g, getLocalBounds().toFloat(), style);
}

// Highlight priority: the current preset first, then a selected save row or a selected delete row
// when deletion is allowed, then a hovered preset or action row. Headers and separators never get
// a highlight. The highlight is inset 4 px at the sides and 2 px at top and bottom.
void PresetCalloutContent::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (rowNumber < 0 || rowNumber >= (int) visibleRows.size())
        return;

    const auto& row = visibleRows[(size_t) rowNumber];
    const auto w = (float) width;
    const auto h = (float) height;

    std::optional<juce::Colour> highlight;

    if (row.kind == PresetListRow::preset && row.isCurrent)
        highlight = juce::Colour (currentRowColour);
    else if (isActionRow (row) && rowIsSelected && (row.kind == PresetListRow::saveAction || canDeleteCurrent))
        highlight = juce::Colour (currentRowColour);
    else if ((row.kind == PresetListRow::preset || isActionRow (row)) && rowNumber == list.hoverRow)
        highlight = juce::Colour (hoverRowColour);

    if (highlight.has_value())
    {
        g.setColour (*highlight);
        g.fillRoundedRectangle (4.0f, 2.0f, juce::jmax (0.0f, w - 8.0f), juce::jmax (0.0f, h - 4.0f), cornerRadius);
    }

    const auto textArea = juce::Rectangle<float> (10.0f, 0.0f, juce::jmax (0.0f, w - 20.0f), juce::jmax (0.0f, h));

    switch (row.kind)
    {
        case PresetListRow::folderHeader:
        {
            // The name stops 26 px before the right end, leaving room for the icon: at width 300,
            // b is 280, the text runs from x 10 to 264 and the icon from 270 to 290.
            const auto b = juce::jmax (0.0f, w - 20.0f);
            g.setColour (juce::Colour (textColour));
            g.setFont (makeBoldFont (18.0f));
            g.drawText (row.detail, juce::Rectangle<float> (10.0f, 0.0f, b - juce::jmin (26.0f, b), juce::jmax (0.0f, h)),
                        juce::Justification::centredLeft, true);
            // An open folder draws its icon brighter (0.9) than a collapsed one (0.45).
            drawFolderIcon (g, { b - 10.0f, 6.0f, 20.0f, juce::jmax (0.0f, h - 12.0f) }, isFolderExpanded (row) ? 0.9f : 0.45f);
            break;
        }

        case PresetListRow::preset:
        {
            g.setColour (juce::Colour (textColour));
            g.setFont (makeMediumFontWithFallback (17.0f));

            // At width 300, l is 280 and m is 16: the tick fills x 12 to 24 and the name starts at
            // x 26.
            if (row.isCurrent)
            {
                const auto l = juce::jmax (0.0f, w - 20.0f);
                const auto m = juce::jmin (16.0f, l);
                drawCurrentMark (g, { 12.0f, 6.0f, juce::jmax (0.0f, m - 4.0f), juce::jmax (0.0f, h - 12.0f) });
                g.setColour (juce::Colour (textColour));
                g.drawText ("  " + row.detail, juce::Rectangle<float> (m + 10.0f, 0.0f, l - m, h), juce::Justification::centredLeft, true);
            }
            else
            {
                // Other presets are indented with spaces instead of a shifted rectangle, roughly
                // in line with the names that have a tick.
                g.drawText ("       " + row.detail, juce::Rectangle<float> (10.0f, 0.0f, juce::jmax (0.0f, w - 20.0f), h),
                            juce::Justification::centredLeft, true);
            }

            break;
        }

        case PresetListRow::separator:
        {
            // Integer division puts the line on a whole pixel: height 40 or 41 both give y 20.
            const auto y = (float) (height / 2);
            g.setColour (juce::Colour (separatorColour));
            g.drawLine (8.0f, y, w - 8.0f, y, 1.0f);
            break;
        }

        case PresetListRow::saveAction:
            g.setColour (juce::Colour (textColour));
            g.setFont (makeMediumFontWithFallback (17.0f));
            g.drawText ("Save Preset", textArea, juce::Justification::centredLeft, true);
            break;

        case PresetListRow::deleteAction:
            // A disabled delete row is greyed out; clicking it only closes the browser.
            g.setColour (juce::Colour (canDeleteCurrent ? textColour : disabledTextColour));
            g.setFont (makeMediumFontWithFallback (17.0f));
            g.drawText ("Delete Current Preset", textArea, juce::Justification::centredLeft, true);
            break;

        default:
            break;
    }
}

// A tick made of three points placed as fractions of the area, stroked with rounded joins and
// ends.
void PresetCalloutContent::drawCurrentMark (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    juce::Path tick;
    tick.startNewSubPath (x + 0.15f * w, y + 0.55f * h);
    tick.lineTo (x + 0.40f * w, y + 0.80f * h);
    tick.lineTo (x + 0.85f * w, y + 0.20f * h);

    g.setColour (juce::Colour (textColour));
    g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void PresetCalloutContent::drawFolderIcon (juce::Graphics& g, juce::Rectangle<float> area, float alpha)
{
    // The icon is drawn in the largest square that fits the area, centred in it.
    const auto s = juce::jmin (area.getWidth(), area.getHeight());
    const auto left = area.getX() + (area.getWidth() - s) / 2.0f;
    const auto top = area.getY() + (area.getHeight() - s) / 2.0f;
    // Corner radius is 18% of the side but at most 3: a side of 20 gives 3, with the tab top at
    // 3.6 and the body top at 6.6 below the square's top.
    const auto r = juce::jmin (3.0f, 0.18f * s);
    const auto tabTop = top + 0.18f * s;
    const auto bodyTop = top + 0.33f * s;

    juce::Path folder;
    folder.startNewSubPath (left + r, bodyTop);
    folder.lineTo (left + 0.1f * s, bodyTop);
    folder.lineTo (left + 0.2f * s, tabTop);
    folder.lineTo (left + 0.65f * s, tabTop);
    folder.lineTo (left + 0.75f * s, bodyTop);
    folder.lineTo (left + s - r, bodyTop);
    folder.quadraticTo (left + s, bodyTop, left + s, bodyTop + r);
    folder.lineTo (left + s, top + s - r);
    folder.quadraticTo (left + s, top + s, left + s - r, top + s);
    folder.lineTo (left + r, top + s);
    folder.quadraticTo (left, top + s, left, top + s - r);
    folder.lineTo (left, bodyTop + r);
    folder.quadraticTo (left, bodyTop, left + r, bodyTop);

    // Alpha becomes a byte clamped to 0 to 255: 0.45 gives 115.
    const auto alphaByte = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f));
    g.setColour (juce::Colours::white.withAlpha (alphaByte));
    g.strokePath (folder, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
}
