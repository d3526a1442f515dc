/*
 * Tests the plugin editor through its members: its fixed 512 by 528 layout and child stacking, how
 * each parameter-driven button and knob shows and writes its parameter, the time-stamped tick that
 * polls meters and channel layout and runs fades, and teardown. Tables of placements and button
 * states drive loops that check every row, with the row's name streamed into each failure message.
 * Most tests build a headless EditorFixture and call runTick or advanceAnimations with chosen
 * millisecond stamps, so timing does not depend on the real clock. GestureLog records begin, value
 * and end events per parameter index, so tests can check how gestures pair up.
 */
#include "tests/ui/editor/EditorTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/dialogs/DialogTestSupport.h"
#include "tests/ui/controls/SyntheticMouse.h"

#include <gtest/gtest.h>

using editor_test::EditorFixture;
using editor_test::GestureLog;

namespace
{
    // One expected child of the editor: a label for failure messages, an accessor for the
    // component, an optional accessor for its parent (null means the editor itself), and its
    // bounds relative to that parent.
    struct Placement
    {
        const char* name;
        // Plain function pointers, so the MEMBER lambdas below must capture nothing; each takes
        // the editor and returns the address of one of its members.
        juce::Component* (*find) (TabrelMiravoneAudioProcessorEditor&);
        juce::Component* (*parent) (TabrelMiravoneAudioProcessorEditor&);
        juce::Rectangle<int> bounds;
    };

// Builds a capture-free lambda returning the address of editor member m, which converts to
// Placement's function-pointer fields.
#define MEMBER(m) [] (TabrelMiravoneAudioProcessorEditor& e) -> juce::Component* { return &e.m; }
    // Bounds are in the parent's coordinates, so rows with a panel parent are offsets inside that
    // panel, not inside the editor. The dim row holds the layout at the default height: 528 - 64 =
    // 464. expectLayout recomputes that row for other heights.
    const Placement placements[] {
        { "<", MEMBER (previousPresetButton), nullptr, { 134, 15, 34, 34 } },
        { "display", MEMBER (presetDisplayButton), nullptr, { 168, 15, 176, 34 } },
        { ">", MEMBER (nextPresetButton), nullptr, { 344, 15, 34, 34 } },
        { "A", MEMBER (slotAButton), nullptr, { 386, 15, 34, 34 } },
        { "B", MEMBER (slotBButton), nullptr, { 420, 15, 34, 34 } },
        { "+", MEMBER (extraControlsButton), nullptr, { 462, 15, 34, 34 } },
        { "drive", MEMBER (driveKnob), nullptr, { 160, 112, 80, 80 } },
        { "level", MEMBER (levelKnob), nullptr, { 272, 112, 80, 80 } },
        { "tone", MEMBER (toneKnob), nullptr, { 160, 224, 80, 80 } },
        { "bite", MEMBER (biteKnob), nullptr, { 272, 224, 80, 80 } },
        { "footswitch", MEMBER (footswitchButton), nullptr, { 232, 416, 48, 48 } },
        { "led", MEMBER (ledComponent), nullptr, { 224, 352, 64, 64 } },
        { "input meter", MEMBER (inputMeter), nullptr, { 64, 176, 8, 176 } },
        { "output meter", MEMBER (outputMeter), nullptr, { 440, 176, 8, 176 } },
        { "input fader", MEMBER (inputGainSlider), nullptr, { 38, 162, 60, 266 } },
        { "output fader", MEMBER (outputGainSlider), nullptr, { 414, 162, 60, 266 } },
        { "hitbox", MEMBER (infoPanelToggle), nullptr, { 16, 0, 128, 64 } },
        { "info panel", MEMBER (infoPanel), nullptr, { 8, 72, 240, 288 } },
        { "manual", MEMBER (manualButton), MEMBER (infoPanel), { 56, 152, 128, 32 } },
        { "website", MEMBER (websiteButton), MEMBER (infoPanel), { 56, 192, 128, 32 } },
        { "shortcuts", MEMBER (shortcutsButton), MEMBER (infoPanel), { 56, 232, 128, 32 } },
        { "extra panel", MEMBER (extraControlsPanel), nullptr, { 256, 72, 240, 344 } },
        { "channel", MEMBER (channelModeButton), MEMBER (extraControlsPanel), { 56, 24, 128, 32 } },
        { "limiter", MEMBER (limiterModeButton), MEMBER (extraControlsPanel), { 56, 64, 128, 32 } },
        { "polarity", MEMBER (polarityButton), MEMBER (extraControlsPanel), { 56, 104, 60, 32 } },
        { "phase delay", MEMBER (phaseDelayControl), MEMBER (extraControlsPanel), { 124, 104, 60, 32 } },
        { "filters", MEMBER (filterPositionButton), MEMBER (extraControlsPanel), { 56, 144, 128, 32 } },
        { "hpf", MEMBER (hpfKnob), MEMBER (extraControlsPanel), { 16, 200, 64, 64 } },
        { "mix", MEMBER (mixKnob), MEMBER (extraControlsPanel), { 88, 200, 64, 64 } },
        { "lpf", MEMBER (lpfKnob), MEMBER (extraControlsPanel), { 160, 200, 64, 64 } },
        { "hpf text", MEMBER (hpfKnobOverlay), MEMBER (extraControlsPanel), { 16, 272, 64, 16 } },
        { "mix text", MEMBER (mixKnobOverlay), MEMBER (extraControlsPanel), { 88, 272, 64, 16 } },
        { "lpf text", MEMBER (lpfKnobOverlay), MEMBER (extraControlsPanel), { 160, 272, 64, 16 } },
        { "version", MEMBER (versionLabel), MEMBER (extraControlsPanel), { 16, 304, 208, 16 } },
        { "dim", MEMBER (bypassDimOverlay), nullptr, { 0, 64, 512, 464 } },
    };
#undef MEMBER

