/*
 * Connects the host, the MIDI ports and the editor around one current sound. Messages from the
 * ports, from a handler process and from the host's MIDI meet in one dispatcher; ordinary outgoing
 * messages pass a single gate that drops them unless this instance is the active one, and then
 * enter a paced queue. The current sound is reached from several threads, so it is copied or
 * changed under its lock and sent after the lock is released. Work on ports is largely moved to
 * the message thread. Start-up builds the objects in the order they depend on each other and opens
 * the ports last, and shutdown silences the inputs before it drains the output.
 */
#include "PluginProcessor.h"
#include "BinaryData.h"
#include "Host/AutomationTimers.h"
#include "Host/HostParameter.h"
#include "Host/InstanceRegistry.h"
#include "Storage/PluginState.h"
#include "Storage/LibraryFiles.h"
#include "Parameters/DestinationCodes.h"
#include "Midi/EndingMessages.h"
#include "Midi/HostMidiInput.h"
#include "Midi/MidiPorts.h"
#include "Presets/Alerts.h"
#include "Editor/WindowAlertSink.h"
#include "PluginEditorContainer.h"
#include "Protocol/BankDumpReceiver.h"
#include "Protocol/ControllerMapping.h"
#include "Protocol/IncomingDispatcher.h"
#include "Protocol/PresetLoading.h"

namespace
{
    juce::PropertiesFile::Options propertiesOptions (bool standalone)
    {
        juce::PropertiesFile::Options options;
        // The name chosen here also selects the file in constructInstance, so the options and the
        // explicit path belong to the same mode.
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
        // A default-constructed File means that the environment names no folder, and the usual
        // location is looked up. Otherwise the whole folder tree is placed under the given one.
        return environment.applicationDataFolder == juce::File()
                   ? LibraryFolders::locate()
                   : LibraryFolders::under (environment.applicationDataFolder);
    }

    // Runs at every start, so it must leave an existing value alone: a user's choice would
    // otherwise fall back to the default each time.
    void seedIfAbsent (juce::PropertiesFile& p, const juce::String& key, const juce::var& value)
    {
        if (! p.containsKey (key))
            p.setValue (key, value);
    }

    /** The remembered folders follow the factory folders that moved to their new place. */
    void followMovedFolders (juce::PropertiesFile& p, const std::vector<std::pair<juce::File, juce::File>>& moves)
    {
        for (auto* key : { "LibrarianBrowserFolder", "PresetSelectorFolder", "CurrentWorkingDirectory" })
        {
            // juce::File expects an absolute path. A missing or relative entry therefore becomes
            // an empty File instead of being passed on.
            const juce::File remembered (juce::File::isAbsolutePath (p.getValue (key)) ? p.getValue (key) : juce::String());
            // The part below the moved folder is kept: with a move from /A/Old to /B/New, a
            // remembered /A/Old/Bass becomes Bass inside /B/New.
            for (auto& [from, to] : moves)
                if (remembered == from || remembered.isAChildOf (from))
                    p.setValue (key, LibraryFiles::inFolder (to, remembered.getRelativePathFrom (from)).getFullPathName());
        }
        p.saveIfNeeded();
    }
}

//==============================================================================
PluginAudioProcessor::PluginAudioProcessor() : PluginAudioProcessor (ProcessorEnvironment {})
{
}

// An environment without a MIDI backend or a clock gets the system's MIDI and a steady clock. The
// parameter table is loaded in the initialiser list because the host parameters below are made
// from its rows; everything else is built in constructInstance.
PluginAudioProcessor::PluginAudioProcessor (ProcessorEnvironment environment)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      midiBackend (environment.midi != nullptr ? std::move (environment.midi) : MidiBackend::createSystemBackend()),
      hostKind (environment.host),
      standalone (environment.standalone),
      folders (foldersFor (environment)),
      handlerPrograms (environment.handlerPrograms),
      instanceNumber (InstanceRegistry::registerInstance()),
      parameters (BinaryData::PARAMETERS_csv, (size_t) BinaryData::PARAMETERS_csvSize),
      controllerMapping (std::make_unique<ControllerMapping> (parameters)),
      pacingClock (environment.clock != nullptr ? environment.clock : PacingClock::steady())
{
    // Alerts of the engine (a port that failed to open at start-up among them) show as windows.
    WindowAlertSink::install();

    // The host counts parameters in the order they are added, so its index equals the id used
    // throughout this class. Skipping or reordering a row here would break that match.
    for (int id = 0; id < parameters.getNumParameters(); ++id)
        addParameter (new HostParameter (*this, id, parameters.getRow (id)->name, parameters.getParameterName (id)));

    constructInstance();
}

