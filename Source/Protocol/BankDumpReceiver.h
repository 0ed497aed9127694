#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include "InstanceModel.h"
#include "LibrarianMidiCallback.h"

/** The librarian's look at every message from the instrument while the editor is open: the
    replies that show the instrument is there, and the whole-bank dump, which it splits into the
    256 slot files of the "Hardware bank" folder ("000.syx" to "255.syx"). What the librarian page
    shows of it reaches the page through its page link. Runs on the dispatcher's thread. */
class BankDumpReceiver : public LibrarianMidiCallback
{
public:
    static constexpr int bankDumpSize = 203800;
    static constexpr int numSlots = 256;

    explicit BankDumpReceiver (InstanceModel& model);

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

    /** Writes the slot files of a whole bank; false when one of them could not be written. */
    static bool writeSlotFiles (const juce::File& bankFolder, const juce::uint8* bankDump);

private:
    InstanceModel& model;
};
