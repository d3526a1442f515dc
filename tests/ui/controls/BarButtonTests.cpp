/*
 * BarButton is painted straight into ARGB images and checked pixel by pixel. The painting tests
 * cover corner rounding for every set of corner flags, the outline and hover ring, fill and text
 * colours for each style and role, and text margins. The hover fade is then tested as a pure
 * function of millisecond stamps, and mouse and key handling are driven with hand-built events.
 * The numbers here show a linear fade lasting 150 ms that always starts from the current amount.
 * Colour helpers allow a few units of slack for edges; exact ARGB equality is used where a pixel
 * lies well inside the fill.
 */
#include <gtest/gtest.h>

#include "ui/controls/BarButton.h"
#include "ui/controls/EmbeddedFonts.h"
#include "tests/ui/ImageTestSupport.h"

using image_tests::sameImage;

namespace
{
// The plain fill of the normal style, and the fill an animated-fill button shows at hover 0; both
// are compared as exact ARGB values.
constexpr juce::uint32 fillNormal = 0xFF4C4C4C;
constexpr juce::uint32 fillAtRest = 0xFF383838;

// Calls paintButton directly on a transparent image of the button's size, so no window or peer is
// needed; the defaults paint the plain, un-highlighted, up state.
juce::Image paintButton (BarButton& button, bool highlighted = false, bool down = false)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintButton (g, highlighted, down);
    return image;
}

// Sum of the absolute red, green and blue differences, ignoring alpha. For example, colours that
// differ by 1 in each channel are 3 apart, which is the slack isFill and the colour table allow.
int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
}

// JUCE's rasteriser may leave a straight right edge a few alpha steps short of opaque.
bool isFill (juce::Colour pixel, juce::uint32 fill)
{
    // Alpha within 3 of opaque and colour within 3 by channelDistance, so an edge pixel at alpha
    // 253 still counts as fill.
    return std::abs (pixel.getAlpha() - 255) <= 3 && channelDistance (pixel, juce::Colour (fill)) <= 3;
}

// The drawn text colour: the pixel furthest from the fill (the inside of a thick glyph).
juce::Colour textColourOf (const juce::Image& image, juce::Colour fill)
{
    // Starting at distance −1 means any opaque pixel replaces the start, even one equal to the
    // fill; an image with no opaque pixel returns the fill itself.
    juce::Colour best = fill;
    int bestDistance = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);

            if (c.getAlpha() != 255)   // rounded corners
                continue;

            // Strictly greater keeps the first pixel found at the largest distance, scanning rows
            // top to bottom.
            if (const auto d = channelDistance (c, fill); d > bestDistance)
            {
                bestDistance = d;
                best = c;
            }
        }

    return best;
}

// A synthetic event from the main mouse source at (5, 5), with the given modifiers and the target
// as both event and originating component. Its press position is the same point, its click count
// is 1, and it is marked as not dragged.
juce::MouseEvent makeMouseEvent (juce::Component& target, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> position (5.0f, 5.0f);
    const auto now = juce::Time::getCurrentTime();

    return juce::MouseEvent (source, position, mods, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                             &target, &target, now, position, now, 1, false);
}

// Releases are sent with empty modifiers, so these two flags only mark which button went down.
const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

// rightClicks and rightClickPosition are filled only by tests that set onRightClick themselves;
// countClicks wires up clicks alone.
struct Clicks
{
    int clicks = 0;
    int rightClicks = 0;
    juce::Point<float> rightClickPosition;
};

// The lambda holds counts by reference, so counts must outlive every click on the button.
void countClicks (BarButton& button, Clicks& counts)
{
    button.onClick = [&counts] { ++counts.clicks; };
}
}

//==============================================================================
class BarButtonCorners : public ::testing::TestWithParam<int> {};

