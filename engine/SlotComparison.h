#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

// Two values of a parameter count as equal for the dirty mark when they read the same at display
// resolution: the filter cutoffs as whole hertz or "OFF", the switches and the mix as whole numbers,
// everything else with two decimals.
enum class ComparisonKind : std::uint8_t
{
    twoDecimals,
    wholeNumber,
    highPassCutoff,
    lowPassCutoff
};

ComparisonKind comparisonKindForParameter (const juce::String& parameterID);

// The text at which two values of a parameter (in its own units) count as equal.
juce::String parameterComparisonText (const juce::String& parameterID, float value);

// The same comparison without building a text, for the audio thread: two values of one kind give
// equal keys exactly when their comparison texts are equal. Allocation-free.
std::int64_t parameterComparisonKey (ComparisonKind kind, float value) noexcept;

// What the dirty tracking needs of one tracked parameter, gathered once on the message thread so the
// audio thread never looks a parameter up by its ID.
struct TrackedComparison
{
    const juce::RangedAudioParameter* parameter = nullptr;
    const juce::NormalisableRange<float>* range = nullptr;
    ComparisonKind kind = ComparisonKind::twoDecimals;
};
