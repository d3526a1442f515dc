// The plug-in window as a user works it: the built module loaded as a host loads it, its editor in
// a real window under Xvfb, real pointer and key events through XTest, the outcome read back from
// the host's side (parameters, gestures, state bytes) and from the pixels on screen.
#include "PluginHost.h"
#include "WindowDriver.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
    juce::File bundle() { return juce::File (MIRAVONE_VST3_PATH); }

    // Records the host-side gestures and value changes of the hosted plug-in's parameters.
    struct HostGestureLog : juce::AudioProcessorParameter::Listener
    {
        explicit HostGestureLog (juce::AudioProcessor& p) : processor (p)
        {
            for (auto* parameter : processor.getParameters())
                parameter->addListener (this);
        }

        ~HostGestureLog() override
        {
            for (auto* parameter : processor.getParameters())
                parameter->removeListener (this);
        }

        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int index, bool starting) override
        {
            const juce::ScopedLock lock (mutex);
            (starting ? begins : ends).push_back (index);
        }

        int beginsOf (int index) const { return count (begins, index); }
        int endsOf (int index) const { return count (ends, index); }

        int count (const std::vector<int>& list, int index) const
        {
            const juce::ScopedLock lock (mutex);
            return (int) std::count (list.begin(), list.end(), index);
        }

        juce::AudioProcessor& processor;
        juce::CriticalSection mutex;
        std::vector<int> begins, ends;
    };

    struct EditorWindowFlow : ::testing::Test
    {
        void SetUp() override
        {
            if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
                GTEST_SKIP() << "needs an X display (the test command runs the suite under Xvfb)";

            loaded = host::loadVst3 (bundle(), 48000.0, 512);
            ASSERT_NE (loaded.instance, nullptr) << loaded.error;
            window = std::make_unique<host::WindowDriver> (*loaded.instance);
            ASSERT_TRUE (window->isOpen()) << window->error();
        }

        void TearDown() override
        {
            window.reset();
            if (loaded.instance != nullptr)
                loaded.instance->releaseResources();
        }

        juce::AudioProcessorParameter& parameter (const char* id)
        {
            auto* p = host::findParameter (*loaded.instance, id);
            EXPECT_NE (p, nullptr) << id;
            return *p;
        }

        juce::String text (const char* id) { return parameter (id).getCurrentValueAsText(); }

        // Keeps audio running for a while, so the meters and activity flags see blocks.
        void runAudio (int blocks, float amplitude)
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            for (int b = 0; b < blocks; ++b)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample (ch, i, amplitude * std::sin (0.13f * (float) (b * 512 + i)));
                loaded.instance->processBlock (buffer, midi);
            }
        }

        // Opens the preset browser from the display and clicks one of its rows.
        void chooseBrowserRow (int row);
        // Opens a slot's A/B menu with a right-click and clicks one of its rows.
        void chooseStateMenuRow (juce::Point<int> slotButton, juce::Point<int> menuRow);

        host::LoadResult loaded;
        std::unique_ptr<host::WindowDriver> window;
    };

    // The plug-in's own state bytes inside what JUCE's VST3 hosting stores for the host.
    std::string pluginStateText (const juce::MemoryBlock& hostState)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        if (xml == nullptr)
            return {};

        juce::MemoryBlock component;
        if (auto* child = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());

        return std::string (static_cast<const char*> (component.getData()), component.getSize());
    }

    double meanBrightness (const juce::Image& image, juce::Rectangle<int> area)
    {
        double sum = 0.0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += image.getPixelAt (x, y).getBrightness();
        return sum / (double) (area.getWidth() * area.getHeight());
    }

    // Pixels that differ visibly; repainting part of the scaled background can move single pixels
    // by a level or two, which is not a change anyone sees.
    int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        const auto visiblyDifferent = [] (juce::Colour p, juce::Colour q)
        {
            return std::abs (p.getRed() - q.getRed()) > 12 || std::abs (p.getGreen() - q.getGreen()) > 12
                || std::abs (p.getBlue() - q.getBlue()) > 12;
        };

        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += visiblyDifferent (a.getPixelAt (x, y), b.getPixelAt (x, y)) ? 1 : 0;
        return n;
    }

    const juce::Point<int> driveKnobCentre { 200, 152 };
    const juce::Point<int> footswitchCentre { 256, 440 };
    const juce::Point<int> slotA { 403, 32 }, slotB { 437, 32 }, extraToggle { 479, 32 };
    const juce::Point<int> emptyBackground { 130, 480 };
    // Extra-controls panel children, in window coordinates (the panel sits at 256, 72).
    const juce::Point<int> limiterButton { 256 + 120, 72 + 80 };
    const juce::Point<int> polarityButton { 256 + 86, 72 + 120 };
    const juce::Point<int> mixKnob { 256 + 120, 72 + 232 };
}

