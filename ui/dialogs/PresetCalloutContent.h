#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/editor/PresetListModel.h"

#include <functional>
#include <map>
#include <vector>

namespace KorDialog
{
// A list box that knows which row the mouse is over. The rows are components of their own, so
// the list listens to the viewport's content and all its children for mouse moves.
class HoverListBox : public juce::ListBox
{
public:
    HoverListBox (const juce::String& name, juce::ListBoxModel* model);
    ~HoverListBox() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void resized() override;

    void attachToViewportContent();
    void updateHoverRow (const juce::MouseEvent&);

    // The row under a point given in the list's own coordinates; -1 outside the list (however
    // close to its edge) and past the last row.
    int rowAtPosition (juce::Point<int> positionInList) const;

    std::function<void()> onMouseExit;
    juce::Component::SafePointer<juce::Component> hoverSource;
    int hoverRow = -1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverListBox)
};

// The preset browser's card: collapsible folders of presets, a separator, "Save Preset" and
// "Delete Current Preset". It sizes itself (and the call-out box around it) to its visible rows,
// keeps that box where the owner placed it, and reports clicks through its callbacks. The owner
// may delete it from inside any callback.
class PresetCalloutContent : public juce::Component,
                             public juce::ListBoxModel
{
public:
    using FolderStates = std::map<juce::String, bool>;

    // folderStates outlives the content when given (the editor keeps the folds from one opening
    // to the next); null keeps them in the content.
    PresetCalloutContent (std::vector<PresetListRow> rows,
                          std::function<void (const juce::String&)> onPresetChosen,
                          std::function<void()> onSaveRequested,
                          std::function<void()> onDeleteRequested,
                          bool canDeleteCurrent,
                          FolderStates* folderStates,
                          std::function<void()> onCloseRequested);
    ~PresetCalloutContent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

    void setPlacedTopLeft (juce::Point<int> topLeft);

    void rebuildVisibleRows();
    void updateSize();
    void toggleFolder (PresetListRow folderRow);
    bool isFolderExpanded (const PresetListRow& folderRow) const;
    void scrollToRow (int row);
    void requestClose();

    FolderStates& getFolderStates() noexcept { return externalFolderStates != nullptr ? *externalFolderStates : ownFolderStates; }
    const FolderStates& getFolderStates() const noexcept { return externalFolderStates != nullptr ? *externalFolderStates : ownFolderStates; }

    // The height for a number of visible rows: at most 14 rows, plus the list's inset.
    static int heightForVisibleRows (int numVisibleRows) noexcept;

    static void drawFolderIcon (juce::Graphics&, juce::Rectangle<float> area, float alpha);
    static void drawCurrentMark (juce::Graphics&, juce::Rectangle<float> area);

    static constexpr int rowHeight = 28;
    static constexpr int maxRowsWithoutScrolling = 14;
    static constexpr int listInset = 4;
    static constexpr float cornerRadius = 12.0f;

    static constexpr juce::uint32 panelColour = 0xFF4C4C4C;
    static constexpr juce::uint32 currentRowColour = 0xFF1C1C1C;
    static constexpr juce::uint32 hoverRowColour = 0xD98E8E8E;
    static constexpr juce::uint32 textColour = 0xFFFFFFFF;
    static constexpr juce::uint32 disabledTextColour = 0xFF1C1C1C;
    static constexpr juce::uint32 separatorColour = 0xFF000000;
    static constexpr juce::uint32 scrollThumbColour = 0x80FFFFFF;
    static constexpr juce::uint32 scrollTrackColour = 0xFF383838;

    std::vector<PresetListRow> visibleRows;
    std::vector<PresetListRow> allRows;
    FolderStates* externalFolderStates = nullptr;
    FolderStates ownFolderStates;
    std::function<void (const juce::String&)> onPresetChosen;
    std::function<void()> onSaveRequested;
    std::function<void()> onDeleteRequested;
    std::function<void()> onCloseRequested;
    bool canDeleteCurrent = false;
    juce::Point<int> placedTopLeft;
    bool hasPlacedTopLeft = false;
    bool pendingScrollToCurrent = false;
    juce::String lastToggledFolder;
    bool folderToggled = false;
    HoverListBox list { "PresetList", this };

private:
    int findCurrentPresetRow() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCalloutContent)
};
}
