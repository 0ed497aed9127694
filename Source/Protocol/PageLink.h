#pragma once

#include <juce_core/juce_core.h>

/** What the processor asks of the open editor and its pages. The editor registers one with
    PluginAudioProcessor::setPageLink while it is open. Every call is made on the message thread:
    work that starts on a MIDI thread reaches the pages through PageEvents, never directly. */
class PageLink
{
public:
    virtual ~PageLink() = default;

    //============================================================================== editor
    /** Flash the MIDI activity LED. */
    virtual void triggerMidiLed() {}
    /** Start the editor's timer 2, which makes the setup and mapping pages re-read their settings. */
    virtual void startSettingsRefresh (int milliseconds) { juce::ignoreUnused (milliseconds); }
    /** The instrument's controller mapping arrived (the mapping page's flag). */
    virtual void controllerMappingReceived() {}
    /** The sequence of the current preset changed (the sequencer page's command 1). */
    virtual void sequenceChanged() {}
    /** This instance became the one that drives the instrument: the setup page asks for its settings. */
    virtual void instanceBecameActive() {}
    /** The MIDI device lists, or the ports open, changed: refill the setup page's port choices
        and show which of them are open. */
    virtual void refillMidiPortChoices() {}
    /** A preset was loaded into the panel: the category selector follows it, the preset
        selectors are refreshed and the sequencer page reloads. */
    virtual void presetLoaded (int category) { juce::ignoreUnused (category); }

    //============================================================================== librarian page
    /** A port was opened: the librarian connects to the instrument unless its bank is in step. */
    virtual void connectToInstrument() {}
    /** The bank transfer was cancelled: a truncated dump that arrives later only reloads the table. */
    virtual void cancelBankTransfer() {}
    /** Why a bank on its way to the instrument did not reach it whole. */
    enum class BankCut
    {
        outputClosed,   // its output closed or changed
        outputRefused   // the output refused a piece of it
    };
    /** A bank on its way to the instrument was cut off: the instrument drops it and keeps the
        presets it had. */
    virtual void bankNotSentWhole (BankCut why) { juce::ignoreUnused (why); }
    /** The librarian page's commands: 2 reload the bank table, 3 hide "HARDWARE DISCONNECTED",
        4 scroll to the active row. */
    virtual void librarianCommand (int command) { juce::ignoreUnused (command); }
    /** One bank slot arrived and was written to its file; existed tells whether the file was there. */
    virtual void bankSlotStored (int slot, bool existed) { juce::ignoreUnused (slot, existed); }
    /** A received bank slot was loaded into the panel: make its row the active one. */
    virtual void bankSlotLoaded (int slot) { juce::ignoreUnused (slot); }
    /** The global settings told which preset the instrument plays. */
    virtual void instrumentProgramKnown (int program) { juce::ignoreUnused (program); }
    /** The instrument switched to a preset (program change or command 36): load that slot. */
    virtual void instrumentProgramChanged (int program) { juce::ignoreUnused (program); }
    /** A preset file was loaded: it becomes the librarian's loaded preset file. */
    virtual void presetFileLoaded (const juce::File& file) { juce::ignoreUnused (file); }

    /** The instrument answered (a sound, a store, a request or its settings): the librarian
        knows it is there and hides "HARDWARE DISCONNECTED". withSettings: its global settings
        arrived, when the page checks that its bank folder is complete. */
    virtual void instrumentPresent (bool withSettings) { juce::ignoreUnused (withSettings); }
    /** The instrument sent its global settings (828 bytes when well formed): it is there, and
        the page checks the length and whether its bank folder holds the whole bank. */
    virtual void instrumentSettingsReply (int length) { juce::ignoreUnused (length); }
    /** A bank dump of the right length arrived (a copy of it): the page writes it into the bank
        folder's 256 slot files, off the MIDI threads, when it is waiting for one. */
    virtual void bankReceived (const juce::MemoryBlock& bankDump) { juce::ignoreUnused (bankDump); }
    /** A bank dump of the wrong length arrived: "INVALID SYSEX: " and the length, unless the
        transfer was cancelled, when the page only reloads its table. */
    virtual void invalidBankDump (int length) { juce::ignoreUnused (length); }
};
