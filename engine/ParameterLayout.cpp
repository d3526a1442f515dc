#include "engine/TabrelMiravoneAudioProcessor.h"
#include "engine/ParameterIds.h"
#include "engine/ValueLaws.h"

namespace
{
    using Group = juce::AudioProcessorParameterGroup;

    juce::ParameterID pid (const char* id) { return juce::ParameterID { id, 0 }; }

    std::unique_ptr<juce::AudioParameterFloat> plainFloat (const char* id, const char* name,
                                                           float start, float end, float defaultValue)
    {
        return std::make_unique<juce::AudioParameterFloat> (pid (id), name,
                                                            juce::NormalisableRange<float> (start, end, 0.01f, 1.0f),
                                                            defaultValue);
    }

    // Both cutoff laws ignore the range start and end that JUCE passes along.
    template <float (*law) (float) noexcept>
    float applyLaw (float, float, float v) { return law (v); }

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

    auto general = std::make_unique<Group> ("general", "General", "/",
        std::make_unique<juce::AudioParameterBool> (pid (id::bypassOn), "Bypass", false),
        plainFloat (id::inputGain, "Input", -30.0f, 30.0f, 0.0f),
        plainFloat (id::outputGain, "Output", -30.0f, 30.0f, 0.0f));

    auto pedal = std::make_unique<Group> ("pedal", "Pedal", "/",
        plainFloat (id::ts9DriveKnob, "Drive", 0.0f, 10.0f, 5.0f),
        plainFloat (id::ts9ToneKnob, "Tone", 0.0f, 10.0f, 5.0f),
        plainFloat (id::ts9BiteKnob, "Bite", 0.0f, 10.0f, 0.0f),
        plainFloat (id::ts9LevelKnob, "Level", -24.0f, 24.0f, 0.0f));

    auto advanced = std::make_unique<Group> ("advanced", "Advanced", "/",
        std::make_unique<juce::AudioParameterChoice> (pid (id::limiterButton), "Limiter Mode",
                                                      juce::StringArray { "Off", "Safe", "Aggro" }, 0),
        std::make_unique<juce::AudioParameterChoice> (pid (id::channelMode), "Channel Mode (ignored in mono)",
                                                      juce::StringArray { "Stereo", "Dual Mono" }, 0),
        hpfParameter(),
        lpfParameter(),
        std::make_unique<juce::AudioParameterChoice> (pid (id::filterButton), "Filters Placement",
                                                      juce::StringArray { "Pre Pedal", "Post Pedal" }, 0),
        std::make_unique<juce::AudioParameterBool> (pid (id::wetPolarity), "Phase Flip", false),
        plainFloat (id::msDelayForPhase, "Delay (ms)", 0.0f, 6.0f, 0.0f),
        plainFloat (id::globalMix, "Global Mix", 0.0f, 100.0f, 100.0f));

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::move (general), std::move (pedal), std::move (advanced));
    return layout;
}