    // Checks every placement's parent and bounds. editorHeight matters only for the dim overlay,
    // whose expected rectangle starts at y 64 and spans the editor's current width and the
    // remaining height, clamped at zero.
    void expectLayout (TabrelMiravoneAudioProcessorEditor& e, int editorHeight)
    {
        for (const auto& p : placements)
        {
            auto* c = p.find (e);
            // A null parent accessor means the component must be a direct child of the editor; the
            // cast gives both branches of the conditional one pointer type.
            auto* expectedParent = p.parent != nullptr ? p.parent (e) : static_cast<juce::Component*> (&e);
            EXPECT_EQ (c->getParentComponent(), expectedParent) << p.name;

            auto expected = p.bounds;
            // Example: at height 600 the expected dim height is 536; at height 30, 30 - 64 is -34,
            // so jmax gives 0.
            if (c == &e.bypassDimOverlay)
                expected = { 0, 64, e.getWidth(), juce::jmax (0, editorHeight - 64) };

            EXPECT_EQ (c->getBounds(), expected) << p.name;
        }
    }

    // Index in the parent's child list, which is its z-order: a larger index is drawn above a
    // smaller one, and -1 means the child is not there.
    int childIndex (juce::Component& parent, juce::Component& child)
    {
        return parent.getIndexOfChildComponent (&child);
    }
}

// A headless editor comes up at 512 by 528, not resizable, with every placement at its table
// rectangle.
TEST (EditorWindow, FixedSizeAndEveryRectangle)
{
    EditorFixture f;
    auto& e = *f.editor;

    EXPECT_EQ (e.getWidth(), 512);
    EXPECT_EQ (e.getHeight(), 528);
    EXPECT_FALSE (e.isResizable());
    expectLayout (e, 528);
}

// Heights above and below the default check that only the dim overlay follows the height. 64 gives
// a dim height of exactly 0, and 30 and 0 would go negative without the clamp.
TEST (EditorWindow, OtherHeightsMoveOnlyTheDimOverlayAndNeverNegative)
{
    EditorFixture f;
    auto& e = *f.editor;

    for (int height : { 600, 64, 30, 0 })
    {
        e.setBounds (0, 0, 512, height);
        expectLayout (e, height);
        EXPECT_GE (e.bypassDimOverlay.getHeight(), 0);
    }
}

// Each meter must sit below its fader in z-order. The two panels and the dim overlay must start
// hidden.
TEST (EditorWindow, StackingAfterConstruction)
{
    EditorFixture f;
    auto& e = *f.editor;

    EXPECT_LT (childIndex (e, e.inputMeter), childIndex (e, e.inputGainSlider));
    EXPECT_LT (childIndex (e, e.outputMeter), childIndex (e, e.outputGainSlider));
    EXPECT_FALSE (e.infoPanel.isVisible());
    EXPECT_FALSE (e.extraControlsPanel.isVisible());
    EXPECT_FALSE (e.bypassDimOverlay.isVisible());

    // Bottom to top: controls, dim overlay, panels, top bar, flash overlays.
    const juce::Component* order[] { &e.footswitchButton, &e.bypassDimOverlay, &e.infoPanel, &e.extraControlsPanel,
                                     &e.previousPresetButton, &e.nextPresetButton, &e.presetDisplayButton,
                                     &e.slotAButton, &e.slotBButton, &e.extraControlsButton,
                                     &e.presetFlashOverlay, &e.buttonFlashOverlay };
    // Each neighbouring pair in order must rise strictly in child index; i is streamed so a
    // failure names the pair.
    for (size_t i = 1; i < std::size (order); ++i)
        EXPECT_LT (e.getIndexOfChildComponent (order[i - 1]), e.getIndexOfChildComponent (order[i])) << i;
}

