/*
 * Drives embedded dialogs through a real editor. showConfirmDialog, showPresetNameDialog and
 * showEmbeddedDialog push a host onto the editor's stack (embeddedDialogs, numEmbeddedDialogs,
 * topEmbeddedDialog), and clicks, keys or a close function pop it again. Clicks deliver their
 * result inside the click, keys through a posted message, so tests pump messages and then expect
 * one result, on the message thread, with the dialog gone. Further groups cover closing the editor
 * with dialogs open, refusals from a worker thread or onto a parent other than the editor, and
 * stacked dialogs, including one opened from another's result handler.
 */
#include <gtest/gtest.h>

#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/EmbeddedDialogs.h"
#include "ui/dialogs/PresetNameContent.h"

#include <functional>
#include <thread>
#include <vector>

using namespace dialog_test;
using testing_support::pumpMessages;

namespace
{
// Collects every result with its text. allOnMessageThread stays true only while every call arrived
// on the message thread.
struct Results
{
    std::vector<int> results;
    std::vector<juce::String> texts;
    bool allOnMessageThread = true;

    void add (int r, const juce::String& text = {})
    {
        results.push_back (r);
        texts.push_back (text);
        allOnMessageThread = allOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    }
};

// The host of the top dialog, or null when the stack is empty.
KorDialog::EmbeddedDialogHost* topHost (Editor& editor)
{
    return dynamic_cast<KorDialog::EmbeddedDialogHost*> (editor.topEmbeddedDialog.getComponent());
}

template <typename ContentType>
ContentType* topContent (Editor& editor)
{
    auto* host = topHost (editor);
    return host != nullptr ? dynamic_cast<ContentType*> (host->getContent()) : nullptr;
}

void showConfirm (Editor& editor, Results& results, const juce::String& cancelText = "Cancel")
{
    // Each result, 0 or 1, lands in results; the name dialog also passes its field text along with
    // it.
    KorDialog::showConfirmDialog (&editor, "Delete Preset", "Are you sure?", "Delete", cancelText,
                                  [&results] (int r) { results.add (r); });
}

void showName (Editor& editor, Results& results)
{
    KorDialog::showPresetNameDialog (&editor, "Save Preset", "Enter a name for the new preset", "Crunch",
                                     [&results] (int r, const juce::String& text) { results.add (r, text); });
}

// A card that reports its own end, and that keeps the close function it was shown with.
struct TrackedContent : KorDialog::KorModalContent
{
    // destroyed becomes true when the card is deleted, which shows whether a refused or closed
    // dialog let go of its card.
    explicit TrackedContent (bool& destroyedFlag) : destroyed (destroyedFlag) { setSize (300, 120); }
    ~TrackedContent() override { destroyed = true; }

    bool& destroyed;
};

struct ShowProbe
{
    int shows = 0;
    int results = 0;
    std::function<void (int)> close;

    // The show callback only counts and keeps the close function, so a test can call it later,
    // from any thread, including after the dialog is gone.
    KorDialog::DialogShownCallback onShow()
    {
        return [this] (KorDialog::KorModalContent*, juce::Component*, std::function<void (int)> c)
        {
            ++shows;
            close = std::move (c);
        };
    }

