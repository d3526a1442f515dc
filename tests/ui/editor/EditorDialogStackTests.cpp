#include <gtest/gtest.h>

#include "tests/ui/dialogs/DialogTestSupport.h"

#include <memory>

using namespace dialog_test;
using testing_support::pumpMessages;

namespace
{
using BoxPointer = juce::Component::SafePointer<juce::CallOutBox>;

// A call-out box in the editor, owned by the test. Not modal: JUCE closes a modal box by itself
// when the process is not the active application, which a test process never is.
struct Box
{
    explicit Box (Editor& editor)
    {
        content.setSize (120, 60);
        box = std::make_unique<juce::CallOutBox> (content, juce::Rectangle<int> (200, 50, 40, 20), &editor);
    }

    juce::Component content;
    std::unique_ptr<juce::CallOutBox> box;
};

BarButton* presetBar (Editor& editor, int index)
{
    BarButton* buttons[] = { &editor.previousPresetButton, &editor.presetDisplayButton, &editor.nextPresetButton };
    return buttons[index];
}

void lockPresetBar (Editor& editor)
{
    for (int i = 0; i < 3; ++i)
    {
        auto* b = presetBar (editor, i);
        b->getProperties().set ("menuHoverLock", true);
        b->setHoverTargetAt (1.0f, 0);
        b->advanceHoverFade (1000);
    }
}

bool isLocked (Editor& editor, int index)
{
    return (bool) presetBar (editor, index)->getProperties().getWithDefault ("menuHoverLock", false);
}
}

TEST (CallOutBookkeeping, AScheduledDismissalOfADeletedBoxDoesNothing)
{
    EditorWindow window;
    auto first = std::make_unique<Box> (*window.editor);
    juce::Timer::callAfterDelay (150, [box = BoxPointer (first->box.get())] { Editor::dismissCallOutBox (box); });
    first.reset();

    // A new box, perhaps at the old one's address, must not be closed by the stale dismissal.
    Box second (*window.editor);
    pumpMessages (250);
    EXPECT_TRUE (second.box->isVisible());
}

TEST (CallOutBookkeeping, ADismissalDropsTheBoxsLookAndClosesIt)
{
    EditorWindow window;
    auto look = TransparentCalloutLookAndFeel::getSharedInstance();
    Box b (*window.editor);
    b.box->setLookAndFeel (look.get());

    Editor::dismissCallOutBox (b.box.get());
    EXPECT_NE (&b.box->getLookAndFeel(), look.get());
    pumpMessages (30);
    EXPECT_FALSE (b.box->isVisible());
}

