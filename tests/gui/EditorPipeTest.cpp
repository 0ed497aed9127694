#include "EditorTestFixture.h"
#include "Editor/EditorDialogs.h"
#include "Editor/SingleInstancePipe.h"
#include "Storage/PrivateFolder.h"

namespace
{
    struct RecordingDialogs : EditorDialogs
    {
        void showMessage (const juce::String& title, const juce::String& text, std::function<void()> onClosed) override
        {
            messages.add (title + "|" + text);
            if (onClosed != nullptr)
                onClosed();
        }
        void chooseFileToSave (const juce::String&, const juce::File&, const juce::String&, std::function<void (juce::File)>) override {}
        void askForText (const juce::String&, const juce::String&, const juce::String&, std::function<void (bool, juce::String)>) override {}
        void quitApplication() override { ++quits; }

        juce::StringArray messages;
        int quits = 0;
    };

    int modeOf (const juce::File& f)
    {
        struct stat info {};
        return lstat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 0777) : -1;
    }

}

class EditorPipe : public EditorTest
{
protected:
    RecordingDialogs dialogs;
    EditorDialogs::ScopedOverride dialogsInUse { dialogs };
};

TEST_F (EditorPipe, ThePipeLivesInAFolderOnlyThisUserCanEnter)
{
    const auto path = SingleInstancePipe::path();
    ASSERT_TRUE (path.isNotEmpty());
    const auto folder = juce::File (path).getParentDirectory();
    EXPECT_TRUE (folder.isAChildOf (runtimeFolder));
    EXPECT_EQ (modeOf (folder), 0700);

    // A folder that others may enter, or a link, is never used.
    auto open = data.home().getChildFile ("open");
    open.createDirectory();
    chmod (open.getFullPathName().toRawUTF8(), 0755);
    EXPECT_EQ (PrivateFolder::at (open.getFullPathName()), juce::File());
    EXPECT_EQ (modeOf (open), 0755) << "an existing folder is never opened up or closed down";

    auto link = data.home().getChildFile ("link");
    ASSERT_TRUE (folder.createSymbolicLink (link, true));
    EXPECT_EQ (PrivateFolder::at (link.getFullPathName()), juce::File());

    auto fresh = data.home().getChildFile ("fresh");
    EXPECT_EQ (PrivateFolder::at (fresh.getFullPathName()), fresh);
    EXPECT_EQ (modeOf (fresh), 0700);

    // With no private runtime folder of its own, the user's folder under /tmp is used, closed as well.
    chmod (runtimeFolder.getFullPathName().toRawUTF8(), 0755);
    const auto fallback = juce::File (SingleInstancePipe::path()).getParentDirectory();
    chmod (runtimeFolder.getFullPathName().toRawUTF8(), 0700);
    EXPECT_TRUE (fallback.getFullPathName().startsWith ("/tmp/kolt9-editor-"));
    EXPECT_EQ (modeOf (fallback), 0700);
}

TEST_F (EditorPipe, AStandaloneEditorAloneKeepsProbingUndisturbed)
{
    auto& standalone = makeProcessor (HostKind::other, true);
    standalone.getProperties().setValue ("MidiPortWarnings", false); // no other window at 2.3 s
    auto& editor = makeEditor (standalone);
    EXPECT_TRUE (editor.isTimerRunning (3));
    EXPECT_EQ (editor.getTimerInterval (3), 1000);

    pump (2300);
    EXPECT_TRUE (dialogs.messages.isEmpty());
    EXPECT_TRUE (editor.isTimerRunning (3));
    EXPECT_EQ (editor.getNoConnectionWindow(), nullptr);
}

TEST_F (EditorPipe, ThePlugInEditorIgnoresAnEmptyProbe)
{
    auto& editor = makeEditor();
    const auto path = SingleInstancePipe::path();
    ASSERT_TRUE (juce::File (path + "_in").exists());

    EXPECT_TRUE (SingleInstanceProbe::probeOnce (path, 50));
    pump (100);
    EXPECT_EQ (editor.getNoConnectionWindow(), nullptr);
    EXPECT_TRUE (editor.isTimerRunning (1));

    editors.clear();
    EXPECT_FALSE (SingleInstanceProbe::probeOnce (path, 50)) << "a closed editor holds no pipe";
}

TEST_F (EditorPipe, ThePipeLastsWhileAnyPlugInEditorIsOpen)
{
    // Two instances of one host, each with its editor open; either may close first.
    for (auto closeFirst : { 0, 1 })
    {
        makeEditor (makeProcessor());
        makeEditor (makeProcessor());
        const auto path = SingleInstancePipe::path();

        editors.erase (editors.begin() + closeFirst);
        EXPECT_TRUE (SingleInstanceProbe::probeOnce (path, 50)) << "after closing editor " << closeFirst;

        editors.clear();
        EXPECT_FALSE (SingleInstanceProbe::probeOnce (path, 50));
        EXPECT_FALSE (juce::File (path + "_in").exists());
        processors.clear();
    }
}

TEST_F (EditorPipe, TheStandaloneGivesWayToAPlugInEditorOfAnotherProcess)
{
    // The other process holds a plug-in editor open until this test leaves the stop file.
    const auto stopFile = runtimeFolder.getChildFile ("stop");
    juce::ChildProcess plugIn;
    ASSERT_TRUE (plugIn.start (juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                                   "--gtest_filter=EditorPipeHelper.DISABLED_HoldAPlugInEditorOpen",
                                                   "--gtest_also_run_disabled_tests" },
                               juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));

    const auto pipeFile = juce::File (SingleInstancePipe::path() + "_in");
    ASSERT_TRUE (pumpUntil ([&] { return pipeFile.exists(); }, 20000)) << plugIn.readAllProcessOutput();

    auto& editor = makeEditor (makeProcessor (HostKind::other, true));
    EXPECT_TRUE (pumpUntil ([&] { return dialogs.quits > 0; }, 5000));

    EXPECT_EQ (dialogs.messages.joinIntoString ("\n"),
               "Zorv Kolt 9 : Plugin version is already running !|This application will now quit.");
    EXPECT_EQ (dialogs.quits, 1);
    ASSERT_NE (editor.getNoConnectionWindow(), nullptr);
    EXPECT_EQ (editor.getNoConnectionWindow()->getLabel().getText(), "Kolt 9 Editor is already running");
    EXPECT_FALSE (editor.isTimerRunning (3));
    EXPECT_FALSE (editor.filter->instanceIsActive);

    stopFile.create();
    EXPECT_TRUE (plugIn.waitForProcessToFinish (20000));
    const auto output = plugIn.readAllProcessOutput();
    EXPECT_EQ (plugIn.getExitCode(), 0u) << output;
}

// Run only by the test above, in a process of its own.
class EditorPipeHelper : public TempDataFolderTest {};

TEST_F (EditorPipeHelper, DISABLED_HoldAPlugInEditorOpen)
{
    SimulatedInstrument instrument;
    PluginAudioProcessor processor (instrument.processorEnvironment());
    processor.getProperties().setValue ("MidiPortWarnings", false);

    {
        PluginAudioProcessorEditor editor (&processor);
        const auto stopFile = juce::File (SingleInstancePipe::path()).getParentDirectory().getParentDirectory().getChildFile ("stop");
        MessageLoop::runUntil ([&] { return stopFile.exists(); }, 30000);

        // Being probed changed nothing here.
        EXPECT_EQ (editor.getNoConnectionWindow(), nullptr);
        EXPECT_TRUE (processor.instanceIsActive);
    }
}