TEST_F (EditorWindowFlow, ShowsThePedalChannel)
{
    const auto image = window->grab();
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 512);
    EXPECT_EQ (image.getHeight(), 528);

    // Not a blank window: the background picture, the knobs and the top bar have texture.
    std::set<juce::uint32> colours;
    for (int y = 0; y < 528; y += 4)
        for (int x = 0; x < 512; x += 4)
            colours.insert (image.getPixelAt (x, y).getARGB());
    EXPECT_GT (colours.size(), 200u);

    // The preset display shows the default preset's name in light text on the dark bar.
    int lightPixels = 0;
    for (int y = 20; y < 44; ++y)
        for (int x = 200; x < 312; ++x)
            lightPixels += image.getPixelAt (x, y).getBrightness() > 0.7f ? 1 : 0;
    EXPECT_GT (lightPixels, 30);
}

TEST_F (EditorWindowFlow, DraggingAKnobIsOneGestureAndTheHostSeesTheValue)
{
    HostGestureLog log (*loaded.instance);
    auto& drive = parameter ("ts9DriveKnob");
    const auto before = drive.getValue();
    const auto imageBefore = window->grab();

    window->drag (driveKnobCentre, driveKnobCentre.translated (0, -120));

    EXPECT_GT (drive.getValue(), before + 0.1f);
    EXPECT_EQ (log.beginsOf (drive.getParameterIndex()), 1);
    EXPECT_EQ (log.endsOf (drive.getParameterIndex()), 1);

    // The knob's picture turned.
    EXPECT_GT (differingPixels (imageBefore, window->grab(), { 160, 112, 80, 80 }), 100);
}

TEST_F (EditorWindowFlow, HostAutomationTurnsTheKnob)
{
    const auto imageBefore = window->grab();
    auto& level = parameter ("ts9LevelKnob");
    level.setValueNotifyingHost (0.95f);
    host::WindowDriver::pump (200);

    EXPECT_GT (differingPixels (imageBefore, window->grab(), { 272, 112, 80, 80 }), 100);
    // The drive knob, untouched, did not move.
    EXPECT_EQ (differingPixels (imageBefore, window->grab(), { 160, 112, 80, 80 }), 0);
}

TEST_F (EditorWindowFlow, DoubleClickResetsAKnob)
{
    auto& drive = parameter ("ts9DriveKnob");
    drive.setValueNotifyingHost (0.9f);
    host::WindowDriver::pump (100);

    window->doubleClick (driveKnobCentre);
    EXPECT_EQ (text ("ts9DriveKnob"), "5.00");
}

TEST_F (EditorWindowFlow, FootswitchBypassesAndDimsTheWindow)
{
    const auto lit = window->grab();
    window->click (footswitchCentre);
    EXPECT_EQ (text ("bypassOn"), "On");

    host::WindowDriver::pump (400);
    const auto dimmed = window->grab();
    const juce::Rectangle<int> body { 120, 100, 272, 300 };
    EXPECT_LT (meanBrightness (dimmed, body), meanBrightness (lit, body) * 0.5);
    // The top bar stays bright.
    EXPECT_NEAR (meanBrightness (dimmed, { 134, 15, 362, 34 }), meanBrightness (lit, { 134, 15, 362, 34 }), 0.05);

    // The controls under the dimming still take clicks: the footswitch turns bypass off again.
    window->click (footswitchCentre);
    EXPECT_EQ (text ("bypassOn"), "Off");
    host::WindowDriver::pump (400);
    EXPECT_NEAR (meanBrightness (window->grab(), body), meanBrightness (lit, body), 0.03);
}

