#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

// Placeholder until the hosting checks land.
TEST (HostLoading, Builds) { SUCCEED(); }
