#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <memory>

#include "Host/HostKind.h"
#include "Midi/MidiBackend.h"
#include "Parameters/GlobalSettingsTable.h"
#include "Parameters/ParametersManager.h"
#include "Presets/SysexReader.h"
#include "Storage/LibraryFolders.h"

class PluginAudioProcessorEditor;
class PanelLibrarian;
class AutomationTimers;
class AbletonVSTAutomationLoopFixer;

/** What an instance needs from its surroundings. The plug-in wrappers and the standalone
    application use the defaults; tests put a simulated instrument and a chosen host here. */
struct ProcessorEnvironment
{
    std::unique_ptr<MidiBackend> midi;   // null: the system's MIDI ports
    HostKind host = detectHostKind();
    bool standalone = false;             // the standalone application's own properties file
    juce::File applicationDataFolder;    // empty: the user's application-data folder
};

/** The model of one editor instance: the parameter table, the library folders and properties,
    the MIDI ports and the instrument's protocol. The work lives in the small classes it owns;
    this class is the face the host, the editor and the pages talk to. */
class PluginAudioProcessor : public juce::AudioProcessor,
                             public juce::MidiInputCallback,
                             public juce::MultiTimer,
                             private MidiPortListener
{
public:
    PluginAudioProcessor();
    explicit PluginAudioProcessor (ProcessorEnvironment environment);
    ~PluginAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Kolt 9 Editor"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    void reset() override {}
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override;
    int getCurrentProgram() override { return hostProgramIndex; }
    void setCurrentProgram (int index) override { hostProgramIndex = index; }
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //============================================================================== host parameters
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;
    int getNumParameters() override { return parameters.getNumParameters(); }
    float getParameter (int id) override { return parameters.getHostValue (id); }
    const juce::String getParameterName (int id) override { return parameters.getParameterName (id); }
    const juce::String getParameterText (int id) override { return parameters.getParameterText (id); }
    /** Every change of a parameter arrives here, whoever made it. */
    void setParameter (int id, float normalisedValue) override;
    /** Stores the value through setParameter and tells the host about it. */
    void setParameterNotifyingHost (int id, float normalisedValue);
    int getParameterIDFromName (const juce::String& name) const;

    const juce::String getInputChannelName (int channelIndex) const override { return juce::String (channelIndex + 1); }
    const juce::String getOutputChannelName (int channelIndex) const override { return juce::String (channelIndex + 1); }
    bool isInputChannelStereoPair (int) const override { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }
    bool silenceInProducesSilenceOut() const override { return false; }

    //============================================================================== MIDI
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage (juce::MidiInput* source, const juce::uint8* data, int numBytesSoFar, double timestamp) override;
    void timerCallback (int timerID) override;

    void rescanMidiPorts();

    //============================================================================== global settings
    /** Builds the global-settings tree "DATA" from the text of the PREFERENCES table. */
    static juce::ValueTree createValueTreeFromCsvBinary (const void* data, int sizeInBytes);
    /** Stores the settings of a decoded global-settings dump in the properties. */
    void applyGlobalSettingsDump (const juce::uint16* words, int numWords);
    /** Stores one setting of a single-setting reply; gives its Name, or the empty text when the
        number names no setting taken from the instrument. */
    juce::String applySingleGlobalSetting (int sysexId, int value);

    //============================================================================== destination codes
    /** The destination codes of the external inputs with their display names ("CVSpecialValues"). */
    juce::ValueTree getDestinationCodes() const { return destinationCodes; }
    /** A code's display name; the empty text for a code without one. */
    juce::String getDestinationName (int code) const;
    /** A display name's code; -1 when no destination has that name (never to be sent). */
    int getDestinationCode (const juce::String& name) const;

    //============================================================================== accessors
    ParametersManager& getParametersManager() { return parameters; }
    juce::PropertiesFile& getProperties() { return *properties; }
    const LibraryFolders& getFolders() const { return folders; }
    HostKind getHostKind() const { return hostKind; }
    bool isStandalone() const { return standalone; }
    int getInstanceNumber() const { return instanceNumber; }
    juce::ValueTree getControllerMapping() const { return ccMapping; }
    juce::ValueTree getGlobalSettingsTable() const { return globalSettings; }
    GlobalSettingsTable getGlobalSettings() const { return GlobalSettingsTable (globalSettings); }
    juce::StringArray getInputDeviceNames() const { return inputDeviceNames; }
    juce::StringArray getOutputDeviceNames() const { return outputDeviceNames; }

    /** Writes a file (and its folders) holding exactly these bytes. */
    static bool createFileAndFillFromMemory (const juce::String& fullPath, const void* data, size_t numBytes);

    //============================================================================== shared with the editor
    PluginAudioProcessorEditor* editor = nullptr;
    PanelLibrarian* librarian = nullptr;
    SysexReader::CArpeg savedSequence;
    std::unique_ptr<SysexReader> currentPreset;
    juce::OwnedArray<SysexReader> presetSelectorSysexs;
    juce::File presetSelectorFolder;

    std::atomic<bool> changeFromPanels { false };
    std::atomic<bool> presetRestoredFromState { false };
    std::atomic<bool> instanceIsActive { true };
    std::atomic<bool> acceptDumps { true };
    std::atomic<bool> guiNeedsRefresh { false };
    std::atomic<bool> sysexSeen { false };

private:
    void constructInstance();
    void openRememberedPorts();
    void loadControllerMappingFromProperties();
    void fillNameToIdMap();

    // MidiPortListener: what the open ports deliver, on their MIDI threads.
    void midiPortMessage (MidiInputPort& source, const juce::MidiMessage& message) override;
    void midiPortPartialSysex (MidiInputPort& source, const juce::uint8* data, int numBytesSoFar, double timestamp) override;

    std::unique_ptr<MidiBackend> midiBackend;
    const HostKind hostKind;
    const bool standalone;
    const LibraryFolders folders;

    const int instanceNumber;
    std::unique_ptr<juce::PropertiesFile> properties;
    ParametersManager parameters;
    int hostProgramIndex = 0;
    juce::ValueTree ccMapping { "CCMAPPING" };
    juce::ValueTree destinationCodes { "CVSpecialValues" };

    std::unique_ptr<MidiInputPort> instrumentInput, keyboardControllerInput;
    std::unique_ptr<MidiOutputPort> instrumentOutput;
    juce::StringArray inputDeviceNames, outputDeviceNames;
    juce::String currentInputName, currentOutputName;

    juce::HashMap<juce::String, int> nameToId;
    juce::ValueTree globalSettings;
    juce::ValueTree programList;

    int bankSelectMsb = 0, bankSelectLsb = 0;
    int currentProgramNumber = -1;
    int selectedNrpnMsb = 0, selectedNrpnLsb = 0, dataEntryMsb = 0, dataEntryLsb = 0, selectedParameter = 0;
    juce::int64 partialSysexByteCount = 0;
    int lastPitchWheelValue = 8192;

    std::unique_ptr<AutomationTimers> automationTimers;
    std::unique_ptr<AbletonVSTAutomationLoopFixer> loopFixer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessor)
};