TEST_F (EditorWindowFlow, FaderDragSetsTheInputGain)
{
    auto& input = parameter ("inputGain");
    HostGestureLog log (*loaded.instance);

    // The input fader's thumb sits at 0 dB, half-way along its travel; drag it up.
    window->drag ({ 68, 262 }, { 68, 200 });
    EXPECT_GT (input.getValue(), 0.55f);
    EXPECT_EQ (log.beginsOf (input.getParameterIndex()), log.endsOf (input.getParameterIndex()));
}

TEST_F (EditorWindowFlow, ExtraControlsPanelButtons)
{
    window->click (extraToggle);
    host::WindowDriver::pump (300);

    HostGestureLog log (*loaded.instance);
    auto& limiter = parameter ("limiterButton");

    for (auto* expected : { "Safe", "Aggro", "Off" })
    {
        window->click (limiterButton);
        EXPECT_EQ (text ("limiterButton"), expected);
    }
    EXPECT_EQ (log.beginsOf (limiter.getParameterIndex()), 3);
    EXPECT_EQ (log.endsOf (limiter.getParameterIndex()), 3);

    window->click (polarityButton);
    EXPECT_EQ (text ("wetPolarity"), "On");

    window->doubleClick (mixKnob);
    EXPECT_EQ (text ("globalMix"), "100.00");
    window->drag (mixKnob, mixKnob.translated (0, 80));
    EXPECT_LT (parameter ("globalMix").getValue(), 0.9f);

    // "+" again hides the panel: a click where the limiter button was changes nothing.
    window->click (extraToggle);
    host::WindowDriver::pump (300);
    window->click (limiterButton);
    EXPECT_EQ (text ("limiterButton"), "Off");
}

TEST_F (EditorWindowFlow, SlotButtonsSwitchBetweenTwoSettings)
{
    auto& drive = parameter ("ts9DriveKnob");

    window->click (slotB);
    drive.setValueNotifyingHost (0.8f);
    host::WindowDriver::pump (100);

    window->click (slotA);
    EXPECT_EQ (text ("ts9DriveKnob"), "5.00");

    window->click (slotB);
    EXPECT_NEAR (drive.getValue(), 0.8f, 1e-3f);

    // The host's saved state remembers B as the active slot.
    juce::MemoryBlock state;
    loaded.instance->getStateInformation (state);
    EXPECT_NE (pluginStateText (state).find ("isStateA=\"0\""), std::string::npos);
}

TEST_F (EditorWindowFlow, KeyboardShortcutTogglesBypass)
{
    window->click (emptyBackground);
    window->key (XK_b);
    EXPECT_EQ (text ("bypassOn"), "On");
    window->key (XK_b);
    EXPECT_EQ (text ("bypassOn"), "Off");
}

TEST_F (EditorWindowFlow, MetersMoveWithAudio)
{
    const auto quiet = window->grab();
    runAudio (40, 0.9f);
    host::WindowDriver::pump (150);
    runAudio (10, 0.9f);
    const auto loud = window->grab();

    EXPECT_GT (differingPixels (quiet, loud, { 64, 176, 8, 176 }), 100);
    EXPECT_GT (differingPixels (quiet, loud, { 440, 176, 8, 176 }), 100);
}

