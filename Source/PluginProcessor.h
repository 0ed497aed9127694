#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>
#include <memory>

#include "Host/HostDetection.h"
#include "Host/MessageThreadPause.h"
#include "Midi/HandlerLink.h"
#include "Midi/MidiBackend.h"
#include "Midi/MidiPortChoices.h"
#include "Midi/OutgoingQueue.h"
#include "Midi/RouteOutput.h"
#include "Parameters/GlobalSettingsTable.h"
#include "Parameters/ParametersManager.h"
#include "Presets/SysexReader.h"
#include "Protocol/InstanceModel.h"
#include "Protocol/LibrarianMidiCallback.h"
#include "Protocol/OutgoingMessages.h"
#include "Protocol/PageEvents.h"
#include "Protocol/ProtocolState.h"
#include "Storage/LibraryFolders.h"

class PluginAudioProcessorEditor;
class PanelLibrarian;
class AutomationTimers;
class AbletonVSTAutomationLoopFixer;
class BankDumpReceiver;
class ControllerMapping;
class HostMidiInput;
class IncomingDispatcher;
class MidiPorts;
class PresetLoading;

/** What an instance needs from its surroundings. The plug-in wrappers and the standalone
    application use the defaults; tests put a simulated instrument and a chosen host here. */
struct ProcessorEnvironment
{
    std::unique_ptr<MidiBackend> midi;   // null: the system's MIDI ports
    HostKind host = detectHostKind();
    bool standalone = false;             // the standalone application's own properties file
    juce::File applicationDataFolder;    // empty: the user's application-data folder
    /** The MIDI port handler programs that the deliverable carries: the plug-in's own, none in
        the standalone application (which never uses them), chosen ones in tests. */
    HandlerPrograms handlerPrograms;
    /** The clock that paces messages to a cable (null: the system's steady clock). */
    std::shared_ptr<PacingClock> clock;
};

/** The model of one editor instance: the parameter table, the library folders and properties,
    the MIDI ports and the instrument's protocol. The work lives in the small classes it owns;
    this class is the face the host, the editor and the pages talk to. */