// Builds each object after the ones it is handed. The outgoing messages need the properties and
// the mapping, the model needs the outgoing messages, and the dispatcher needs the model and the
// preset loading. Moving a step up can dereference a pointer that is still null.
void PluginAudioProcessor::constructInstance()
{
    // Library folders, categories file and properties files, each only when missing.
    folders.createDataAndBankFolders();
    // Kept ready in every mode, so that a later choice of the pipe connection finds it.
    if (! standalone)
        HandlerLink::installPipeServer (folders.dataFolder, handlerPrograms);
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
    // The folder defaults come from the paths that were resolved and created above, so this has to
    // follow the folder set-up.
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

    // The choice depends on stored settings, so the properties must be loaded and seeded first.
    // The result decides below whether a HandlerLink is made, and with it which object portRoute
    // returns.
    transportMode = HandlerLink::chooseMode (p, standalone, hostKind == HostKind::abletonLive);

    // Sending needs the properties ("sysex_id", "midi_channel_in") and the mapping.
    midiPorts = std::make_unique<MidiPorts> (*midiBackend, static_cast<MidiPortListener&> (*this));
    outgoingQueue = std::make_unique<OutgoingQueue> (routeOutput, pacingClock);
    // Set before anything can be sent, so that a refusal of the first long message is reported
    // too.
    outgoingQueue->onLongMessageRefused = [this] { longMessageRefused(); };
    // Shares the queue's clock, so both measure time in the same way.
    cableSchedule = std::make_unique<CableSchedule> (pacingClock);
    // The last entry is a function rather than a value: whether parameter changes are to be sent
    // is asked when it is called, not fixed at construction.
    outgoing = std::make_unique<OutgoingMessages> (OutgoingMessages::Context {
        static_cast<MidiMessageSender&> (*this), p, parameters, *controllerMapping, protocolState, hostKind,
        [this] { return isSendingParameterChanges(); } });

    globalSettings = createValueTreeFromCsvBinary (BinaryData::PREFERENCES_csv, BinaryData::PREFERENCES_csvSize);

    // The move comes before the question whether the library needs unpacking, so that the question
    // is asked about the folders in their final place.
    followMovedFolders (p, folders.moveEarlierFactoryFolders());
    if (folders.factoryLibraryNeedsUnpacking())
        folders.unpackFactoryLibrary();

    // In direct access no link is made and handlerLink stays null. That null is the test portRoute
    // and the pipe methods use to tell the two ways of working apart.
    if (transportMode != TransportMode::directAccess)
    {
        HandlerLink::Settings settings;
        settings.mode = transportMode;
        settings.dataFolder = folders.dataFolder;
        settings.programs = handlerPrograms;
        settings.warnings = p.getBoolValue ("MidiPortWarnings", true);
        handlerLink = std::make_unique<HandlerLink> (settings, static_cast<HandlerLink::Owner&> (*this));
        handlerLink->start();
    }

    rescanMidiPorts();
    // Timer 4 makes timerCallback look for changed MIDI devices every five seconds.
    startTimer (4, 5000);
    librarian = nullptr;
    currentPreset = std::make_unique<SysexReader>();

    // Fills the mapping object in place instead of replacing it, because the outgoing messages
    // have already been handed that object.
    loadControllerMappingFromProperties();
    presetRestoredFromState = false;
    changeFromPanels = true;

    messageHandler = std::make_unique<Messagehandler> (*this);
    automationTimers = std::make_unique<AutomationTimers> (*this);
    loopFixer = std::make_unique<AbletonVSTAutomationLoopFixer> (*this);

    destinationCodes = DestinationCodes::createTree();
    fillNameToIdMap();
    // Gathers the state that preset loading, the dispatcher and the bank receiver share, the sound
    // and its lock included, so that all three work on the same data. Its members must not be
    // replaced by local copies.
    model = std::make_unique<InstanceModel> (InstanceModel {
        parameters, protocolState, pageEvents, *properties, folders, *controllerMapping, *outgoing, globalSettings,
        currentPresetLock, currentPreset, savedSequence, sysexSeen, acceptDumps, guiNeedsRefresh, panelSoundReplies });
    presetLoading = std::make_unique<PresetLoading> (*model, static_cast<ParameterChangeSink&> (*this));
    dispatcher = std::make_unique<IncomingDispatcher> (IncomingDispatcher::Context {
        *model, static_cast<ParameterChangeSink&> (*this), *presetLoading, librarianCallbacks });
    bankDumpReceiver = std::make_unique<BankDumpReceiver> (*model);

    hostMidi = std::make_unique<HostMidiInput> ([this] (const juce::MidiMessage& m, bool dispatch, bool echo) { hostMidiEvent (m, dispatch, echo); });
    // Sets the routing once by hand, since no change message has come yet. The listener is added
    // only after hostMidi exists, because the callback uses it without a null test; the destructor
    // undoes the two in the opposite order.
    updateHostMidiRouting();
    properties->addChangeListener (this);

    // The remembered ports open last: their MIDI threads start delivering at once, and
    // everything the dispatcher reaches exists by now.
    portChoices = std::make_unique<MidiPortChoices> (*midiPorts, portRoute(), *properties, static_cast<MidiPortChoices::Owner&> (*this));
    openRememberedPorts();
    resumeMessageThread();
}