// With radius 8 on a 40 by 24 button, each corner pixel must be fully transparent when its flag is
// set and plain fill when it is not; the centre is fill in every case.
TEST_P (BarButtonCorners, RoundsExactlyTheFlaggedCorners)
{
    const int flags = GetParam();
    // The parameter is a bit set: 1 top left, 2 top right, 4 bottom right, 8 bottom left. For
    // example, 5 rounds only the top-left and bottom-right corners.
    const bool tl = (flags & 1) != 0, tr = (flags & 2) != 0, br = (flags & 4) != 0, bl = (flags & 8) != 0;

    BarButton button ({}, makeMediumFont (12.0f));
    button.setBounds (0, 0, 40, 24);
    button.setCornerRadius (8.0f);
    button.setRoundedCorners (tl, tr, br, bl);

    const auto image = paintButton (button);

    struct Corner { int x, y; bool rounded; const char* name; };
    const Corner corners[] = { { 0, 0, tl, "top left" }, { 39, 0, tr, "top right" },
                               { 39, 23, br, "bottom right" }, { 0, 23, bl, "bottom left" } };

    for (const auto& c : corners)
    {
        const auto pixel = image.getPixelAt (c.x, c.y);

        if (c.rounded)
            EXPECT_EQ (pixel.getAlpha(), 0) << c.name;
        else
            EXPECT_TRUE (isFill (pixel, fillNormal)) << c.name;
    }

    EXPECT_EQ (image.getPixelAt (20, 12).getARGB(), fillNormal);
}

// Range(0, 16) covers all sixteen flag sets, from none to all four.
INSTANTIATE_TEST_SUITE_P (AllFlagSets, BarButtonCorners, ::testing::Range (0, 16));

// With radius 0, an outline and a full hover ring, both far corner pixels are opaque.
TEST (BarButton, ZeroRadiusGivesSquareCornersEverywhere)
{
    BarButton button ({}, makeMediumFont (12.0f));
    button.setBounds (0, 0, 30, 20);
    button.setCornerRadius (0.0f);
    button.drawOutline = true;
    button.hoverAmount = 1.0f;

    const auto image = paintButton (button);

    // Outline (2 px, inset 1) covers the corner pixel squarely; the ring lies over it.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (29, 19).getAlpha(), 255);
    // (1, 1) and (15, 1) both lie in the top band of the ring, so equal colours there show no
    // rounding at the corner.
    EXPECT_EQ (image.getPixelAt (1, 1), image.getPixelAt (15, 1));
}

// Hover 1 lightens the top edge pixel and leaves the centre at plain fill. disableHoverOutline
// removes that ring, and the accent style's edge matches its centre even at full hover.
TEST (BarButton, HoverRingLightensTheEdgeInNormalStyleOnly)
{
    BarButton button ({}, makeMediumFont (12.0f));
    button.setBounds (0, 0, 40, 20);

    EXPECT_EQ (paintButton (button).getPixelAt (20, 0).getARGB(), fillNormal);

    button.hoverAmount = 1.0f;
    const auto ringed = paintButton (button);
    // A red channel above 0x90 is well above the plain fill's, so the ring was drawn on that edge.
    EXPECT_GT (ringed.getPixelAt (20, 0).getRed(), 0x90);
    EXPECT_EQ (ringed.getPixelAt (20, 10).getARGB(), fillNormal);

    button.disableHoverOutline();
    EXPECT_EQ (paintButton (button).getPixelAt (20, 0).getARGB(), fillNormal);

    BarButton accent ({}, makeMediumFont (12.0f));
    accent.setBounds (0, 0, 40, 20);
    accent.setAccentStyle();
    accent.hoverAmount = 1.0f;
    const auto accentImage = paintButton (accent);
    EXPECT_EQ (accentImage.getPixelAt (20, 0), accentImage.getPixelAt (20, 10));
}

// The outline lies inside the edge: the pixel one row in must be within 6 of the dark outline
// colour, while the centre stays plain fill.
TEST (BarButton, OutlineIsDarkInsideTheEdge)
{
    BarButton button ({}, makeMediumFont (12.0f));
    button.setBounds (0, 0, 40, 20);
    button.drawOutline = true;

    const auto image = paintButton (button);
    EXPECT_LE (channelDistance (image.getPixelAt (20, 1), juce::Colour (0xFF1C1C1C)), 6);
    EXPECT_EQ (image.getPixelAt (20, 10).getARGB(), fillNormal);
}

