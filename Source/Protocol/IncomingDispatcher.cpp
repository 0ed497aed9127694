/*
 * Takes each incoming MIDI message and brings the editor's model in line with it. dispatch passes
 * controllers, program changes and pitch wheel to the controller handler, and SysEx to
 * handleSysex, which checks the frame and picks a handler by command byte. The handlers decode the
 * bytes, update the model and the saved properties, then post tasks to the pages. The current
 * preset is shared with other threads, so handlers that touch it directly take currentPresetLock.
 * A recognised dump or settings reply sets sysexSeen even when its content can't be used.
 */
#include "IncomingDispatcher.h"
#include "Parameters/GlobalSettingsTable.h"
#include "Parameters/ParametersManager.h"
#include "Presets/Alerts.h"
#include "Presets/SafeFileWriter.h"
#include "Presets/WriteFailure.h"
#include "Protocol/ControllerMapping.h"
#include "Protocol/LibrarianMidiCallback.h"
#include "Protocol/OutgoingMessages.h"
#include "Protocol/PageEvents.h"
#include "Protocol/PresetLoading.h"
#include "Protocol/ProtocolState.h"
#include "Storage/LibraryFolders.h"

namespace
{
    constexpr int presetDumpSize = SysexReader::presetDumpSize, globalsDumpSize = SysexReader::globalsDumpSize, settingSize = 9;
    constexpr int mappingHeaderSize = 16;
    constexpr int numSlots = 256;

    /** The instrument's own SysEx: F0 04 0C, a command, F7 last and only data bytes between. */
    bool isInstrumentSysex (const juce::uint8* b, int size)
    {
        // The size test comes first, as the others read up to b[3] and the last byte. The shortest
        // message accepted is F0 04 0C, a command and F7.
        if (size < 5 || b[0] != 0xf0 || b[size - 1] != 0xf7 || b[1] != 0x04 || b[2] != 0x0c)
            return false;
        // This check is what lets the handlers join two bytes as high * 128 + low and rely on a
        // result from 0 to 16383.
        for (int i = 1; i < size - 1; ++i)
            if (b[i] > 0x7f)
                return false;
        return true;
    }
}

// The context holds references only, so the model, sink, preset loading and librarian slot must
// outlive the dispatcher.
IncomingDispatcher::IncomingDispatcher (Context c)
    : context (c), model (c.model), controllers (c.model, c.changes)
{
}

void IncomingDispatcher::dispatch (const juce::MidiMessage& message)
{
    const bool editorOpen = model.pages.hasLink();

    // A note-on with velocity 0 counts as a note-off in isNoteOn and doesn't light the LED.
    if (editorOpen && (message.isController() || message.isNoteOn() || message.isPitchWheel()))
        model.pages.triggerMidiLed();

    // The librarian sees the raw message before isInstrumentSysex has run, so it has to do its own
    // checks.
    context.librarian.call (message);

    if (message.isSysEx())
        handleSysex (message.getRawData(), message.getRawDataSize(), message);
    else if (message.isProgramChange())
        controllers.handleProgramChange (message.getProgramChangeNumber());
    else if (message.isController())
        controllers.handleController (message.getControllerNumber(), message.getControllerValue());
    else if (message.isPitchWheel())
        controllers.handlePitchWheel (message.getPitchWheelValue());
}

void IncomingDispatcher::handleSysex (const juce::uint8* b, int size, const juce::MidiMessage& message)
{
    if (! isInstrumentSysex (b, size))
        return;

    switch (b[3])
    {
        case 0x04: if (size == presetDumpSize) currentSound (message); return;
        case 0x02: if (size == presetDumpSize) bankSlot (b, message); return;
        case 0x07: globalSettings (message, size); return;
        case 0x23: singleSetting (b, size); return;
        case 0x18: controllerMapping (b, size); return;
        case 0x08: stepSequence (message); return;
        // Seven bytes are the least that hold two data bytes, b[4] and b[5], ahead of the F7.
        case 0x32: if (size >= 7) selectedNrpn (b); return;
        case 0x36: if (size >= 7) programOfInstrument (b); return;
        default: return;
    }
}

void IncomingDispatcher::refreshSettingsPages (int milliseconds)
{
    model.pages.post ([milliseconds] (PageLink& link) { link.startSettingsRefresh (milliseconds); });
}

