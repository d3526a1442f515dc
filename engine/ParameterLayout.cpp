/*
 * Builds the plugin's parameter layout: fifteen parameters in three groups (General, Pedal,
 * Advanced), each addressed by its ParameterIds string. Plain floats and switches read typed text
 * through readTypedParameterValue, so no text a user types reaches JUCE's default reader. The two
 * cutoff parameters take their whole mapping between normalised and Hz values, their snapping and
 * their text from ValueLaws instead. The processor's constructor hands the result of
 * createParameterLayout to its parameter tree.
 */
#include "engine/TabrelMiravoneAudioProcessor.h"
#include "engine/NumberReader.h"
#include "engine/ParameterIds.h"
#include "engine/ValueLaws.h"

namespace
{
    using Group = juce::AudioProcessorParameterGroup;

    // Every parameter carries version hint 0.
    juce::ParameterID pid (const char* id) { return juce::ParameterID { id, 0 }; }

    // Text a host's user typed becomes a value through the project's number reader: JUCE's default
    // conversions read it with a decimal reader that overflows an int on a long exponent.
    std::unique_ptr<juce::AudioParameterFloat> plainFloat (const char* id, const char* name,
                                                           float start, float end, float defaultValue)
    {
        // The range is linear (skew 1) and snaps to hundredths: Drive's 0..10 holds 1001 values,
        // and Input's -30..30 holds 6001.
        return std::make_unique<juce::AudioParameterFloat> (pid (id), name,
                                                            juce::NormalisableRange<float> (start, end, 0.01f, 1.0f),
                                                            defaultValue,
                                                            juce::AudioParameterFloatAttributes()
                                                                .withValueFromStringFunction (readTypedParameterValue));
    }

    // JUCE's default reading of a typed switch: on/yes/true and off/no/false, else a whole number
    // that is not 0.
    bool typedSwitchValue (const juce::String& text)
    {
        // Lowering first makes the words case-insensitive ("ON" and "Yes" match), but blanks are
        // not trimmed: " on" falls through to the number reading, which finds no number there,
        // gives 0 and so returns false.
        const auto lower = text.toLowerCase();

        for (auto* word : { "on", "yes", "true" })
            if (lower == word)
                return true;

        for (auto* word : { "off", "no", "false" })
            if (lower == word)
                return false;

        // Any value of size 1 or more is on: "1", "-2" and "3 dB" turn the switch on, while "0.5"
        // and "abc" leave it off.
        return std::abs (readTypedParameterValue (text)) >= 1.0f;
    }

    std::unique_ptr<juce::AudioParameterBool> plainSwitch (const char* id, const char* name)
    {
        // Every switch defaults to off.
        return std::make_unique<juce::AudioParameterBool> (pid (id), name, false,
                                                           juce::AudioParameterBoolAttributes()
                                                               .withValueFromStringFunction (typedSwitchValue));
    }

    // Both cutoff laws ignore the range start and end that JUCE passes along.
    template <float (*law) (float) noexcept>
    float applyLaw (float, float, float v) { return law (v); }

    // The high-pass cutoff defaults to ValueLaws::hpfOffValue. applyLaw adapts each one-argument
    // law to the three-argument callback that NormalisableRange expects, so the stored start and
    // end never shape the mapping.
    std::unique_ptr<juce::AudioParameterFloat> hpfParameter()
    {
        using namespace ValueLaws;
        juce::NormalisableRange<float> range (hpfRangeStart, hpfRangeEnd,
                                              applyLaw<hpfFromNormalised>, applyLaw<hpfToNormalised>, applyLaw<hpfSnap>);

        return std::make_unique<juce::AudioParameterFloat> (pid (ParameterIds::hpfHz), "HPF", range, hpfOffValue,
                                                            juce::AudioParameterFloatAttributes()
                                                                .withStringFromValueFunction (hpfHzToText)
                                                                .withValueFromStringFunction (hpfHzFromText));
    }

    // Built like hpfParameter, using the low-pass laws and text functions and defaulting to
    // ValueLaws::lpfOffValue.
    std::unique_ptr<juce::AudioParameterFloat> lpfParameter()
    {
        using namespace ValueLaws;
        juce::NormalisableRange<float> range (lpfRangeStart, lpfRangeEnd,
                                              applyLaw<lpfFromNormalised>, applyLaw<lpfToNormalised>, applyLaw<lpfSnap>);

        return std::make_unique<juce::AudioParameterFloat> (pid (ParameterIds::lpfHz), "LPF", range, lpfOffValue,
                                                            juce::AudioParameterFloatAttributes()
                                                                .withStringFromValueFunction (lpfHzToText)
                                                                .withValueFromStringFunction (lpfHzFromText));
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout TabrelMiravoneAudioProcessor::createParameterLayout()
{
    namespace id = ParameterIds;

    // Groups use "/" as the separator in hosts that show parameter paths.
    auto general = std::make_unique<Group> ("general", "General", "/",
        plainSwitch (id::bypassOn, "Bypass"),
        plainFloat (id::inputGain, "Input", -30.0f, 30.0f, 0.0f),
        plainFloat (id::outputGain, "Output", -30.0f, 30.0f, 0.0f));

    auto pedal = std::make_unique<Group> ("pedal", "Pedal", "/",
        plainFloat (id::ts9DriveKnob, "Drive", 0.0f, 10.0f, 5.0f),
        plainFloat (id::ts9ToneKnob, "Tone", 0.0f, 10.0f, 5.0f),
        plainFloat (id::ts9BiteKnob, "Bite", 0.0f, 10.0f, 0.0f),
        plainFloat (id::ts9LevelKnob, "Level", -24.0f, 24.0f, 0.0f));

    // Choice parameters hold an index. Limiter runs 0..2 and channel mode and filter placement run
    // 0..1, the same maxima that readChoice in SignalChain.cpp clamps to.
    auto advanced = std::make_unique<Group> ("advanced", "Advanced", "/",
        std::make_unique<juce::AudioParameterChoice> (pid (id::limiterButton), "Limiter Mode",
                                                      juce::StringArray { "Off", "Safe", "Aggro" }, 0),
        std::make_unique<juce::AudioParameterChoice> (pid (id::channelMode), "Channel Mode (ignored in mono)",
                                                      juce::StringArray { "Stereo", "Dual Mono" }, 0),
        hpfParameter(),
        lpfParameter(),
        std::make_unique<juce::AudioParameterChoice> (pid (id::filterButton), "Filters Placement",
                                                      juce::StringArray { "Pre Pedal", "Post Pedal" }, 0),
        plainSwitch (id::wetPolarity, "Phase Flip"),
        plainFloat (id::msDelayForPhase, "Delay (ms)", 0.0f, 6.0f, 0.0f),
        plainFloat (id::globalMix, "Global Mix", 0.0f, 100.0f, 100.0f));

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The groups are moved into the layout, so general, pedal and advanced are empty afterwards.
    layout.add (std::move (general), std::move (pedal), std::move (advanced));
    return layout;
}