// With animatedFill, the centre runs from the resting fill at hover 0 to the normal fill at 1,
// exactly midway at 0.5. There is no ring at the edge, and the fill falls back to resting when the
// button is disabled, even at hover 1.
TEST (BarButton, AnimatedFillFadesAndIgnoresHoverWhenDisabled)
{
    BarButton button ({}, makeMediumFont (12.0f));
    button.setBounds (0, 0, 40, 20);
    button.animatedFill = true;

    EXPECT_EQ (paintButton (button).getPixelAt (20, 10).getARGB(), fillAtRest);

    button.hoverAmount = 1.0f;
    EXPECT_EQ (paintButton (button).getPixelAt (20, 10).getARGB(), fillNormal);

    button.hoverAmount = 0.5f;
    EXPECT_EQ (paintButton (button).getPixelAt (20, 10),
               juce::Colour (fillAtRest).interpolatedWith (juce::Colour (fillNormal), 0.5f));

    // With an animated fill there is no ring, so the edge keeps the fill.
    EXPECT_EQ (paintButton (button).getPixelAt (20, 0), paintButton (button).getPixelAt (20, 10));

    button.hoverAmount = 1.0f;
    button.setEnabled (false);
    EXPECT_EQ (paintButton (button).getPixelAt (20, 10).getARGB(), fillAtRest);
}

//==============================================================================
namespace
{
// One style row. setup applies it and hover is set after setup, so setup cannot change it. fill is
// the exact ARGB expected at (2, 20), and text is the glyph colour expected within a distance of
// 3.
struct ColourCase
{
    const char* name;
    std::function<void (BarButton&)> setup;
    float hover;
    juce::uint32 fill;
    juce::uint32 text;
};

// The rows show how the rules stack. A shortcut role with override colours and auto contrast gets
// a fill of its own and keeps its dark text, while other roles show the plain role colour.
// lightText wins over contrast. In the normal style, a toggled, active or lightText button gets
// light text unless it is disabled.
const ColourCase colourCases[] = {
    { "accent at rest", [] (BarButton& b) { b.setAccentStyle(); }, 0.0f, 0xFF2D2D2D, 0xFFFFFFFF },
    { "accent hovered: dark base fades to grey", [] (BarButton& b) { b.setAccentStyle(); }, 1.0f, 0xFF4C4C4C, 0xFFFFFFFF },
    { "accent with role colouring", [] (BarButton& b) { b.setAccentStyle(); b.enableRoleColouring(); }, 1.0f, 0xFFD368AC, 0xFFFFFFFF },
    { "shortcut role keeps its text colour",
      [] (BarButton& b) { b.setAccentStyle(); b.enableRoleColouring(); b.getProperties().set ("role", "SHORTCUT");
                          b.setOverrideColours (juce::Colour (0xFFD368AC), juce::Colour (0xFF1C1C1C)); b.setAutoContrastText (true); },
      1.0f, 0xFFDC91C2, 0xFF1C1C1C },
    { "other roles use the plain role colour",
      [] (BarButton& b) { b.setAccentStyle(); b.enableRoleColouring(); b.getProperties().set ("role", "limiter");
                          b.setOverrideColours (juce::Colour (0xFFD368AC), juce::Colour (0xFF1C1C1C)); },
      1.0f, 0xFFD368AC, 0xFF1C1C1C },
    { "shortcut role needs the accent base",
      [] (BarButton& b) { b.setAccentStyle(); b.enableRoleColouring(); b.getProperties().set ("role", "shortcut"); },
      1.0f, 0xFFD368AC, 0xFFFFFFFF },
    { "bright override fades to white with black contrast text",
      [] (BarButton& b) { b.setAccentStyle(); b.setOverrideColours (juce::Colour (0xFFFFFFFF), juce::Colour (0xFF2D2D2D)); b.setAutoContrastText (true); },
      1.0f, 0xFFFFFFFF, 0xFF000000 },
    { "light text wins over contrast",
      [] (BarButton& b) { b.setAccentStyle(); b.setOverrideColours (juce::Colour (0xFFFFFFFF), juce::Colour (0xFF2D2D2D));
                          b.setAutoContrastText (true); b.lightText = true; },
      0.0f, 0xFFFFFFFF, 0xFFFFFFFF },
    { "override text without contrast",
      [] (BarButton& b) { b.setAccentStyle(); b.setOverrideColours (juce::Colour (0xFF3060C0), juce::Colour (0xFFE0E000)); },
      0.0f, 0xFF3060C0, 0xFFE0E000 },
    { "normal", [] (BarButton&) {}, 0.0f, 0xFF4C4C4C, 0xFF1C1C1C },
    { "normal toggled on", [] (BarButton& b) { b.setToggleState (true, juce::dontSendNotification); }, 0.0f, 0xFF4C4C4C, 0xFFF2F0E9 },
    { "normal active", [] (BarButton& b) { b.setActive (true); }, 0.0f, 0xFF4C4C4C, 0xFFF2F0E9 },
    { "normal light text", [] (BarButton& b) { b.lightText = true; }, 0.0f, 0xFF4C4C4C, 0xFFF2F0E9 },
    { "normal disabled stays dark", [] (BarButton& b) { b.setActive (true); b.setEnabled (false); }, 0.0f, 0xFF4C4C4C, 0xFF1C1C1C },
};

// Fixture for the table rows, each taking a ColourCase as its parameter.
class BarButtonColours : public ::testing::TestWithParam<ColourCase> {};
}