//==============================================================================
void IncomingDispatcher::currentSound (const juce::MidiMessage& message)
{
    model.sysexSeen = true;

    SysexReader reader;
    // A dump that can't be unpacked leaves the loaded sound and the saved connection state as they
    // were.
    if (! reader.fillPresetFromSysex (message))
        return;

    context.presets.load (reader, false);
    // Counted only after load has returned, so a reply that failed to unpack never raises the
    // number.
    ++model.panelSoundReplies;
    auto& props = model.properties;
    props.setValue ("HardwareIsConnected", true);
    props.saveIfNeeded();
}

void IncomingDispatcher::bankSlot (const juce::uint8* b, const juce::MidiMessage& message)
{
    model.sysexSeen = true;

    // Bytes 1 and 5 give slot 133 and the file "133.syx"; slot 7 becomes "007.syx".
    const auto slot = b[5] * 128 + b[6];
    // Two data bytes can name slots far above 255; those are dropped. Without an open page nothing
    // is stored or loaded either.
    if (slot >= numSlots || ! model.pages.hasLink())
        return;

    auto file = model.folders.hardwareBankFolder.getChildFile (juce::String (slot).paddedLeft ('0', 3) + ".syx");
    // Must be read before the write, after which the file exists in both cases.
    const bool existed = file.existsAsFile();
    if (! SafeFileWriter::replaceFileWithData (file, message.getRawData(), (size_t) message.getRawDataSize()))
    {
        // The same words for every slot: a run of dumps into a folder that takes none is one box.
        Alerts::showMessage (AlertIcon::warning, "Error",
                             "A preset that the Kolt 9 sent was not saved in the hardware bank folder: "
                                 + WriteFailure::describe (WriteFailure::find (file, message.getRawDataSize()), file)
                                 + ".\nThe hardware presets of the Editor were left as they were.");
        // Leaving here also skips the load below, so the current program and sound don't move to a
        // slot that wasn't stored.
        return;
    }

    model.pages.post ([slot, existed] (PageLink& link)
    {
        link.bankSlotStored (slot, existed);
        link.librarianCommand (2);
    });

    // The sound is loaded from the file just written, so this has to follow the successful write.
    // The page hears that the slot is stored before it hears that it is loaded.
    if (model.acceptDumps)
    {
        context.presets.load (file, false);
        model.protocol.currentProgramNumber = slot;
        model.pages.post ([slot] (PageLink& link) { link.bankSlotLoaded (slot); });
        model.guiNeedsRefresh = true;
    }
}

void IncomingDispatcher::settingsReplyOfWrongLength (int size)
{
    // The instrument answered, with settings the editor cannot read: it is there, and the
    // setup page shows what came.
    auto& props = model.properties;
    props.setValue ("FirmwareVersion", "Invalid sysex: " + juce::String (size));
    props.setValue ("HardwareIsConnected", true);
    props.saveIfNeeded();
    refreshSettingsPages (10);
}

void IncomingDispatcher::globalSettings (const juce::MidiMessage& message, int size)
{
    model.sysexSeen = true;

    if (size != globalsDumpSize)
    {
        settingsReplyOfWrongLength (size);
        return;
    }

    SysexReader reader;
    // Up to here only sysexSeen has changed, so a dump that fails to unpack leaves every setting
    // alone.
    if (! reader.fillGlobalsFromSysex (message))
        return;

    const auto& words = reader.globalWords;
    auto& props = model.properties;
    GlobalSettingsTable (model.globalSettings).applyDump (props, words.data(), (int) words.size());

    // Words 1, 2 and 3 at these places would read "1.2.3".
    props.setValue ("FirmwareVersion", juce::String (words[47]) + "." + juce::String (words[48]) + "." + juce::String (words[49]));
    props.setValue ("HardwareIsConnected", true);

    const int program = words[2];
    model.protocol.currentProgramNumber = program;
    // Whole-number division: program 37 sets parameter 174 to 2, and programs 32 to 47 all give
    // the same value.
    model.parameters.setValue (174, (float) (program / 16));

    if (model.pages.hasLink())
        model.pages.post ([program] (PageLink& link) { link.instrumentProgramKnown (program); });

    model.outgoing.requestNrpnParameter (6, 32);
    // Saved once, after the table and the two properties above have put in their values.
    props.saveIfNeeded();
    refreshSettingsPages (60);
}