// Uses its own processor, switched to slot B before the editor exists, so the slot must be read
// during construction. The checks run straight after createEditor, with no tick or message loop in
// between.
TEST (EditorWindow, ConstructionStartsTheTimerAndLatchesTheProcessorsSlot)
{
    TabrelMiravoneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    processor.switchToStateB();
    // ASSERT ends the test if the switch did not take, since the slot checks below would then
    // prove nothing.
    ASSERT_FALSE (processor.isStateA.load());

    std::unique_ptr<TabrelMiravoneAudioProcessorEditor> editor (
        dynamic_cast<TabrelMiravoneAudioProcessorEditor*> (processor.createEditor()));

    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->getTimerInterval(), 16);
    EXPECT_EQ (editor->activeSlot, 1);
    EXPECT_TRUE (editor->slotBButton.active);
    EXPECT_FALSE (editor->slotAButton.active);
    EXPECT_EQ (editor->presetDisplayButton.getButtonText(), " Default ");
    EXPECT_EQ (editor->versionLabel.getText(), "MIRAVONE v1.3.23");
}

//==================================================================================================
namespace
{
    // One displayed state of a parameter-driven BarButton: the parameter and a value in its own
    // units, the button accessor, and the text, fill ARGB, text ARGB and hover-ring flag expected
    // for that value.
    struct ButtonState
    {
        const char* parameterId;
        float value;
        BarButton* (*button) (TabrelMiravoneAudioProcessorEditor&);
        const char* text;
        juce::uint32 fill;
        juce::uint32 textColour;
        bool whiteRing;
    };

// Like MEMBER, but the deduced return type is the BarButton pointer that the button field needs.
#define BUTTON(m) [] (TabrelMiravoneAudioProcessorEditor& e) { return &e.m; }
    // Values are in parameter units and are converted to 0..1 before setting. The limiter has
    // three rows (0, 1, 2); each other parameter has two.
    const ButtonState buttonStates[] {
        { "filterButton", 0.0f, BUTTON (filterPositionButton), "FILTERS: PRE", 0xFF2D2D2D, 0xFFFFFFFF, false },
        { "filterButton", 1.0f, BUTTON (filterPositionButton), "FILTERS: POST", 0xFFE6E7E8, 0xFFFFFFFF, false },
        { "wetPolarity", 0.0f, BUTTON (polarityButton), "PH 0", 0xFF2D2D2D, 0xFFFFFFFF, false },
        { "wetPolarity", 1.0f, BUTTON (polarityButton), "PH 180", 0xFFE6E7E8, 0xFFFFFFFF, false },
        { "limiterButton", 0.0f, BUTTON (limiterModeButton), "OFF", 0xFF2D2D2D, 0xFFFFFFFF, false },
        { "limiterButton", 1.0f, BUTTON (limiterModeButton), "SAFE", 0xFFE6E7E8, 0xFFFFFFFF, false },
        { "limiterButton", 2.0f, BUTTON (limiterModeButton), "AGGRO", 0xFFE6E7E8, 0xFF2D2D2D, true },
        { "channelMode", 0.0f, BUTTON (channelModeButton), "STEREO", 0xFF2D2D2D, 0xFFFFFFFF, false },
        { "channelMode", 1.0f, BUTTON (channelModeButton), "DUAL MONO", 0xFFE6E7E8, 0xFF000000, false },
    };
#undef BUTTON

    // Checks one row's text, override colours and ring flag; every failure message carries the
    // parameter id and value.
    void expectButtonState (TabrelMiravoneAudioProcessorEditor& e, const ButtonState& s)
    {
        auto* b = s.button (e);
        const auto label = juce::String (s.parameterId) + "=" + juce::String (s.value);
        EXPECT_EQ (b->getButtonText(), s.text) << label;
        EXPECT_TRUE (b->useOverrideColours) << label;
        EXPECT_EQ (b->overrideFillColour.getARGB(), s.fill) << label;
        EXPECT_EQ (b->overrideTextColour.getARGB(), s.textColour) << label;
        // The channel button's hover ring is not checked, so its whiteRing column is never
        // compared.
        if (b != &e.channelModeButton)
        {
            EXPECT_EQ (b->whiteHoverRing, s.whiteRing) << label;
        }
    }
}

// A new processor for each row, set before createEditor, so the first state shown must come from
// construction alone.
TEST (EditorParameterControls, AFreshEditorAlreadyShowsEveryParameterState)
{
    for (const auto& s : buttonStates)
    {
        TabrelMiravoneAudioProcessor processor;
        auto& p = *processor.parameters.getParameter (s.parameterId);
        p.setValueNotifyingHost (p.convertTo0to1 (s.value));

        std::unique_ptr<TabrelMiravoneAudioProcessorEditor> editor (
            dynamic_cast<TabrelMiravoneAudioProcessorEditor*> (processor.createEditor()));
        expectButtonState (*editor, s);
    }
}