TEST_P (BarButtonColours, FillAndText)
{
    const auto& c = GetParam();

    // A tall bold H on a 64 by 40 button gives strokes thick enough to have pure text colour
    // inside them. The hover ring is turned off so that the edge pixel (2, 20) reads the bare
    // fill.
    BarButton button ("H", makeBoldFont (34.0f));
    button.setBounds (0, 0, 64, 40);
    button.disableHoverOutline();
    c.setup (button);
    button.hoverAmount = c.hover;

    const auto image = paintButton (button);
    const auto fill = image.getPixelAt (2, 20);

    EXPECT_EQ (fill.getARGB(), c.fill) << c.name;
    // The text colour is searched relative to the fill actually painted, so a wrong fill fails
    // only the first expectation.
    EXPECT_LE (channelDistance (textColourOf (image, fill), juce::Colour (c.text)), 3) << c.name;
}

// Names become case0, case1 and so on, since the row names contain spaces, which gtest parameter
// names cannot hold.
INSTANTIATE_TEST_SUITE_P (Styles, BarButtonColours, ::testing::ValuesIn (colourCases),
                          [] (const auto& testInfo) { return "case" + std::to_string (testInfo.index); });

// At hover 0.25 the role-coloured accent fill must equal, exactly, JUCE's interpolation a quarter
// of the way from the accent resting fill to the role colour of the table.
TEST (BarButton, AccentFillInterpolatesByTheHoverAmount)
{
    BarButton button ({}, makeMediumFont (12.0f));
    button.setBounds (0, 0, 40, 20);
    button.setAccentStyle();
    button.enableRoleColouring();
    button.hoverAmount = 0.25f;

    EXPECT_EQ (paintButton (button).getPixelAt (20, 10),
               juce::Colour (0xFF2D2D2D).interpolatedWith (juce::Colour (0xFFD368AC), 0.25f));
}

TEST (BarButton, HighlightedPaintEqualsNormalPaint)
{
    // The highlight re-applies the font's own height, so the text does not jump on hover.
    BarButton button ("PRESET", makeMediumFont (13.0f));
    button.setBounds (0, 0, 90, 24);

    // Highlighted alone, and highlighted and down together, must both paint pixel for pixel the
    // same as the plain state.
    EXPECT_TRUE (sameImage (paintButton (button), paintButton (button, true, false)));
    EXPECT_TRUE (sameImage (paintButton (button), paintButton (button, true, true)));
}

// A margin of 8 on each side of a 12 pixel button leaves no room (12 − 16 < 0), so every pixel
// must be plain fill. ASSERT stops at the first stray pixel instead of reporting up to 240
// failures.
TEST (BarButton, TextMarginWiderThanTheButtonDrawsNoText)
{
    BarButton button ("LONG TEXT", makeBoldFont (14.0f));
    button.setBounds (0, 0, 12, 20);
    button.setCornerRadius (0.0f);
    button.textMargin = 8;

    const auto image = paintButton (button);

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_TRUE (isFill (image.getPixelAt (x, y), fillNormal)) << x << ", " << y;
}

