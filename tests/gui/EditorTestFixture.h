#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include "BankFolder.h"
#include "MessageLoop.h"
#include "Editor/EditorActions.h"
#include "PluginEditor.h"
#include "PluginEditorContainer.h"
#include "PluginProcessor.h"
#include "Presets/SysexReader.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"

/** Records what the editor asks of its processor, in order, and answers its questions. */
class RecordingActions : public EditorActions
{
public:
    struct Shared
    {
        juce::StringArray calls;
        bool inputOpen = false, outputOpen = false;
        SysexReader current;
        int replyCount = -1;
        bool openSucceeds = true;
    };

    explicit RecordingActions (std::shared_ptr<Shared> s) : shared (std::move (s)) {}

    void requestGlobal() override      { shared->calls.add ("requestGlobal"); }
    void requestPanelSound() override  { shared->calls.add ("requestPanelSound"); }
    void requestCurrentNrpn() override { shared->calls.add ("requestCurrentNrpn"); }
    void requestMapping() override     { shared->calls.add ("requestMapping"); }
    void createAndSendSysex (const juce::String& text) override { shared->calls.add ("sysex " + text); }
    void sendToPanelSound (const SysexReader& preset) override
    {
        shared->calls.add ("sendToPanelSound" + (preset.getPresetName().isEmpty() ? juce::String() : " " + preset.getPresetName()));
    }
    void loadPreset (const SysexReader& preset, bool send) override
    {
        shared->calls.add ("loadPreset record " + juce::String (send ? "send" : "quiet"));
        shared->current = preset;
    }
    void loadPreset (const juce::File& file, bool send) override
    {
        shared->calls.add ("loadPreset " + file.getFileName() + (send ? " send" : " quiet"));
        if (file.existsAsFile())
            shared->current = SysexReader (file);
    }
    bool openMidiIn (const juce::String& name, bool connect, int which) override
    {
        shared->calls.add ("openMidiIn " + name + " " + juce::String (which) + (connect ? " connect" : ""));
        return shared->openSucceeds;
    }
    bool isInstrumentInputOpen() override  { return shared->inputOpen; }
    bool isInstrumentOutputOpen() override { return shared->outputOpen; }
    void enterInactiveState() override    { shared->calls.add ("enterInactiveState"); }
    SysexReader currentPresetCopy() override { return shared->current; }
    int panelSoundReplyCount() override    { return shared->replyCount; }

private:
    std::shared_ptr<Shared> shared;
};

/** A temporary data folder and pipe folder, an instance with a simulated instrument, and
    editors whose requests are recorded. */
class EditorTest : public TempDataFolderTest
{
protected:
    EditorTest()
    {
        instrument.waitFirstFor ([this]
        {
            for (auto& p : processors)
                p->waitForOutgoingMessages();
        });
        // The single-instance pipe goes to a private folder of this test.
        runtimeFolder = data.home().getChildFile ("runtime");
        runtimeFolder.createDirectory();
        chmod (runtimeFolder.getFullPathName().toRawUTF8(), 0700);
        oldRuntime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
        setenv ("XDG_RUNTIME_DIR", runtimeFolder.getFullPathName().toRawUTF8(), 1);
    }

    ~EditorTest() override
    {
        editors.clear();
        processors.clear();
        setenv ("XDG_RUNTIME_DIR", oldRuntime.toRawUTF8(), 1);
    }

    PluginAudioProcessor& makeProcessor (HostKind host = HostKind::other, bool standalone = false)
    {
        processors.push_back (std::make_unique<PluginAudioProcessor> (instrument.processorEnvironment (host, standalone)));
        return *processors.back();
    }

    PluginAudioProcessor& processor()
    {
        if (processors.empty())
            makeProcessor();
        return *processors.front();
    }

    PluginAudioProcessorEditor& makeEditor (PluginAudioProcessor& p)
    {
        editors.push_back (std::make_unique<PluginAudioProcessorEditor> (&p, std::make_unique<RecordingActions> (recorded)));
        return *editors.back();
    }

    PluginAudioProcessorEditor& makeEditor() { return makeEditor (processor()); }

    /** Fills the instance's hardware bank, as a first GET leaves it. With an instrument that
        answers and an incomplete bank, the librarian asks a few seconds on whether to fetch the
        bank, and that question would take a test's clicks. */
    static void putTheBankInStep (PluginAudioProcessor& p)
    {
        BankFolder::write (p.getFolders().hardwareBankFolder);
    }

    static void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Runs the message loop until the condition holds or the time is up; whether it holds. */
    static bool pumpUntil (const std::function<bool()>& done, int timeoutMs = Patience::ms)
    {
        return MessageLoop::runUntil (done, timeoutMs);
    }

    SimulatedInstrument instrument;
    std::shared_ptr<RecordingActions::Shared> recorded = std::make_shared<RecordingActions::Shared>();
    std::vector<std::unique_ptr<PluginAudioProcessor>> processors;
    std::vector<std::unique_ptr<PluginAudioProcessorEditor>> editors;
    juce::File runtimeFolder;
    juce::String oldRuntime;
};