// One editor for all rows: after each automation write, a single runTick at the current counter
// must bring the button's text and colours up to date.
TEST (EditorParameterControls, AutomationReachesTextsWithinOneTick)
{
    EditorFixture f;
    auto& e = *f.editor;

    for (const auto& s : buttonStates)
    {
        f.setParameter (s.parameterId, s.value);
        e.runTick (juce::Time::getMillisecondCounter());
        expectButtonState (e, s);
    }
}

// Starting from OFF, three clicks step to SAFE, then AGGRO, then back to OFF, ending at 0. The log
// is made after the setup write, so that write is not counted.
TEST (EditorParameterControls, LimiterCyclesOneGesturePerClick)
{
    EditorFixture f;
    auto& e = *f.editor;
    f.setParameter ("limiterButton", 0.0f);
    // Brings the button in line with the reset value before clicking, so the cycle starts from
    // OFF.
    e.runTick (juce::Time::getMillisecondCounter());

    GestureLog log (f.processor);
    const int index = log.indexOf ("limiterButton");

    for (auto* expected : { "SAFE", "AGGRO", "OFF" })
    {
        editor_test::click (e.limiterModeButton);
        EXPECT_EQ (e.limiterModeButton.getButtonText(), expected);
    }

    // One begin and one end for each of the three clicks.
    EXPECT_EQ (log.count (index, 'b'), 3);
    EXPECT_EQ (log.count (index, 'e'), 3);
    EXPECT_EQ (f.parameterValue ("limiterButton"), 0.0f);

    // Each value change sits inside its own gesture.
    int open = 0;
    // Replays the limiter's events with a depth counter: begins must not nest, and every value
    // change must come while exactly one gesture is open.
    for (auto& event : log.events)
    {
        if (event.index != index)
            continue;
        if (event.kind == 'b') { EXPECT_EQ (open, 0); ++open; }
        if (event.kind == 'v') { EXPECT_EQ (open, 1); }
        if (event.kind == 'e') { EXPECT_EQ (open, 1); --open; }
    }
}

// Each toggle's normalised value must cross to the other side of 0.5 after one click, whatever its
// starting value.
TEST (EditorParameterControls, ButtonClicksSetTheirParameters)
{
    EditorFixture f;
    auto& e = *f.editor;

    const std::pair<juce::Button*, const char*> toggles[] { { &e.polarityButton, "wetPolarity" },
                                                           { &e.filterPositionButton, "filterButton" },
                                                           { &e.channelModeButton, "channelMode" },
                                                           { &e.footswitchButton, "bypassOn" } };
    for (auto& [button, id] : toggles)
    {
        const auto before = f.parameter (id).getValue();
        editor_test::click (*button);
        EXPECT_NE (f.parameter (id).getValue() > 0.5f, before > 0.5f) << id;
    }
}

// Sets dual mono, then switches the processor to a mono bus layout. The tick polls the layout only
// once 16 ms have passed since lastMeterPollMs. So a tick at +5 leaves the label, and a tick at
// +16 relabels the button MONO, greys it and stops it taking clicks, while channelMode keeps its
// stored value.
TEST (EditorParameterControls, MonoLayoutMakesTheChannelButtonAnInertLabel)
{
    EditorFixture f;
    auto& e = *f.editor;
    f.setParameter ("channelMode", 1.0f);
    e.runTick (e.lastMeterPollMs + 1);
    ASSERT_EQ (e.channelModeButton.getButtonText(), "DUAL MONO");

    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (f.processor.setBusesLayout (mono));

    // The layout is polled: nothing changes before the next poll.
    const auto t0 = e.lastMeterPollMs;
    e.runTick (t0 + 5);
    EXPECT_NE (e.channelModeButton.getButtonText(), "MONO");
    // +16 reaches the poll interval, so the layout is read here.
    e.runTick (t0 + 16);

    EXPECT_EQ (e.channelModeButton.getButtonText(), "MONO");
    EXPECT_EQ (e.channelModeButton.overrideFillColour.getARGB(), 0x8C2D2D2Du);
    EXPECT_EQ (e.channelModeButton.overrideTextColour.getARGB(), 0xFF8E8E8Eu);
    EXPECT_FALSE (e.channelModeButton.getClickingTogglesState());
    bool interceptsSelf = true, interceptsChildren = true;
    e.channelModeButton.getInterceptsMouseClicks (interceptsSelf, interceptsChildren);
    EXPECT_FALSE (interceptsSelf);
    EXPECT_FALSE (e.channelModeButton.drawHoverRing);
    // The parameter is untouched: only the display follows the layout.
    EXPECT_GT (f.parameter ("channelMode").getValue(), 0.5f);

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (f.processor.setBusesLayout (stereo));
    // +40 is more than 16 ms past the poll at +16, so the stereo layout is read and the button
    // again shows the stored value and toggles on click.
    e.runTick (t0 + 40);
    EXPECT_EQ (e.channelModeButton.getButtonText(), "DUAL MONO");
    EXPECT_TRUE (e.channelModeButton.getClickingTogglesState());
}

