/*
 * Passes what the editor asks for straight on to the plug-in's processor, one call for one call,
 * with the arguments and results unchanged. forProcessor is the way in: it wraps the processor in
 * an adapter and returns it as the interface, so the editor's code does not depend on the
 * adapter's type. The adapter keeps no state of its own beyond the reference to the processor.
 */
#include "EditorActions.h"
#include "PluginProcessor.h"

namespace
{
    class ProcessorActions final : public EditorActions
    {
    public:
        explicit ProcessorActions (PluginAudioProcessor& p) : processor (p) {}

        void requestGlobal() override                                   { processor.requestGlobal(); }
        void requestPanelSound() override                               { processor.requestPanelSound(); }
        void requestCurrentNrpn() override                              { processor.requestCurrentNrpn(); }
        void requestMapping() override                                  { processor.requestMapping(); }
        void createAndSendSysex (const juce::String& text) override     { processor.createAndSendSysex (text); }
        void sendToPanelSound (const SysexReader& preset) override      { processor.sendToPanelSound (preset); }
        // The type of the first argument picks the processor's overload here and below: a preset
        // already in memory, or a file.
        void loadPreset (const SysexReader& preset, bool send) override { processor.loadPreset (preset, send); }
        void loadPreset (const juce::File& file, bool send) override    { processor.loadPreset (file, send); }
        bool isInstrumentInputOpen() override                           { return processor.isInstrumentInputOpen(); }
        bool isInstrumentOutputOpen() override                          { return processor.isInstrumentOutputOpen(); }
        void enterInactiveState() override                              { processor.enterInactiveState(); }
        SysexReader currentPresetCopy() override                        { return processor.getCurrentPresetCopy(); }
        int panelSoundReplyCount() override                             { return processor.getPanelSoundReplyCount(); }

        bool openMidiIn (const juce::String& name, bool connect, int which) override
        {
            return processor.openMidiIn (name, connect, which);
        }

    private:
        // Not owned: the processor must outlive the object forProcessor returned.
        PluginAudioProcessor& processor;
    };
}

std::unique_ptr<EditorActions> EditorActions::forProcessor (PluginAudioProcessor& processor)
{
    return std::make_unique<ProcessorActions> (processor);
}
