#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include "MidiPorts.h"

/** Opens the instrument's ports by name and remembers the choices in the properties
    ("DefaultMidiInput", "KbControllerInput", "DefaultMidiOutput"); reopens them at start-up
    and whenever a MIDI device comes or goes. The device lists are this process's own; the ports
    open through the route, in this process or in the MIDI port handler. Message thread only. */
class MidiPortChoices
{
public:
    /** What the port choices need from the instance that owns them. */
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual bool isInstanceActive() const = 0;
        virtual bool isEditorOpen() const = 0;
        /** A port opened with the connect flag: talk to the instrument if the bank is not in step. */
        virtual void connectToInstrument() = 0;
        /** The device watch reopened the ports: ask the instrument for its state and refresh the port choices shown. */
        virtual void midiDevicesChanged() = 0;
        /** The output is about to close or change: a long message on its way stops there. */
        virtual void outputClosing() = 0;
        /** The route has been asked for the output: what is sent from now on follows the request. */
        virtual void outputRequested() {}
    };

    MidiPortChoices (MidiPorts& ports, PortRoute& route, juce::PropertiesFile& properties, Owner& owner);

    /** which = 1: the instrument input; which = 2: the keyboard-controller input ("None" for none).
        False when the port did not open; true when it did, or when the MIDI port handler is
        still trying it: its answer then comes later, and a failure is reported then. What is
        remembered follows the answer. */
    bool openMidiIn (const juce::String& name, bool connect, int which);
    bool openMidiOut (const juce::String& name, bool connect);

    /** The start-up choice: the remembered ports, or on a first start the last input and output
        whose names hold "Zorv Kolt 9". Pro Tools opens no input itself. */
    void openRememberedPorts (bool openInputs);
    /** The remembered keyboard controller, unless it is the instrument's own input. */
    void openRememberedKeyboardController (bool connect);

    /** The device watch: when both device counts changed, rescan and reopen the remembered ports. */
    void followDeviceChanges();

    juce::String getCurrentInputName() const { return currentInputName; }
    juce::String getCurrentOutputName() const { return currentOutputName; }

private:
    /** Hands an answer that is in to takeAnswer; whether the port opened or may still open. */
    static bool answered (PortRoute::Answer answer, const std::function<void (bool)>& takeAnswer);
    void inputAnswered (const juce::String& name, bool connect, int which, bool opened);
    void outputAnswered (const juce::String& name, bool connect, bool opened);
    void reportFailure (const juce::String& text) const;

    MidiPorts& ports;
    PortRoute& route;
    juce::PropertiesFile& properties;
    Owner& owner;
    juce::String currentInputName, currentOutputName;
};
