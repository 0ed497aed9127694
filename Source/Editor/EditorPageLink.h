#pragma once

#include "Protocol/PageLink.h"

class PluginAudioProcessorEditor;

/** How the processor reaches the open editor and its pages: always on the message thread,
    through the processor's page events, so nothing on a MIDI thread ever touches a component
    and a closed editor is never reached. */
class EditorPageLink : public PageLink
{
public:
    explicit EditorPageLink (PluginAudioProcessorEditor& owner) : editor (owner) {}

    void triggerMidiLed() override;
    void startSettingsRefresh (int milliseconds) override;
    void controllerMappingReceived() override;
    void sequenceChanged() override;
    void refillMidiPortChoices() override;
    void presetLoaded (int category) override;

    void connectToInstrument() override;
    void cancelBankTransfer() override;
    void bankNotSentWhole (BankCut why) override;
    void librarianCommand (int command) override;
    void bankSlotStored (int slot, bool existed) override;
    void bankSlotLoaded (int slot) override;
    void instrumentProgramKnown (int program) override;
    void instrumentProgramChanged (int program) override;
    void presetFileLoaded (const juce::File& file) override;
    void instrumentPresent (bool withSettings) override;
    void instrumentSettingsReply (int length) override;
    void bankReceived (const juce::MemoryBlock& bankDump) override;
    void invalidBankDump (int length) override;
    void instanceBecameActive() override;

private:
    PluginAudioProcessorEditor& editor;
};