// Bypass hides the LED and fades the dim overlay up to 0.72 over 200 ms. At 100 ms of 200 the
// alpha is 0.36, half of 0.72.
TEST (EditorParameterControls, BypassHidesTheLedAndFadesTheDimming)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto& dim = e.bypassDimOverlay;
    ASSERT_TRUE (e.ledComponent.isVisible());

    f.setParameter ("bypassOn", 1.0f);
    // The sync is called directly instead of through a tick; the fade's phase starts here and is
    // read back as start.
    e.syncControlsFromParameters();
    const auto start = dim.phaseStartMs;

    EXPECT_FALSE (e.ledComponent.isVisible());
    EXPECT_TRUE (dim.isVisible());
    EXPECT_EQ (dim.mode, (int) EphemeralOverlay::fadeInAndHoldMode);
    EXPECT_EQ (dim.fadeInMs, 200);
    EXPECT_FLOAT_EQ (dim.peakAlpha, 0.72f);

    e.advanceAnimations (start + 100);
    EXPECT_NEAR (dim.getAlpha(), 0.36f, 0.01f);

    // Off half-way: the fade-out starts from the alpha reached so far.
    f.setParameter ("bypassOn", 0.0f);
    e.syncControlsFromParameters();
    EXPECT_TRUE (e.ledComponent.isVisible());
    EXPECT_EQ (dim.mode, (int) EphemeralOverlay::fadeOutAndHideMode);
    EXPECT_NEAR (dim.phaseStartAlpha, 0.36f, 0.01f);
    // The fade-out lasts 200 ms from its own phaseStartMs, so 200 ms later the overlay is hidden
    // with alpha exactly 0.
    EXPECT_EQ (dim.fadeOutMs, 200);

    e.advanceAnimations (dim.phaseStartMs + 200);
    EXPECT_FALSE (dim.isVisible());
    EXPECT_EQ (dim.getAlpha(), 0.0f);

    // Full peak when left alone.
    f.setParameter ("bypassOn", 1.0f);
    e.syncControlsFromParameters();
    // 250 ms is past the 200 ms fade-in, so the alpha holds at the 0.72 peak.
    e.advanceAnimations (dim.phaseStartMs + 250);
    EXPECT_NEAR (dim.getAlpha(), 0.72f, 0.005f);
}

// Forces the editor's remembered state to bypass on with the dim shown, while the overlay is
// hidden and the parameter is off. Syncing must leave the overlay hidden, without starting a
// fade-out.
TEST (EditorParameterControls, BypassOffWithTheDimmingHiddenStartsNoFade)
{
    EditorFixture f;
    auto& e = *f.editor;

    // Flip the displayed state without any fade having run.
    e.lastBypassOn = true;
    e.bypassDimShown = true;
    e.syncControlsFromParameters();

    EXPECT_FALSE (e.bypassDimOverlay.isVisible());
    EXPECT_NE (e.bypassDimOverlay.mode, (int) EphemeralOverlay::fadeOutAndHideMode);
}

// For each knob: automation moves it, the knob must follow within 0.5, then a synthetic
// double-click at (32, 32) must reset the parameter to its default, for example lpfHz from 3000
// back to 20001.
TEST (EditorParameterControls, DoubleClickResetsKnobsToTheirDefaults)
{
    EditorFixture f;
    auto& e = *f.editor;

    struct Case { InteractiveSlider* knob; const char* id; float moved; float expected; };
    const Case cases[] { { &e.driveKnob, "ts9DriveKnob", 9.0f, 5.0f },
                         { &e.levelKnob, "ts9LevelKnob", 12.0f, 0.0f },
                         { &e.toneKnob, "ts9ToneKnob", 1.0f, 5.0f },
                         { &e.biteKnob, "ts9BiteKnob", 7.0f, 0.0f },
                         { &e.hpfKnob, "hpfHz", 250.0f, 0.0f },
                         { &e.mixKnob, "globalMix", 40.0f, 100.0f },
                         { &e.lpfKnob, "lpfHz", 3000.0f, 20001.0f } };

    for (const auto& c : cases)
    {
        f.setParameter (c.id, c.moved);
        ASSERT_NEAR (c.knob->getValue(), c.moved, 0.5) << c.id;

        const juce::Point<float> centre (32.0f, 32.0f);
        c.knob->mouseDoubleClick (synthetic_mouse::event (*c.knob, centre, synthetic_mouse::left, centre, 2));
        EXPECT_FLOAT_EQ (f.parameterValue (c.id), c.expected) << c.id;
    }

    // The hpf default of 0 is shown as OFF in the parameter's text.
    EXPECT_EQ (f.processor.parameters.getParameter ("hpfHz")->getCurrentValueAsText(), "OFF");
}

