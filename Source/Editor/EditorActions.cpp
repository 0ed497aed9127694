#include "EditorActions.h"
#include "PluginProcessor.h"

namespace
{
    // Each action reaches the processor's operation of that name. An operation that the processor
    // does not offer in this build is a no-op (and a failure where a result is asked for).
    template <typename P> void requestGlobal (P& p)        { if constexpr (requires { p.requestGlobal(); }) p.requestGlobal(); }
    template <typename P> void requestPanelSound (P& p)    { if constexpr (requires { p.requestPanelSound(); }) p.requestPanelSound(); }
    template <typename P> void requestCurrentNrpn (P& p)   { if constexpr (requires { p.requestCurrentNrpn(); }) p.requestCurrentNrpn(); }
    template <typename P> void requestMapping (P& p)       { if constexpr (requires { p.requestMapping(); }) p.requestMapping(); }

    template <typename P> void createAndSendSysex (P& p, const juce::String& text)
    {
        if constexpr (requires { p.createAndSendSysex (text); })
            p.createAndSendSysex (text);
    }

    template <typename P> void sendToPanelSound (P& p, const SysexReader& preset)
    {
        if constexpr (requires { p.sendToPanelSound (preset); })
            p.sendToPanelSound (preset);
    }

    template <typename P, typename Source> void loadPreset (P& p, const Source& source, bool send)
    {
        if constexpr (requires { p.loadPreset (source, send); })
            p.loadPreset (source, send);
    }

    template <typename P> bool openMidiIn (P& p, const juce::String& name, bool connect, int which)
    {
        if constexpr (requires { { p.openMidiIn (name, connect, which) } -> std::convertible_to<bool>; })
            return p.openMidiIn (name, connect, which);
        return false;
    }

    template <typename P> bool isInstrumentInputOpen (P& p)
    {
        if constexpr (requires { { p.isInstrumentInputOpen() } -> std::convertible_to<bool>; })
            return p.isInstrumentInputOpen();
        return false;
    }

    template <typename P> bool isInstrumentOutputOpen (P& p)
    {
        if constexpr (requires { { p.isInstrumentOutputOpen() } -> std::convertible_to<bool>; })
            return p.isInstrumentOutputOpen();
        return false;
    }

    template <typename P> void enterInactiveState (P& p)
    {
        if constexpr (requires { p.enterInactiveState(); })
            p.enterInactiveState();
        else
            p.instanceIsActive = false;
    }

    template <typename P> SysexReader currentPresetCopy (P& p)
    {
        if constexpr (requires { { p.getCurrentPresetCopy() } -> std::convertible_to<SysexReader>; })
            return p.getCurrentPresetCopy();
        else
            return p.currentPreset != nullptr ? *p.currentPreset : SysexReader();
    }

    template <typename P> int panelSoundReplyCount (P& p)
    {
        if constexpr (requires { { p.getPanelSoundReplyCount() } -> std::convertible_to<int>; })
            return p.getPanelSoundReplyCount();
        return -1;
    }

    class ProcessorActions final : public EditorActions
    {
    public:
        explicit ProcessorActions (PluginAudioProcessor& p) : processor (p) {}

        void requestGlobal() override                                  { ::requestGlobal (processor); }
        void requestPanelSound() override                              { ::requestPanelSound (processor); }
        void requestCurrentNrpn() override                             { ::requestCurrentNrpn (processor); }
        void requestMapping() override                                 { ::requestMapping (processor); }
        void createAndSendSysex (const juce::String& text) override    { ::createAndSendSysex (processor, text); }
        void sendToPanelSound (const SysexReader& preset) override     { ::sendToPanelSound (processor, preset); }
        void loadPreset (const SysexReader& preset, bool send) override { ::loadPreset (processor, preset, send); }
        void loadPreset (const juce::File& file, bool send) override   { ::loadPreset (processor, file, send); }
        bool openMidiIn (const juce::String& name, bool connect, int which) override { return ::openMidiIn (processor, name, connect, which); }
        bool isInstrumentInputOpen() override                          { return ::isInstrumentInputOpen (processor); }
        bool isInstrumentOutputOpen() override                         { return ::isInstrumentOutputOpen (processor); }
        void enterInactiveState() override                            { ::enterInactiveState (processor); }
        SysexReader currentPresetCopy() override                       { return ::currentPresetCopy (processor); }
        int panelSoundReplyCount() override                            { return ::panelSoundReplyCount (processor); }

    private:
        PluginAudioProcessor& processor;
    };
}

std::unique_ptr<EditorActions> EditorActions::forProcessor (PluginAudioProcessor& processor)
{
    return std::make_unique<ProcessorActions> (processor);
}
