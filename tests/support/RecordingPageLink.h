/*
 * Turns each call the processor makes on its page link into one line of text in `calls`, in the
 * order the calls came. A test runs the processor, then compares the list with the texts it
 * expects, so the wording here is part of what tests rely on. Nothing is locked, so calls and
 * reads have to come from one thread or be kept apart by the test.
 */
#pragma once

#include "Protocol/PageLink.h"
#include <juce_core/juce_core.h>

/** Stands in for the open editor: records, as short texts, what the processor asks of its pages. */
class RecordingPageLink : public PageLink
{
public:
    void triggerMidiLed() override { add ("led"); }
    void startSettingsRefresh (int ms) override { add ("settingsRefresh " + juce::String (ms)); }
    void controllerMappingReceived() override { add ("mappingReceived"); }
    void sequenceChanged() override { add ("sequenceChanged"); }
    void instanceBecameActive() override { add ("becameActive"); }
    void refillMidiPortChoices() override { add ("refillPorts"); }
    void presetLoaded (int category) override { add ("presetLoaded " + juce::String (category)); }
    void connectToInstrument() override { add ("connect"); }
    void cancelBankTransfer() override { add ("cancelTransfer"); }
    /* Only outputRefused gets its own text; every other BankCut value is recorded as the plain
       one. */
    void bankNotSentWhole (BankCut why) override { add (why == BankCut::outputRefused ? "bankNotSentWhole refused" : "bankNotSentWhole"); }
    void librarianCommand (int command) override { add ("librarian " + juce::String (command)); }
    void bankSlotStored (int slot, bool existed) override { add ("slotStored " + juce::String (slot) + (existed ? " existed" : " new")); }
    void bankSlotLoaded (int slot) override { add ("slotLoaded " + juce::String (slot)); }
    void instrumentProgramKnown (int program) override { add ("programKnown " + juce::String (program)); }
    void instrumentProgramChanged (int program) override { add ("programChanged " + juce::String (program)); }
    /* The name without its folder, so the text is the same wherever a test puts its files. */
    void presetFileLoaded (const juce::File& file) override { add ("fileLoaded " + file.getFileName()); }
    void instrumentPresent (bool withSettings) override { add (withSettings ? "present with settings" : "present"); }
    void instrumentSettingsReply (int length) override { add ("settings " + juce::String (length)); }
    /* Just the size is kept: a test that needs the bytes cannot get them from here. */
    void bankReceived (const juce::MemoryBlock& dump) override { add ("bankReceived " + juce::String ((int) dump.getSize())); }
    void invalidBankDump (int length) override { add ("invalidBank " + juce::String (length)); }

    juce::StringArray calls;
    void clear() { calls.clear(); }
    /** The calls without the LED flashes. */
    juce::StringArray callsWithoutLed() const
    {
        /* Works on a copy, so `calls` keeps its LED entries. Only a text that is exactly "led" is
           removed. */
        auto c = calls;
        c.removeString ("led");
        return c;
    }

private:
    void add (const juce::String& call) { calls.add (call); }
};
