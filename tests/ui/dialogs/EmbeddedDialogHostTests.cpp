/*
 * Exercises EmbeddedDialogHost on its own, without an editor. It checks how the host sizes and
 * centres the card it owns, darkens what lies beneath, claims mouse and keys, turns Escape and
 * Return into results, and ticks the card's animation. RecordingHost gives each host 512 x 528
 * bounds and collects every result passed to its finish function. Results are posted to the
 * message queue, so key tests pump messages before looking at them.
 */
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/TextInputContent.h"

#include <memory>
#include <vector>

using KorDialog::EmbeddedDialogHost;
using KorDialog::KorModalContent;
using testing_support::pumpMessages;

namespace
{
// A card of a fixed size, zero included, to drive the host's centring.
struct SizedContent : KorModalContent
{
    SizedContent (int w, int h) { setSize (w, h); }
};

// Records every time stamp the host passes to animationTick.
struct TickingContent : KorModalContent
{
    void animationTick (juce::uint32 now) override { ticks.push_back (now); }
    std::vector<juce::uint32> ticks;
};

struct RecordingHost
{
    // results is declared before host, so it is built first and outlives the host on destruction.
    explicit RecordingHost (std::unique_ptr<KorModalContent> content)
        : host (std::make_unique<EmbeddedDialogHost> (std::move (content), [this] (int r) { results.push_back (r); }))
    {
        host->setBounds (0, 0, 512, 528);
    }

    std::vector<int> results;
    std::unique_ptr<EmbeddedDialogHost> host;
};

const juce::KeyPress escapeKey (juce::KeyPress::escapeKey);
const juce::KeyPress returnKey (juce::KeyPress::returnKey);
}

TEST (EmbeddedDialogHost, CentresItsCardAndGivesACardWithoutASizeTheDefault)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> expected;
    };

    // For a 512 x 528 host, a 480 x 180 card lands at ((512 - 480) / 2, (528 - 180) / 2) = (16,
    // 174). A zero width becomes 480 and a zero height 384, each on its own. Halves round toward
    // zero: (512 - 601) / 2 = -44.5 gives -44, and (528 - 529) / 2 = -0.5 gives 0.
    const Case cases[] = {
        { 480, 180, { 16, 174, 480, 180 } },
        { 480, 192, { 16, 168, 480, 192 } },
        { 0, 0, { 16, 72, 480, 384 } },
        { 300, 0, { 106, 72, 300, 384 } },
        // Wider than the window: a negative x, the card cut evenly on both sides.
        { 600, 100, { -44, 214, 600, 100 } },
        { 601, 529, { -44, 0, 601, 529 } },
    };

    for (const auto& c : cases)
    {
        RecordingHost h (std::make_unique<SizedContent> (c.w, c.h));
        EXPECT_EQ (h.host->getContent()->getBounds(), c.expected) << c.w << " x " << c.h;
    }
}

TEST (EmbeddedDialogHost, DarkensTheWholeWindowWithHalfBlack)
{
    RecordingHost h (std::make_unique<SizedContent> (10, 10));
    juce::Image image (juce::Image::ARGB, 512, 528, true);
    {
        juce::Graphics g (image);
        h.host->paint (g);
    }

    // Corners and centre show the same half-transparent black, so the whole area is covered
    // evenly.
    for (const auto p : { juce::Point<int> (0, 0), juce::Point<int> (256, 264), juce::Point<int> (511, 527) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y), juce::Colour (0x80000000)) << p.toString();
}

TEST (EmbeddedDialogHost, TakesEveryClickAndWantsTheKeys)
{
    RecordingHost h (std::make_unique<SizedContent> (480, 180));
    bool self = false, children = false;
    h.host->getInterceptsMouseClicks (self, children);

    EXPECT_TRUE (self);
    EXPECT_TRUE (children);
    // A click on the dim area is taken without moving the keyboard focus, yet the host itself can
    // hold the focus to receive keys.
    EXPECT_FALSE (h.host->getMouseClickGrabsKeyboardFocus());
    EXPECT_TRUE (h.host->getWantsKeyboardFocus());
    EXPECT_FALSE (h.host->isOpaque());
    EXPECT_TRUE (h.host->getContent()->isVisible());
    EXPECT_EQ (h.host->getContent()->getParentComponent(), h.host.get());
}

