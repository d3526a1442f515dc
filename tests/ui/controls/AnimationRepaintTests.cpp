/*
 * Each animated control is driven through a table of setup and tick callbacks that take explicit
 * millisecond stamps, and the test counts the repaints that reach a process-local window peer. For
 * each row the animation starts just before the 32-bit counter wraps and is ticked every 16 ms
 * until its settling time. Each stamp is ticked twice, so that a repaint from a tick that changed
 * nothing can be caught. The control is then ticked for ten more seconds and must ask for no
 * repaint at all. Counts are read from HostWindow, so a request from the control or from any child
 * inside it counts.
 */
#include <gtest/gtest.h>

#include "tests/ui/ProcessLocalWindow.h"
#include "ui/controls/BarButton.h"
#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/EphemeralOverlay.h"
#include "ui/controls/IOVerticalSlider.h"
#include "ui/controls/KorVIXPanelToggleHitboxButton.h"
#include "ui/controls/MsDelayForPhaseControl.h"
#include "ui/controls/SimpleVUMeter.h"
#include "ui/controls/SmallKnobTextOverlay.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Every animated control of the window, driven by the time stamps its owner's tick gives it: while
// its animation runs the ticks repaint it, a tick that moves nothing paints nothing, and once it
// has settled the ticks repaint nothing for as long as the state it settled in lasts.
namespace
{
// Spacing between ticks in ms; 625 ticks of it make up the ten seconds checked after settling (625
// × 16 = 10000).
constexpr juce::uint32 tickMs = 16;
// Starts shortly before the millisecond counter wraps, so every animation runs across the wrap.
constexpr juce::uint32 startMs = 0xFFFFFE00u;

// One table row. make builds the control at its size, start begins the animation at a stamp, and
// tick advances it to a stamp. settlesWithinMs bounds how long the running phase is ticked before
// the control must go quiet.
struct AnimatedControl
{
    const char* what;
    std::function<std::unique_ptr<juce::Component>()> make;
    std::function<void (juce::Component&, juce::uint32 nowMs)> start;
    std::function<void (juce::Component&, juce::uint32 nowMs)> tick;
    juce::uint32 settlesWithinMs;
};

// Unchecked downcast: each row's callbacks only ever receive the component built by that same
// row's make.
template <typename Control>
Control& as (juce::Component& c)
{
    return static_cast<Control&> (c);
}

// Builds the control from the forwarded constructor arguments and gives it a size before it joins
// the window.
template <typename Control, typename... Args>
std::unique_ptr<juce::Component> sized (int width, int height, Args&&... args)
{
    auto control = std::make_unique<Control> (std::forward<Args> (args)...);
    control->setSize (width, height);
    return control;
}

// All four overlay rows share this 200 by 150 overlay and the plain animationTick as their tick.
std::unique_ptr<juce::Component> makeOverlay()
{
    return sized<EphemeralOverlay> (200, 150);
}

void tickOverlay (juce::Component& c, juce::uint32 now)
{
    as<EphemeralOverlay> (c).animationTick (now);
}

std::vector<AnimatedControl> animatedControls()
{
    return {
        { "button flash", makeOverlay,
          [] (juce::Component& c, juce::uint32 now) { as<EphemeralOverlay> (c).flashAt (60, 260, 0.4f, 1, now); },
          tickOverlay, 400 },
        { "preset flash, three times", makeOverlay,
          [] (juce::Component& c, juce::uint32 now) { as<EphemeralOverlay> (c).flashAt (50, 300, 0.4f, 3, now); },
          tickOverlay, 1300 },
        { "bypass dim, fading in and held", makeOverlay,
          [] (juce::Component& c, juce::uint32 now) { as<EphemeralOverlay> (c).fadeInAndHoldAt (200, 0.72f, now); },
          tickOverlay, 250 },
        { "bypass dim, fading out from its hold", makeOverlay,
          [] (juce::Component& c, juce::uint32 now)
          {
              auto& overlay = as<EphemeralOverlay> (c);
              // The hold is reached first: the fade-in starts 1000 ms back, and a tick at −500 ms
              // lands past its 200 ms fade. Only then does the fade-out start at the test's start
              // stamp, so the measured phase is the fade-out alone.
              overlay.fadeInAndHoldAt (200, 0.72f, now - 1000);
              overlay.animationTick (now - 500);
              overlay.fadeOutAndHideAt (200, now);
          },
          tickOverlay, 250 },
        { "fader label after a release",
          [] { return sized<IOVerticalSlider> (60, 266, "IN"); },
          [] (juce::Component& c, juce::uint32 now)
          {
              // The fader is put straight into the released-label state at the start stamp by
              // writing its fields; no mouse events are involved.
              auto& fader = as<IOVerticalSlider> (c);
              fader.showValue = true;
              fader.labelAlpha = 1.0f;
              fader.labelState = IOVerticalSlider::labelReleased;
              fader.labelStateMs = now;
          },
          [] (juce::Component& c, juce::uint32 now) { as<IOVerticalSlider> (c).animationTick (now); }, 2100 },
        { "small knob value after a release",
          []
          {
              auto overlay = sized<SmallKnobTextOverlay> (60, 20);
              as<SmallKnobTextOverlay> (*overlay).caption = "mix";
              return overlay;
          },
          [] (juce::Component& c, juce::uint32 now)
          {
              auto& overlay = as<SmallKnobTextOverlay> (c);
              // A value display begun and then ended at the start stamp stands for a knob released
              // at that moment; the row expects the text to settle within 1700 ms.
              overlay.beginValueDisplay();
              overlay.endValueDisplay (now);
          },
          [] (juce::Component& c, juce::uint32 now) { as<SmallKnobTextOverlay> (c).animationTick (now); }, 1700 },
        { "info hitbox glow",
          [] { return sized<KorVIXPanelToggleHitboxButton> (128, 64, "hitbox"); },
          [] (juce::Component& c, juce::uint32 now) { as<KorVIXPanelToggleHitboxButton> (c).startGlowFadeAt (1.0f, now); },
          [] (juce::Component& c, juce::uint32 now) { as<KorVIXPanelToggleHitboxButton> (c).advanceGlowFade (now); }, 200 },
        { "phase-delay box hover, with its value polled",
          []
          {
              auto box = sized<MsDelayForPhaseControl> (100, 32);
              // The getter always returns 1.25, so polling sees the same value on every tick. The
              // setter and the two other callbacks do nothing.
              as<MsDelayForPhaseControl> (*box).setCallbacks ([] { return 1.25f; }, [] (float) {}, [] {}, [] {});
              return box;
          },
          [] (juce::Component& c, juce::uint32 now) { as<MsDelayForPhaseControl> (c).startHoverFadeAt (1.0f, now); },
          [] (juce::Component& c, juce::uint32 now)
          {
              // Hover fade, idle wheel-gesture end and value poll all run on every tick, so none
              // of the three may repaint once nothing moves.
              auto& box = as<MsDelayForPhaseControl> (c);
              box.advanceHoverFade (now);
              box.endIdleWheelGesture (now);
              box.pollValue (now);
          },
          200 },
        { "flat button hover",
          [] { return sized<BarButton> (48, 32, "A", makeMediumFont (18.0f)); },
          [] (juce::Component& c, juce::uint32 now) { as<BarButton> (c).setHoverTargetAt (1.0f, now); },
          [] (juce::Component& c, juce::uint32 now) { as<BarButton> (c).advanceHoverFade (now); }, 200 },
        { "level meter falling back to silence",
          [] { return sized<SimpleVUMeter> (8, 180); },
          [] (juce::Component& c, juce::uint32 now)
          {
              // One loud tick, then silence with the audio stopped.
              auto loud = std::make_shared<bool> (true);
              auto& meter = as<SimpleVUMeter> (c);
              // The level source returns 0.8 on its first call only, through exchange on the
              // shared flag, and 0.0 after that. The second source always reports false. The
              // shared_ptr keeps the flag alive inside the copied lambda after start returns.
              meter.setSources ([loud] { return std::exchange (*loud, false) ? 0.8f : 0.0f; }, [] { return false; }, now);
          },
          [] (juce::Component& c, juce::uint32 now) { as<SimpleVUMeter> (c).update (now); }, 5000 },
    };
}
}

