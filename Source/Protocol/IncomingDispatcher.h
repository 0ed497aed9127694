#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include "InstanceModel.h"
#include "InstrumentControllers.h"

class LibrarianCallbackSlot;
class PresetLoading;

/** Everything that reaches the editor from the instrument, in this order: the MIDI activity
    LED, the librarian page's look, then the instrument's replies by command byte and length
    (current sound 04, bank slot 02, global settings 07, one setting 23, controller mapping 18,
    step sequence 08, selected NRPN 32, program 36) and its controllers, program changes and
    pitch wheel.

    Every reply is checked before it is read: a SysEx that is not the instrument's (other
    header, no F7, a byte that is no data byte) is ignored and changes nothing. The sound dumps
    are taken at their one length only; the mapping and the step sequence at any length, read
    as far as they go; a settings reply of the wrong length only tells that the instrument is
    there. Runs on the thread that delivers the message (a MIDI input
    thread, the host-MIDI thread); it never waits for the message thread, and what the pages
    must do it posts to them. */
class IncomingDispatcher
{
public:
    /** What the dispatcher works on: the instance's model, the road of its parameter changes,
        its preset loading and the librarian's look in use. */
    struct Context
    {
        InstanceModel& model;
        ParameterChangeSink& changes;
        PresetLoading& presets;
        LibrarianCallbackSlot& librarian;
    };

    explicit IncomingDispatcher (Context context);

    void dispatch (const juce::MidiMessage& message);

private:
    void handleSysex (const juce::uint8* bytes, int size, const juce::MidiMessage& message);
    void currentSound (const juce::MidiMessage& message);
    void bankSlot (const juce::uint8* bytes, const juce::MidiMessage& message);
    void globalSettings (const juce::MidiMessage& message, int size);
    void singleSetting (const juce::uint8* bytes, int size);
    void settingsReplyOfWrongLength (int size);
    void controllerMapping (const juce::uint8* bytes, int size);
    void stepSequence (const juce::MidiMessage& message);
    void selectedNrpn (const juce::uint8* bytes);
    void programOfInstrument (const juce::uint8* bytes);

    void refreshSettingsPages (int milliseconds);

    Context context;
    InstanceModel& model;
    InstrumentControllers controllers;
};