// Inputs stop first so that nothing new arrives, then the sound goes, then the queue drains, and
// the ports and the handler close last. The deadline for the handler is counted from the first
// line, so time spent on the queue comes off what is left for the handler.
PluginAudioProcessor::~PluginAudioProcessor()
{
    // The host waits for this: a second for the cable, and a moment for a handler to go.
    const auto handlerGoneBy = juce::Time::getMillisecondCounter() + (juce::uint32) closeTakesAtMostMs;
    // Held until the last member and base are gone.
    pauseMessageThread();
    InstanceRegistry::unregisterInstance (instanceNumber);

    portRoute().stopInput (PortRoute::Input::instrument);
    // The keyboard controller's messages go straight to the output: stop them before it closes.
    portRoute().stopInput (PortRoute::Input::keyboardController);
    properties->removeChangeListener (this);
    // Its callback leads to the dispatcher and the outgoing queue, so it has to go while both
    // still exist.
    hostMidi.reset();

    properties->setValue ("HardwareIsConnected", false);
    properties->saveIfNeeded();

    {
        // Readers of the sound take this lock and test for null, so a call that comes late finds
        // no sound instead of one being deleted.
        const juce::ScopedLock guard (currentPresetLock);
        currentPreset.reset();
    }
    stopTimer (4);
    stopTimer (1);

    // Only the instance that drives the instrument tells it goodbye.
    std::optional<juce::MidiMessage> goodbye;
    // For an inactive instance this stays empty: the queue is still finished below, but without a
    // goodbye.
    if (instanceIsActive)
    {
        goodbye = EndingMessages::goodbye();
        tellPageTransferCancelled();
    }
    // What the cable carries in a second goes out before the ports close, the parameters'
    // latest values among it, in every mode: then the channels left sounding are silenced, and
    // the goodbye goes last.
    outgoingQueue->finish (OutgoingQueue::finishWaitMs, goodbye);
    midiPorts->closeAll();
    // After the goodbye, which travels through the handler too.
    if (handlerLink != nullptr)
        handlerLink->end (handlerGoneBy);
    handlerLink.reset();
}

//==============================================================================
void PluginAudioProcessor::openRememberedPorts()
{
    portChoices->openRememberedPorts (hostKind != HostKind::proTools);
}

void PluginAudioProcessor::loadControllerMappingFromProperties()
{
    // With no stored text the mapping keeps the state its constructor gave it.
    auto text = properties->getValue ("CCMAPPING");
    if (text.isNotEmpty())
        controllerMapping->loadFromXmlText (text);
}

juce::ValueTree PluginAudioProcessor::getControllerMapping() const
{
    return controllerMapping->getTree();
}

void PluginAudioProcessor::fillNameToIdMap()
{
    // An empty name is entered as -1, so looking it up answers "no parameter". If two rows share a
    // name, the later id replaces the earlier one.
    nameToId.set ({}, -1);
    for (int id = 0; id < parameters.getNumParameters(); ++id)
        nameToId.set (parameters.getRow (id)->name, id);
}

int PluginAudioProcessor::getParameterIDFromName (const juce::String& name) const
{
    // The test for presence matters: reading a missing key would give 0, which is a valid id.
    // Callers such as hoverTick treat a negative result as "not a parameter".
    return nameToId.contains (name) ? nameToId[name] : -1;
}

bool PluginAudioProcessor::createFileAndFillFromMemory (const juce::String& fullPath, const void* data, size_t numBytes)
{
    return LibraryFolders::createFileAndFillFromMemory (juce::File (fullPath), data, numBytes);
}

