// Tests that need a shown window (run under Xvfb): the hover timer only advances a showing
// button, and key and call-out behaviour depend on real peers.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "ui/controls/BarButton.h"
#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/KorGlobalLNF.h"

namespace
{
// Accepts every key that bubbles up to it and records them in order, so a test can see which keys
// a focused child passed on to its parent.
struct KeyRecordingWindow final : juce::Component
{
    bool keyPressed (const juce::KeyPress& key) override
    {
        keys.add (key);
        return true;
    }

    juce::Array<juce::KeyPress> keys;
};

class LookWindowTest : public ::testing::Test
{
protected:
    // Skips rather than fails when there is no display. The window is put on the desktop and made
    // visible before the button is added, because the button's hover timer only advances while the
    // button is showing.
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "needs a display (run under xvfb-run)";

        window.setBounds (40, 40, 240, 160);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);

        button.setBounds (10, 10, 80, 24);
        window.addAndMakeVisible (button);
    }

    // Detaches the button first. The peer is removed only if one exists, because a skipped SetUp
    // returns before addToDesktop.
    void TearDown() override
    {
        window.removeAllChildren();
        if (window.isOnDesktop())
            window.removeFromDesktop();
    }

    KeyRecordingWindow window;
    BarButton button { "A", makeMediumFont (12.0f) };
};
}

TEST_F (LookWindowTest, HoverFadeRunsToItsTargetOnTheTimer)
{
    ASSERT_TRUE (button.isShowing());

    // Starts the fade in, then pumps the message loop long enough for the timer to reach the
    // target and stop itself. The fade out is checked the same way.
    button.fadeHoverIn();
    testing_support::pumpMessages (400);

    EXPECT_FLOAT_EQ (button.hoverAmount, 1.0f);
    EXPECT_FALSE (button.hoverAnimating);
    EXPECT_FALSE (button.isHoverTimerRunning());

    button.fadeHoverOut();
    testing_support::pumpMessages (400);
    EXPECT_FLOAT_EQ (button.hoverAmount, 0.0f);
}

TEST_F (LookWindowTest, HiddenButtonStopsItsFadeWhereItIs)
{
    // The button is hidden before the fade starts, so it is not showing. The fade stops at once
    // and the hover amount stays at its starting 0.
    button.setVisible (false);
    button.fadeHoverIn();

    testing_support::pumpMessages (200);

    EXPECT_FALSE (button.hoverAnimating);
    EXPECT_FALSE (button.isHoverTimerRunning());
    EXPECT_FLOAT_EQ (button.hoverAmount, 0.0f);
}

TEST_F (LookWindowTest, ReturnOnAFocusedButtonReachesTheParentWithoutAClick)
{
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };
    button.setWantsKeyboardFocus (true);
    button.grabKeyboardFocus();
    ASSERT_TRUE (button.hasKeyboardFocus (false));

    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    // Both keys go through the peer as real presses would. The button must pass them on rather
    // than click, so the window records return first.
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::spaceKey));

    EXPECT_EQ (clicks, 0);
    ASSERT_EQ (window.keys.size(), 2);
    EXPECT_EQ (window.keys[0], juce::KeyPress (juce::KeyPress::returnKey));
}

TEST_F (LookWindowTest, CallOutBoxWithTransparentLookShowsOnlyItsContent)
{
    auto lnf = TransparentCalloutLookAndFeel::getSharedInstance();

    juce::Component content;
    content.setSize (100, 50);

    // With a zero arrow size and the transparent look's zero border, the box should take exactly
    // the content's 100 x 50 size, with the content at its origin.
    juce::CallOutBox box (content, { 100, 100, 10, 10 }, &window);
    box.setArrowSize (0.0f);
    box.setLookAndFeel (lnf.get());
    box.updatePosition ({ 100, 100, 10, 10 }, window.getLocalBounds());

    EXPECT_EQ (lnf->getCallOutBoxBorderSize (box), 0);
    EXPECT_EQ (content.getPosition(), juce::Point<int> (0, 0));
    EXPECT_EQ (box.getWidth(), 100);
    EXPECT_EQ (box.getHeight(), 50);

    juce::Image image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
    {
        juce::Graphics g (image);
        box.paintEntireComponent (g, false);
    }

    // Every pixel must stay fully transparent: the look draws no background or border, and the
    // bare content paints nothing.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

    // Detaches the shared look before the box goes out of scope.
    box.setLookAndFeel (nullptr);
}
