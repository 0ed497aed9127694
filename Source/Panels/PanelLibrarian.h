#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include "Editor/ProgressWindow.h"
#include "Presets/SysexReader.h"
#include "Librarian/HardwareBank.h"
#include "Librarian/PresetsDisplay.h"
#include "Librarian/Presetsbrowser.h"

class PluginAudioProcessor;

/** The librarian page. */
class PanelLibrarian : public juce::Component,
                       public juce::MultiTimer
{
public:
    explicit PanelLibrarian (PluginAudioProcessor* processor);
    ~PanelLibrarian() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage (int command) override;
    void timerCallback (int) override {}

    /** Asks the instrument whether it is there; the page's timers then tell. */
    void connectToHardware();
    /** Refreshes the page when it is shown. */
    void display();
    /** Marks one row of one table active (the other table has none); any other table: no row. */
    void setRowActive (int row, juce::Component* table);
    void sendToPanelSound (const juce::File& presetFile);
    void sendToPanelSound (SysexReader preset);
    /** While the automatic send is on: sends every modified slot to the instrument. */
    void autoSync();

    PluginAudioProcessor* processor;
    juce::PropertiesFile* properties = nullptr;
    juce::File loadedFile;
    std::unique_ptr<ProgressWindow> progressWindow;
    bool presetListChanged = false;
    bool restorePending = false;
    bool synthPresent = false;
    bool transferCancelled = false;

    std::unique_ptr<PresetsDisplay> presetsDisplay;
    std::unique_ptr<juce::ImageButton> autoSend_k;
    std::unique_ptr<Presetsbrowser> presetsBrowser;
    std::unique_ptr<HardwareBank> hardwareBank;
    /** "HARDWARE DISCONNECTED": shown until the instrument answers, and again when the setup
        page finds the instrument's input missing. */
    std::unique_ptr<juce::Label> hardwareDisconnected_l;

private:
    juce::Image backgroundImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelLibrarian)
};