// With a margin of 10 on an 80 pixel button and text far wider than that, columns 0 to 9 and 70 to
// 79 must stay fill. The sampled columns hit both ends of each strip.
TEST (BarButton, TextMarginKeepsTextOffTheSides)
{
    BarButton button ("WWWWWWWWWWWW", makeBoldFont (14.0f));
    button.setBounds (0, 0, 80, 20);
    button.setCornerRadius (0.0f);
    button.textMargin = 10;

    const auto image = paintButton (button);

    for (int y = 0; y < 20; ++y)
        for (int x : { 0, 5, 9, 70, 75, 79 })
            EXPECT_TRUE (isFill (image.getPixelAt (x, y), fillNormal)) << x << ", " << y;
}

//==============================================================================
TEST (BarButtonHover, FadeIsAFunctionOfTheTimeStamp)
{
    // A 150 ms linear fade: at 1075, 75 ms in, the amount is 0.5. At 1150 it reaches 1, and both
    // the animating flag and the timer stop.
    BarButton button ("A", makeMediumFont (12.0f));

    button.setHoverTargetAt (1.0f, 1000);
    EXPECT_TRUE (button.hoverAnimating);
    EXPECT_TRUE (button.isHoverTimerRunning());

    button.advanceHoverFade (1000);
    EXPECT_FLOAT_EQ (button.hoverAmount, 0.0f);
    button.advanceHoverFade (1075);
    EXPECT_FLOAT_EQ (button.hoverAmount, 0.5f);
    EXPECT_TRUE (button.hoverAnimating);
    button.advanceHoverFade (1150);
    EXPECT_FLOAT_EQ (button.hoverAmount, 1.0f);
    EXPECT_FALSE (button.hoverAnimating);
    EXPECT_FALSE (button.isHoverTimerRunning());

    // A new fade starts from where the amount is, not from the old start value.
    button.setHoverTargetAt (0.0f, 2000);
    // 30 ms of a fade from 1 down to 0 gives 1 − 30/150 = 0.8. The new fade from 0.8 back up to 1
    // again lasts 150 ms, so 75 ms later the amount is 0.8 + 0.2 × 0.5 = 0.9.
    button.advanceHoverFade (2030);
    EXPECT_FLOAT_EQ (button.hoverAmount, 0.8f);
    button.setHoverTargetAt (1.0f, 2030);
    button.advanceHoverFade (2105);
    EXPECT_FLOAT_EQ (button.hoverAmount, 0.9f);
}

TEST (BarButtonHover, ElapsedTimeWrapsWithTheCounter)
{
    BarButton button ("A", makeMediumFont (12.0f));

    button.setHoverTargetAt (1.0f, 0xFFFFFFC4u);   // 60 ms before the wrap
    button.advanceHoverFade (30u);                 // 90 ms later
    // Elapsed time comes from wrapping 32-bit subtraction, so 90 of 150 ms gives 0.6.
    EXPECT_FLOAT_EQ (button.hoverAmount, 0.6f);
}

TEST (BarButtonHover, AButtonRestingAtItsTargetStartsNoTimer)
{
    // The preset bar's hover lock and its refresh ask buttons for the hover they already have.
    BarButton button ("A", makeMediumFont (18.0f));

    button.setHoverTargetAt (1.0f, 1000);
    button.advanceHoverFade (1150);
    ASSERT_FALSE (button.isHoverTimerRunning());

    // Asking again for the target already reached gives no fade, no timer, and the amount kept.
    button.setHoverTargetAt (1.0f, 2000);
    EXPECT_FALSE (button.isHoverTimerRunning());
    EXPECT_FALSE (button.hoverAnimating);
    EXPECT_FLOAT_EQ (button.hoverAmount, 1.0f);

    // Under menuHoverLock, a request for 0 is pinned to 1, which the button already has, so again
    // no timer starts.
    button.getProperties().set ("menuHoverLock", true);
    button.setHoverTargetAt (0.0f, 3000);
    EXPECT_FALSE (button.isHoverTimerRunning());
    EXPECT_FLOAT_EQ (button.hoverAmount, 1.0f);

    // A change of target still fades.
    button.getProperties().set ("menuHoverLock", false);
    // Unlocked, a change from 1 to 0 fades and is halfway there by 4075.
    button.setHoverTargetAt (0.0f, 4000);
    EXPECT_TRUE (button.isHoverTimerRunning());
    button.advanceHoverFade (4075);
    EXPECT_FLOAT_EQ (button.hoverAmount, 0.5f);
}