//==============================================================================
juce::ValueTree PluginAudioProcessor::createValueTreeFromCsvBinary (const void* data, int sizeInBytes)
{
    // A negative size would turn into a huge number when cast to size_t; with 64 bits, -1 would
    // become 18446744073709551615. It is raised to 0 first.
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

bool PluginAudioProcessor::sendDestinationToHardware (const juce::String& settingName, const juce::String& destinationName)
{
    auto code = DestinationCodes::findCode (destinationCodes, destinationName);
    // An unknown setting gives an invalid tree, whose property reads as empty text. The test for
    // an empty id below therefore covers a wrong setting name as well as a row without an id.
    auto setting = getGlobalSettings().findByName (settingName);
    auto sysexId = setting["SysexID"].toString();
    if (! code.has_value() || sysexId.isEmpty())
        return false;

    // MIDI data bytes hold seven bits, so the code travels as two of them, the high part first:
    // 300 goes out as 2 and 44, since 2 * 128 + 44 = 300.
    return sendGlobalSysexToHardware (sysexId.getIntValue(), *code / 128, *code % 128);
}

//==============================================================================
int PluginAudioProcessor::getNumPrograms()
{
    return programList.getNumChildren();
}

const juce::String PluginAudioProcessor::getProgramName (int index)
{
    // An index out of range gives an invalid child, hence an empty name. The programs are the
    // top-level children of the bank tree, and the name is the type of the child.
    auto child = programList.getChild (index);
    return child.isValid() ? child.getType().toString() : juce::String();
}

bool PluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // A host may switch the input off (the instrument build's hosts do): the outputs then play silence.
    const auto in = layouts.getMainInputChannelSet(), out = layouts.getMainOutputChannelSet();
    // Stereo to stereo, mono to mono and a disabled input with either output are accepted. Mono to
    // stereo is refused, and so is a disabled output, because the output itself must be mono or
    // stereo.
    return (in == out || in.isDisabled()) && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

juce::AudioProcessorEditor* PluginAudioProcessor::createEditor()
{
    // The standalone application runs alone in its process.
    if (! standalone)
        decideActiveRole();

    // The role is settled before the editor is built, so the editor starts with the final state.
    // The caller receives the container, which owns the inner editor; the member only points at
    // that inner one.
    auto* container = new PluginAudioProcessorEditorContainer (*this);
    editor = container->getEditor();
    return container;
}

//==============================================================================
void PluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The host's MIDI goes back to it as it came; what it is also used for happens off this thread.
    hostMidi->processHostMidi (midi);

    // Audio passes through untouched; clear only the outputs that have no input.
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

//==============================================================================
void PluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The lock is held just long enough to bring the dump up to date and copy it; writing the
    // state happens outside. When there is no sound any more, destData is left untouched.
    juce::MemoryBlock dump;
    {
        const juce::ScopedLock guard (currentPresetLock);
        if (currentPreset == nullptr)
            return;
        currentPreset->fillMemoryFromPreset();
        dump = currentPreset->getDump();
    }
    PluginState::write (destData, dump, instanceIsActive);
}

void PluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Data that cannot be read as a state changes nothing. The role and the sound are each
    // optional, so a state may carry one without the other.
    auto state = PluginState::read (data, sizeInBytes);
    if (! state)
        return;

    // The role is restored before the sound, because restorePreset sends the sound only if the
    // instance is active by then.
    if (state->instanceIsActive)
        restoreActiveFlag (*state->instanceIsActive);
    if (state->presetDump)
        restorePreset (*state->presetDump);
}

void PluginAudioProcessor::restoreActiveFlag (bool savedActive)
{
    if (savedActive)
    {
        // The sound that comes with the state goes to the instrument by itself.
        if (! instanceIsActive)
            becomeActive (false);
    }
    else
    {
        // Honoured even when alone: a host may restore a project's instances one at a time.
        // An instance alone when its editor opens becomes active again (decideActiveRole).
        instanceIsActive = false;
        // The flag is already off, so sendTracked drops new messages at once, while the ports
        // follow on the message thread. outputClosing runs before the port closes so that a bank
        // under way is cut and the page is told.
        onMessageThread ([this]
        {
            stopKeyboardControllerThru();
            outputClosing();
            portRoute().closeOutput();
        });
    }
}

void PluginAudioProcessor::restorePreset (const juce::MemoryBlock& dump)
{
    // Works on a copy from here on, so the lock is not held while the parameters are loaded or the
    // sound is sent. A dump that is refused ends the method before any parameter changes.
    SysexReader sound;
    {
        const juce::ScopedLock guard (currentPresetLock);
        if (currentPreset == nullptr || ! currentPreset->fillPresetFromMemory (dump))
            return;
        sound = *currentPreset;
    }

    // What the host saved always comes back into the parameters (a new instance's sound has
    // no name); only a named sound of the active instance goes to the instrument.
    applyRestoredSound (sound);
    if (sound.getPresetName().isNotEmpty() && instanceIsActive)
    {
        // When called off the message thread, this is queued behind the port opening that
        // becomeActive queued for the same state, so the sound finds the output already asked for.
        // The lambda carries its own copy of the sound.
        onMessageThread ([this, sound] { sendToPanelSound (sound); });
        presetRestoredFromState = true;
    }
    // The editor's refresh poll takes this flag and updates its panels. With no editor open it
    // simply stays set.
    guiNeedsRefresh = true;
}

void PluginAudioProcessor::applyRestoredSound (const SysexReader& sound)
{
    // Every parameter takes its value from the record; nothing is sent.
    loadPreset (sound, false);
}

//==============================================================================
void PluginAudioProcessor::decideActiveRole()
{
    // becomeActive opens ports and sends the sound, so it runs only on the change from inactive to
    // active. An instance that stays active just has its flag stored again, and opening the editor
    // a second time does not resend the sound.
    auto wasActive = instanceIsActive.load();
    auto active = InstanceRegistry::decideAtEditorCreation (instanceNumber, presetRestoredFromState, wasActive);

    if (active && ! wasActive)
        becomeActive (true);
    else
        instanceIsActive = active;
}

void PluginAudioProcessor::enterInactiveState()
{
    // Stops the inputs but leaves the output open, unlike the restoring of an inactive state,
    // which closes it. The cleared flag is what keeps this instance's messages from going out.
    portRoute().stopInput (PortRoute::Input::instrument);
    stopKeyboardControllerThru();
    instanceIsActive = false;
}