TEST_F (EditorWindowFlow, ClosingWhileAKnobIsHeldEndsTheGesture)
{
    HostGestureLog log (*loaded.instance);
    auto& drive = parameter ("ts9DriveKnob");

    window->moveTo (driveKnobCentre);
    window->press();
    window->moveTo (driveKnobCentre.translated (0, -30));
    ASSERT_EQ (log.beginsOf (drive.getParameterIndex()), 1);

    window->close();
    window->release();

    EXPECT_EQ (log.endsOf (drive.getParameterIndex()), 1);
}

//==================================================================================================
namespace
{
    // The A/B state menu opens under its button; its four rows are 32 px high.
    constexpr int stateMenuTop = 53;
    const juce::Point<int> slotBMenuHeader { 416, stateMenuTop + 16 };
    const juce::Point<int> slotAMenuCopy { 403, stateMenuTop + 48 };
    const juce::Point<int> slotAMenuPaste { 403, stateMenuTop + 80 };
    const juce::Point<int> slotAMenuReset { 403, stateMenuTop + 112 };
    const juce::Point<int> infoHitbox { 80, 32 };
    const juce::Point<int> shortcutsButton { 8 + 120, 72 + 248 };
    // The part of the info panel that lies over the pedal (left of it the meter may move).
    const juce::Rectangle<int> infoPanelArea { 110, 72, 138, 288 };
    const juce::Point<int> levelKnobCentre { 312, 152 };
}

TEST_F (EditorWindowFlow, StateMenuCopiesBIntoA)
{
    auto& drive = parameter ("ts9DriveKnob");

    window->click (slotB);
    drive.setValueNotifyingHost (0.8f);
    host::WindowDriver::pump (100);

    chooseStateMenuRow (slotB, slotBMenuHeader);

    window->click (slotA);
    EXPECT_NEAR (drive.getValue(), 0.8f, 1e-3f);
}

TEST_F (EditorWindowFlow, StateMenuCopyPasteAndReset)
{
    auto& tone = parameter ("ts9ToneKnob");
    tone.setValueNotifyingHost (0.9f);
    host::WindowDriver::pump (100);

    chooseStateMenuRow (slotA, slotAMenuCopy);

    tone.setValueNotifyingHost (0.2f);
    host::WindowDriver::pump (100);

    chooseStateMenuRow (slotA, slotAMenuPaste);
    EXPECT_NEAR (tone.getValue(), 0.9f, 1e-3f);

    chooseStateMenuRow (slotA, slotAMenuReset);
    EXPECT_EQ (text ("ts9ToneKnob"), "5.00");

    // A click right after the menu closed reaches the slot button it was meant for.
    window->click (slotB);
    juce::MemoryBlock state;
    loaded.instance->getStateInformation (state);
    EXPECT_NE (pluginStateText (state).find ("isStateA=\"0\""), std::string::npos);
}

TEST_F (EditorWindowFlow, InfoPanelOpensAndAnOutsideDragClosesItAndStillTurnsTheKnob)
{
    const auto closed = window->grab();
    window->click (infoHitbox);
    host::WindowDriver::pump (350);
    const auto open = window->grab();
    EXPECT_GT (differingPixels (closed, open, infoPanelArea), 10000);

    auto& level = parameter ("ts9LevelKnob");
    const auto before = level.getValue();
    window->drag (levelKnobCentre, levelKnobCentre.translated (0, -60));
    host::WindowDriver::pump (350);

    EXPECT_GT (level.getValue(), before);
    EXPECT_LT (differingPixels (closed, window->grab(), infoPanelArea), 100);
}

TEST_F (EditorWindowFlow, ShortcutsButtonSwitchesTheKeysOffAndOn)
{
    window->click (infoHitbox);
    host::WindowDriver::pump (350);
    window->click (shortcutsButton);

    window->click (emptyBackground);
    host::WindowDriver::pump (350);
    window->key (XK_b);
    EXPECT_EQ (text ("bypassOn"), "Off");

    window->click (infoHitbox);
    host::WindowDriver::pump (350);
    window->click (shortcutsButton);
    window->click (emptyBackground);
    host::WindowDriver::pump (350);
    window->key (XK_b);
    EXPECT_EQ (text ("bypassOn"), "On");

    // The switch is part of the saved state.
    juce::MemoryBlock state;
    loaded.instance->getStateInformation (state);
    EXPECT_NE (pluginStateText (state).find ("uiShortcutsEnabled=\"1\""), std::string::npos);
}

