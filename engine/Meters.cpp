#include "engine/TabrelMiravoneAudioProcessor.h"

void TabrelMiravoneAudioProcessor::timerCallback()
{
    runSlotTimerWork();
}