TEST (CallOutBookkeeping, ADeletedBoxIsForgottenAndReleasesThePresetBar)
{
    for (const bool browser : { true, false })
    {
        SCOPED_TRACE (browser ? "preset browser" : "state menu");
        EditorWindow window;
        auto& editor = *window.editor;

        auto b = std::make_unique<Box> (editor);
        b->box->addComponentListener (&editor);
        (browser ? editor.presetBrowserCallout : editor.stateMenuCallout) = b->box.get();
        lockPresetBar (editor);

        // While the browser is open the bar stays lit.
        editor.clearPresetBarHoverLock();
        EXPECT_EQ (isLocked (editor, 1), browser);

        b.reset();

        EXPECT_TRUE (editor.presetBrowserCallout == nullptr);
        EXPECT_TRUE (editor.stateMenuCallout == nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE (isLocked (editor, i)) << i;
    }
}

TEST (CallOutBookkeeping, HidingABoxReleasesTheLockALittleLater)
{
    for (const bool shownAgainBeforeTheCheck : { false, true })
    {
        SCOPED_TRACE (shownAgainBeforeTheCheck ? "shown again at once" : "stays hidden");
        EditorWindow window;
        auto& editor = *window.editor;
        Box b (editor);
        b.box->addComponentListener (&editor);
        editor.presetBrowserCallout = b.box.get();
        lockPresetBar (editor);

        b.box->setVisible (false);
        EXPECT_TRUE (isLocked (editor, 0));

        // Shown again before the check runs: the browser keeps the bar lit.
        if (shownAgainBeforeTheCheck)
            b.box->setVisible (true);

        pumpMessages (30);

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (isLocked (editor, i), shownAgainBeforeTheCheck) << i;

        b.box->removeComponentListener (&editor);
    }
}

// The pointer is shared with every other test on the display, so it is not moved here: wherever
// it is, a button under it stays lit and the others fade.
TEST (CallOutBookkeeping, ReleasingTheBarFadesTheButtonsAwayFromThePointer)
{
    struct Placement
    {
        const char* name;
        bool overNext;
    };

    for (const auto& placement : { Placement { "pointer elsewhere", false }, Placement { "pointer over >", true } })
    {
        SCOPED_TRACE (placement.name);
        EditorWindow window;
        auto& editor = *window.editor;

        if (placement.overNext)
        {
            // Moves the window, not the pointer, so that ">" lies under it.
            const auto pointer = juce::Desktop::getMousePosition();
            const auto offset = pointer - editor.nextPresetButton.getScreenBounds().getCentre();
            window.window.setTopLeftPosition (window.window.getPosition() + offset);
        }

        lockPresetBar (editor);
        const auto pointer = juce::Desktop::getMousePosition();
        editor.clearPresetBarHoverLock();

        for (int i = 0; i < 3; ++i)
        {
            auto* button = presetBar (editor, i);
            const bool underPointer = button->getScreenBounds().contains (pointer);
            SCOPED_TRACE (button->getButtonText());
            EXPECT_FLOAT_EQ (button->hoverTo, underPointer ? 1.0f : 0.0f);
            // A fade, not a jump.
            EXPECT_FLOAT_EQ (button->hoverAmount, 1.0f);
        }

        if (placement.overNext)
        {
            EXPECT_TRUE (editor.nextPresetButton.getScreenBounds().contains (pointer));
        }
    }
}

TEST (CallOutBookkeeping, WhileTheEditorClosesTheBarGoesDarkAtOnce)
{
    EditorWindow window (false);
    auto& editor = *window.editor;
    lockPresetBar (editor);

    editor.isClosing = true;
    editor.clearPresetBarHoverLock();
    editor.isClosing = false;

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE (isLocked (editor, i)) << i;
        EXPECT_FLOAT_EQ (presetBar (editor, i)->hoverAmount, 0.0f) << i;
        EXPECT_FALSE (presetBar (editor, i)->hoverAnimating) << i;
    }
}

// JUCE hides a call-out box that it dismisses by itself and deletes it a message later. A host may
// close the editor in between, and a new menu may have taken the old box's place in the editor by
// then: the editor must not hear of the old box's deletion after its own end.
TEST (CallOutBookkeeping, ClosingTheEditorRightAfterJUCEDismissedABox)
{
    enum class Dismissal { clickOutside, escape, clickOutsideThenNewMenu };

    struct Case
    {
        const char* name;
        bool browser;
        Dismissal how;
    };

    const Case cases[] { { "state menu, click outside", false, Dismissal::clickOutside },
                         { "state menu, Escape", false, Dismissal::escape },
                         { "state menu, a second right-click opens another", false, Dismissal::clickOutsideThenNewMenu },
                         { "preset browser, click outside", true, Dismissal::clickOutside },
                         { "preset browser, Escape", true, Dismissal::escape } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorWindow window;
        auto& editor = *window.editor;

        // A box takes a click or Escape in its first 200 ms as a dismissal only when the pointer
        // is away from the button that opened it; keep the window away from the shared pointer.
        window.window.setTopLeftPosition (juce::Desktop::getMousePosition() + juce::Point<int> (600, 600));

        if (c.browser)
            editor.showPresetBrowser();
        else
            editor.showStateMenu (1, editor.slotBButton);

        BoxPointer box (c.browser ? editor.presetBrowserCallout.getComponent() : editor.stateMenuCallout.getComponent());
        ASSERT_NE (box.getComponent(), nullptr);

        bool closedInBetween = false;
        const auto closeTheEditor = [&]
        {
            closedInBetween = box != nullptr && ! box->isVisible();

            if (c.how == Dismissal::clickOutsideThenNewMenu)
                editor.showStateMenu (0, editor.slotAButton);

            window.closeEditor();
        };

        // JUCE hides the box at once and deletes it at a later message.
        if (c.how == Dismissal::escape)
            box->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        else
            box->inputAttemptWhenModal();

        closeTheEditor();

        pumpMessages (300);
        EXPECT_TRUE (closedInBetween);
        EXPECT_EQ (box.getComponent(), nullptr);
    }
}
