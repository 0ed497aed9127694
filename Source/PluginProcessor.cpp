#include "PluginProcessor.h"
#include "BinaryData.h"
#include "Host/AutomationTimers.h"
#include "Host/HostParameter.h"
#include "Host/InstanceRegistry.h"
#include "Parameters/DestinationCodes.h"
#include "PluginEditorContainer.h"

namespace
{
    juce::PropertiesFile::Options propertiesOptions (bool standalone)
    {
        juce::PropertiesFile::Options options;
        options.applicationName = standalone ? LibraryFolders::standalonePropertiesName
                                             : LibraryFolders::plugInPropertiesName;
        options.filenameSuffix = "prefs";
        options.folderName = "Zorv Music Inc./Kolt 9/";
        options.osxLibrarySubFolder = "Application Support";
        options.commonToAllUsers = false;
        return options;
    }

    LibraryFolders foldersFor (const ProcessorEnvironment& environment)
    {
        return environment.applicationDataFolder == juce::File()
                   ? LibraryFolders::locate()
                   : LibraryFolders::under (environment.applicationDataFolder);
    }

    void seedIfAbsent (juce::PropertiesFile& p, const juce::String& key, const juce::var& value)
    {
        if (! p.containsKey (key))
            p.setValue (key, value);
    }
}

//==============================================================================
PluginAudioProcessor::PluginAudioProcessor() : PluginAudioProcessor (ProcessorEnvironment {})
{
}

PluginAudioProcessor::PluginAudioProcessor (ProcessorEnvironment environment)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      midiBackend (environment.midi != nullptr ? std::move (environment.midi) : MidiBackend::createSystemBackend()),
      hostKind (environment.host),
      standalone (environment.standalone),
      folders (foldersFor (environment)),
      instanceNumber (InstanceRegistry::registerInstance()),
      parameters (BinaryData::PARAMETERS_csv, (size_t) BinaryData::PARAMETERS_csvSize)
{
    for (int id = 0; id < parameters.getNumParameters(); ++id)
        addParameter (new HostParameter (*this, id, parameters.getRow (id)->name, parameters.getParameterName (id)));

    constructInstance();
}

void PluginAudioProcessor::constructInstance()
{
    // Library folders, categories file and properties files, each only when missing.
    folders.createDataAndBankFolders();
    folders.writeDefaultCategoriesIfMissing();
    folders.createUserPresetsFolder();
    programList = parameters.getProgramBankTree();
    folders.seedPropertiesFilesIfMissing();

    auto options = propertiesOptions (standalone);
    properties = std::make_unique<juce::PropertiesFile> (folders.propertiesFile (options.applicationName), options);
    properties->saveIfNeeded();

    auto& p = *properties;
    seedIfAbsent (p, "KnobBehavior", "Vertical");
    seedIfAbsent (p, "TooltipsActive", true);
    seedIfAbsent (p, "MidiPortWarnings", true);
    seedIfAbsent (p, "DelayFilterControlInSendAll", false);
    seedIfAbsent (p, "PreferencesShouldFade", true);
    seedIfAbsent (p, "PresetSelectorFolder", folders.hardwareBankFolder.getFullPathName());
    seedIfAbsent (p, "CurrentWorkingDirectory", folders.userPresetsFolder.getFullPathName());
    seedIfAbsent (p, "CurrentWorkingDirectorySequence", folders.dataFolder.getFullPathName());
    seedIfAbsent (p, "CurrentWorkingDirectoryBank", folders.dataFolder.getFullPathName());
    seedIfAbsent (p, "SearchSubfolders", true);
    seedIfAbsent (p, "AutoSend", 1);
    seedIfAbsent (p, "expandView", true);
    seedIfAbsent (p, "RELEASE_MODE", 1);

    // The instrument's status is only known once it answers.
    p.setValue ("HardwareIsConnected", false);
    p.setValue ("FirmwareVersion", "disconnected");
    p.saveIfNeeded();

    globalSettings = createValueTreeFromCsvBinary (BinaryData::PREFERENCES_csv, BinaryData::PREFERENCES_csvSize);

    if (folders.factoryLibraryNeedsUnpacking())
        folders.unpackFactoryLibrary();

    rescanMidiPorts();
    startTimer (4, 5000);
    librarian = nullptr;
    currentPreset = std::make_unique<SysexReader>();

    loadControllerMappingFromProperties();
    presetRestoredFromState = false;
    changeFromPanels = true;

    automationTimers = std::make_unique<AutomationTimers> (*this);
    loopFixer = std::make_unique<AbletonVSTAutomationLoopFixer> (*this);

    destinationCodes = DestinationCodes::createTree();
    fillNameToIdMap();

    // The remembered ports open last: their MIDI threads start delivering at once, and
    // everything the dispatcher reaches exists by now.
    openRememberedPorts();
}

