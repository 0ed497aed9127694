#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <atomic>
#include <memory>

#include "Presets/SysexReader.h"

class ControllerMapping;
class OutgoingMessages;
class PageEvents;
class ParametersManager;
struct LibraryFolders;
struct ProtocolState;

/** The parts of one editor instance that the instrument's messages and loaded presets read and
    change. The processor owns them and hands the engine's classes this view of them; programs
    of the engine alone (the dispatcher's fuzzer) build one of their own. */
struct InstanceModel
{
    ParametersManager& parameters;
    ProtocolState& protocol;
    PageEvents& pages;
    juce::PropertiesFile& properties;
    const LibraryFolders& folders;
    ControllerMapping& mapping;
    OutgoingMessages& outgoing;
    /** The global-settings table "DATA". */
    juce::ValueTree& globalSettings;

    /** The current sound and the sequence last saved with it: hold currentPresetLock while
        reading or changing them, and only for as long as that takes. */
    juce::CriticalSection& currentPresetLock;
    std::unique_ptr<SysexReader>& currentPreset;
    SysexReader::CArpeg& savedSequence;

    /** The instrument has sent SysEx. */
    std::atomic<bool>& sysexSeen;
    /** Bank slots that arrive are loaded into the panel too. */
    std::atomic<bool>& acceptDumps;
    /** The panels must show the model again. */
    std::atomic<bool>& guiNeedsRefresh;
    /** How many of the instrument's panel-sound replies have been loaded. */
    std::atomic<int>& panelSoundReplies;
};

/** Where the engine's parameter changes go: to the instance that keeps the model, the host and
    the instrument in step. */
class ParameterChangeSink
{
public:
    enum class Kind
    {
        value,      // a value from a reply or a preset
        knobMove    // a move of the instrument's knob, inside a gesture the host hears about
    };

    virtual ~ParameterChangeSink() = default;

    /** A change that came from the instrument or a preset. The model follows at once, on the
        calling thread (so the next message sees it); with send it also goes to the instrument;
        the host hears about it on the message thread. */
    virtual void changeParameterFromInstrument (int id, float normalisedValue, bool send, Kind kind) = 0;
    /** A change the model makes by itself; it goes to the instrument while parameter changes
        are being sent. */
    virtual void setParameter (int id, float normalisedValue) = 0;
};
