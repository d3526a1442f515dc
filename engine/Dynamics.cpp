#include "engine/TabrelMiravoneAudioProcessor.h"
#include "engine/Dynamics.h"

// The level compressor's preparation (its per-sample work runs inside the pedal, PedalStages.cpp),
// the output limiter, and the handlers of "limiterButton" and "channelMode". Both processors detect
// linked ("Stereo") and per-channel ("Dual Mono") levels side by side; a change of channel mode hands
// the gain over to the other detector and crossfades over 23 ms.

namespace
{
    // "Safe" and "Aggro" differ only in this release time.
    float limiterReleaseCoefficient (int mode, float sampleRate) noexcept
    {
        const auto seconds = mode == 2 ? 0.01f : 0.15f;
        return std::exp (-1.0f / (std::max (1.0f, sampleRate) * seconds));
    }
}

void TabrelMiravoneAudioProcessor::prepareCompressor (double sampleRate) noexcept
{
    std::fill (std::begin (compGain), std::end (compGain), 1.0f);
    compAttackCoeff = (float) std::exp (-1.0 / (sampleRate * 0.005));
    compReleaseCoeff = (float) std::exp (-1.0 / (sampleRate * 0.2));
}

// The prepared mode holds whatever the channel count; the first stereo block corrects it if needed.
void TabrelMiravoneAudioProcessor::prepareChannelMode (const ChainTargets& targets, double sampleRate) noexcept
{
    dualMonoActive = targets.channelMode == 1 ? 1 : 0;
    dualMonoWeightSmoothed.reset (sampleRate, (double) 0.023f);
    dualMonoWeightSmoothed.setCurrentAndTargetValue ((float) dualMonoActive);
}

void TabrelMiravoneAudioProcessor::prepareLimiter (const ChainTargets& targets, double sampleRate) noexcept
{
    std::fill (std::begin (limiterGain), std::end (limiterGain), 1.0f);

    limiterMode = targets.limiterMode;
    limiterReleaseCoeff = limiterReleaseCoefficient (limiterMode, (float) sampleRate);

    limiterOnSmoothed.reset (sampleRate, (double) 0.023f);
    limiterOnSmoothed.setCurrentAndTargetValue (limiterMode >= 1 ? 1.0f : 0.0f);
    limiterReleaseSmoothed.reset (sampleRate, (double) 0.023f);
    limiterReleaseSmoothed.setCurrentAndTargetValue (limiterReleaseCoeff);
}

void TabrelMiravoneAudioProcessor::handleLimiterMode (int mode, float sampleRate) noexcept
{
    limiterOnSmoothed.setTargetValue (mode >= 1 ? 1.0f : 0.0f);
    limiterMode = mode;
    limiterReleaseCoeff = limiterReleaseCoefficient (mode, sampleRate);
    limiterReleaseSmoothed.setTargetValue (limiterReleaseCoeff);
}

void TabrelMiravoneAudioProcessor::handleChannelMode (int mode, bool stereo) noexcept
{
    const int want = stereo && mode == 1 ? 1 : 0;

    if (stereo && want != dualMonoActive)
    {
        for (auto* gains : { limiterGain, compGain })
            for (int i = 0; i < 3; ++i)
                if (! std::isfinite (gains[i]))
                    gains[i] = 1.0f;

        // The detector that takes over starts from the gain the other one had.
        if (want == 1)
        {
            limiterGain[0] = limiterGain[1] = limiterGain[2];
            compGain[0] = compGain[1] = compGain[2];
        }
        else
        {
            limiterGain[2] = std::min (limiterGain[0], limiterGain[1]);
            compGain[2] = std::min (compGain[0], compGain[1]);
        }

        dualMonoActive = want;
    }

    dualMonoWeightSmoothed.setTargetValue ((float) want);
}

//==================================================================================================
namespace
{
    template <bool stereo>
    void runLimiter (TabrelMiravoneAudioProcessor& p, int numFrames) noexcept
    {
        auto& s = p.chainStretch;
        auto gains = FloatLanes (p.limiterGain[0], p.limiterGain[1], p.limiterGain[2], 1.0f);
        const auto one = FloatLanes (1.0f);

        for (int i = 0; i < numFrames; ++i)
        {
            const auto x = s.wet[i];
            const auto* c = s.controls[i];
            const auto release = FloatLanes (c[ChainStretch::limiterRelease]);
            const auto on = FloatLanes (c[ChainStretch::limiterOn]);

            if constexpr (stereo)
            {
                gains = Dynamics::limiterGains (Dynamics::stereoLevels (x), gains, release);
                const auto perChannel = Dynamics::clampToCeiling (x * gains);
                const auto linked = Dynamics::clampToCeiling (x * Dynamics::lane2Everywhere (gains));
                const auto weight = FloatLanes (c[ChainStretch::weight]);
                s.wet[i] = x + on * (perChannel * weight + linked * (one - weight) - x);
            }
            else
            {
                gains = Dynamics::limiterGains (FloatLanes::abs (x), gains, release);
                s.wet[i] = x + on * (Dynamics::clampToCeiling (x * gains) - x);
            }
        }

        p.limiterGain[0] = gains.lane0();

        if constexpr (stereo)
        {
            p.limiterGain[1] = gains.lane1();
            p.limiterGain[2] = gains.lane2();
        }
    }
}

void TabrelMiravoneAudioProcessor::processLimiter (int numFrames, bool stereo) noexcept
{
    if (stereo)
        runLimiter<true> (*this, numFrames);
    else
        runLimiter<false> (*this, numFrames);
}

// A limiter that was off for the whole block starts from unity gain when it is switched on again.
void TabrelMiravoneAudioProcessor::resetIdleLimiter (int numSamples) noexcept
{
    std::fill (std::begin (limiterGain), std::end (limiterGain), 1.0f);
    limiterOnSmoothed.skip (numSamples);
    limiterReleaseSmoothed.skip (numSamples);
}
