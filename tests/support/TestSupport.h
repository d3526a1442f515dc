#pragma once

#include <juce_core/juce_core.h>

namespace testing_support
{
    // The scratch folder that HOME points at for this test process.
    juce::File scratchHome();

    // Runs the message loop for a while, so posted callbacks and async updates are delivered.
    void pumpMessages (int milliseconds);
}
