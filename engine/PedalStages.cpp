#include "engine/TabrelMiravoneAudioProcessor.h"

void TabrelMiravoneAudioProcessor::prepareToPlay (double, int maximumExpectedSamplesPerBlock)
{
    preparedBlockSize = maximumExpectedSamplesPerBlock < 1 ? 64 : maximumExpectedSamplesPerBlock;
}