TEST_F (EditorWindowFlow, ShortcutKeysSwitchSlotsAndOpenThePanel)
{
    auto& drive = parameter ("ts9DriveKnob");
    window->click (emptyBackground);

    window->key (XK_a);
    drive.setValueNotifyingHost (0.1f);
    host::WindowDriver::pump (100);
    window->key (XK_a);
    EXPECT_EQ (text ("ts9DriveKnob"), "5.00");
    window->key (XK_a);
    EXPECT_NEAR (drive.getValue(), 0.1f, 1e-3f);

    window->key (XK_i);
    host::WindowDriver::pump (300);
    window->click (limiterButton);
    EXPECT_EQ (text ("limiterButton"), "Safe");
}

//==================================================================================================
namespace
{
    const juce::Point<int> presetDisplay { 256, 32 }, previousPreset { 151, 32 }, nextPreset { 361, 32 };

    // The browser opens with its top-left corner at (54, 55); its rows are 28 px high below a
    // 4 px margin.
    juce::Point<int> browserRow (int row) { return { 54 + 203, 55 + 4 + 28 * row + 14 }; }

}

void EditorWindowFlow::chooseBrowserRow (int row)
{
    window->click (presetDisplay);
    host::WindowDriver::pump (400);
    window->click (browserRow (row));
    host::WindowDriver::pump (300);
}

void EditorWindowFlow::chooseStateMenuRow (juce::Point<int> slotButton, juce::Point<int> menuRow)
{
    window->click (slotButton, 3);
    host::WindowDriver::pump (250);
    window->click (menuRow);
    host::WindowDriver::pump (250);
}

namespace
{
    juce::File presetsFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile ("korVIX/MIRAVONE/Presets");
    }

    // Runs the message loop until the condition holds, for at most three seconds: a dialog's result
    // and the file work behind it arrive through posted messages.
    bool eventually (const std::function<bool()>& condition)
    {
        for (int i = 0; i < 100 && ! condition(); ++i)
            host::WindowDriver::pump (30);
        return condition();
    }

    // Every parameter's value text, to compare settings as a whole.
    juce::StringArray settingsOf (juce::AudioProcessor& p)
    {
        juce::StringArray texts;
        for (auto* parameter : p.getParameters())
            texts.add (parameter->getName (64) + "=" + parameter->getCurrentValueAsText());
        return texts;
    }
}

TEST_F (EditorWindowFlow, BrowserLoadsAPresetAndTheArrowsStep)
{
    const auto defaults = settingsOf (*loaded.instance);

    chooseBrowserRow (3);
    const auto third = settingsOf (*loaded.instance);
    EXPECT_NE (third, defaults);
    EXPECT_EQ (text ("bypassOn"), "Off");

    window->click (nextPreset);
    const auto fourth = settingsOf (*loaded.instance);
    EXPECT_NE (fourth, third);

    window->click (previousPreset);
    EXPECT_EQ (settingsOf (*loaded.instance), third);

    // The display toggles the browser: a second click closes it, so a click where a row was
    // changes nothing.
    window->click (presetDisplay);
    host::WindowDriver::pump (400);
    chooseBrowserRow (5);
    EXPECT_EQ (settingsOf (*loaded.instance), third);
}