void PluginAudioProcessor::stopKeyboardControllerThru()
{
    // Through a handler the keyboard controller plays on the handler's output without passing
    // here, so the port itself stops (and the handler lets go of it).
    portRoute().stopInput (PortRoute::Input::keyboardController);
}

void PluginAudioProcessor::becomeActive (bool sendPanelSound)
{
    // Set before the work below is run or queued: the sound sent at its end passes through
    // sendTracked, which would drop it while the flag is off.
    instanceIsActive = true;

    onMessageThread ([this, sendPanelSound]
    {
        // The ports it used last, or the remembered ones when it never opened any.
        auto input = getCurrentInputName();
        auto output = getCurrentOutputName();
        if (input.isEmpty() && output.isEmpty())
        {
            portChoices->openRememberedPorts (hostKind != HostKind::proTools);
        }
        else
        {
            // The 1 stands for the instrument's input, as 2 stands for the keyboard controller in
            // getOpenInputName. One host kind opens no inputs here, neither this one nor the
            // keyboard controller below.
            if (input.isNotEmpty() && hostKind != HostKind::proTools)
                openMidiIn (input, false, 1);
            if (output.isNotEmpty())
                openMidiOut (output, false);
            // The keyboard controller was stopped when the instance gave way.
            if (hostKind != HostKind::proTools)
                portChoices->openRememberedKeyboardController (false);
        }

        pageEvents.callOnMessageThread ([] (PageLink& link) { link.instanceBecameActive(); });

        if (! sendPanelSound)
            return;

        // The sound is brought up to date and copied under the lock, then sent without it. A sound
        // with no name belongs to a fresh instance and is kept from overwriting what the
        // instrument is playing.
        SysexReader sound;
        {
            const juce::ScopedLock guard (currentPresetLock);
            if (currentPreset == nullptr)
                return;
            currentPreset->fillMemoryFromPreset();
            sound = *currentPreset;
        }
        if (sound.getPresetName().isNotEmpty())
            sendToPanelSound (sound);
    });
}

// On the message thread the work is done when this returns; from any other thread it is only
// queued, so callers must not count on its result. Lambdas passed here may capture this, because
// queued work is dropped if the processor has been deleted before its turn.
void PluginAudioProcessor::onMessageThread (std::function<void()> work)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        work();
        return;
    }

    juce::MessageManager::callAsync ([self = juce::WeakReference<PluginAudioProcessor> (this), work = std::move (work)]
    {
        if (self != nullptr)
            work();
    });
}

//==============================================================================
void PluginAudioProcessor::rescanMidiPorts()
{
    // A plug-in scanner only loads the plug-in to list it.
    if (juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFullPathName().contains ("vst2xscanner"))
        return;
    midiPorts->rescan();
}

juce::StringArray PluginAudioProcessor::getInputDeviceNames() const { return midiPorts->getInputNames(); }
juce::StringArray PluginAudioProcessor::getOutputDeviceNames() const { return midiPorts->getOutputNames(); }
juce::String PluginAudioProcessor::getCurrentInputName() const { return portChoices->getCurrentInputName(); }
juce::String PluginAudioProcessor::getCurrentOutputName() const { return portChoices->getCurrentOutputName(); }

juce::String PluginAudioProcessor::getOpenInputName (int which) const
{
    // Any number other than 2 means the instrument's input.
    return portRoute().getOpenInputName (which == 2 ? PortRoute::Input::keyboardController : PortRoute::Input::instrument);
}

juce::String PluginAudioProcessor::getOpenOutputName() const { return portRoute().getOpenOutputName(); }

bool PluginAudioProcessor::hasPortAnswersToCome() const
{
    // Without a handler there are no outstanding answers, so direct access always gives false.
    return handlerLink != nullptr && handlerLink->hasAnswersToCome();
}

bool PluginAudioProcessor::isInstrumentInputOpen() const
{
    // With "DAW" as the chosen input the host delivers the MIDI and no port needs to be open. It
    // counts as open here, so the editor does not warn about a missing input.
    return portRoute().isInputOpen (PortRoute::Input::instrument) || properties->getValue ("DefaultMidiInput") == "DAW";
}

bool PluginAudioProcessor::isInstrumentOutputOpen() const { return portRoute().isOutputOpen(); }

// portChoices is handed this reference when it is built, so the decision whether a handler exists
// has to be made before that. Code that works on ports should go through here instead of using
// midiPorts directly, or it would miss the handler.
PortRoute& PluginAudioProcessor::portRoute() const
{
    if (handlerLink != nullptr)
        return *handlerLink;
    return *midiPorts;
}

bool PluginAudioProcessor::openMidiIn (const juce::String& name, bool connect, int which)
{
    return portChoices->openMidiIn (name, connect, which);
}