void IncomingDispatcher::singleSetting (const juce::uint8* b, int size)
{
    model.sysexSeen = true;

    // The exact length guarantees that b[4] to b[6] are data bytes of this setting.
    if (size != settingSize)
    {
        settingsReplyOfWrongLength (size);
        return;
    }

    // Bytes 1 and 0 make 128.
    const int value = b[5] * 128 + b[6];
    const auto name = GlobalSettingsTable (model.globalSettings).applySingleSetting (model.properties, b[4], value);

    // The external-input maps live in the preset too.
    const int word = name == "ext_pitch_map" ? 179 : name == "ext_vol_map" ? 180
                   : name == "ext_gate_map" ? 181 : name == "ext_gate_invert" ? 182 : -1;
    if (word > 0)
    {
        // The pointer is tested inside the lock, since another thread could swap or clear the
        // preset between a test and the write.
        const juce::ScopedLock guard (model.currentPresetLock);
        if (model.currentPreset != nullptr)
            model.currentPreset->unpackedPreset[(size_t) word] = (juce::uint16) value;
    }

    model.properties.saveIfNeeded();
    refreshSettingsPages (60);
}

void IncomingDispatcher::controllerMapping (const juce::uint8* b, int size)
{
    // A mapping is its 16-byte header, then one triple per controller up to the F7. The reply
    // is taken at any length: the whole triples are read, a cut-off last one is not, and a
    // reply without any makes the mapping empty.
    model.sysexSeen = true;

    auto& table = model.parameters;
    std::vector<ControllerMapping::Entry> entries;
    // The last byte is the F7, so a triple must end before it: 20 bytes hold one triple at 16 to
    // 18, while 19 bytes hold none.
    for (int i = mappingHeaderSize; i + 3 <= size - 1; i += 3)
    {
        const int controller = b[i];
        // The MIDI standard reserves these numbers for All Sound Off, Reset All Controllers and
        // All Notes Off, so they can't carry a parameter.
        if (controller == 120 || controller == 121 || controller == 123)
            continue;

        // The number sent is one above the ID: bytes 1 and 44 make 172, which is parameter 171.
        // Zero bytes make -1, and the entry stays with an empty description.
        const int id = b[i + 1] * 128 + b[i + 2] - 1;
        const auto description = id > 0 ? table.getParameterName (id) : juce::String();

        // A controller that comes twice keeps its first place in the order but takes the later
        // description. One entry per controller also means one XML attribute per controller.
        auto existing = std::find_if (entries.begin(), entries.end(), [controller] (auto& e) { return e.controller == controller; });
        if (existing != entries.end())
            existing->description = description;
        else
            entries.push_back ({ controller, description });
    }

    auto& props = model.properties;
    // The XML text must be made before the next line moves the entries away.
    props.setValue ("CCMAPPING", ControllerMapping::toXmlText (entries));
    model.mapping.replaceAll (std::move (entries));
    props.saveIfNeeded();

    model.pages.post ([] (PageLink& link)
    {
        link.controllerMappingReceived();
        link.startSettingsRefresh (10);
    });
}

void IncomingDispatcher::stepSequence (const juce::MidiMessage& message)
{
    model.sysexSeen = true;

    SysexReader reader;
    if (! reader.fillPackedSequenceFromSysex (message))
        return;

    {
        const juce::ScopedLock guard (model.currentPresetLock);
        // Leaves the whole method, so without a preset no parameter changes and no page is told.
        if (model.currentPreset == nullptr)
            return;
        model.currentPreset->sequence = reader.sequence;
        // Both copies get the same sequence under one lock, so no thread holding it finds them
        // different.
        model.savedSequence = reader.sequence;
    }

    auto& table = model.parameters;
    using Kind = ParameterChangeSink::Kind;
    // The sink is called after the lock is released, and the steps come from the local reader,
    // which needs no lock. convertTo01 scales each step to the 0 to 1 range that the sink is
    // given.
    context.changes.changeParameterFromInstrument (171, table.convertTo01 (171, reader.sequence.firstStep), false, Kind::value);
    context.changes.changeParameterFromInstrument (172, table.convertTo01 (172, reader.sequence.lastStep), false, Kind::value);

    model.pages.post ([] (PageLink& link) { link.sequenceChanged(); });
}

void IncomingDispatcher::selectedNrpn (const juce::uint8* b)
{
    model.sysexSeen = true;
    auto& state = model.protocol;
    state.selectNrpn (b[4], b[5]);
    // An NRPN that maps to no parameter still becomes the selected NRPN, but selectedParameter
    // keeps its earlier value.
    if (auto id = controllers.parameterForNrpn (b[4], b[5]); id >= 0)
        state.selectedParameter = id;
}

void IncomingDispatcher::programOfInstrument (const juce::uint8* b)
{
    const int program = b[4] * 128 + b[5];
    // The program number is kept even with no page open; only the notice to the page depends on
    // the link. Bytes 1 and 5 mean program 133.
    model.protocol.currentProgramNumber = program;
    if (model.pages.hasLink())
        model.pages.post ([program] (PageLink& link) { link.instrumentProgramChanged (program); });
}