// Targets outside 0 to 1 are clamped into that range before they become hoverTo.
TEST (BarButtonHover, TargetIsClamped)
{
    BarButton button ("A", makeMediumFont (12.0f));

    button.setHoverTargetAt (3.0f, 0);
    EXPECT_FLOAT_EQ (button.hoverTo, 1.0f);
    button.setHoverTargetAt (-2.0f, 0);
    EXPECT_FLOAT_EQ (button.hoverTo, 0.0f);
}

TEST (BarButtonHover, MenuHoverLockPinsTheTargetAtOne)
{
    BarButton button ("A", makeMediumFont (12.0f));
    button.setBounds (0, 0, 20, 20);
    button.getProperties().set ("menuHoverLock", true);

    // With the lock set, even an explicit target of 0 becomes 1, and the fade ends at full hover.
    button.setHoverTargetAt (0.0f, 500);
    EXPECT_FLOAT_EQ (button.hoverTo, 1.0f);
    button.advanceHoverFade (650);
    EXPECT_FLOAT_EQ (button.hoverAmount, 1.0f);

    // Leaving the button starts no fade at all.
    button.mouseExit (makeMouseEvent (button, {}));
    EXPECT_FALSE (button.hoverAnimating);
    EXPECT_FLOAT_EQ (button.hoverAmount, 1.0f);

    button.getProperties().set ("menuHoverLock", false);
    // Once the lock property is false, the same exit starts a fade towards 0.
    button.mouseExit (makeMouseEvent (button, {}));
    EXPECT_TRUE (button.hoverAnimating);
    EXPECT_FLOAT_EQ (button.hoverTo, 0.0f);
}

// mouseEnter and mouseExit set targets of 1 and 0 and start a fade, rather than jumping straight
// to the amount.
TEST (BarButtonHover, EnterAndExitFadeInAndOut)
{
    BarButton button ("A", makeMediumFont (12.0f));
    button.setBounds (0, 0, 20, 20);

    button.mouseEnter (makeMouseEvent (button, {}));
    EXPECT_TRUE (button.hoverAnimating);
    EXPECT_FLOAT_EQ (button.hoverTo, 1.0f);

    button.mouseExit (makeMouseEvent (button, {}));
    EXPECT_FLOAT_EQ (button.hoverTo, 0.0f);
}

// resetHover, called from partway through a fade, clears the amount, both ends of the fade and the
// timer.
TEST (BarButtonHover, ResetJumpsToZeroAndStops)
{
    BarButton button ("A", makeMediumFont (12.0f));
    button.setHoverTargetAt (1.0f, 0);
    button.advanceHoverFade (100);

    button.resetHover();

    EXPECT_FALSE (button.hoverAnimating);
    EXPECT_FALSE (button.isHoverTimerRunning());
    EXPECT_FLOAT_EQ (button.hoverAmount, 0.0f);
    EXPECT_FLOAT_EQ (button.hoverFrom, 0.0f);
    EXPECT_FLOAT_EQ (button.hoverTo, 0.0f);
}

//==============================================================================
TEST (BarButtonMouse, LeftClickClicks)
{
    BarButton button ("A", makeMediumFont (12.0f));
    button.setBounds (0, 0, 20, 20);
    button.setVisible (true);
    Clicks counts;
    countClicks (button, counts);

    // Press and release both land at (5, 5), inside the 20 by 20 bounds, and together give one
    // onClick.
    button.mouseDown (makeMouseEvent (button, leftButton));
    button.mouseUp (makeMouseEvent (button, {}));

    EXPECT_EQ (counts.clicks, 1);
}

