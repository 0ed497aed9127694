#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test program runs with a JUCE message manager, so timers, async callbacks and
// properties files work as they do in a host.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    auto result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
