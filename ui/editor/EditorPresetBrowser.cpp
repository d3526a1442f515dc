#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"

#include "engine/TabrelMiravoneAudioProcessor.h"
#include "presets/PresetManager.h"
#include "ui/dialogs/PresetCalloutContent.h"

namespace
{
    constexpr int browserWidth = 406;
    constexpr int browserRowHeight = 28;
    constexpr int browserMaxRowsHeight = 392;
    constexpr int browserPadding = 8;
    constexpr int browserLeftOfPrevious = 80;
    constexpr int browserGapBelowDisplay = 6;
    constexpr int calloutFadeMs = 150;
    constexpr juce::uint32 reopenBlockMs = 220;

    using SafeEditor = juce::Component::SafePointer<TabrelMiravoneAudioProcessorEditor>;

    // Moves the box so its top-left corner stands at a point given in the editor's coordinates.
    juce::Point<int> placeBox (juce::Component& editor, juce::CallOutBox& box, juce::Point<int> editorPoint)
    {
        auto screen = editor.localPointToGlobal (editorPoint);
        auto inParent = box.getParentComponent() != nullptr ? box.getParentComponent()->getLocalPoint (nullptr, screen)
                                                            : screen;
        box.setTopLeftPosition (inParent);
        return inParent;
    }

    void repositionPresetBrowser (SafeEditor editor, juce::Component::SafePointer<juce::CallOutBox> box,
                                  juce::Component::SafePointer<KorDialog::PresetCalloutContent> content,
                                  juce::Point<int> editorPoint)
    {
        if (editor == nullptr || box == nullptr)
            return;

        const auto placed = placeBox (*editor, *box, editorPoint);

        if (content != nullptr)
            content->setPlacedTopLeft (placed);
    }
}

void TabrelMiravoneAudioProcessorEditor::showPresetBrowser()
{
    if (isClosing)
        return;

    closeStateMenu();

    if (! presetListLoaded)
        refreshPresetList();

    auto rows = makePresetBrowserRows (buildPresetGroups(), slotPresetNames[activeSlot]);
    // Offered only for what the deletion will accept: a preset file inside the User folder.
    const bool canDeleteCurrent = userPresetFileToDelete (slotPresetNames[activeSlot]) != juce::File();
    const int visibleRows = countVisiblePresetRows (rows, expandedPresetFolders);

    SafeEditor editor (this);
    auto content = std::make_unique<KorDialog::PresetCalloutContent> (
        std::move (rows),
        [editor] (const juce::String& name) { if (editor != nullptr) editor->loadPresetByName (name); },
        [editor] { if (editor != nullptr) editor->showSavePresetDialog(); },
        [editor] { if (editor != nullptr) editor->confirmDeleteCurrentPreset(); },
        canDeleteCurrent,
        &expandedPresetFolders,
        [editor] { if (editor != nullptr) editor->closePresetBrowser(); });

    for (auto* button : { &previousPresetButton, &presetDisplayButton, &nextPresetButton })
        button->getProperties().set ("menuHoverLock", true);
    for (auto* button : { &previousPresetButton, &presetDisplayButton, &nextPresetButton })
        button->setHoverTarget (1.0f);

    const int x = previousPresetButton.getX() - browserLeftOfPrevious;
    const int anchorTop = presetDisplayButton.getBottom();
    const int height = juce::jmin (browserRowHeight * visibleRows, browserMaxRowsHeight) + browserPadding;
    content->setSize (browserWidth, height);

    juce::Component::SafePointer<KorDialog::PresetCalloutContent> safeContent (content.get());
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), { x, anchorTop, browserWidth, 1 }, this);

    if (&box.getLookAndFeel() != calloutLookAndFeel.get())
        box.setLookAndFeel (calloutLookAndFeel.get());
    box.setArrowSize (0.0f);
    box.addComponentListener (this);

    const juce::Point<int> topLeft (x, anchorTop + browserGapBelowDisplay);
    box.setSize (browserWidth, height);
    const auto placed = placeBox (*this, box, topLeft);
    if (safeContent != nullptr)
        safeContent->setPlacedTopLeft (placed);

    juce::Component::SafePointer<juce::CallOutBox> safeBox (&box);
    for (int delayMs : { 1, 16 })
        juce::Timer::callAfterDelay (delayMs, [editor, safeBox, safeContent, topLeft]
        {
            repositionPresetBrowser (editor, safeBox, safeContent, topLeft);
        });

    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, calloutFadeMs);

    presetBrowserCallout = &box;
    updateZOrder();
}

void TabrelMiravoneAudioProcessorEditor::closePresetBrowser()
{
    if (! runsOnMessageThreadOrReposts (&TabrelMiravoneAudioProcessorEditor::closePresetBrowser))
        return;

    if (auto* box = presetBrowserCallout.getComponent())
    {
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
        box->removeComponentListener (this);
        box->setLookAndFeel (nullptr);
        // Leaves the modal state at once (JUCE then deletes the box), so a click that closed the
        // browser is not also taken as a click outside a box that is about to go.
        box->setVisible (false);
        box->exitModalState (0);
    }

    presetBrowserCallout = nullptr;
    clearPresetBarHoverLock();
}

void TabrelMiravoneAudioProcessorEditor::togglePresetBrowser()
{
    if (isClosing)
        return;

    // A box that still exists counts as open even when JUCE has just hidden it: a modal box hides
    // on the very mouse-down that then reaches the display, and that click means "close".
    if (presetBrowserCallout != nullptr)
    {
        closePresetBrowser();
        blockPresetBrowserReopen();
        return;
    }

    if (! isPresetBrowserReopenBlocked())
        showPresetBrowser();
}

bool TabrelMiravoneAudioProcessorEditor::isPresetBrowserReopenBlocked() const
{
    return isPresetBrowserReopenBlockedAt (juce::Time::getMillisecondCounter());
}

bool TabrelMiravoneAudioProcessorEditor::isPresetBrowserReopenBlockedAt (juce::uint32 nowMs) const
{
    // A signed difference stays right across the counter's wrap. A block never reaches further
    // ahead than reopenBlockMs, so a deadline that seems further ahead is an old one that the
    // counter has come round to again (or the 0 of a window that never blocked), not a block.
    const auto remainingMs = (juce::int32) (presetBrowserReopenTime - nowMs);
    return remainingMs > 0 && remainingMs <= (juce::int32) reopenBlockMs;
}

void TabrelMiravoneAudioProcessorEditor::blockPresetBrowserReopen()
{
    blockPresetBrowserReopenAt (juce::Time::getMillisecondCounter());
}

void TabrelMiravoneAudioProcessorEditor::blockPresetBrowserReopenAt (juce::uint32 nowMs)
{
    presetBrowserReopenTime = nowMs + reopenBlockMs;
}

void TabrelMiravoneAudioProcessorEditor::stepPreset (int direction)
{
    if (! presetListLoaded)
        refreshPresetList();

    if (presetManager == nullptr || presetList.empty())
        return;

    const int next = presetStepIndex (presetList, slotPresetNames[activeSlot], direction);

    if (next >= 0)
        loadPresetByName (presetList[(size_t) next].fullName);
}
