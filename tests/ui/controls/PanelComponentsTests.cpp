/*
 * Tests the info panel's painting, the panel toggle hitbox button's glow fade and clicks, and the
 * opener that info links go through. The panel's paint is compared pixel for pixel with drawPanel
 * using the default style at radius 12. The glow tests drive advanceGlowFade with explicit
 * milliseconds and check a 150 ms smoothstep, while a peer-window test checks the same glow and
 * click through real events. The link tests swap in an opener with ScopedOpener, so each call's
 * address is recorded instead of being opened.
 */
#include <gtest/gtest.h>

#include "tests/ui/controls/PanelControlsTestSupport.h"
#include "ui/controls/InfoLinks.h"
#include "ui/controls/InfoPanel.h"
#include "ui/controls/KorVIXPanelToggleHitboxButton.h"
#include "ui/controls/PanelStyle.h"

using namespace panel_test;

//==============================================================================
TEST (InfoPanel, PaintsTheDefaultCardWithRadius12)
{
    InfoPanel panel;
    // The panel is placed away from the origin but painted into an image of its own size, because
    // paint draws in local coordinates.
    panel.setBounds (8, 72, 240, 288);

    juce::Image painted (juce::Image::ARGB, 240, 288, true);
    {
        juce::Graphics g (painted);
        panel.paint (g);
    }

    juce::Image expected (juce::Image::ARGB, 240, 288, true);
    {
        juce::Graphics g (expected);
        auto style = PanelStyle::makeDefault();
        style.cornerRadius = 12.0f;
        // The reference is drawPanel with the default style and radius 12, over the same local
        // rectangle.
        drawPanel (g, { 0.0f, 0.0f, 240.0f, 288.0f }, style);
    }

    for (int y = 0; y < 288; ++y)
        for (int x = 0; x < 240; ++x)
            ASSERT_EQ (painted.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << "," << y;

    // Rounded: the corner pixel is clear, the middle is the dark translucent body.
    EXPECT_EQ (painted.getPixelAt (0, 0).getAlpha(), 0);
    const auto body = painted.getPixelAt (120, 144);
    EXPECT_GT (body.getAlpha(), 150);
    EXPECT_LT (body.getBrightness(), 0.15f);
}

//==============================================================================
namespace
{
class Hitbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        button.setBounds (0, 0, 128, 64);
        button.setVisible (true);
        button.onClick = [this] { ++clicks; };
    }

    KorVIXPanelToggleHitboxButton button { "korVIXPanelToggleHitbox" };
    int clicks = 0;
};
}

TEST_F (Hitbox, GlowFadesInOnEnterAlongTheSmoothstep)
{
    // Entering starts a glow fade from 0 toward 1.
    button.mouseEnter (mouseAt (button, 5.0f, 5.0f));
    EXPECT_TRUE (button.glowAnimating);
    EXPECT_FLOAT_EQ (button.glowFrom, 0.0f);
    EXPECT_FLOAT_EQ (button.glowTo, 1.0f);

    const auto s = button.glowStartMs;
    struct Point { juce::uint32 at; float glow; };
    // Samples 3t² − 2t³ over 150 ms. For example, 120 ms gives t = 0.8, so 1.92 − 1.024 = 0.896.
    const Point points[] = { { 0, 0.0f }, { 30, 0.104f }, { 75, 0.5f }, { 120, 0.896f }, { 150, 1.0f } };

    for (const auto& p : points)
    {
        button.advanceGlowFade (s + p.at);
        EXPECT_NEAR (button.glowAmount, p.glow, 1.0e-4f) << p.at;
    }

    EXPECT_EQ (button.glowAmount, 1.0f);
    EXPECT_FALSE (button.glowAnimating);

    // A stopped fade stays put.
    button.advanceGlowFade (s + 5000);
    EXPECT_EQ (button.glowAmount, 1.0f);
}

TEST_F (Hitbox, ClickKeepsTheGlowWhileOverAndLeavingFadesIt)
{
    button.mouseEnter (mouseAt (button, 5.0f, 5.0f));
    button.advanceGlowFade (button.glowStartMs + 150);

    // Pressing while over the button keeps the glow target at 1, and the release counts as one
    // click.
    button.mouseDown (mouseAt (button, 5.0f, 5.0f, leftButton));
    EXPECT_FLOAT_EQ (button.glowTo, 1.0f);
    button.advanceGlowFade (button.glowStartMs + 150);
    button.mouseUp (mouseAt (button, 5.0f, 5.0f));

    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (button.glowAmount, 1.0f);
    EXPECT_FALSE (button.glowAnimating);

    // x = 200 lies outside the 128-wide button. Leaving starts a fade down from 1, which is
    // halfway at 75 ms.
    button.mouseExit (mouseAt (button, 200.0f, 5.0f));
    EXPECT_FLOAT_EQ (button.glowFrom, 1.0f);
    EXPECT_FLOAT_EQ (button.glowTo, 0.0f);
    button.advanceGlowFade (button.glowStartMs + 75);
    EXPECT_NEAR (button.glowAmount, 0.5f, 1.0e-6f);
    button.advanceGlowFade (button.glowStartMs + 150);
    EXPECT_EQ (button.glowAmount, 0.0f);
}