bool PluginAudioProcessor::openMidiOut (const juce::String& name, bool connect)
{
    return portChoices->openMidiOut (name, connect);
}

void PluginAudioProcessor::closeKeyboardControllerInput()
{
    portRoute().closeInput (PortRoute::Input::keyboardController);
}

bool PluginAudioProcessor::waitForHostMidi (int timeoutMs)
{
    return hostMidi->waitUntilIdle (timeoutMs);
}

void PluginAudioProcessor::connectToInstrument()
{
    pageEvents.callOnMessageThread ([] (PageLink& link) { link.connectToInstrument(); });
}

void PluginAudioProcessor::midiDevicesChanged()
{
    // After a change of devices what is known of the instrument may be out of date, so its
    // settings and sound are asked for again before the page refills its port lists.
    requestGlobal();
    requestCurrentNrpn();
    requestPanelSound();
    pageEvents.callOnMessageThread ([] (PageLink& link) { link.refillMidiPortChoices(); });
}

void PluginAudioProcessor::outputClosing()
{
    // Whatever part of a bank has gone out, the instrument drops: its SysEx ends early.
    outgoingQueue->cutLongMessages();
    // True only if a bank was still under way, so the page hears about a broken bank and not about
    // every closing of the output.
    if (cableSchedule->cut())
        pageEvents.callOnMessageThread ([] (PageLink& link) { link.bankNotSentWhole (PageLink::BankCut::outputClosed); });
}

void PluginAudioProcessor::outputRequested()
{
    // A handler's output opened again lets go of the bank on its cable.
    outgoingQueue->forgetLongMessageOnTheHandlersCable();
}

void PluginAudioProcessor::longMessageRefused()
{
    // Once: a cut that came first has ended the schedule already.
    if (cableSchedule->cut())
        pageEvents.callOnMessageThread ([] (PageLink& link) { link.bankNotSentWhole (PageLink::BankCut::outputRefused); });
}

void PluginAudioProcessor::cutLongMessages (bool cancelFollows)
{
    outgoingQueue->cutLongMessages();
    // Ended before the early return because the schedule has to stop in every mode. In direct
    // access, cutting the queue above is all that is needed. With a handler and no bank scheduled
    // or on its cable, the output is left as it is rather than reopened for nothing.
    const auto scheduled = cableSchedule->cut();
    // With the cancel next, a handler cuts the bank itself and keeps what waits behind it.
    if (transportMode == TransportMode::directAccess || cancelFollows
        || ! (scheduled || outgoingQueue->hasLongMessageOnTheHandlersCable()))
        return;

    // The handler paces the bank itself: opening its output again lets go of it.
    const auto output = portChoices->getCurrentOutputName();
    if (output.isNotEmpty())
        portChoices->openMidiOut (output, false);
    outgoingQueue->forgetLongMessageOnTheHandlersCable();
}

void PluginAudioProcessor::setPageLink (PageLink* link)
{
    // The page that sent a bank reads it back; with the page gone the bank is not waited for.
    if (link == nullptr && pageEvents.hasLink())
        cutLongMessages();

    // The cut above must come before this line, as it is decided by the link that is about to go.
    // The bank receiver then takes the librarian's place only if it is free, and gives it up only
    // if it holds it, so a callback set through setLibrarianMidiCallback is not displaced.
    pageEvents.setLink (link);

    // The librarian page exists while the editor is open.
    if (link != nullptr)
        librarianCallbacks.setIfNone (bankDumpReceiver.get());
    else
        librarianCallbacks.clearIf (bankDumpReceiver.get());
}

void PluginAudioProcessor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The change message does not say which property changed, so the routing is read again for
    // each one.
    updateHostMidiRouting();
}

void PluginAudioProcessor::updateHostMidiRouting()
{
    // Dispatching depends on the host being the chosen input, while the echo has its own switch
    // and is off when the entry is missing. The two are independent, so a message can be
    // dispatched, echoed, both or neither.
    hostMidi->setRouting (properties->getValue ("DefaultMidiInput") == "DAW",
                          properties->getBoolValue ("EchoMIDIFromHost", false));
}

void PluginAudioProcessor::hostMidiEvent (const juce::MidiMessage& message, bool dispatch, bool echo)
{
    // Host MIDI enters by the same door as port messages, so the dispatcher treats both alike. The
    // echo goes through sendMidiMessage and is therefore silent in an inactive instance.
    if (dispatch)
        handleIncomingMidiMessage (nullptr, message);
    if (echo)
        sendMidiMessage (message);
}

void PluginAudioProcessor::timerCallback (int timerID)
{
    // A one-shot: it lets dumps be accepted again once its delay has passed and then stops itself.
    if (timerID == 1)
    {
        acceptDumps = true;
        stopTimer (1);
    }
    else if (timerID == 4)
    {
        portChoices->followDeviceChanges();
    }
}

//==============================================================================
void PluginAudioProcessor::sendMidiMessage (const juce::MidiMessage& message)
{
    // No delivery object means that nobody waits to hear whether the message went out.
    sendTracked (message, nullptr);
}

