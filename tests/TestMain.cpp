#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <cstdlib>
#include "support/ScratchMounts.h"

// Every test program runs with a JUCE message manager, so timers, async callbacks and
// properties files work as they do in a host.
int main (int argc, char** argv)
{
    // Before any thread starts: what a test mounts then goes with the program.
    ScratchMounts::usePrivateMountTable();

    // A program started without a display of its own reaches none: JUCE would fall back to
    // ":0.0", which may be another run's virtual display, and that display's end (or its
    // windows and focus) would then reach into this program.
    if (const auto* display = std::getenv ("DISPLAY"); display == nullptr || *display == 0)
        setenv ("DISPLAY", "none", 1);

    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    auto result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