TEST_F (Hitbox, ReversingMidFadeStartsFromTheCurrentGlow)
{
    // After 75 ms of a fade up the glow is 0.5, so reversing starts from 0.5. 75 ms later the
    // smoothstep's 0.5 gives 0.5 − 0.5 × 0.5 = 0.25.
    button.startGlowFadeAt (1.0f, 1000);
    button.advanceGlowFade (1075);
    button.startGlowFadeAt (0.0f, 1075);
    EXPECT_FLOAT_EQ (button.glowFrom, 0.5f);
    button.advanceGlowFade (1075 + 75);
    EXPECT_NEAR (button.glowAmount, 0.25f, 1.0e-6f);
}

TEST_F (Hitbox, TargetIsClampedAndAFutureStartEndsAtOnce)
{
    // Targets are clamped to 0..1, so 4 becomes 1 and −1 becomes 0.
    button.startGlowFadeAt (4.0f, 100);
    EXPECT_FLOAT_EQ (button.glowTo, 1.0f);
    button.startGlowFadeAt (-1.0f, 100);
    EXPECT_FLOAT_EQ (button.glowTo, 0.0f);

    button.startGlowFadeAt (1.0f, 100);
    // Time 90 is before the start at 100, so the fade finishes at its target at once.
    button.advanceGlowFade (90);   // the unsigned difference is near 2^32
    EXPECT_EQ (button.glowAmount, 1.0f);
    EXPECT_FALSE (button.glowAnimating);
}

TEST (HitboxWindow, RealHoverClickAndLeave)
{
    PeerWindow window;
    if (! window.hasPeer())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    KorVIXPanelToggleHitboxButton button ("korVIXPanelToggleHitbox");
    // At (16, 0) in the window, so the window point (60, 30) lands inside the button.
    button.setBounds (16, 0, 128, 64);
    window.window.addAndMakeVisible (button);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };

    const juce::Point<float> inside (60.0f, 30.0f);
    window.send (inside, {});
    EXPECT_FLOAT_EQ (button.glowTo, 1.0f);
    button.advanceGlowFade (button.glowStartMs + 150);

    window.click (inside);
    EXPECT_EQ (clicks, 1);
    button.advanceGlowFade (button.glowStartMs + 150);
    EXPECT_EQ (button.glowAmount, 1.0f);

    // This point is outside the button, so the glow fades back toward 0.
    window.send ({ 200.0f, 150.0f }, {});
    EXPECT_FLOAT_EQ (button.glowTo, 0.0f);
    button.advanceGlowFade (button.glowStartMs + 150);
    EXPECT_EQ (button.glowAmount, 0.0f);
}

//==============================================================================
TEST (InfoLinks, PagesOpenTheirAddressesThroughTheOpener)
{
    juce::StringArray opened;
    // Records each address it is given and reports success, so the test can check the order of
    // calls.
    InfoLinks::ScopedOpener opener ([&opened] (const juce::URL& url)
    {
        opened.add (url.toString (true));
        return true;
    });

    // Each page opens one fixed address, in the order the pages were requested.
    EXPECT_TRUE (InfoLinks::open (InfoLinks::Page::manual));
    EXPECT_TRUE (InfoLinks::open (InfoLinks::Page::website));

    ASSERT_EQ (opened.size(), 2);
    EXPECT_EQ (opened[0], "https://korvix.audio/miravone/manual");
    EXPECT_EQ (opened[1], "https://korvix.audio");
}

// An inner ScopedOpener replaces the current opener until its scope ends. A failing opener makes
// open return false, and so does an empty one. Once both inner scopes end the outer opener is
// back, and it has been called only once.
TEST (InfoLinks, OpenerIsRestoredAndFailuresReported)
{
    int outer = 0;
    InfoLinks::ScopedOpener first ([&outer] (const juce::URL&) { ++outer; return true; });

    {
        InfoLinks::ScopedOpener failing ([] (const juce::URL&) { return false; });
        EXPECT_FALSE (InfoLinks::open (InfoLinks::Page::website));
    }

    {
        InfoLinks::ScopedOpener empty ({});
        EXPECT_FALSE (InfoLinks::open (InfoLinks::Page::manual));
    }

    EXPECT_TRUE (InfoLinks::open (InfoLinks::Page::manual));
    EXPECT_EQ (outer, 1);
}