TEST (AnimatedControls, TicksRepaintWhileTheAnimationRunsAndNeverOnceItHasSettled)
{
    for (const auto& control : animatedControls())
    {
        SCOPED_TRACE (control.what);

        // A fresh window per row, added to the desktop so that it gets a ProcessLocalPeer; without
        // a peer, repaintRequests reads 0 and the first expectation would fail.
        ui_test::HostWindow window;
        window.setBounds (0, 0, 300, 300);
        window.addToDesktop (0);
        window.setVisible (true);

        auto component = control.make();
        window.addAndMakeVisible (*component);
        control.start (*component, startMs);

        // The baseline is taken after start, so repaints caused by the start call itself do not
        // count as paints of the running animation.
        const int atStart = window.repaintRequests();
        auto now = startMs;
        int paintedWithoutMoving = 0;

        // Unsigned subtraction keeps now − startMs the true elapsed time once now wraps past zero.
        // For example, 16 ms after a start 8 ms before the wrap, now is 8 and the difference is
        // still 16.
        for (; now - startMs < control.settlesWithinMs; now += tickMs)
        {
            control.tick (*component, now);

            // A second tick with the same time stamp moves nothing, so it must paint nothing.
            const int afterTick = window.repaintRequests();
            // Same stamp again; any repaint counted between the two reads is a paint without
            // movement.
            control.tick (*component, now);
            paintedWithoutMoving += window.repaintRequests() - afterTick;
        }

        EXPECT_GT (window.repaintRequests(), atStart) << "the running animation was not painted";
        EXPECT_EQ (paintedWithoutMoving, 0) << "ticks that moved nothing painted";

        // Ten seconds of ticks after the animation has settled.
        const int settled = window.repaintRequests();

        // Continues from where the running loop stopped, so stamps keep rising across the wrap for
        // the whole ten seconds.
        for (int i = 0; i < 625; ++i, now += tickMs)
            control.tick (*component, now);

        EXPECT_EQ (window.repaintRequests(), settled) << "a settled animation keeps painting";

        // component is declared after window and so is destroyed first at the end of the
        // iteration; detaching it here keeps the window from pointing at a destroyed child.
        window.removeAllChildren();
        window.removeFromDesktop();
    }
}