    KorDialog::DialogResultCallback onResult()
    {
        // Counts results without keeping them; the lifetime and refusal tests expect 0.
        return [this] (KorDialog::KorModalContent*, int) { ++results; };
    }
};

//==============================================================================
enum class Dialog { confirm, name };

struct CloseCase
{
    const char* name;
    Dialog dialog;
    std::function<void (EditorWindow&)> close;
    int expected;
    bool arrivesAtOnce;   // clicks finish inside the click, keys through a posted message
};

// Each helper finds its button on the current top card, so it must run while that dialog is still
// on top.
void clickConfirm (EditorWindow& w) { w.click (topContent<KorDialog::ConfirmContent> (*w.editor)->confirmButton); }
void clickCancel (EditorWindow& w)  { w.click (topContent<KorDialog::ConfirmContent> (*w.editor)->cancelButton); }
void clickSave (EditorWindow& w)    { w.click (topContent<KorDialog::PresetNameContent> (*w.editor)->primaryButton); }
void clickNameCancel (EditorWindow& w) { w.click (topContent<KorDialog::PresetNameContent> (*w.editor)->cancelButton); }

// Keys on the name dialog reach its focused field first; on the confirm dialog they reach the
// host, which holds the focus there.
const CloseCase closeCases[] = {
    { "confirm: click the confirm button", Dialog::confirm, clickConfirm, 1, true },
    { "confirm: click the cancel button", Dialog::confirm, clickCancel, 0, true },
    { "confirm: Return", Dialog::confirm, [] (EditorWindow& w) { w.pressKey (returnKey); }, 1, false },
    { "confirm: Escape", Dialog::confirm, [] (EditorWindow& w) { w.pressKey (escapeKey); }, 0, false },
    { "confirm: Ctrl+Return", Dialog::confirm, [] (EditorWindow& w) { w.pressKey (ctrlReturnKey); }, 1, false },
    { "name: click SAVE", Dialog::name, clickSave, 1, true },
    { "name: click CANCEL", Dialog::name, clickNameCancel, 0, true },
    { "name: Return in the field", Dialog::name, [] (EditorWindow& w) { w.pressKey (returnKey); }, 1, false },
    { "name: Escape in the field", Dialog::name, [] (EditorWindow& w) { w.pressKey (escapeKey); }, 0, false },
    { "name: Ctrl+Return in the field", Dialog::name, [] (EditorWindow& w) { w.pressKey (ctrlReturnKey); }, 1, false },
};
}

TEST (EmbeddedDialog, EveryWayOfClosingDeliversOneResult)
{
    for (const auto& c : closeCases)
    {
        SCOPED_TRACE (c.name);
        // A new window for each case, so no focus or posted message carries over between cases.
        EditorWindow window;
        auto& editor = *window.editor;
        ASSERT_TRUE (window.hasWindow());

        Results results;
        c.dialog == Dialog::confirm ? showConfirm (editor, results) : showName (editor, results);
        ASSERT_EQ (editor.numEmbeddedDialogs, 1);

        // Where the focus starts decides which component a pressed key reaches first.
        if (c.dialog == Dialog::name)
            ASSERT_TRUE (topContent<KorDialog::PresetNameContent> (editor)->textField.hasKeyboardFocus (false));
        else
            ASSERT_TRUE (topHost (editor)->hasKeyboardFocus (false));

        c.close (window);
        // By now clicks have delivered their result, while keys have only posted theirs.
        EXPECT_EQ (results.results.size(), c.arrivesAtOnce ? 1u : 0u);

        pumpMessages (60);
        ASSERT_EQ (results.results.size(), 1u);
        EXPECT_EQ (results.results[0], c.expected);
        EXPECT_TRUE (results.allOnMessageThread);
        EXPECT_EQ (editor.numEmbeddedDialogs, 0);
        EXPECT_EQ (editor.topEmbeddedDialog.getComponent(), nullptr);

        if (c.dialog == Dialog::name)
        {
            // The text comes back as Crunch because nothing was typed into the field.
            EXPECT_EQ (results.texts[0], "Crunch");
        }
    }
}

TEST (EmbeddedDialog, KeysPressedTwiceBeforeTheResultArrivesStillGiveOneResult)
{
    for (const auto& key : { escapeKey, returnKey, ctrlReturnKey })
        for (const auto dialog : { Dialog::confirm, Dialog::name })
        {
            SCOPED_TRACE (key.getTextDescription() + (dialog == Dialog::name ? " in the name field" : " on the host"));
            EditorWindow window;
            Results results;
            dialog == Dialog::confirm ? showConfirm (*window.editor, results) : showName (*window.editor, results);

            // The second press arrives while the first result is still posted; the pair must still
            // end in one result and an empty stack.
            window.pressKey (key);
            window.pressKey (key);
            pumpMessages (60);

            EXPECT_EQ (results.results.size(), 1u);
            EXPECT_EQ (window.editor->numEmbeddedDialogs, 0);
        }
}

