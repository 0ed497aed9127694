#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include "Patience.h"

/** Loads the built plug-ins as a host does, with HOME pointed at a temporary folder so that
    neither the plug-in's data folder nor JUCE's LV2 search path is the user's own. */
class PluginHostTest : public testing::Test
{
public:
    enum class Build { vst3, vst3Instrument, lv2, vst2 };
    static juce::String buildName (Build build);

protected:
    void SetUp() override;
    void TearDown() override;

    /** The description of one build, found through the format's own scan. */
    juce::PluginDescription describe (Build build);
    std::unique_ptr<juce::AudioPluginInstance> load (Build build);

    /** Points XDG_RUNTIME_DIR, where the plug-in keeps its pipes, at a folder of the test's
        own that only the user may enter, until the test ends; the folder. */
    juce::File usePrivateRuntimeFolder();

    /** The Description column of the parameter table, in ID order. */
    static juce::StringArray parameterDescriptions();

    /** The processes that run that program file now. */
    static juce::Array<int> processesOf (const juce::File& program);
    /** Runs the host's message loop until the condition holds, for at most that long. */
    static bool waitFor (const std::function<bool()>& condition, int timeoutMs = Patience::ms);

    juce::AudioPluginFormatManager formats;
    juce::File home;

private:
    juce::String oldHome, oldXdg, oldRuntime;
    bool changedRuntime = false;
};
