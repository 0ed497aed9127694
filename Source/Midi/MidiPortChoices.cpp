/*
 * Turns a choice of port by name into an open on the route, and writes a device's name to the
 * properties once the route says it opened. An open may be answered at once or later, and both
 * ways end in inputAnswered or outputAnswered, which remember the name and connect, or report the
 * failure. Start-up and the device watch read the remembered names back and go through the same
 * two open methods.
 */
#include "MidiPortChoices.h"
#include "Presets/Alerts.h"

MidiPortChoices::MidiPortChoices (MidiPorts& p, PortRoute& r, juce::PropertiesFile& props, Owner& o)
    : ports (p), route (r), properties (props), owner (o)
{
}

void MidiPortChoices::reportFailure (const juce::String& text) const
{
    if (owner.isEditorOpen() && properties.getBoolValue ("MidiPortWarnings", true))
        Alerts::showMessage (AlertIcon::warning, "Error", text);
}

bool MidiPortChoices::openMidiIn (const juce::String& name, bool connect, int which)
{
    if (! owner.isInstanceActive() || (which != 1 && which != 2))
        return false;

    const auto slot = which == 1 ? PortRoute::Input::instrument : PortRoute::Input::keyboardController;

    // The host's MIDI stands for the instrument's input: no device is opened for it.
    if (which == 1 && name == "DAW")
    {
        // The slot is empty by choice, so false comes without a warning; neither the remembered
        // name nor currentInputName changes here.
        route.closeInput (slot);
        return false;
    }

    // "None" is the choice of no keyboard controller, whatever devices are called.
    if (which == 2 && name == "None")
    {
        route.closeInput (slot);
        properties.setValue ("KbControllerInput", "None");
        properties.saveIfNeeded();
        return false;
    }

    // The name is captured by value because a late answer comes after this call has returned. The
    // route must not deliver one once this object is gone.
    const auto takeAnswer = [this, name, connect, which] (bool opened) { inputAnswered (name, connect, which, opened); };
    return answered (route.openInput (slot, name, takeAnswer), takeAnswer);
}

bool MidiPortChoices::openMidiOut (const juce::String& name, bool connect)
{
    if (! owner.isInstanceActive())
        return false;

    const auto takeAnswer = [this, name, connect] (bool opened) { outputAnswered (name, connect, opened); };
    // A long message has to stop before the route replaces the port. outputRequested comes before
    // an immediate answer is taken, since taking it may call connectToInstrument.
    owner.outputClosing();
    const auto answer = route.openOutput (name, takeAnswer);
    owner.outputRequested();
    return answered (answer, takeAnswer);
}

bool MidiPortChoices::answered (PortRoute::Answer answer, const std::function<void (bool)>& takeAnswer)
{
    // For failed, takeAnswer gets false and the result is false; for toCome nothing is called here
    // and the result is true, as the route was given the same function to call later.
    if (answer != PortRoute::Answer::toCome)
        takeAnswer (answer == PortRoute::Answer::opened);
    return answer != PortRoute::Answer::failed;
}

void MidiPortChoices::inputAnswered (const juce::String& name, bool connect, int which, bool opened)
{
    if (! opened)
    {
        // The properties are left alone, so the last choice that did open is the one tried at the
        // next start.
        reportFailure ("Could not open MIDI input '" + name + "'");
        return;
    }

    if (which == 1)
    {
        currentInputName = name;
        properties.setValue ("DefaultMidiInput", name);
        properties.saveIfNeeded();
        if (connect)
            owner.connectToInstrument();
    }
    else
    {
        properties.setValue ("KbControllerInput", name);
        properties.saveIfNeeded();
    }
}

void MidiPortChoices::outputAnswered (const juce::String& name, bool connect, bool opened)
{
    if (! opened)
    {
        reportFailure ("Could not open MIDI output '" + name + "'");
        return;
    }

    properties.setValue ("DefaultMidiOutput", name);
    properties.saveIfNeeded();
    currentOutputName = name;
    if (connect)
        owner.connectToInstrument();
}

void MidiPortChoices::openRememberedPorts (bool openInputs)
{
    // An input that is remembered but held back by openInputs still counts below, so the search by
    // name runs only when neither port is remembered.
    const auto input = properties.getValue ("DefaultMidiInput", {});
    const auto output = properties.getValue ("DefaultMidiOutput", {});

    if (input.isNotEmpty() && openInputs)
        openMidiIn (input, true, 1);

    if (output.isNotEmpty())
        openMidiOut (output, true);

    if (input.isEmpty() && output.isEmpty())
    {
        // Gives -1 when no name matches; for "Zorv Kolt 9", "USB" and "Zorv Kolt 9 2" it gives 2,
        // the position of the last match.
        auto lastContaining = [] (const juce::StringArray& names)
        {
            int found = -1;
            for (int i = 0; i < names.size(); ++i)
                if (names[i].contains ("Zorv Kolt 9"))
                    found = i;
            return found;
        };

        auto inputs = ports.getInputNames();
        auto outputs = ports.getOutputNames();
        auto in = lastContaining (inputs);
        auto out = lastContaining (outputs);

        if (in >= 0 && out >= 0)
        {
            if (openInputs)
                openMidiIn (inputs[in], true, 1);
            openMidiOut (outputs[out], true);
        }
    }

    if (openInputs)
        openRememberedKeyboardController (true);
}

void MidiPortChoices::openRememberedKeyboardController (bool connect)
{
    const auto keyboard = properties.getValue ("KbControllerInput", {});
    if (keyboard.isNotEmpty() && keyboard != properties.getValue ("DefaultMidiInput", {}))
        openMidiIn (keyboard, connect, 2);
}

void MidiPortChoices::followDeviceChanges()
{
    // The system's counts now are held against the lists of the last rescan: with 3 inputs and 2
    // outputs listed, 4 and 2 wait, while 4 and 3 go on.
    const auto inputCount = ports.countInputDevices();
    const auto outputCount = ports.countOutputDevices();

    // A device with both an input and an output came or went; anything less waits.
    if (inputCount == ports.getInputNames().size() || outputCount == ports.getOutputNames().size())
        return;

    ports.rescan();
    owner.outputClosing();
    route.closeAll();

    const auto inputs = ports.getInputNames();
    const auto outputs = ports.getOutputNames();

    const auto output = properties.getValue ("DefaultMidiOutput", {});
    // A device that is not listed is skipped without a warning, and its name stays remembered for
    // when it comes back.
    if (output.isNotEmpty() && outputs.contains (output))
        openMidiOut (output, true);

    const auto input = properties.getValue ("DefaultMidiInput", {});
    if (input.isNotEmpty() && inputs.contains (input))
        openMidiIn (input, true, 1);

    const auto keyboard = properties.getValue ("KbControllerInput", {});
    if (keyboard.isNotEmpty() && keyboard != "None" && inputs.contains (keyboard))
        openMidiIn (keyboard, true, 2);

    owner.midiDevicesChanged();
}