class PluginAudioProcessor : private MessageThreadPause,
                             public juce::AudioProcessor,
                             public juce::MidiInputCallback,
                             public juce::MultiTimer,
                             private MidiPortListener,
                             private MidiMessageSender,
                             private MidiPortChoices::Owner,
                             private HandlerLink::Owner,
                             private ParameterChangeSink,
                             private juce::ChangeListener
{
public:
    PluginAudioProcessor();
    explicit PluginAudioProcessor (ProcessorEnvironment environment);
    ~PluginAudioProcessor() override;

    /** The most that the destructor takes, whatever a MIDI port handler is doing: the queue's
        close (OutgoingQueue::finish) and the handler's own end behind it. */
    static constexpr int closeTakesAtMostMs = 1200;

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
    /** Audio only passes through: one main output, mono or stereo, with an input of the same
        width or none. (Offered more, some hosts take the widest layout a wrapper allows.) */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    int getNumPrograms() override;
    int getCurrentProgram() override { return hostProgramIndex; }
    void setCurrentProgram (int index) override { hostProgramIndex = index; }
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    /** The current sound as a preset dump, then whether this instance is the active one. */
    void getStateInformation (juce::MemoryBlock& destData) override;
    /** Brings a saved sound back (and, for the active instance, into the instrument's panel)
        and the saved active flag with it. Blocks that are too short or not well formed are
        refused part by part. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    //============================================================================== the one active instance
    /** Decides, as an editor is created, whether this instance stays active. An instance alone
        in its process always is, and one that becomes active again reopens its ports. */
    void decideActiveRole();
    /** The processor's side of an editor switched to "already running": the instrument input
        stops and the instance stops driving the instrument. */
    void enterInactiveState();

    //============================================================================== host parameters
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;
    int getNumParameters() override { return parameters.getNumParameters(); }
    float getParameter (int id) override { return juce::jlimit (0.0f, 1.0f, parameters.getHostValue (id)); }
    const juce::String getParameterName (int id) override { return parameters.getParameterName (id); }
    const juce::String getParameterText (int id) override { return parameters.getParameterText (id); }
    /** Every change of a parameter arrives here, whoever made it: the value (kept to 0..1) is
        stored, the current preset follows, and the change goes to the instrument while parameter
        changes are being sent. */
    void setParameter (int id, float normalisedValue) override;
    /** Stores the value through setParameter and tells the host about it. */
    void setParameterNotifyingHost (int id, float normalisedValue);
    int getParameterIDFromName (const juce::String& name) const;

    /** Whether a parameter change made now, on this thread, goes to the instrument. */
    bool isSendingParameterChanges() const;

    /** Within its scope, parameter changes made on this thread go to the instrument or not,
        whatever changeFromPanels says (other threads are not affected). */
    class ScopedParameterSending
    {
    public:
        ScopedParameterSending (const PluginAudioProcessor& processor, bool send);
        ~ScopedParameterSending();

    private:
        const PluginAudioProcessor* owner;
        bool send;
        ScopedParameterSending* previous;
        friend class PluginAudioProcessor;
        JUCE_DECLARE_NON_COPYABLE (ScopedParameterSending)
    };

    /** A change that the instrument made, for the host to hear about on the message thread. */
    class ParameterChangedMessage : public juce::Message
    {
    public:
        ParameterChangedMessage (int id, float value) : parameterId (id), normalisedValue (value) {}
        const int parameterId;
        const float normalisedValue;
    };

    /** Tells the host, on the message thread, about the changes that came from the instrument
        (MIDI threads post them, nothing waits). Moves of one parameter that arrive faster than
        the message thread runs are merged into the last one. */
    class Messagehandler : public juce::MessageListener
    {
    public:
        explicit Messagehandler (PluginAudioProcessor& processor);
        /** Any thread. knobMove: the change is a move of the instrument's knob, inside a gesture. */
        void post (int id, float normalisedValue, bool knobMove);
        void handleMessage (const juce::Message& message) override;

    private:
        PluginAudioProcessor& processor;
        std::array<std::atomic<int>, ParametersManager::numParameters> pending {};
    };

    AutomationTimers& getAutomationTimers() { return *automationTimers; }
    AbletonVSTAutomationLoopFixer& getLoopFixer() { return *loopFixer; }

    //============================================================================== presets
    /** Makes the dump the current sound and sets every parameter from it; with send, every
        parameter also goes to the instrument. A reader without a preset dump changes nothing. */
    void loadPreset (const SysexReader& reader, bool send);
    /** The same with a preset file, which becomes the librarian's loaded preset file. False,
        with nothing changed, when the file is missing or holds no preset. */
    bool loadPreset (const juce::File& file, bool send);
    /** A copy of the current sound, taken under its lock (an empty reader before there is one). */
    SysexReader getCurrentPresetCopy() const;
    /** How many of the instrument's panel-sound replies have been loaded so far. */
    int getPanelSoundReplyCount() const { return panelSoundReplies; }

    const juce::String getInputChannelName (int channelIndex) const override { return juce::String (channelIndex + 1); }
    const juce::String getOutputChannelName (int channelIndex) const override { return juce::String (channelIndex + 1); }
    bool isInputChannelStereoPair (int) const override { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }
    bool silenceInProducesSilenceOut() const override { return false; }

    //============================================================================== MIDI
    /** Everything from the instrument (and the host's MIDI standing for it) arrives here, on the
        thread that delivers it. Messages of the keyboard-controller input never do: the port they
        come from sends them straight on to the instrument. */
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage (juce::MidiInput* source, const juce::uint8* data, int numBytesSoFar, double timestamp) override;
    void timerCallback (int timerID) override;

    /** The librarian page's look at every message from the instrument, before the dispatcher's
        (null to stop). Setting it waits until a message being looked at is done. */
    void setLibrarianMidiCallback (LibrarianMidiCallback* callback);
    int getCurrentProgramNumber() const { return protocolState.currentProgramNumber; }
    int getLastPitchWheelValue() const { return protocolState.lastPitchWheelValue; }

    //============================================================================== MIDI ports
    /** Refreshes the input and output device lists (names made unique). */
    void rescanMidiPorts();
    /** which = 1 opens the instrument input, 2 the keyboard-controller input; true when open. */
    bool openMidiIn (const juce::String& name, bool connect, int which);
    bool openMidiOut (const juce::String& name, bool connect);
    /** Closes the keyboard-controller input; "KbControllerInput" keeps what it names. */
    void closeKeyboardControllerInput();
    juce::String getCurrentInputName() const;
    juce::String getCurrentOutputName() const;
    /** The device open now in input slot `which` (1 or 2) or in the output; empty when that slot
        holds none (never opened, or its last opening failed). */
    juce::String getOpenInputName (int which) const;
    juce::String getOpenOutputName() const;
    /** Whether the MIDI port handler has still to answer a port this instance asked for (or its
        answer is on its way to the message thread); never in direct access. */
    bool hasPortAnswersToCome() const;
    /** Whether the instrument's messages can arrive: its input is open, or the host's MIDI
        stands for it ("DAW"). */
    bool isInstrumentInputOpen() const;
    bool isInstrumentOutputOpen() const;
    /** Waits until the host's MIDI of the blocks so far has been dispatched and echoed. */
    bool waitForHostMidi (int timeoutMs = 5000);
    /** Waits until every message sent to the instrument so far has left for its output. */
    bool waitForOutgoingMessages (int timeoutMs = 5000) { return outgoingQueue->waitUntilIdle (timeoutMs); }
    /** Whether a long message sent to the instrument (a bank) may still be on the cable: it
        takes its bytes at the cable's pace, in every mode. */
    bool isLongMessageOnTheWire() const { return cableSchedule->isBusy(); }

    //============================================================================== MIDI port handler
    /** How this instance reaches its ports, fixed at construction from "pluginMIDIPort". */
    TransportMode getTransportMode() const { return transportMode; }
    /** Pipe connection: one frame of the type byte and the data; whether it was written. */
    bool sendMessageToPipe (juce::uint8 type, const juce::MemoryBlock& data);
    /** Child process: the tree in its binary form; whether it was written. */
    bool sendMessageToPipe (const juce::ValueTree& tree);
    /** Receivers of the two connections (on the connection's thread). */
    void messageReceived (const juce::MemoryBlock& payload);
    void handleMessageFromSlave (const juce::MemoryBlock& payload);

    //============================================================================== outgoing messages
    // Each returns whether its message went out (a message holding a value that is no data byte
    // is refused); none waits for an answer.
    /** The one place where hex template text becomes bytes. */
    bool createAndSendSysex (const juce::String& hexText);
    /** Hands one message to the instrument's output; dropped when none is open. Any thread. */
    void sendMidiMessage (const juce::MidiMessage& message) override;
    /** The same, with the delivery told once the message's last byte has left for the cable,
        or that it never will (no output, cut, or an inactive instance). */
    void sendTracked (const juce::MidiMessage& message, std::shared_ptr<OutgoingQueue::Delivery> delivery);
    /** A bank on its way stops between two pieces and its SysEx ends, so the instrument drops
        it; nobody is told (the user cancelled it, or the editor has gone). With `cancelFollows`
        the transfer cancel is sent next: behind a handler it makes the handler cut the bank
        itself, so its output stays open and what waits there behind the bank is kept. */
    void cutLongMessages (bool cancelFollows = false);
    bool setSelectedparameterAndValue (int nrpnMsb, int nrpnLsb, int dataMsb, int dataLsb);
    bool sendValueTo14BitsMSBLSB (int id, float normalisedValue, const ParametersManager::Row& row);
    bool sendValueToSteppedMSB (int id, float normalisedValue, const ParametersManager::Row& row);
    bool sendValueToOnOffMSB (int id, float normalisedValue, const ParametersManager::Row& row);
    bool sendValueToOnOffMSB (int ignored, float value);
    bool setSelectedParameter (int nrpnMsb, int nrpnLsb);
    bool createCCMidiMessage (int controller, int value);
    bool requestPanelSound();
    bool requestAllPresets();
    bool requestGlobal();
    bool requestCurrentNrpn();
    bool requestMapping();
    bool requestPreset (int slot);
    bool requestNrpnParameter (int nrpnMsb, int nrpnLsb);
    bool sendGlobalSysexToHardware (int sysexId, int valueHigh, int valueLow);
    bool sendCCMappingToHardware();
    /** Packs the current preset's step sequence and sends it as a sequence dump. */
    bool sendActiveSequenceToHardware();
    /** Sends the preset to the instrument's panel (edit buffer). */
    bool sendToPanelSound (SysexReader preset);
    /** Sends the cancel message and cancels the librarian's bank transfer. */
    void cancellGet();
    /** The page stops waiting for a bank, and a restore under way reads nothing back. */
    void tellPageTransferCancelled();

    //============================================================================== pages
    /** The open editor's link to its pages (null when it closes). Message thread. */
    void setPageLink (PageLink* link);
    bool isEditorOpen() const override { return pageEvents.hasLink(); }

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
    /** Sends the destination of that name as the value of one of the external-input settings
        ("ext_vol_map", "ext_pitch_map", "ext_gate_map"). A name that names no destination, or a
        setting that is never sent, sends nothing and gives false. */
    bool sendDestinationToHardware (const juce::String& settingName, const juce::String& destinationName);

    //============================================================================== accessors
    ParametersManager& getParametersManager() { return parameters; }
    juce::PropertiesFile& getProperties() { return *properties; }
    const LibraryFolders& getFolders() const { return folders; }
    HostKind getHostKind() const { return hostKind; }
    bool isStandalone() const { return standalone; }
    int getInstanceNumber() const { return instanceNumber; }
    /** The controller mapping record "CCMAPPING" (message thread). */
    juce::ValueTree getControllerMapping() const;
    ControllerMapping& getControllerMappingRecord() { return *controllerMapping; }
    ProtocolState& getProtocolState() { return protocolState; }
    juce::ValueTree getGlobalSettingsTable() const { return globalSettings; }
    GlobalSettingsTable getGlobalSettings() const { return GlobalSettingsTable (globalSettings); }
    juce::StringArray getInputDeviceNames() const;
    juce::StringArray getOutputDeviceNames() const;

    /** Writes a file (and its folders) holding exactly these bytes. */
    static bool createFileAndFillFromMemory (const juce::String& fullPath, const void* data, size_t numBytes);

    //============================================================================== shared with the editor
    PluginAudioProcessorEditor* editor = nullptr;
    PanelLibrarian* librarian = nullptr;
    SysexReader::CArpeg savedSequence;
    /** The current sound. The MIDI threads and the host's threads change it too: hold
        currentPresetLock while reading or changing it, and only for as long as that takes. */
    std::unique_ptr<SysexReader> currentPreset;
    juce::CriticalSection currentPresetLock;
    juce::OwnedArray<SysexReader> presetSelectorSysexs;
    juce::File presetSelectorFolder;

    std::atomic<bool> changeFromPanels { false };
    std::atomic<bool> presetRestoredFromState { false };
    std::atomic<bool> instanceIsActive { true };
    std::atomic<bool> acceptDumps { true };
    std::atomic<bool> guiNeedsRefresh { false };
    std::atomic<bool> sysexSeen { false };
    std::atomic<int> panelSoundReplies { 0 };

private:
    void constructInstance();
    void becomeActive (bool sendPanelSound);
    /** An instance that gives way forwards nothing of the keyboard controller to the instrument. */
    void stopKeyboardControllerThru();
    void restoreActiveFlag (bool savedActive);
    void restorePreset (const juce::MemoryBlock& dump);
    void applyRestoredSound (const SysexReader& sound);
    /** The ports live on the message thread: runs the work now when called there, else hands
        it over (in order, and not at all once the instance is gone). */
    void onMessageThread (std::function<void()> work);
    void openRememberedPorts();
    void loadControllerMappingFromProperties();
    void fillNameToIdMap();

    // MidiPortListener: what the open ports deliver, on their MIDI threads.
    void midiPortMessage (MidiInputPort& source, const juce::MidiMessage& message) override;
    void midiPortPartialSysex (MidiInputPort& source, const juce::uint8* data, int numBytesSoFar, double timestamp) override;

    // MidiPortChoices::Owner
    bool isInstanceActive() const override { return instanceIsActive; }
    void connectToInstrument() override;
    void midiDevicesChanged() override;
    void outputClosing() override;
    void outputRequested() override;
    /** The output refused a piece of a long message: the output ended it, and an open editor
        hears of it once. The queue's thread. */
    void longMessageRefused();

    // HandlerLink::Owner: what the handler relays, on its connection's thread.
    void midiFromHandler (const juce::MidiMessage& message) override;
    void partialSysexFromHandler (int numBytesSoFar) override;
    void handlerLost (const juce::StringArray& lostPorts) override;
    void answerArrivedLate (std::function<void()> handOver) override;
    /** The ports open here, or through the MIDI port handler. */
    PortRoute& portRoute() const;

    // The properties changed: keep the flags that the audio thread reads up to date.
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void updateHostMidiRouting();
    void hostMidiEvent (const juce::MidiMessage& message, bool dispatch, bool echo);

    // ParameterChangeSink: changes from the instrument and from presets. The model follows at
    // once, on the thread that brings the change; the host hears about it on the message thread.
    using ChangeKind = ParameterChangeSink::Kind;
    void changeParameterFromInstrument (int id, float normalisedValue, bool send, ChangeKind kind) override;
    void notifyHostOfInstrumentChange (int id, float normalisedValue, ChangeKind kind);

    std::unique_ptr<MidiBackend> midiBackend;
    const HostKind hostKind;
    const bool standalone;
    const LibraryFolders folders;
    const HandlerPrograms handlerPrograms;

    const int instanceNumber;
    std::unique_ptr<juce::PropertiesFile> properties;
    ParametersManager parameters;
    int hostProgramIndex = 0;
    std::unique_ptr<ControllerMapping> controllerMapping;
    juce::ValueTree destinationCodes { "CVSpecialValues" };

    ProtocolState protocolState;
    PageEvents pageEvents;
    std::unique_ptr<MidiPorts> midiPorts;
    // Every message to the instrument passes here, so that no sender waits for a bank on the wire.
    const std::shared_ptr<PacingClock> pacingClock;
    RouteOutput routeOutput { [this]() -> PortRoute& { return portRoute(); } };
    std::unique_ptr<OutgoingQueue> outgoingQueue;
    std::unique_ptr<CableSchedule> cableSchedule;
    TransportMode transportMode = TransportMode::directAccess;
    std::unique_ptr<HandlerLink> handlerLink;
    std::unique_ptr<MidiPortChoices> portChoices;
    std::unique_ptr<OutgoingMessages> outgoing;
    std::unique_ptr<HostMidiInput> hostMidi;

    juce::HashMap<juce::String, int> nameToId;
    juce::ValueTree globalSettings;
    juce::ValueTree programList;


    std::unique_ptr<Messagehandler> messageHandler;
    std::unique_ptr<AutomationTimers> automationTimers;
    std::unique_ptr<AbletonVSTAutomationLoopFixer> loopFixer;
    // The engine's view of this instance, and what works on it.
    std::unique_ptr<InstanceModel> model;
    std::unique_ptr<PresetLoading> presetLoading;
    std::unique_ptr<IncomingDispatcher> dispatcher;

    // A parameter that was never set is not "unchanged" at its start value.
    std::array<std::atomic<bool>, ParametersManager::numParameters> parameterKnown {};

    LibrarianCallbackSlot librarianCallbacks;
    // Stands in for the librarian page's own look while the editor is open and no page registered one.
    std::unique_ptr<BankDumpReceiver> bankDumpReceiver;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PluginAudioProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessor)
};
