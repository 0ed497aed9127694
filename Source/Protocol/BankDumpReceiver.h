#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include "InstanceModel.h"
#include "LibrarianMidiCallback.h"

/** The librarian's look at every message from the instrument while the editor is open: the
    replies that show the instrument is there, and the whole-bank dump, a copy of which goes to
    the librarian page (which writes the slot files off this thread). Everything reaches the page
    through its page link. Runs on the dispatcher's thread and never waits for the page. */
class BankDumpReceiver : public LibrarianMidiCallback
{
public:
    static constexpr int bankDumpSize = 203800;
    static constexpr int numSlots = 256;

    explicit BankDumpReceiver (InstanceModel& model);

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

private:
    InstanceModel& model;
};