// A press, two upward drags and a release on the drive knob make exactly one begin and one end and
// raise drive above 5.5. Afterwards, automation of drive and of inputGain must reach their
// controls.
TEST (EditorParameterControls, AKnobDragIsOneGestureAndFollowsTheHost)
{
    EditorFixture f;
    auto& e = *f.editor;
    GestureLog log (f.processor);
    const int drive = log.indexOf ("ts9DriveKnob");

    {
        // The block ends the Gesture's lifetime before the log is read.
        synthetic_mouse::Gesture drag (e.driveKnob, { 40.0f, 40.0f });
        drag.dragBy ({ 0.0f, -50.0f });
        drag.dragBy ({ 0.0f, -100.0f });
        drag.release();
    }

    EXPECT_EQ (log.count (drive, 'b'), 1);
    EXPECT_EQ (log.count (drive, 'e'), 1);
    EXPECT_GT (f.parameterValue ("ts9DriveKnob"), 5.5f);

    f.setParameter ("ts9DriveKnob", 2.5f);
    // The loop is pumped for 20 ms instead of calling runTick, so the knob must follow the
    // parameter through the message loop.
    testing_support::pumpMessages (20);
    EXPECT_NEAR (e.driveKnob.getValue(), 2.5, 1e-4);

    f.setParameter ("inputGain", -12.0f);
    testing_support::pumpMessages (20);
    EXPECT_NEAR (e.inputGainSlider.getValue(), -12.0, 1e-4);
}

// gestureBegin, setValue and gestureEnd on the box write the parameter inside one begin and end
// pair. phaseDelayValueSink with 50 leaves the parameter at 6.
TEST (EditorParameterControls, PhaseDelayBoxWritesInsideItsGestures)
{
    EditorFixture f;
    auto& e = *f.editor;
    GestureLog log (f.processor);
    const int delay = log.indexOf ("msDelayForPhase");

    e.phaseDelayControl.gestureBegin();
    e.phaseDelayControl.setValue (2.5f);
    e.phaseDelayControl.gestureEnd();
    EXPECT_NEAR (f.parameterValue ("msDelayForPhase"), 2.5f, 1e-4f);
    EXPECT_EQ (log.count (delay, 'b'), 1);
    EXPECT_EQ (log.count (delay, 'e'), 1);

    e.phaseDelayValueSink (50.0f);
    EXPECT_NEAR (f.parameterValue ("msDelayForPhase"), 6.0f, 1e-4f);

    // Automation shows in the box through the tick's poll.
    f.setParameter ("msDelayForPhase", 1.25f);
    // 40 ms past the box's own last poll, so this tick reads the automated value into valueMs.
    e.runTick (e.phaseDelayControl.lastPollMs + 40);
    EXPECT_FLOAT_EQ (e.phaseDelayControl.valueMs, 1.25f);
}

//==================================================================================================
TEST (EditorTimer, SmoothStepPoints)
{
    // Inputs below 0 give 0 and inputs above 1 give 1. At 0.2 the cubic 3x² - 2x³ gives 0.12 -
    // 0.016 = 0.104, and at 0.5 it gives 0.5.
    const std::pair<float, float> points[] { { -1.0f, 0.0f }, { 0.0f, 0.0f }, { 0.2f, 0.104f },
                                             { 0.5f, 0.5f }, { 1.0f, 1.0f }, { 3.0f, 1.0f } };
    for (auto [x, y] : points)
        EXPECT_NEAR (TabrelMiravoneAudioProcessorEditor::smoothStep (x), y, 1e-6f) << x;
}

// The fade runs over 150 ms of stamps from 0 to 1. At 30 ms, 0.2 of the way, smoothStep gives
// 0.104; at 75 ms, halfway, 0.5. At 150 ms the fade ends at exactly 1 and glowAnimating is
// cleared.
TEST (EditorTimer, GlowFadeFollowsTheTickTimeStamps)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto& glow = e.infoPanelToggle;

    // A fixed stamp, independent of the real clock, since advanceAnimations takes the time as an
    // argument.
    const juce::uint32 s = 1000000;
    glow.startGlowFadeAt (1.0f, s);
    e.advanceAnimations (s + 30);
    EXPECT_NEAR (glow.glowAmount, 0.104f, 1e-4f);
    e.advanceAnimations (s + 75);
    EXPECT_NEAR (glow.glowAmount, 0.5f, 1e-4f);
    e.advanceAnimations (s + 150);
    EXPECT_EQ (glow.glowAmount, 1.0f);
    EXPECT_FALSE (glow.glowAnimating);

    // A start stamp "after" now ends the fade at its target at once.
    glow.startGlowFadeAt (0.0f, s + 500);
    // now is 1 ms before the start stamp, and the fade must still end at once at its target of 0.
    e.advanceAnimations (s + 499);
    EXPECT_EQ (glow.glowAmount, 0.0f);
    EXPECT_FALSE (glow.glowAnimating);
}

