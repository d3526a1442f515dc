#include "engine/TabrelMiravoneAudioProcessor.h"
#include "engine/MeterScale.h"

// Input and output meters and the audio-active flag. While blocks arrive only the audio thread moves
// the meters (instant attack, 0.1 s release per block); when blocks stop, the processor timer lets
// them fall (0.15 s per tick after 50 ms) and clears the flag after 0.2 s. The two writers therefore
// do not interleave in normal operation, and every value is a relaxed atomic read whole.

namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;

    double nowSeconds() noexcept { return juce::Time::getMillisecondCounterHiRes() * 0.001; }
}

void TabrelMiravoneAudioProcessor::updateMeterFollower (std::atomic<float>& follower, std::atomic<float>& meterLevel,
                                                        float peak, double sampleRate, int numSamples) noexcept
{
    if (! std::isfinite (peak) || peak < 0.0f)
        peak = 0.0f;

    double k = 1.0;
    const auto blockSeconds = numSamples / sampleRate;

    if (sampleRate > 1.0 && numSamples > 0 && blockSeconds > 0.0)
        k = std::exp (-blockSeconds / (double) 0.1f);

    auto level = follower.load (relaxed);
    level = peak >= level ? peak : (float) ((1.0 - k) * peak + k * level);

    follower.store (level, relaxed);
    meterLevel.store (meterPositionFromLevel (level), relaxed);
}

void TabrelMiravoneAudioProcessor::resetMeters() noexcept
{
    for (auto* value : { &inputMeterLevel, &outputMeterLevel, &inputMeterFollower, &outputMeterFollower })
        value->store (0.0f, relaxed);

    const auto now = nowSeconds();
    lastAudioTimeSeconds.store (now, relaxed);
    lastMeterDecayTimeSeconds.store (now, relaxed);
}

void TabrelMiravoneAudioProcessor::writeAudioTimeStamp() noexcept
{
    lastAudioTimeSeconds.store (nowSeconds(), relaxed);
}

void TabrelMiravoneAudioProcessor::timerCallback()
{
    const auto now = nowSeconds();
    const auto since = now - lastAudioTimeSeconds.load (relaxed);

    if (since >= 0.2)
        audioActive.store (false, relaxed);

    if (since < 0.05)
    {
        lastMeterDecayTimeSeconds.store (now, relaxed);
    }
    else
    {
        // The measured time since the last step, so a stalled timer does not empty the meters at once.
        const auto lastDecay = lastMeterDecayTimeSeconds.load (relaxed);
        const auto dt = juce::jlimit (0.0, 0.15, lastDecay > 0.0 ? now - lastDecay : 1.0 / 60.0);
        lastMeterDecayTimeSeconds.store (now, relaxed);

        const auto g = (float) std::exp (-dt / 0.15);
        const auto input = inputMeterFollower.load (relaxed) * g;
        const auto output = outputMeterFollower.load (relaxed) * g;

        if (input < 1.0e-5f && output < 1.0e-5f)
        {
            for (auto* value : { &inputMeterLevel, &outputMeterLevel, &inputMeterFollower, &outputMeterFollower })
                value->store (0.0f, relaxed);
        }
        else
        {
            inputMeterFollower.store (input, relaxed);
            outputMeterFollower.store (output, relaxed);
            inputMeterLevel.store (meterPositionFromLevel (input), relaxed);
            outputMeterLevel.store (meterPositionFromLevel (output), relaxed);
        }
    }

    runSlotTimerWork();
}