TEST (EmbeddedDialog, AClickBeforeAPostedEscapeArrivesWins)
{
    EditorWindow window;
    Results results;
    showConfirm (*window.editor, results);

    // Escape only posts. The click delivers 1 at once and closes the dialog, so the posted 0 finds
    // it gone and is dropped.
    window.pressKey (escapeKey);
    clickConfirm (window);
    pumpMessages (60);

    ASSERT_EQ (results.results.size(), 1u);
    EXPECT_EQ (results.results[0], 1);
}

// Return in the name field used to close the dialog inside JUCE's TextEditor::keyPressed, which
// reads the field again once returnPressed comes back: the field was already deleted by then.
// Under AddressSanitizer that is a heap-use-after-free; the key handler must return first.
TEST (EmbeddedDialog, ReturnInTheNameFieldClosesOnlyAfterTheFieldsKeyHandler)
{
    // No window here, so there is no peer: the test calls the field's keyPressed directly.
    EditorWindow window (false);
    auto& editor = *window.editor;
    Results results;
    showName (editor, results);

    auto* content = topContent<KorDialog::PresetNameContent> (editor);
    ASSERT_NE (content, nullptr);
    content->textField.setText ("Lead Tone", false);

    // keyPressed returns with the dialog still on the stack, so the field outlives its own key
    // handler.
    EXPECT_TRUE (content->textField.keyPressed (returnKey));
    EXPECT_TRUE (results.results.empty());
    EXPECT_EQ (editor.numEmbeddedDialogs, 1);

    pumpMessages (60);
    ASSERT_EQ (results.results.size(), 1u);
    EXPECT_EQ (results.results[0], 1);
    // The result carries the typed text, not the name the dialog started with.
    EXPECT_EQ (results.texts[0], "Lead Tone");
    EXPECT_EQ (editor.numEmbeddedDialogs, 0);
}

TEST (EmbeddedDialog, EscapeInTheNameFieldCancels)
{
    EditorWindow window (false);
    Results results;
    showName (*window.editor, results);

    auto* content = topContent<KorDialog::PresetNameContent> (*window.editor);
    content->textField.setText ("Half typed", false);
    EXPECT_TRUE (content->textField.keyPressed (escapeKey));
    pumpMessages (60);

    ASSERT_EQ (results.results.size(), 1u);
    EXPECT_EQ (results.results[0], 0);
    // Cancelling still passes the field's current text, partial as it is.
    EXPECT_EQ (results.texts[0], "Half typed");
    EXPECT_EQ (window.editor->numEmbeddedDialogs, 0);
}

TEST (EmbeddedDialog, NameDialogOpensWithTheWholeNameSelectedInAFocusedField)
{
    EditorWindow window;
    ASSERT_TRUE (window.hasWindow());
    Results results;
    showName (*window.editor, results);

    auto& field = topContent<KorDialog::PresetNameContent> (*window.editor)->textField;
    EXPECT_TRUE (field.hasKeyboardFocus (false));
    // The range 0 to 6 covers all six letters of Crunch.
    EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, 6));

    // Typing replaces the selected name; the field keeps the letter keys from the editor.
    EXPECT_TRUE (window.pressKey (juce::KeyPress ('b', {}, 'b')));
    EXPECT_EQ (field.getText(), "b");
    EXPECT_EQ (window.editor->numEmbeddedDialogs, 1);
}

TEST (EmbeddedDialog, TheHostCoversTheWindowCentresTheCardAndWearsItsLook)
{
    EditorWindow window;
    auto& editor = *window.editor;
    Results results;
    showConfirm (editor, results);

    auto* host = topHost (editor);
    ASSERT_NE (host, nullptr);
    // The host fills the editor and centres the 480 x 180 card at (16, 174), the same place the
    // host tests find within 512 x 528 bounds.
    EXPECT_EQ (host->getBounds(), editor.getLocalBounds());
    EXPECT_EQ (host->getContent()->getBounds(), juce::Rectangle<int> (16, 174, 480, 180));
    // The host uses the look-and-feel object that the card owns.
    EXPECT_EQ (&host->getLookAndFeel(), &host->getContent()->lookAndFeel);
    // As the last child, the host is topmost, above every control of the editor.
    EXPECT_EQ (editor.getChildComponent (editor.getNumChildComponents() - 1), host);

    // Every point of the window, controls included, now belongs to the dialog.
    for (const auto p : { juce::Point<int> (200, 150), juce::Point<int> (5, 5), juce::Point<int> (470, 30) })
    {
        auto* hit = editor.getComponentAt (p);
        EXPECT_TRUE (hit == host || host->isParentOf (hit)) << p.toString();
    }
}