void PluginAudioProcessor::sendTracked (const juce::MidiMessage& message, std::shared_ptr<OutgoingQueue::Delivery> delivery)
{
    // Only the active instance of the process drives the instrument.
    if (! instanceIsActive)
    {
        // Whoever waits on the delivery must be told even though nothing was queued, or the wait
        // would have no end.
        if (delivery != nullptr)
            delivery->notSent();
        return;
    }
    // Long messages are entered in the schedule before they are queued, so that a refusal by the
    // queue finds an entry to cut and the page is told. With the output closed nothing travels,
    // and so nothing is scheduled.
    if (OutgoingQueue::isLong (message) && portRoute().isOutputOpen())
        cableSchedule->longMessageSent (message.getRawDataSize());
    outgoingQueue->send (message, std::move (delivery));
}

// These methods only forward. OutgoingMessages builds the bytes and was given this processor as
// its sender, so what it sends still meets the check for the active instance in sendTracked.
bool PluginAudioProcessor::createAndSendSysex (const juce::String& hexText) { return outgoing->createAndSendSysex (hexText); }
bool PluginAudioProcessor::setSelectedparameterAndValue (int m, int l, int dm, int dl) { return outgoing->setSelectedparameterAndValue (m, l, dm, dl); }
bool PluginAudioProcessor::sendValueTo14BitsMSBLSB (int id, float v, const ParametersManager::Row& row) { return outgoing->sendValueTo14BitsMSBLSB (id, v, row); }
bool PluginAudioProcessor::sendValueToSteppedMSB (int id, float v, const ParametersManager::Row& row) { return outgoing->sendValueToSteppedMSB (id, v, row); }
bool PluginAudioProcessor::sendValueToOnOffMSB (int id, float v, const ParametersManager::Row& row) { return outgoing->sendValueToOnOffMSB (id, v, row); }
bool PluginAudioProcessor::sendValueToOnOffMSB (int ignored, float value) { return outgoing->sendValueToOnOffMSB (ignored, value); }
bool PluginAudioProcessor::setSelectedParameter (int m, int l) { return outgoing->setSelectedParameter (m, l); }
bool PluginAudioProcessor::createCCMidiMessage (int controller, int value) { return outgoing->createCCMidiMessage (controller, value); }
bool PluginAudioProcessor::requestPanelSound() { return outgoing->requestPanelSound(); }
bool PluginAudioProcessor::requestAllPresets() { return outgoing->requestAllPresets(); }
bool PluginAudioProcessor::requestGlobal() { return outgoing->requestGlobal(); }
bool PluginAudioProcessor::requestCurrentNrpn() { return outgoing->requestCurrentNrpn(); }
bool PluginAudioProcessor::requestMapping() { return outgoing->requestMapping(); }
bool PluginAudioProcessor::requestPreset (int slot) { return outgoing->requestPreset (slot); }
bool PluginAudioProcessor::requestNrpnParameter (int m, int l) { return outgoing->requestNrpnParameter (m, l); }
bool PluginAudioProcessor::sendGlobalSysexToHardware (int id, int hi, int lo) { return outgoing->sendGlobalSysexToHardware (id, hi, lo); }
bool PluginAudioProcessor::sendCCMappingToHardware() { return outgoing->sendCCMappingToHardware(); }

bool PluginAudioProcessor::sendActiveSequenceToHardware()
{
    juce::MemoryBlock dump;
    {
        const juce::ScopedLock guard (currentPresetLock);
        if (currentPreset == nullptr)
            return false;
        // Packs the sequence into the sound's own packed form first, since the dump is made from
        // that and would otherwise carry the earlier steps. Sending waits until the lock is
        // released.
        currentPreset->PackSequence (currentPreset->packedPreset);
        dump = currentPreset->createMemoryFromPackedSequence();
    }
    return outgoing->sendSequenceDump (dump);
}

bool PluginAudioProcessor::sendToPanelSound (SysexReader preset)
{
    // Takes the sound by value, so no lock is needed here. The dump is sent as it stands: a caller
    // that copies the live sound has to call fillMemoryFromPreset first, as becomeActive does.
    return outgoing->sendPanelSoundDump (preset.getDump());
}

void PluginAudioProcessor::cancellGet()
{
    // The instrument is told first and the page after it, so the page ends its transfer when the
    // cancel has already been handed over.
    outgoing->sendCancel();
    tellPageTransferCancelled();
}

void PluginAudioProcessor::tellPageTransferCancelled()
{
    pageEvents.callOnMessageThread ([] (PageLink& link) { link.cancelBankTransfer(); });
}

void PluginAudioProcessor::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    // Messages that arrive before start-up has built the dispatcher are dropped.
    if (dispatcher != nullptr)
        dispatcher->dispatch (message);
}