PluginAudioProcessor::~PluginAudioProcessor()
{
    InstanceRegistry::unregisterInstance (instanceNumber);

    if (instrumentInput != nullptr)
        instrumentInput->stop();
    // The keyboard controller's messages go straight to the output: stop them before it closes.
    if (keyboardControllerInput != nullptr)
        keyboardControllerInput->stop();

    properties->setValue ("HardwareIsConnected", false);
    properties->saveIfNeeded();

    currentPreset.reset();
    stopTimer (4);

    instrumentInput.reset();
    keyboardControllerInput.reset();
    instrumentOutput.reset();
}

//==============================================================================
void PluginAudioProcessor::openRememberedPorts()
{
}

void PluginAudioProcessor::loadControllerMappingFromProperties()
{
    auto text = properties->getValue ("CCMAPPING");
    if (text.isEmpty())
        return;

    if (auto xml = juce::parseXML (text))
        ccMapping = juce::ValueTree::fromXml (*xml);
}

void PluginAudioProcessor::fillNameToIdMap()
{
    nameToId.set ({}, -1);
    for (int id = 0; id < parameters.getNumParameters(); ++id)
        nameToId.set (parameters.getRow (id)->name, id);
}

int PluginAudioProcessor::getParameterIDFromName (const juce::String& name) const
{
    return nameToId.contains (name) ? nameToId[name] : -1;
}

bool PluginAudioProcessor::createFileAndFillFromMemory (const juce::String& fullPath, const void* data, size_t numBytes)
{
    return LibraryFolders::createFileAndFillFromMemory (juce::File (fullPath), data, numBytes);
}

//==============================================================================
juce::ValueTree PluginAudioProcessor::createValueTreeFromCsvBinary (const void* data, int sizeInBytes)
{
    return GlobalSettingsTable::createTree (data, (size_t) juce::jmax (0, sizeInBytes));
}

void PluginAudioProcessor::applyGlobalSettingsDump (const juce::uint16* words, int numWords)
{
    getGlobalSettings().applyDump (*properties, words, numWords);
}

juce::String PluginAudioProcessor::applySingleGlobalSetting (int sysexId, int value)
{
    return getGlobalSettings().applySingleSetting (*properties, sysexId, value);
}

juce::String PluginAudioProcessor::getDestinationName (int code) const
{
    return DestinationCodes::nameForCode (destinationCodes, code);
}

int PluginAudioProcessor::getDestinationCode (const juce::String& name) const
{
    return DestinationCodes::codeForName (destinationCodes, name);
}

//==============================================================================
int PluginAudioProcessor::getNumPrograms()
{
    return programList.getNumChildren();
}

const juce::String PluginAudioProcessor::getProgramName (int index)
{
    auto child = programList.getChild (index);
    return child.isValid() ? child.getType().toString() : juce::String();
}

juce::AudioProcessorEditor* PluginAudioProcessor::createEditor()
{
    auto* container = new PluginAudioProcessorEditorContainer (*this);
    editor = container->getEditor();
    return container;
}

//==============================================================================
void PluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Audio passes through untouched; clear only the outputs that have no input.
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

void PluginAudioProcessor::setParameter (int id, float normalisedValue)
{
    if (parameters.getHostValue (id) == normalisedValue)
        return;

    guiNeedsRefresh = true;
    parameters.setHostValue (id, normalisedValue);
}

void PluginAudioProcessor::setParameterNotifyingHost (int id, float normalisedValue)
{
    if (auto* parameter = getParameters()[id])
        parameter->setValueNotifyingHost (normalisedValue);
}

void PluginAudioProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void PluginAudioProcessor::setStateInformation (const void*, int)
{
}

//==============================================================================
void PluginAudioProcessor::rescanMidiPorts()
{
    inputDeviceNames = midiBackend->getInputNames();
    outputDeviceNames = midiBackend->getOutputNames();
}

void PluginAudioProcessor::timerCallback (int)
{
}

void PluginAudioProcessor::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&)
{
}

void PluginAudioProcessor::handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double)
{
}

void PluginAudioProcessor::midiPortMessage (MidiInputPort&, const juce::MidiMessage& message)
{
    handleIncomingMidiMessage (nullptr, message);
}

void PluginAudioProcessor::midiPortPartialSysex (MidiInputPort&, const juce::uint8* data, int numBytesSoFar, double timestamp)
{
    handlePartialSysexMessage (nullptr, data, numBytesSoFar, timestamp);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginAudioProcessor();
}
