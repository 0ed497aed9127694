#pragma once

#include <juce_core/juce_core.h>

class PluginAudioProcessor;
class SysexReader;

/** What the editor asks of its processor beyond reading its state: the requests to the
    instrument, loading presets and the instrument ports. The editor goes through this one
    interface so that tests can record, tick by tick, what it asks for. */
class EditorActions
{
public:
    virtual ~EditorActions() = default;

    virtual void requestGlobal() = 0;
    virtual void requestPanelSound() = 0;
    virtual void requestCurrentNrpn() = 0;
    virtual void requestMapping() = 0;
    /** Sends a SysEx message written as hex text ("F0 04 0C 35 F7"). */
    virtual void createAndSendSysex (const juce::String& hexText) = 0;
    virtual void sendToPanelSound (const SysexReader& preset) = 0;
    virtual void loadPreset (const SysexReader& preset, bool send) = 0;
    virtual void loadPreset (const juce::File& file, bool send) = 0;
    virtual bool openMidiIn (const juce::String& deviceName, bool connectLibrarian, int whichInput) = 0;
    virtual bool isInstrumentInputOpen() = 0;
    virtual bool isInstrumentOutputOpen() = 0;
    /** The processor's side of "already running": its instrument input stops and it is no longer active. */
    virtual void enterInactiveState() = 0;
    /** A copy of the processor's current preset. */
    virtual SysexReader currentPresetCopy() = 0;
    /** How many panel-sound replies the instrument has sent so far; -1 when they cannot be counted. */
    virtual int panelSoundReplyCount() = 0;

    /** The processor's own forms of these actions. */
    static std::unique_ptr<EditorActions> forProcessor (PluginAudioProcessor& processor);
};
