/*
 * Tests the parameter layout from TabrelMiravoneAudioProcessor::createParameterLayout by itself,
 * through a bare processor whose tree is built from it. The tests cover the fifteen parameters'
 * order, IDs, names, groups and default texts, the ranges of the plain float parameters, the
 * choice texts, how text a host types becomes a value, and the off ends of the two filter
 * frequencies. expectedParameters gives the host order, and the first test walks it index by index
 * against getParameters.
 */
#include "engine/TabrelMiravoneAudioProcessor.h"
#include "engine/ParameterIds.h"
#include "engine/ValueLaws.h"
#include "tests/support/BareProcessor.h"

#include <gtest/gtest.h>

namespace
{
    // One row per parameter: the ID, the display name, the ID of its group, the default in plain
    // units and the text shown for that default.
    struct ExpectedParameter
    {
        const char* id;
        const char* name;
        const char* group;
        float defaultValue;
        const char* defaultText;
    };

    // The host-visible order, groups and defaults.
    const ExpectedParameter expectedParameters[] = {
        { "bypassOn", "Bypass", "general", 0.0f, "Off" },
        { "inputGain", "Input", "general", 0.0f, "0.00" },
        { "outputGain", "Output", "general", 0.0f, "0.00" },
        { "ts9DriveKnob", "Drive", "pedal", 5.0f, "5.00" },
        { "ts9ToneKnob", "Tone", "pedal", 5.0f, "5.00" },
        { "ts9BiteKnob", "Bite", "pedal", 0.0f, "0.00" },
        { "ts9LevelKnob", "Level", "pedal", 0.0f, "0.00" },
        { "limiterButton", "Limiter Mode", "advanced", 0.0f, "Off" },
        { "channelMode", "Channel Mode (ignored in mono)", "advanced", 0.0f, "Stereo" },
        { "hpfHz", "HPF", "advanced", 0.0f, "OFF" },
        { "lpfHz", "LPF", "advanced", 20001.0f, "OFF" },
        { "filterButton", "Filters Placement", "advanced", 0.0f, "Pre Pedal" },
        { "wetPolarity", "Phase Flip", "advanced", 0.0f, "Off" },
        { "msDelayForPhase", "Delay (ms)", "advanced", 0.0f, "0.00" },
        { "globalMix", "Global Mix", "advanced", 100.0f, "100.00" },
    };

    // A bare processor built from the layout alone, so the defaults are the layout's.
    struct LayoutOnly : testing_support::BareProcessor
    {
        // The tree registers the layout's parameters with this processor, so getParameters and
        // getParameterTree on it show exactly the layout; no undo manager is used.
        LayoutOnly() : tree (*this, nullptr, "MIRAVONEParamsV3_RESET", TabrelMiravoneAudioProcessor::createParameterLayout()) {}

        juce::AudioProcessorValueTreeState tree;
    };
}

TEST (ParameterLayout, FifteenParametersInHostOrderWithGroupsNamesAndDefaults)
{
    LayoutOnly processor;
    const auto& params = processor.getParameters();
    // Checking the count first keeps the index into expectedParameters in bounds.
    ASSERT_EQ (params.size(), (int) std::size (expectedParameters));

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        // The cast reaches the ID and the range conversions, and the test stops if any parameter
        // is not ranged.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (expected.id);

        EXPECT_EQ (p->getParameterID(), expected.id);
        EXPECT_EQ (p->getName (100), expected.name);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_TRUE (p->isAutomatable());
        // The normalised default is mapped back to plain units before comparing; for example,
        // globalMix at 1.0 gives 100.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), expected.defaultValue);
        EXPECT_EQ (p->getCurrentValueAsText(), expected.defaultText);

        const auto groups = processor.getParameterTree().getGroupsForParameter (p);
        // A path of exactly one group means the parameter sits directly in a top-level group with
        // no nesting.
        ASSERT_EQ (groups.size(), 1);
        EXPECT_EQ (groups[0]->getID(), expected.group);
    }

    const auto& top = processor.getParameterTree().getSubgroups (false);
    // Passing false lists only the direct subgroups, so the three top-level groups are checked in
    // their order.
    ASSERT_EQ (top.size(), 3);
    EXPECT_EQ (top[0]->getName(), "General");
    EXPECT_EQ (top[1]->getName(), "Pedal");
    EXPECT_EQ (top[2]->getName(), "Advanced");
    EXPECT_EQ (top[0]->getSeparator(), "/");
}

TEST (ParameterLayout, PlainFloatsUseHundredthStepsAndLinearLaw)
{
    LayoutOnly processor;
    struct Case { const char* id; float start, end; };
    const Case cases[] = { { "inputGain", -30, 30 }, { "outputGain", -30, 30 }, { "ts9DriveKnob", 0, 10 },
                           { "ts9ToneKnob", 0, 10 }, { "ts9BiteKnob", 0, 10 }, { "ts9LevelKnob", -24, 24 },
                           { "msDelayForPhase", 0, 6 }, { "globalMix", 0, 100 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* p = processor.tree.getParameter (c.id);
        const auto& range = p->getNormalisableRange();
        EXPECT_EQ (range.start, c.start);
        EXPECT_EQ (range.end, c.end);
        EXPECT_FLOAT_EQ (range.interval, 0.01f);
        EXPECT_FLOAT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);
        // The midpoint may miss by up to 0.006 because values snap to the 0.01 interval; for
        // example, inputGain's midpoint is 0 and msDelayForPhase's is 3.
        EXPECT_NEAR (p->convertFrom0to1 (0.5f), (c.start + c.end) / 2, 0.006f);
    }
}

