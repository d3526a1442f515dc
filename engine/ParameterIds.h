#pragma once

// Parameter IDs as hosts, presets and saved projects know them. Never rename one: saved projects,
// presets and host automation address parameters by these strings.
namespace ParameterIds
{
    inline constexpr const char* bypassOn        = "bypassOn";
    inline constexpr const char* inputGain       = "inputGain";
    inline constexpr const char* outputGain      = "outputGain";
    inline constexpr const char* ts9DriveKnob    = "ts9DriveKnob";
    inline constexpr const char* ts9ToneKnob     = "ts9ToneKnob";
    inline constexpr const char* ts9BiteKnob     = "ts9BiteKnob";
    inline constexpr const char* ts9LevelKnob    = "ts9LevelKnob";
    inline constexpr const char* limiterButton   = "limiterButton";
    inline constexpr const char* channelMode     = "channelMode";
    inline constexpr const char* hpfHz           = "hpfHz";
    inline constexpr const char* lpfHz           = "lpfHz";
    inline constexpr const char* filterButton    = "filterButton";
    inline constexpr const char* wetPolarity     = "wetPolarity";
    inline constexpr const char* msDelayForPhase = "msDelayForPhase";
    inline constexpr const char* globalMix       = "globalMix";

    // State type of the parameter tree: the root tag of slot blobs and preset files.
    inline constexpr const char* parameterStateType = "MIRAVONEParamsV3_RESET";
    inline constexpr const char* filterOffSentinelsVersion = "filterOffSentinelsVersion";

    // The fourteen parameters that belong to a comparison slot, in baseline order ("bypassOn" is global).
    inline constexpr const char* tracked[] = { inputGain, outputGain, ts9DriveKnob, ts9LevelKnob,
                                               ts9ToneKnob, ts9BiteKnob, limiterButton, filterButton,
                                               hpfHz, lpfHz, wetPolarity, msDelayForPhase,
                                               globalMix, channelMode };
}
