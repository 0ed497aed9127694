#include "PluginProcessor.h"
#include "EmbeddedHandlers.h"

// The plug-in's instances, each carrying the MIDI port handler programs built with it.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    ProcessorEnvironment environment;
    environment.handlerPrograms = embeddedHandlerPrograms();
    return new PluginAudioProcessor (std::move (environment));
}