TEST (BarButtonMouse, RightClickCallsItsCallbackInsteadOfClicking)
{
    BarButton button ("A", makeMediumFont (12.0f));
    button.setBounds (0, 0, 20, 20);
    button.setVisible (true);
    button.setClickingTogglesState (true);
    Clicks counts;
    countClicks (button, counts);
    button.onRightClick = [&counts] (const juce::MouseEvent& e)
    {
        ++counts.rightClicks;
        counts.rightClickPosition = e.position;
    };

    // The right press fires onRightClick on the press itself with the event position. It marks the
    // next release to be swallowed, leaves the button up and aims the hover at 1.
    button.mouseDown (makeMouseEvent (button, rightButton));
    EXPECT_TRUE (button.swallowNextMouseUp);
    EXPECT_FALSE (button.isDown());
    EXPECT_FLOAT_EQ (button.hoverTo, 1.0f);

    // The swallowed release neither clicks nor toggles, and it clears the flag.
    button.mouseUp (makeMouseEvent (button, {}));

    EXPECT_EQ (counts.rightClicks, 1);
    EXPECT_EQ (counts.rightClickPosition, juce::Point<float> (5.0f, 5.0f));
    EXPECT_EQ (counts.clicks, 0);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_FALSE (button.swallowNextMouseUp);

    // The next left click behaves normally.
    button.mouseDown (makeMouseEvent (button, leftButton));
    button.mouseUp (makeMouseEvent (button, {}));
    EXPECT_EQ (counts.clicks, 1);
    EXPECT_EQ (counts.rightClicks, 1);
    // setClickingTogglesState is on, so this first real click turns the toggle state to true.
    EXPECT_TRUE (button.getToggleState());
}

TEST (BarButtonMouse, RightClickWithoutCallbackOnlyStartsTheHoverFade)
{
    BarButton button ("A", makeMediumFont (12.0f));
    button.setBounds (0, 0, 20, 20);
    button.setVisible (true);
    Clicks counts;
    countClicks (button, counts);

    // Without onRightClick, a right press still only aims the hover at 1, and the release produces
    // no click.
    button.mouseDown (makeMouseEvent (button, rightButton));
    button.mouseUp (makeMouseEvent (button, {}));

    EXPECT_EQ (counts.clicks, 0);
    EXPECT_TRUE (button.hoverAnimating);
    EXPECT_FLOAT_EQ (button.hoverTo, 1.0f);
}

TEST (BarButtonMouse, RightClickCallbackMayDeleteTheButton)
{
    auto button = std::make_unique<BarButton> ("A", makeMediumFont (12.0f));
    button->setBounds (0, 0, 20, 20);
    button->setVisible (true);
    int calls = 0;
    // The callback resets the owning pointer during mouseDown, destroying the button while its own
    // handler runs.
    button->onRightClick = [&button, &calls] (const juce::MouseEvent&)
    {
        ++calls;
        button.reset();
    };

    // raw keeps the address for the call, since button itself becomes null inside the callback.
    auto* raw = button.get();
    raw->mouseDown (makeMouseEvent (*raw, rightButton));

    EXPECT_EQ (calls, 1);
    EXPECT_EQ (button, nullptr);
}

TEST (BarButtonKeys, ReturnAndSpaceNeverClick)
{
    BarButton button ("A", makeMediumFont (12.0f));
    Clicks counts;
    countClicks (button, counts);

    // keyPressed is called through Component so that the override is reached through the base
    // class. Both keys report unhandled, and no click happens.
    juce::Component& asComponent = button;
    EXPECT_FALSE (asComponent.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (asComponent.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (counts.clicks, 0);
}

TEST (BarButton, CornerShapeFollowsTheFlagsAndRadius)
{
    BarButton button ({}, makeMediumFont (12.0f));

    const juce::Rectangle<float> area (0.0f, 0.0f, 40.0f, 20.0f);
    // With the default flags, the shape excludes the point (0.5, 0.5) at radius 6, so the top-left
    // corner is rounded by default.
    EXPECT_TRUE (button.getButtonShape (area, 6.0f).contains (0.5f, 0.5f) == false);

    button.setRoundedCorners (false, false, false, false);
    EXPECT_TRUE (button.getButtonShape (area, 6.0f).contains (0.5f, 0.5f));

    button.setRoundedCorners (true, true, true, true);
    // A radius of 0 or below leaves corners square even with all four flags set.
    EXPECT_TRUE (button.getButtonShape (area, 0.0f).contains (0.5f, 0.5f));
    EXPECT_TRUE (button.getButtonShape (area, -1.0f).contains (0.5f, 0.5f));
}
