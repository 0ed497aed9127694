#include "MidiPorts.h"

MidiPorts::MidiPorts (MidiBackend& b, MidiPortListener& l) : backend (b), listener (l)
{
}

MidiPorts::~MidiPorts()
{
    closeAll();
}

juce::StringArray MidiPorts::makeUnique (juce::StringArray names)
{
    // Names are compared as they stand when their turn comes, so a device that is itself called
    // "USB MIDI 2" can end up listed twice.
    for (int i = 0; i < names.size(); ++i)
    {
        int next = 2;
        for (int j = i + 1; j < names.size(); ++j)
            if (names[j] == names[i])
                names.set (j, names[i] + " " + juce::String (next++));
    }
    return names;
}

void MidiPorts::rescan()
{
    auto inputs = makeUnique (backend.getInputNames());
    auto outputs = makeUnique (backend.getOutputNames());

    std::scoped_lock guard (listLock);
    inputNames = std::move (inputs);
    outputNames = std::move (outputs);
}

juce::StringArray MidiPorts::getInputNames() const
{
    std::scoped_lock guard (listLock);
    return inputNames;
}

juce::StringArray MidiPorts::getOutputNames() const
{
    std::scoped_lock guard (listLock);
    return outputNames;
}

int MidiPorts::countInputDevices()
{
    return backend.getInputNames().size();
}

int MidiPorts::countOutputDevices()
{
    return backend.getOutputNames().size();
}

bool MidiPorts::openInput (Input slot, const juce::String& name)
{
    // The slot is emptied first: a device may not open twice, and a choice that fails must not
    // leave the previous port looking chosen.
    closeInput (slot);

    auto index = makeUnique (backend.getInputNames()).indexOf (name);
    if (index < 0)
        return false;

    auto port = backend.openInput (index, listener);
    if (port == nullptr)
        return false;

    // Known to the MIDI thread before the first message can arrive.
    identity (slot) = port.get();
    port->start();
    holder (slot) = std::move (port);
    inputNameOf (slot) = name;
    return true;
}

bool MidiPorts::openOutput (const juce::String& name)
{
    closeOutput();

    auto index = makeUnique (backend.getOutputNames()).indexOf (name);
    if (index < 0)
        return false;

    auto port = backend.openOutput (index);
    if (port == nullptr)
        return false;

    {
        std::scoped_lock guard (outputLock);
        outputIsCable = port->isCable();
        outputTakesPieces = port->takesSysexInPieces();
        output = std::move (port);
        outputOpen = true;
    }
    outputName = name;
    return true;
}

void MidiPorts::stopInput (Input slot)
{
    if (auto& port = holder (slot))
        port->stop();
}

void MidiPorts::closeInput (Input slot)
{
    auto& port = holder (slot);
    if (port == nullptr)
        return;

    port->stop();
    identity (slot) = nullptr;
    port.reset();
    inputNameOf (slot).clear();
}

void MidiPorts::closeOutput()
{
    std::unique_ptr<MidiOutputPort> old;
    {
        // Waits for a send in progress (a long SysEx holds it only one piece at a time); the
        // port is freed once nobody can reach it.
        std::scoped_lock guard (outputLock);
        if (sysexUnfinished && output != nullptr)
        {
            static constexpr juce::uint8 endOfSysex = 0xf7;
            output->sendSysexPiece (&endOfSysex, 1);
        }
        sysexUnfinished = false;
        old = std::move (output);
        outputOpen = false;
        outputIsCable = false;
        outputTakesPieces = false;
    }
    outputName.clear();
}

void MidiPorts::closeAll()
{
    closeInput (Input::instrument);
    closeInput (Input::keyboardController);
    closeOutput();
}

bool MidiPorts::isInputOpen (Input slot) const
{
    return (slot == Input::instrument ? instrumentInput : keyboardInput) != nullptr;
}

bool MidiPorts::isOutputOpen() const
{
    return outputOpen;
}

bool MidiPorts::findSlot (const MidiInputPort& port, Input& slot) const noexcept
{
    if (instrumentIdentity.load() == &port)
    {
        slot = Input::instrument;
        return true;
    }
    if (keyboardIdentity.load() == &port)
    {
        slot = Input::keyboardController;
        return true;
    }
    return false;
}

void MidiPorts::send (const juce::MidiMessage& message)
{
    if (! outputOpen)
        return;

    std::scoped_lock guard (outputLock);
    if (output != nullptr)
        output->sendMessageNow (message);
}

bool MidiPorts::sendSysexPiece (const juce::uint8* data, int size)
{
    if (size <= 0)
        return false;

    std::scoped_lock guard (outputLock);
    const auto starts = data[0] == 0xf0;
    if (output == nullptr || ! (starts || sysexUnfinished))
        return false;

    const auto written = output->sendSysexPiece (data, size);
    if (! written && sysexUnfinished)
    {
        // Whatever of the SysEx went out, the instrument drops it once it ends early.
        static constexpr juce::uint8 endOfSysex = 0xf7;
        output->sendSysexPiece (&endOfSysex, 1);
    }
    sysexUnfinished = written && data[size - 1] != 0xf7;
    return written;
}