TEST (ParameterLayout, ChoiceTextsAndTextInput)
{
    LayoutOnly processor;
    auto* limiter = processor.tree.getParameter ("limiterButton");
    // limiterButton's plain range ends at 2, so its choices are Off, Safe and Aggro at 0, 1 and 2.
    // Plain 1 shows Safe and normalised 1 shows the last choice.
    EXPECT_EQ (limiter->getText (limiter->convertTo0to1 (1.0f), 100), "Safe");
    EXPECT_EQ (limiter->getText (1.0f, 100), "Aggro");
    // Typed choice text maps back to its index: Aggro becomes 2.
    EXPECT_FLOAT_EQ (limiter->convertFrom0to1 (limiter->getValueForText ("Aggro")), 2.0f);

    auto* placement = processor.tree.getParameter ("filterButton");
    EXPECT_EQ (placement->getText (1.0f, 100), "Post Pedal");

    auto* mode = processor.tree.getParameter ("channelMode");
    EXPECT_EQ (mode->getText (1.0f, 100), "Dual Mono");
}

TEST (ParameterLayout, TextAHostTypesBecomesAValueThroughTheNumberReader)
{
    LayoutOnly processor;

    struct Case { const char* id; const char* text; float value; };
    // Float parameters take the leading number and clamp it to their range, so 1e3 becomes 100 for
    // globalMix, and they give 0 for text with no number. For the two on/off parameters, On, 1 and
    // -2147483648 give 1, while no, 0.5 and 2e99999999999 give 0.
    const Case cases[] = {
        { "ts9DriveKnob", "7.25", 7.25f },
        { "inputGain", "-3 dB", -3.0f },
        { "globalMix", "1e3", 100.0f },
        { "ts9LevelKnob", "abc", 0.0f },
        // JUCE's own reader overflows an int on this exponent.
        { "ts9DriveKnob", "8.88888888888888888888888e88888888888888888888888888088", 0.0f },
        { "bypassOn", "On", 1.0f },
        { "bypassOn", "no", 0.0f },
        { "bypassOn", "1", 1.0f },
        { "bypassOn", "0.5", 0.0f },
        // JUCE's own reader negates the smallest int here.
        { "wetPolarity", "-2147483648", 1.0f },
        { "wetPolarity", "2e99999999999", 0.0f },
    };

    for (const auto& c : cases)
    {
        auto* parameter = processor.tree.getParameter (c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        // Results are compared in plain units after mapping back from normalised.
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getValueForText (c.text)), c.value) << c.id << " " << c.text;
    }
}

TEST (ParameterLayout, FilterOffEndsAreNeverHeldAsFrequencies)
{
    LayoutOnly processor;
    auto* hpf = processor.tree.getParameter ("hpfHz");
    auto* lpf = processor.tree.getParameter ("lpfHz");

    // Setting 10 Hz (HPF) or 20000 Hz (LPF) by value lands exactly on the off boundary.
    hpf->setValueNotifyingHost (hpf->convertTo0to1 (10.0f));
    // The off value is 0 for the HPF and 20001 for the LPF, the same values as their defaults, so
    // a 10 Hz or 20000 Hz request is stored as off while 11 Hz and 19999 Hz are kept.
    EXPECT_EQ (processor.tree.getRawParameterValue ("hpfHz")->load(), 0.0f);
    EXPECT_EQ (hpf->getCurrentValueAsText(), "OFF");

    hpf->setValueNotifyingHost (hpf->convertTo0to1 (11.0f));
    EXPECT_EQ (processor.tree.getRawParameterValue ("hpfHz")->load(), 11.0f);

    lpf->setValueNotifyingHost (lpf->convertTo0to1 (20000.0f));
    EXPECT_EQ (processor.tree.getRawParameterValue ("lpfHz")->load(), 20001.0f);
    EXPECT_EQ (lpf->getCurrentValueAsText(), "OFF");

    lpf->setValueNotifyingHost (lpf->convertTo0to1 (19999.0f));
    EXPECT_EQ (processor.tree.getRawParameterValue ("lpfHz")->load(), 19999.0f);

    // JUCE rounds halves to even in the text, while the off test rounds them away from zero.
    // Host text entry goes through the same conversions.
    hpf->setValueNotifyingHost (hpf->getValueForText ("120"));
    // Typed text reaches the same stored values: 120 stays 120, and off on the LPF stores 20001.
    EXPECT_EQ (processor.tree.getRawParameterValue ("hpfHz")->load(), 120.0f);
    lpf->setValueNotifyingHost (lpf->getValueForText ("off"));
    EXPECT_EQ (processor.tree.getRawParameterValue ("lpfHz")->load(), 20001.0f);
}