void PluginAudioProcessor::handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int numBytesSoFar, double)
{
    // Only the count is kept, as a measure of progress, and the bytes are ignored. That is why
    // partialSysexFromHandler can pass a null pointer for the data.
    protocolState.partialSysexByteCount = numBytesSoFar;
}

void PluginAudioProcessor::midiPortMessage (MidiInputPort& source, const juce::MidiMessage& message)
{
    // Which input a message came from is told by its port, not by a name two devices can share.
    MidiPorts::Input slot;
    // A port that fills no slot, such as one that has just been replaced, has its message dropped.
    if (! midiPorts->findSlot (source, slot))
        return;

    if (slot == MidiPorts::Input::keyboardController)
    {
        // What is played on the keyboard controller goes straight on to the output and does not
        // reach the dispatcher, so it is not taken for an answer of the instrument.
        sendMidiMessage (message);
        return;
    }

    handleIncomingMidiMessage (nullptr, message);
}

void PluginAudioProcessor::midiPortPartialSysex (MidiInputPort& source, const juce::uint8* data, int numBytesSoFar, double timestamp)
{
    MidiPorts::Input slot;
    // Partial messages of the keyboard controller are left out, since they would overwrite the
    // progress count of a dump coming from the instrument.
    if (midiPorts->findSlot (source, slot) && slot == MidiPorts::Input::instrument)
        handlePartialSysexMessage (nullptr, data, numBytesSoFar, timestamp);
}

//==============================================================================
bool PluginAudioProcessor::sendMessageToPipe (juce::uint8 type, const juce::MemoryBlock& data)
{
    // Gives false when there is no handler as well as when the link could not send, so callers
    // need no separate test for the mode.
    return handlerLink != nullptr && handlerLink->sendMessageToPipe (type, data);
}

bool PluginAudioProcessor::sendMessageToPipe (const juce::ValueTree& tree)
{
    return handlerLink != nullptr && handlerLink->sendMessageToPipe (tree);
}

void PluginAudioProcessor::messageReceived (const juce::MemoryBlock& payload)
{
    // The pipe and the child process each have their own entry into the link. In direct access
    // there is no link and the payload is ignored.
    if (handlerLink != nullptr)
        handlerLink->pipeMessageReceived (payload);
}

void PluginAudioProcessor::handleMessageFromSlave (const juce::MemoryBlock& payload)
{
    if (handlerLink != nullptr)
        handlerLink->childMessageReceived (payload);
}

void PluginAudioProcessor::midiFromHandler (const juce::MidiMessage& message)
{
    handleIncomingMidiMessage (nullptr, message);
}

void PluginAudioProcessor::partialSysexFromHandler (int numBytesSoFar)
{
    handlePartialSysexMessage (nullptr, nullptr, numBytesSoFar, 0.0);
}

void PluginAudioProcessor::handlerLost (const juce::StringArray& lostPorts)
{
    // The list of ports is copied into the lambda because the work may run after this call has
    // returned. An empty list selects the text that names no ports.
    onMessageThread ([this, lostPorts]
    {
        if (properties->getBoolValue ("MidiPortWarnings", true))
            Alerts::showMessage (AlertIcon::warning, "Zorv Kolt 9 : Lost connection to Kolt 9 MidiPortHandler !",
                                 lostPorts.isEmpty()
                                     ? juce::String ("The MIDI port handler has stopped: no MIDI port can be opened until the plug-in starts again.")
                                     : "The MIDI port handler has stopped, so these ports are closed:\n" + lostPorts.joinIntoString ("\n")
                                           + "\n\nThey open again the next time the plug-in starts.");
        // Done even with warnings switched off: the setup page must stop showing ports as open
        // that the handler took with it.
        pageEvents.callOnMessageThread ([] (PageLink& link) { link.refillMidiPortChoices(); });
    });
}

void PluginAudioProcessor::answerArrivedLate (std::function<void()> handOver)
{
    // The answer is handed over before the page is refilled, so that the page reads the new port
    // state. If the processor goes away first, the answer is dropped with the queued work.
    onMessageThread ([this, handOver = std::move (handOver)]
    {
        handOver();
        // The setup page shows whether the port it asked for is open.
        pageEvents.callOnMessageThread ([] (PageLink& link) { link.refillMidiPortChoices(); });
    });
}

void PluginAudioProcessor::setLibrarianMidiCallback (LibrarianMidiCallback* callback)
{
    librarianCallbacks.set (callback);
}

//==============================================================================
void PluginAudioProcessor::loadPreset (const SysexReader& reader, bool send)
{
    presetLoading->load (reader, send);
}

bool PluginAudioProcessor::loadPreset (const juce::File& file, bool send)
{
    return presetLoading->load (file, send);
}

SysexReader PluginAudioProcessor::getCurrentPresetCopy() const
{
    // The copy is finished before the lock is released, so the caller gets a consistent snapshot
    // and may use it without locking. When the sound is gone, an empty one is returned.
    const juce::ScopedLock lock (currentPresetLock);
    return currentPreset != nullptr ? *currentPreset : SysexReader();
}
