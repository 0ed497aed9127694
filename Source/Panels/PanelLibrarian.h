#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include "Editor/ProgressWindow.h"
#include "Presets/SysexReader.h"

class PluginAudioProcessor;
class PanelLibrarian;

// First forms of the librarian page and its three views: the members that the processor and
// the editor use, with the plainest behaviour that keeps those users honest. The tables, the
// folder tree, bank transfers and sharing follow.

/** The table of the instrument's 256 preset slots, mirrored as files of the "Hardware bank" folder. */
class HardwareBank : public juce::Component
{
public:
    explicit HardwareBank (PanelLibrarian* librarian);

    /** Makes the slot the active row and loads its file when the bank is complete. */
    void loadHardwarePreset (int slot);
    void sendProgramChange (int slot);
    void setPresetName (int row, const juce::String& name);
    void setRowModified (int row, bool modified);
    void panelLibrarianAutoSync();
    /** Re-reads the bank folder: one row per ".syx" file, in file-name order. */
    void reloadFolder();

    PanelLibrarian* librarian;
    juce::File bankFolder;
    juce::OwnedArray<SysexReader> slotPresets;
    juce::Array<juce::File> slotFiles;
    bool inSync = false;
    std::array<bool, 256> rowModified {};
    int activeRow = -1;
};

/** The table of the presets of the chosen library folder. */
class PresetsDisplay : public juce::Component
{
public:
    explicit PresetsDisplay (PanelLibrarian* librarian);

    /** Re-reads the current folder. */
    void reload() { ++reloadCount; }

    PanelLibrarian* librarian;
    juce::File currentFolder;
    int activeRow = -1;
    int reloadCount = 0;
};

/** The folder tree of the preset library. */
class Presetsbrowser : public juce::Component
{
public:
    explicit Presetsbrowser (PanelLibrarian* owner) : librarian (owner) {}
    PanelLibrarian* librarian;
};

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

private:
    juce::Image backgroundImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelLibrarian)
};