TEST_F (EditorWindowFlow, SaveOverwriteAndDeleteWithTheKeyboardInTheDialogs)
{
    // Only the default preset on disk keeps the browser short: Factory, Default, then the user
    // folder, separator, "Save Preset" and "Delete Current Preset".
    for (auto& file : presetsFolder().getChildFile ("Factory").findChildFiles (juce::File::findFiles, false, "*.kor"))
        if (file.getFileName() != "Default.kor")
            file.deleteFile();

    const auto saved = presetsFolder().getChildFile ("User/Mine.kor");
    auto& drive = parameter ("ts9DriveKnob");
    drive.setValueNotifyingHost (0.7f);
    host::WindowDriver::pump (100);

    // Save: the name field starts with the whole name selected, typing replaces it.
    chooseBrowserRow (3);
    window->type ("Mine");
    window->key (XK_Return);
    host::WindowDriver::pump (300);
    ASSERT_TRUE (eventually ([&] { return saved.existsAsFile(); }));
    const auto firstBytes = saved.loadFileAsString();

    // Save again under the same name: Escape in the overwrite question keeps the file.
    drive.setValueNotifyingHost (0.2f);
    host::WindowDriver::pump (100);
    chooseBrowserRow (5);
    window->key (XK_Return);
    host::WindowDriver::pump (300);
    window->key (XK_Escape);
    host::WindowDriver::pump (300);
    EXPECT_EQ (saved.loadFileAsString(), firstBytes);

    // ... and Return replaces it.
    chooseBrowserRow (5);
    window->key (XK_Return);
    host::WindowDriver::pump (300);
    window->key (XK_Return);
    host::WindowDriver::pump (300);
    EXPECT_TRUE (eventually ([&] { return saved.loadFileAsString() != firstBytes; }));
    EXPECT_NEAR (drive.getValue(), 0.2f, 1e-3f);

    // Escape in the name dialog cancels; nothing new is written.
    chooseBrowserRow (5);
    window->type ("Other");
    window->key (XK_Escape);
    host::WindowDriver::pump (300);
    EXPECT_FALSE (presetsFolder().getChildFile ("User/Other.kor").exists());

    // Delete: the question names the preset, Return confirms, the default preset comes back.
    chooseBrowserRow (6);
    window->key (XK_Return);
    host::WindowDriver::pump (300);
    EXPECT_TRUE (eventually ([&] { return ! saved.exists(); }));
    EXPECT_TRUE (eventually ([&] { return text ("ts9DriveKnob") == "5.00"; }));
}

TEST_F (EditorWindowFlow, NoShortcutActsUnderAnOpenDialog)
{
    for (auto& file : presetsFolder().getChildFile ("Factory").findChildFiles (juce::File::findFiles, false, "*.kor"))
        if (file.getFileName() != "Default.kor")
            file.deleteFile();

    // Save "X", then save "X" again: the overwrite question stays open while keys are pressed.
    chooseBrowserRow (3);
    window->type ("X");
    window->key (XK_Return);
    host::WindowDriver::pump (300);

    chooseBrowserRow (5);
    window->key (XK_Return);
    host::WindowDriver::pump (300);
    const auto settings = settingsOf (*loaded.instance);

    for (auto symbol : { XK_b, XK_a, XK_c, XK_p })
        window->key (symbol);
    window->key (XK_Right, juce::ModifierKeys::shiftModifier);

    EXPECT_EQ (text ("bypassOn"), "Off");
    EXPECT_EQ (settingsOf (*loaded.instance), settings);

    // Escape closes the question; the keys work again.
    window->key (XK_Escape);
    host::WindowDriver::pump (300);
    window->click (emptyBackground);
    window->key (XK_b);
    EXPECT_EQ (text ("bypassOn"), "On");
}

TEST_F (EditorWindowFlow, AFreshInstanceMarksItsFirstEditAndClearsItWhenUndone)
{
    const juce::Rectangle<int> display { 170, 18, 172, 28 };
    const auto clean = window->grab();

    const auto dirtyFlagInState = [this]
    {
        juce::MemoryBlock state;
        loaded.instance->getStateInformation (state);
        const auto text = pluginStateText (state);
        return text.find ("slotDirtyA=\"1\"") != std::string::npos ? 1
             : text.find ("slotDirtyA=\"0\"") != std::string::npos ? 0 : -1;
    };

    window->drag (driveKnobCentre, driveKnobCentre.translated (0, -60));
    host::WindowDriver::pump (100);
    ASSERT_NE (text ("ts9DriveKnob"), "5.00");

    EXPECT_EQ (dirtyFlagInState(), 1);
    // " Default * ": the mark widens the name in the display.
    EXPECT_GT (differingPixels (clean, window->grab(), display), 20);

    // Back to the value the instance started with: clean again, in the state and on screen.
    window->doubleClick (driveKnobCentre);
    host::WindowDriver::pump (100);
    ASSERT_EQ (text ("ts9DriveKnob"), "5.00");
    EXPECT_EQ (dirtyFlagInState(), 0);
    EXPECT_EQ (differingPixels (clean, window->grab(), display), 0);
}

