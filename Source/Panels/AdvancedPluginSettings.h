#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>

/** The advanced plug-in settings: how the editor reaches the MIDI ports ("pluginMIDIPort"),
    directly, through the port handler as its child process, or through the handler's pipe.
    The choice is stored at once and takes effect when an instance is next started. */
class AdvancedPluginSettings : public juce::Component,
                               public juce::Button::Listener
{
public:
    explicit AdvancedPluginSettings (juce::PropertiesFile& properties);
    ~AdvancedPluginSettings() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    /** A radio toggle turned on stores its mode. */
    void buttonClicked (juce::Button*) override;

    /** The mode each toggle stands for, in the toggles' order. */
    static constexpr std::array<const char*, 3> modes { "directAccess", "childProcess", "pipeConnection" };

    juce::ToggleButton directAccess { "Direct Access" };
    juce::ToggleButton childProcess { "Child Process" };
    juce::ToggleButton pipeConnection { "Pipe Connection" };
    juce::Label note { "note", "Changes will be \neffective after restart" };

private:
    std::array<juce::ToggleButton*, 3> toggles() { return { &directAccess, &childProcess, &pipeConnection }; }

    juce::PropertiesFile& properties;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedPluginSettings)
};