TEST (EmbeddedDialog, TheCallbackRunsBeforeTheDialogIsRemovedAndMayReadTheCard)
{
    EditorWindow window (false);
    auto& editor = *window.editor;
    int stackDuringCallback = -1;
    bool cardAlive = false;

    // onShow calls close(1) inside showEmbeddedDialog, on the message thread. The result arrives
    // without any pumping.
    KorDialog::showEmbeddedDialog (&editor, std::make_unique<KorDialog::ConfirmContent> ("T", "M", "OK", "No"),
        [] (KorDialog::KorModalContent*, juce::Component*, std::function<void (int)> close) { close (1); },
        [&] (KorDialog::KorModalContent* content, int)
        {
            // Reading 1 here shows the result callback runs before the host leaves the stack,
            // while the card is still parented by it.
            stackDuringCallback = editor.numEmbeddedDialogs;
            cardAlive = dynamic_cast<KorDialog::ConfirmContent*> (content) != nullptr
                        && content->getParentComponent() == editor.topEmbeddedDialog.getComponent();
        });

    EXPECT_EQ (stackDuringCallback, 1);
    EXPECT_TRUE (cardAlive);
    EXPECT_EQ (editor.numEmbeddedDialogs, 0);
}

//==============================================================================
TEST (EmbeddedDialogLifetime, ClosingTheEditorWithADialogOpenDropsItsResult)
{
    struct Case
    {
        const char* name;
        std::function<void (EditorWindow&)> beforeClosing;
    };

    const Case cases[] = {
        { "dialog just open", [] (EditorWindow&) {} },
        { "Escape posted", [] (EditorWindow& w) { topHost (*w.editor)->keyPressed (escapeKey); } },
        { "Return posted", [] (EditorWindow& w) { topHost (*w.editor)->keyPressed (returnKey); } },
        { "Return posted from the name field", [] (EditorWindow& w)
          {
              // Stacks a fourth dialog with an empty result function and posts Return from its
              // field before the editor closes.
              KorDialog::showPresetNameDialog (w.editor.get(), "Save Preset", "p", "x", {});
              topContent<KorDialog::PresetNameContent> (*w.editor)->textField.keyPressed (returnKey);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorWindow window (false);
        Results results;
        ShowProbe probe;
        bool destroyed = false;
        // Three dialogs are stacked: a confirm, the tracked card, and a name dialog. Each could
        // deliver a result if anything leaked through.
        showConfirm (*window.editor, results);
        KorDialog::showEmbeddedDialog (window.editor.get(), std::make_unique<TrackedContent> (destroyed),
                                       probe.onShow(), probe.onResult());
        showName (*window.editor, results);
        c.beforeClosing (window);

        // Closing the editor deletes every host and card at once, posted keys still pending.
        window.closeEditor();
        EXPECT_TRUE (destroyed);

        pumpMessages (60);
        // The kept close function is called after the editor is gone, first on the message thread,
        // then from a worker.
        probe.close (1);
        std::thread ([&probe] { probe.close (0); }).join();
        pumpMessages (60);

        EXPECT_TRUE (results.results.empty());
        // Neither the posted keys nor the late close calls reached any result function.
        EXPECT_EQ (probe.results, 0);
    }
}

TEST (EmbeddedDialogLifetime, ACloseFromAWorkerThreadArrivesLaterOnTheMessageThread)
{
    EditorWindow window (false);
    bool destroyed = false;
    bool onMessageThread = false;
    std::vector<int> delivered;
    std::function<void (int)> close;

    KorDialog::showEmbeddedDialog (window.editor.get(), std::make_unique<TrackedContent> (destroyed),
        [&close] (KorDialog::KorModalContent*, juce::Component*, std::function<void (int)> c) { close = c; },
        [&] (KorDialog::KorModalContent*, int r)
        {
            delivered.push_back (r);
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        });

    // close is copied into the thread, and both calls are made off the message thread. Nothing
    // arrives until messages are pumped, and then only the first, 1.
    std::thread ([close] { close (1); close (0); }).join();
    EXPECT_TRUE (delivered.empty());
    EXPECT_EQ (window.editor->numEmbeddedDialogs, 1);

    pumpMessages (60);
    EXPECT_EQ (delivered, std::vector<int> { 1 });
    EXPECT_TRUE (onMessageThread);
    EXPECT_TRUE (destroyed);
    EXPECT_EQ (window.editor->numEmbeddedDialogs, 0);

    // Once the dialog is gone, a further close delivers nothing.
    close (0);
    pumpMessages (30);
    EXPECT_EQ (delivered.size(), 1u);
}

namespace
{
// Shows one dialog of each kind on parent, from whatever thread calls it.
void showEveryKind (juce::Component* parent, ShowProbe& probe, std::unique_ptr<KorDialog::KorModalContent> content,
                    int& otherCallbacks)
{
    // The helper makes no thread check itself; any refusal happens inside the three show
    // functions.
    KorDialog::showEmbeddedDialog (parent, std::move (content), probe.onShow(), probe.onResult());
    KorDialog::showConfirmDialog (parent, "T", "M", "OK", "CANCEL", [&otherCallbacks] (int) { ++otherCallbacks; });
    KorDialog::showPresetNameDialog (parent, "T", "P", "x", [&otherCallbacks] (int, const juce::String&) { ++otherCallbacks; });
}
}

TEST (EmbeddedDialogRefusal, ShowingFromAWorkerThreadShowsNothingAndCallsNothing)
{
    EditorWindow window (false);
    auto& editor = *window.editor;
    const int childrenBefore = editor.getNumChildComponents();

    ShowProbe probe;
    bool destroyed = false;
    int otherCallbacks = 0;
    auto content = std::make_unique<TrackedContent> (destroyed);

    // content is moved into the worker, where the refused show deletes it.
    std::thread ([&] { showEveryKind (&editor, probe, std::move (content), otherCallbacks); }).join();
    // Already destroyed after join, before any pumping: the refusal deletes the card on the
    // calling thread.
    EXPECT_TRUE (destroyed);

    pumpMessages (60);
    EXPECT_EQ (probe.shows, 0);
    EXPECT_EQ (probe.results, 0);
    EXPECT_EQ (otherCallbacks, 0);
    EXPECT_EQ (editor.numEmbeddedDialogs, 0);
    EXPECT_EQ (editor.getNumChildComponents(), childrenBefore);
}

// Only the editor keeps a dialog stack. Any other parent used to leave the host to be destroyed
// or leaked while onShow went on to wire the freed card.
TEST (EmbeddedDialogRefusal, AParentOtherThanTheEditorShowsNothingAndCallsNothing)
{
    EditorWindow window (false);
    auto& editor = *window.editor;
    juce::Component plain;
    plain.setSize (512, 528);

    struct Case
    {
        const char* name;
        juce::Component* parent;
    };

    // A child of the editor still counts as another parent; only the editor itself keeps the
    // dialog stack.
    const Case cases[] = {
        { "no parent", nullptr },
        { "a plain component", &plain },
        { "a child of the editor", editor.getChildComponent (0) },
    };

    const int editorChildren = editor.getNumChildComponents();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ShowProbe probe;
        bool destroyed = false;
        int otherCallbacks = 0;
        const int parentChildren = c.parent != nullptr ? c.parent->getNumChildComponents() : 0;

        showEveryKind (c.parent, probe, std::make_unique<TrackedContent> (destroyed), otherCallbacks);
        // The refused card is deleted at once rather than being attached to any parent.
        EXPECT_TRUE (destroyed);
        pumpMessages (30);

        EXPECT_EQ (probe.shows, 0);
        EXPECT_EQ (probe.results, 0);
        EXPECT_EQ (otherCallbacks, 0);

        if (c.parent != nullptr)
        {
            EXPECT_EQ (c.parent->getNumChildComponents(), parentChildren);
        }

        EXPECT_EQ (editor.numEmbeddedDialogs, 0);
        EXPECT_EQ (editor.getNumChildComponents(), editorChildren);
    }
}

TEST (EmbeddedDialogRefusal, NoContentShowsNothing)
{
    EditorWindow window (false);
    ShowProbe probe;
    KorDialog::showEmbeddedDialog (window.editor.get(), nullptr, probe.onShow(), probe.onResult());
    EXPECT_EQ (probe.shows, 0);
    EXPECT_EQ (window.editor->numEmbeddedDialogs, 0);
}

//==============================================================================
namespace
{
enum class Which { upper, lower };

struct StackCase
{
    const char* name;
    Which closed;
    std::function<void (EditorWindow&, KorDialog::ConfirmContent& card)> close;
    size_t closedResults;   // a dialog the editor removes by itself gives none
};

// The upper dialog closes by click or Escape, which reach it as the top dialog. The lower one, not
// on top, closes by triggering its button directly, or by the editor removing its host, which
// gives no result.
const StackCase stackCases[] = {
    { "click on the upper dialog", Which::upper, [] (EditorWindow& w, KorDialog::ConfirmContent& card) { w.click (card.confirmButton); }, 1 },
    { "Escape on the upper dialog", Which::upper, [] (EditorWindow& w, KorDialog::ConfirmContent&) { w.pressKey (escapeKey); }, 1 },
    { "the lower dialog's button", Which::lower, [] (EditorWindow&, KorDialog::ConfirmContent& card) { card.confirmButton.triggerClick(); }, 1 },
    { "the lower dialog removed by the editor", Which::lower, [] (EditorWindow& w, KorDialog::ConfirmContent& card)
      { w.editor->removeEmbeddedDialog (card.getParentComponent()); }, 0 },
};
}

TEST (EmbeddedDialogStack, ClosingEitherOfTwoDialogsLeavesTheOtherOnTopWithTheFocus)
{
    for (const auto& c : stackCases)
    {
        SCOPED_TRACE (c.name);
        EditorWindow window;
        auto& editor = *window.editor;
        ASSERT_TRUE (window.hasWindow());

        Results lowerResults, upperResults;
        showConfirm (editor, lowerResults);
        // The lower host and card are captured before the second dialog changes the top.
        auto* lowerHost = topHost (editor);
        auto* lowerCard = topContent<KorDialog::ConfirmContent> (editor);
        showConfirm (editor, upperResults);
        auto* upperHost = topHost (editor);
        auto* upperCard = topContent<KorDialog::ConfirmContent> (editor);

        ASSERT_EQ (editor.numEmbeddedDialogs, 2);
        ASSERT_NE (lowerHost, upperHost);
        // The newest dialog takes the keyboard focus.
        EXPECT_TRUE (upperHost->hasKeyboardFocus (true));

        const bool upperCloses = c.closed == Which::upper;
        c.close (window, upperCloses ? *upperCard : *lowerCard);
        pumpMessages (60);

        // Whichever closed, the survivor must be top, last child, full size and focused.
        auto* survivor = upperCloses ? lowerHost : upperHost;
        EXPECT_EQ (editor.numEmbeddedDialogs, 1);
        EXPECT_EQ (editor.topEmbeddedDialog.getComponent(), survivor);
        EXPECT_EQ (editor.getChildComponent (editor.getNumChildComponents() - 1), survivor);
        EXPECT_EQ (survivor->getBounds(), editor.getLocalBounds());
        EXPECT_TRUE (survivor->hasKeyboardFocus (true));

        auto& closedResults = upperCloses ? upperResults : lowerResults;
        auto& survivorResults = upperCloses ? lowerResults : upperResults;
        EXPECT_TRUE (survivorResults.results.empty());
        EXPECT_EQ (closedResults.results.size(), c.closedResults);

        // The survivor still answers its keys.
        window.pressKey (escapeKey);
        pumpMessages (60);
        EXPECT_EQ (survivorResults.results, std::vector<int> { 0 });
        EXPECT_EQ (editor.numEmbeddedDialogs, 0);
    }
}

// The save flow: the name dialog's result handler opens the overwrite question, then the name
// dialog is removed from under it.
TEST (EmbeddedDialogStack, ADialogOpenedByAResultHandlerStaysOnTop)
{
    EditorWindow window;
    auto& editor = *window.editor;
    ASSERT_TRUE (window.hasWindow());
    Results overwriteResults;
    juce::String enteredName;

    KorDialog::showPresetNameDialog (&editor, "Save Preset", "Enter a name for the new preset", "Crunch",
        [&] (int, const juce::String& text)
        {
            enteredName = text;
            KorDialog::showConfirmDialog (&editor, "Overwrite Preset", "\"Crunch\" already exists. Overwrite it?",
                                          "OVERWRITE", "CANCEL", [&] (int r) { overwriteResults.add (r); });
        });

    // Return in the name field runs the handler while the name dialog is still stacked, so for a
    // moment both dialogs are open.
    window.pressKey (returnKey);
    pumpMessages (60);

    EXPECT_EQ (enteredName, "Crunch");
    // Only the overwrite question remains: the name dialog was removed from beneath it, and the
    // new top was left in place.
    ASSERT_EQ (editor.numEmbeddedDialogs, 1);
    auto* card = topContent<KorDialog::ConfirmContent> (editor);
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->titleLabel.getText(), "Overwrite Preset");
    EXPECT_TRUE (topHost (editor)->hasKeyboardFocus (true));

    window.pressKey (returnKey);
    pumpMessages (60);
    EXPECT_EQ (overwriteResults.results, std::vector<int> { 1 });
    EXPECT_EQ (editor.numEmbeddedDialogs, 0);
}