// The meter and channel poll runs only once at least 16 ms have passed since lastMeterPollMs. At
// +10 nothing changes; at +16 metersActive takes audioActive (false) and the stamp moves. Then
// true is picked up at +32, 16 ms after that poll, but not at +26.
TEST (EditorTimer, MetersAndChannelsArePolledAtMostEvery16ms)
{
    EditorFixture f;
    auto& e = *f.editor;
    // The timer is stopped so only the ticks below, with chosen stamps, can poll.
    e.stopTimer();

    const auto t0 = e.lastMeterPollMs;
    f.processor.audioActive.store (false);
    e.metersActive = true;

    e.runTick (t0 + 10);
    EXPECT_TRUE (e.metersActive);
    EXPECT_EQ (e.lastMeterPollMs, t0);

    e.runTick (t0 + 16);
    EXPECT_FALSE (e.metersActive);
    EXPECT_EQ (e.lastMeterPollMs, t0 + 16);

    f.processor.audioActive.store (true);
    e.runTick (t0 + 26);
    EXPECT_FALSE (e.metersActive);
    e.runTick (t0 + 32);
    EXPECT_TRUE (e.metersActive);
}

// A wheel gesture on the phase box stays open while the wheel is quiet: still open 200 ms after
// lastWheelMs and closed by 251 ms. The later tick at 300 must not log a second end.
TEST (EditorTimer, WheelGestureEndsOnceAfterItsQuietTime)
{
    EditorFixture f;
    auto& e = *f.editor;
    GestureLog log (f.processor);
    const int delay = log.indexOf ("msDelayForPhase");

    auto& box = e.phaseDelayControl;
    const auto t = juce::Time::getMillisecondCounter();
    box.gestureBegin();
    // The wheel state is set by hand and stamped with the current counter, standing in for wheel
    // events.
    box.wheelGestureActive = true;
    box.lastWheelMs = t;
    box.setValue (3.0f);

    e.runTick (t + 200);
    EXPECT_TRUE (box.wheelGestureActive);
    EXPECT_EQ (log.count (delay, 'e'), 0);
    e.runTick (t + 251);
    EXPECT_FALSE (box.wheelGestureActive);
    e.runTick (t + 300);
    EXPECT_EQ (log.count (delay, 'e'), 1);
}

// Needs a desktop peer so setVisible changes the real showing state. Hiding stops the timer. On
// showing again, the polarity change made while hidden is already on the button before any timer
// tick.
TEST (EditorTimer, HidingStopsTheTimerAndShowingTicksAtOnce)
{
    EditorFixture f;
    auto& e = *f.editor;

    e.addToDesktop (0);
    e.setVisible (true);
    EXPECT_TRUE (e.isTimerRunning());

    e.setVisible (false);
    EXPECT_FALSE (e.isTimerRunning());

    f.setParameter ("wetPolarity", 1.0f);
    e.setVisible (true);
    EXPECT_TRUE (e.isTimerRunning());
    EXPECT_EQ (e.polarityButton.getButtonText(), "PH 180");
    e.removeFromDesktop();
}

TEST (EditorTimer, AWindowAtRestPaintsNothingInAnyHeldState)
{
    // A held state is drawn once when it is entered, then left alone, however long it lasts.
    using Editor = TabrelMiravoneAudioProcessorEditor;

    // One state to hold: how to enter it, when its fade or animation counts as finished, and
    // whether entering must have caused at least one repaint.
    struct HeldState
    {
        const char* what;
        std::function<void (Editor&)> enter;
        std::function<bool (Editor&)> hasSettled;
        bool fadesIn;
    };

    // A panel has settled once it is visible and panelAnimator no longer animates it.
    const auto panelSettled = [] (Editor& e, juce::Component& panel)
    {
        return panel.isVisible() && ! e.panelAnimator.isAnimating (&panel);
    };

    // The first row enters nothing, giving an idle baseline. The others enter bypass and the
    // extra-controls panel through command messages, and the info panel through its toggle method.
    const HeldState states[] {
        { "plainly open", [] (Editor&) {}, [] (Editor&) { return true; }, false },
        { "bypassed",
          [] (Editor& e) { e.handleCommandMessage (EditorCommandIds::toggleBypass); },
          [] (Editor& e) { return std::abs (e.bypassDimOverlay.getAlpha() - 0.72f) < 0.003f; }, true },
        { "with the extra-controls panel open",
          [] (Editor& e) { e.handleCommandMessage (EditorCommandIds::toggleExtraControls); },
          [panelSettled] (Editor& e) { return panelSettled (e, e.extraControlsPanel); }, true },
        { "with the info panel open",
          [] (Editor& e) { e.toggleInfoPanel(); },
          [panelSettled] (Editor& e) { return panelSettled (e, e.infoPanel); }, true },
    };

    for (const auto& state : states)
    {
        SCOPED_TRACE (state.what);
        dialog_test::EditorWindow w;
        ASSERT_TRUE (w.hasWindow());
        auto& e = *w.editor;
        // Lets the window's start-up painting finish before the first count is taken.
        testing_support::pumpMessages (200);

        // The fades run on the editor's timer and the panels' animator, in real time.
        const int before = w.window.repaintRequests();
        state.enter (e);

        // Waits up to 3 s, in 20 ms steps, for the real timer and animator to finish.
        for (int waited = 0; waited < 3000 && ! state.hasSettled (e); waited += 20)
            testing_support::pumpMessages (20);

        ASSERT_TRUE (state.hasSettled (e));
        // A further 50 ms lets the last frame's repaint be counted before settled is read.
        testing_support::pumpMessages (50);
        const int settled = w.window.repaintRequests();

        if (state.fadesIn)
        {
            EXPECT_GT (settled, before) << "entering the state painted nothing";
        }

        // The editor's own timer for a while, then ten seconds of ticks from later time stamps.
        testing_support::pumpMessages (300);
        const auto now = juce::Time::getMillisecondCounter();

        // 625 ticks spaced by timerIntervalMs cover the ten seconds; any repaint they request
        // would raise the count above settled.
        for (juce::uint32 i = 1; i <= 625; ++i)
            e.runTick (now + i * Editor::timerIntervalMs);

        EXPECT_EQ (w.window.repaintRequests(), settled) << "the window keeps painting at rest";
    }
}

