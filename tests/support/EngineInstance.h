#pragma once

// Everything a processor owns around the incoming-MIDI dispatcher, built from the engine alone:
// the dispatcher's tests and its fuzzer drive it without a processor. Header only and free of
// the test framework, so that the fuzzer can use it too.

#include "BinaryData.h"
#include "Parameters/GlobalSettingsTable.h"
#include "Parameters/ParametersManager.h"
#include "Protocol/ControllerMapping.h"
#include "Protocol/IncomingDispatcher.h"
#include "Protocol/LibrarianMidiCallback.h"
#include "Protocol/OutgoingMessages.h"
#include "Protocol/PageEvents.h"
#include "Protocol/PresetLoading.h"
#include "Protocol/ProtocolState.h"
#include "Storage/LibraryFolders.h"
#include <cmath>
#include <mutex>

/** The instrument's output: remembers what the replies' follow-ups send. */
class RecordingOutput final : public MidiMessageSender
{
public:
    void sendMidiMessage (const juce::MidiMessage& message) override
    {
        std::scoped_lock guard (lock);
        if (sent.size() < 1000)
            sent.push_back (message);
    }

    std::vector<juce::MidiMessage> messages() const { std::scoped_lock guard (lock); return sent; }

private:
    mutable std::mutex lock;
    std::vector<juce::MidiMessage> sent;
};

/** The processor's part of a parameter change: the model follows, kept to 0..1. */
class ModelFollows final : public ParameterChangeSink
{
public:
    explicit ModelFollows (ParametersManager& p) : parameters (p) {}

    void changeParameterFromInstrument (int id, float value, bool, Kind) override { setParameter (id, value); }

    void setParameter (int id, float value) override
    {
        if (parameters.getRow (id) != nullptr && std::isfinite (value))
            parameters.setHostValue (id, juce::jlimit (0.0f, 1.0f, value));
    }

private:
    ParametersManager& parameters;
};

/** One instance's model and its dispatcher, on a data folder of the caller's. The properties
    stay in memory. No page link is registered: set one on `pages` for an open editor. */
struct EngineInstance
{
    explicit EngineInstance (const juce::File& dataFolder) : folders (LibraryFolders::under (dataFolder))
    {
        folders.createDataAndBankFolders();
    }

    LibraryFolders folders;
    ParametersManager parameters { BinaryData::PARAMETERS_csv, (size_t) BinaryData::PARAMETERS_csvSize };
    ProtocolState protocol;
    PageEvents pages;
    // Kept in memory: the settings replies would otherwise write the file at every message.
    juce::PropertiesFile properties { folders.propertiesFile ("Kolt 9 Editor"), inMemory() };
    ControllerMapping mapping { parameters };
    RecordingOutput output;
    OutgoingMessages outgoing { { output, properties, parameters, mapping, protocol, HostKind::other, [] { return true; } } };
    juce::ValueTree globalSettings = GlobalSettingsTable::createTree (BinaryData::PREFERENCES_csv, (size_t) BinaryData::PREFERENCES_csvSize);
    juce::CriticalSection currentPresetLock;
    std::unique_ptr<SysexReader> currentPreset = std::make_unique<SysexReader>();
    SysexReader::CArpeg savedSequence;
    std::atomic<bool> sysexSeen { false }, acceptDumps { true }, guiNeedsRefresh { false };
    std::atomic<int> panelSoundReplies { 0 };

    InstanceModel model { parameters, protocol, pages, properties, folders, mapping, outgoing, globalSettings,
                          currentPresetLock, currentPreset, savedSequence, sysexSeen, acceptDumps, guiNeedsRefresh,
                          panelSoundReplies };
    ModelFollows changes { parameters };
    PresetLoading presets { model, changes };
    LibrarianCallbackSlot librarian;
    IncomingDispatcher dispatcher { { model, changes, presets, librarian } };

    static juce::PropertiesFile::Options inMemory()
    {
        juce::PropertiesFile::Options options;
        options.doNotSave = true;
        return options;
    }
};