namespace
{
    constexpr int browserListRowHeight = 28;

    // How far a plain juce::ListBox as large as the browser's list, with as many rows, scrolls for
    // one notch of the wheel sent through the X server.
    int plainListBoxScrollForOneNotch (int numRows, juce::Rectangle<int> listSize)
    {
        struct Rows : juce::ListBoxModel
        {
            explicit Rows (int n) : count (n) {}
            int getNumRows() override { return count; }
            void paintListBoxItem (int, juce::Graphics& g, int, int, bool) override { g.fillAll (juce::Colours::grey); }
            int count;
        } rows (numRows);

        juce::ListBox list ("plain", &rows);
        list.setRowHeight (browserListRowHeight);
        list.setSize (listSize.getWidth(), listSize.getHeight());

        host::WindowDriver driver (list);
        if (! driver.isOpen())
            return -1;

        driver.wheel (list.getLocalBounds().getCentre(), -1);
        host::WindowDriver::pump (200);
        return list.getViewport()->getViewPositionY();
    }
}

TEST_F (EditorWindowFlow, OneWheelNotchScrollsTheBrowserAsFarAsAPlainListBox)
{
    // Rows: "Factory", "Default", "User", the user presets, separator, save, delete.
    for (auto& file : presetsFolder().getChildFile ("Factory").findChildFiles (juce::File::findFiles, false, "*.kor"))
        if (file.getFileName() != "Default.kor")
            file.deleteFile();

    const auto defaultPreset = presetsFolder().getChildFile ("Factory/Default.kor");
    constexpr int numUserPresets = 40;
    for (int i = 1; i <= numUserPresets; ++i)
        ASSERT_TRUE (defaultPreset.copyFileTo (presetsFolder().getChildFile ("User/P" + juce::String (i).paddedLeft ('0', 2) + ".kor")));

    const int numRows = 3 + numUserPresets + 3;
    // The browser's list sits 4 px inside its card, whose top-left corner is at (54, 55).
    const juce::Rectangle<int> list { 58, 59, 398, 392 };

    const int reference = plainListBoxScrollForOneNotch (numRows, list.withZeroOrigin());
    ASSERT_GT (reference, 0);
    host::WindowDriver::pump (300);

    window->click (presetDisplay);
    host::WindowDriver::pump (400);
    window->wheel (list.getCentre(), -1);
    host::WindowDriver::pump (200);

    // Click half-way down a row, as the plain list would have it scrolled: the preset loaded tells
    // which row lay there, and so how far the browser scrolled.
    const int rowOnScreen = 6;
    const int row = rowOnScreen + reference / browserListRowHeight;
    const int yInList = row * browserListRowHeight + browserListRowHeight / 2 - reference;
    ASSERT_GE (row, 3);
    ASSERT_LT (row, 3 + numUserPresets);

    window->click ({ list.getCentreX(), list.getY() + yInList });
    host::WindowDriver::pump (300);

    juce::MemoryBlock state;
    loaded.instance->getStateInformation (state);
    const auto expected = "slotPresetA=\"User/P" + juce::String (row - 2).paddedLeft ('0', 2) + "\"";
    EXPECT_NE (pluginStateText (state).find (expected.toStdString()), std::string::npos)
        << "expected " << expected << " after a scroll of " << reference << " px";
}