//==================================================================================================
TEST (EditorTeardown, HeldControlsEndTheirGesturesWhenTheWindowCloses)
{
    // Presses whose releases never come leave three gestures open; destroying the editor must
    // close each one exactly once.
    EditorFixture f;
    auto& e = *f.editor;
    GestureLog log (f.processor);
    const int drive = log.indexOf ("ts9DriveKnob");
    const int input = log.indexOf ("inputGain");
    const int delay = log.indexOf ("msDelayForPhase");

    // Presses that never see their release: the host closes the window mid-drag.
    e.driveKnob.mouseDown (synthetic_mouse::event (e.driveKnob, { 40.0f, 40.0f }, synthetic_mouse::left, { 40.0f, 40.0f }));
    e.driveKnob.mouseDrag (synthetic_mouse::event (e.driveKnob, { 40.0f, 10.0f }, synthetic_mouse::left, { 40.0f, 40.0f }, 1, true));
    e.inputGainSlider.mouseDown (synthetic_mouse::event (e.inputGainSlider, { 30.0f, 100.0f }, synthetic_mouse::left, { 30.0f, 100.0f }));
    e.phaseDelayControl.mouseDown (synthetic_mouse::event (e.phaseDelayControl, { 30.0f, 16.0f }, synthetic_mouse::left, { 30.0f, 16.0f }));
    e.phaseDelayControl.mouseDrag (synthetic_mouse::event (e.phaseDelayControl, { 30.0f, 0.0f }, synthetic_mouse::left, { 30.0f, 16.0f }, 1, true));

    // The drive knob was pressed and dragged, the input fader only pressed, and the phase box
    // pressed and dragged; each must already have begun its gesture.
    ASSERT_EQ (log.count (drive, 'b'), 1);
    ASSERT_EQ (log.count (input, 'b'), 1);
    ASSERT_EQ (log.count (delay, 'b'), 1);

    // Destroys only the editor; the processor and log live on to record the ends.
    f.editor.reset();

    EXPECT_EQ (log.count (drive, 'e'), 1);
    EXPECT_EQ (log.count (input, 'e'), 1);
    EXPECT_EQ (log.count (delay, 'e'), 1);
}

// A second thread runs processBlock on random noise while automating drive and flipping bypass at
// random. Meanwhile the message thread builds and destroys editors 100 times.
TEST (EditorTeardown, OpenAndCloseManyTimesWhileAudioRuns)
{
    TabrelMiravoneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        // Fixed seed, so each run gets the same sequence.
        juce::Random random (7);
        auto* drive = processor.parameters.getParameter ("ts9DriveKnob");
        auto* bypass = processor.parameters.getParameter ("bypassOn");

        while (running.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

            drive->setValueNotifyingHost (random.nextFloat());
            // These writes come from the audio thread, so parameter listeners are called on it
            // while editors are being built and destroyed.
            bypass->setValueNotifyingHost (random.nextBool() ? 1.0f : 0.0f);
            processor.processBlock (buffer, midi);
        }
    });

    for (int i = 0; i < 100; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        ASSERT_NE (editor, nullptr);
        // Runs the message loop briefly, so each editor can receive messages before the next
        // iteration destroys it.
        testing_support::pumpMessages (1);
    }

    // Stops and joins the audio thread before the processor leaves scope, since the thread holds
    // references to it.
    running.store (false);
    audio.join();
}