TEST (EmbeddedDialogHost, TurnsEscapeAndReturnIntoPostedResults)
{
    struct Case
    {
        const char* name;
        bool multiLineCard;
        juce::KeyPress key;
        bool consumed;
        std::vector<int> expected;
    };

    // Escape with any modifier gives 0. Return gives 1, unless the card refuses plain Return; then
    // Return and Shift+Return are left unconsumed for the field. Ctrl+Return confirms on both
    // cards, and other keys are not consumed.
    const Case cases[] = {
        { "Escape", false, escapeKey, true, { 0 } },
        { "Escape with Shift", false, juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), true, { 0 } },
        { "Return", false, returnKey, true, { 1 } },
        { "Return, card takes no Return", true, returnKey, false, {} },
        { "Ctrl+Return, card takes no Return", true, juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0), true, { 1 } },
        { "Shift+Return, card takes no Return", true, juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0), false, {} },
        { "Escape, card takes no Return", true, escapeKey, true, { 0 } },
        { "a letter", false, juce::KeyPress ('b', {}, 'b'), false, {} },
        { "space", false, juce::KeyPress (juce::KeyPress::spaceKey), false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::unique_ptr<KorModalContent> card;
        if (c.multiLineCard)
            card = std::make_unique<KorDialog::TextInputContent> ("T", "M", "", false);
        else
            card = std::make_unique<KorDialog::ConfirmContent> ("T", "M", "OK", "CANCEL");

        RecordingHost h (std::move (card));
        EXPECT_EQ (h.host->keyPressed (c.key), c.consumed);

        // Never inside the key handler: the result may delete the host.
        EXPECT_TRUE (h.results.empty());
        pumpMessages (30);
        EXPECT_EQ (h.results, c.expected);
    }
}

TEST (EmbeddedDialogHost, AResultThatDeletesTheHostArrivesAfterTheKeyHandler)
{
    // The null finish function is replaced below by onFinish, which deletes the host from inside
    // the first result.
    auto host = std::make_unique<EmbeddedDialogHost> (std::make_unique<SizedContent> (480, 180), nullptr);
    int calls = 0;
    host->onFinish = [&host, &calls] (int) { ++calls; host.reset(); };

    // Both keys are consumed while the host still exists; their results are only queued at this
    // point.
    EXPECT_TRUE (host->keyPressed (escapeKey));
    EXPECT_TRUE (host->keyPressed (returnKey));
    pumpMessages (30);

    EXPECT_EQ (host, nullptr);
    // The second posted call still runs; what it closes is the close function's business.
    EXPECT_EQ (calls, 2);
}

TEST (EmbeddedDialogHost, WithoutAFinishFunctionKeysAreUsedButGoNowhere)
{
    EmbeddedDialogHost host (std::make_unique<SizedContent> (480, 180), nullptr);
    EXPECT_TRUE (host.keyPressed (escapeKey));
    // Calling finish with no onFinish, before or after pumping, must simply do nothing.
    host.finish (1);
    pumpMessages (20);
}

TEST (EmbeddedDialogHost, TicksItsCardEvery16Milliseconds)
{
    auto card = std::make_unique<TickingContent>();
    auto* ticking = card.get();
    EmbeddedDialogHost host (std::move (card), nullptr);
    // The 16 ms timer runs from construction, with no call needed to start it.
    ASSERT_TRUE (host.isTimerRunning());
    EXPECT_EQ (host.getTimerInterval(), 16);

    const auto start = juce::Time::getMillisecondCounter();

    // A busy machine may deliver the timer late; wait for two ticks rather than a fixed time.
    for (int i = 0; i < 100 && ticking->ticks.size() < 2; ++i)
        pumpMessages (20);

    ASSERT_GE (ticking->ticks.size(), 2u);
    // The int32 cast keeps the difference correct across a wrap of the millisecond counter: the
    // first tick's time is no earlier than the start.
    EXPECT_GE ((juce::int32) (ticking->ticks.front() - start), 0);
}