TEST (EmbeddedDialogStack, PushAndRemoveRefuseWhatTheyCannotDo)
{
    EditorWindow window (false);
    auto& editor = *window.editor;
    const int childrenBefore = editor.getNumChildComponents();

    // Nothing, or off the message thread: not shown, and deleted.
    editor.pushEmbeddedDialog (nullptr);
    bool destroyed = false;
    auto fromWorker = std::make_unique<TrackedContent> (destroyed);
    // The worker's push deletes the card on the worker and adds nothing to the editor.
    std::thread ([&] { editor.pushEmbeddedDialog (std::move (fromWorker)); }).join();
    EXPECT_TRUE (destroyed);
    EXPECT_EQ (editor.numEmbeddedDialogs, 0);
    EXPECT_EQ (editor.getNumChildComponents(), childrenBefore);

    // Not on the stack: nothing.
    juce::Component stranger;
    editor.addChildComponent (stranger);
    // Removing a component that was never pushed leaves it where it is, and a null pointer is
    // ignored.
    editor.removeEmbeddedDialog (&stranger);
    editor.removeEmbeddedDialog (nullptr);
    EXPECT_EQ (stranger.getParentComponent(), &editor);
    editor.removeChildComponent (&stranger);

    // From a worker thread the removal is posted, and done only if the dialog is still there.
    Results results;
    showConfirm (editor, results);
    showConfirm (editor, results);
    auto* lower = editor.embeddedDialogs[0].get();
    auto* upper = editor.embeddedDialogs[1].get();

    // From a worker the removal is only posted, so the count stays 2 until messages are pumped.
    std::thread ([&] { editor.removeEmbeddedDialog (upper); }).join();
    EXPECT_EQ (editor.numEmbeddedDialogs, 2);
    pumpMessages (30);
    EXPECT_EQ (editor.numEmbeddedDialogs, 1);
    EXPECT_EQ (editor.topEmbeddedDialog.getComponent(), lower);

    // A posted removal of lower, then a direct one on the message thread: the direct one removes
    // it now, and the posted one finds nothing to remove.
    std::thread ([&] { editor.removeEmbeddedDialog (lower); }).join();
    editor.removeEmbeddedDialog (lower);
    EXPECT_EQ (editor.numEmbeddedDialogs, 0);
    pumpMessages (30);
    EXPECT_EQ (editor.numEmbeddedDialogs, 0);
    // Removal by the editor delivers no result to either dialog.
    EXPECT_TRUE (results.results.empty());
}
