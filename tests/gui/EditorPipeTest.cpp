#include "EditorTestFixture.h"
#include "RealPointer.h"
#include "WindowManagerSync.h"
#include "Editor/EditorDialogs.h"
#include "Editor/SingleInstancePipe.h"
#include "Presets/Alerts.h"
#include "Storage/PrivateFolder.h"
#include "NoPrivateFolder.h"
#include "UserInstanceLock.h"
#include "OtherProcesses.h"
#include <csignal>
#include <fcntl.h>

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
        void chooseFileToSave (juce::Component&, const juce::String&, const juce::File&, const juce::String&, std::function<void (juce::File)>) override {}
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

    constexpr const char* stopFileVariable = "KOLT9_TEST_STOP_FILE";
    constexpr const char* onScreenVariable = "KOLT9_TEST_ON_SCREEN";
    constexpr const char* hostTitle = "Kolt 9 test host";

    /** A plug-in editor held open in a process of its own, as a host holds one, until close().
        On screen it sits in a window of the host's, titled hostTitle. */
    class PlugInProcess
    {
    public:
        PlugInProcess (const juce::File& runtimeFolder, const juce::String& name, bool onScreen)
            : stopFile (runtimeFolder.getChildFile ("stop-" + name))
        {
            setenv (stopFileVariable, stopFile.getFullPathName().toRawUTF8(), 1);
            setenv (onScreenVariable, onScreen ? "1" : "0", 1);
            started = process.start (juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                                         "--gtest_filter=EditorPipeHelper.DISABLED_HoldAPlugInEditorOpen",
                                                         "--gtest_also_run_disabled_tests" },
                                     juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
            unsetenv (stopFileVariable);
            unsetenv (onScreenVariable);
        }

        ~PlugInProcess()
        {
            if (started && process.isRunning())
                close();
        }

        /** Closes its editor and ends; whether it ended well, once it has. */
        bool close()
        {
            stopFile.create();
            const auto ended = MessageLoop::runUntil ([this] { return ! process.isRunning(); }, 30000);
            output = process.readAllProcessOutput();
            return ended && process.getExitCode() == 0;
        }

        bool started = false;
        juce::String output;

    private:
        juce::File stopFile;
        juce::ChildProcess process;
    };

    /** A process that runs until the object goes and does nothing. */
    struct Sleeper
    {
        Sleeper() : pid (OtherProcesses::spawn ({ "sleep", "600" })) {}
        ~Sleeper() { kill (pid, SIGKILL); waitpid (pid, nullptr, 0); }
        const pid_t pid;
    };

    /** A process that holds a record lock on each of these files until the object goes. */
    struct LockHolder
    {
        explicit LockHolder (const juce::StringArray& files)
        {
            std::vector<std::string> paths;
            for (auto& f : files)
                paths.push_back (f.toStdString());
            int ready[2] = {};
            EXPECT_EQ (pipe (ready), 0);
            pid = fork();
            if (pid == 0)
            {
                for (auto& path : paths)
                {
                    struct flock whole {};
                    whole.l_type = F_WRLCK;
                    fcntl (open (path.c_str(), O_RDWR), F_SETLK, &whole);
                }
                [[maybe_unused]] const auto told = write (ready[1], "1", 1);
                for (;;)
                    pause();
            }
            char c = 0;
            close (ready[1]);
            EXPECT_EQ (read (ready[0], &c, 1), 1);
            close (ready[0]);
        }
        ~LockHolder() { kill (pid, SIGKILL); waitpid (pid, nullptr, 0); }
        pid_t pid = 0;
    };

    /** What an editor leaves behind when its process ends without closing it, named with that
        process's id: both ends of its pipe and its lock file (unless told otherwise). */
    juce::String leaveBehind (int processId, const juce::String& token, bool ends = true, bool lockFile = true)
    {
        const auto path = PrivateFolder::forCurrentUser()
                              .getChildFile (juce::String (SingleInstancePipe::pipeName) + "." + juce::String (processId) + "." + token)
                              .getFullPathName();
        for (auto* end : { "_in", "_out" })
            if (ends && mkfifo ((path + end).toRawUTF8(), 0600) != 0)
                ADD_FAILURE() << "no pipe end " << path << end;
        if (lockFile && juce::File (path + ".lock").create().failed())
            ADD_FAILURE() << "no lock file " << path;
        return path;
    }

    /** The single-instance pipes' files in the private folder. */
    int pipeFilesLeft()
    {
        return PrivateFolder::forCurrentUser().getNumberOfChildFiles (juce::File::findFiles, juce::String (SingleInstancePipe::pipeName) + ".*");
    }

    /** Runs xdotool and gives what it printed. */
    juce::String xdotoolOutput (const juce::StringArray& arguments)
    {
        juce::StringArray command { "xdotool" };
        command.addArray (arguments);
        juce::ChildProcess process;
        return process.start (command, juce::ChildProcess::wantStdOut) ? process.readAllProcessOutput().trim() : juce::String();
    }

    /** The first window whose title is exactly this; empty when there is none. */
    juce::String windowTitled (const juce::String& title)
    {
        return juce::StringArray::fromLines (xdotoolOutput ({ "search", "--name", "^" + title + "$" }))[0];
    }

    /** The windows the window manager keeps, from the bottom of the stack to the top. */
    juce::StringArray stackingOrder()
    {
        juce::ChildProcess xprop;
        if (! xprop.start (juce::StringArray { "xprop", "-root", "_NET_CLIENT_LIST_STACKING" }))
            return {};
        juce::StringArray ids;
        for (auto& hex : juce::StringArray::fromTokens (xprop.readAllProcessOutput().fromFirstOccurrenceOf ("#", false, false), ", ", ""))
            if (hex.trim().isNotEmpty())
                ids.add (juce::String (hex.trim().getHexValue64()));
        return ids;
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
    makeEditor();
    const auto paths = SingleInstancePipe::allPaths();
    ASSERT_EQ (paths.size(), 1);
    const auto folder = juce::File (paths[0]).getParentDirectory();
    EXPECT_EQ (folder, runtimeFolder.getChildFile ("kolt9-editor"));
    EXPECT_EQ (modeOf (folder), 0700);
    EXPECT_EQ (modeOf (juce::File (paths[0] + ".lock")), 0600);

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

    // With no private runtime folder of its own, every process of the user takes the same
    // folder under /tmp, whatever its TMPDIR, closed as well.
    const auto fallback = "/tmp/kolt9-editor-" + juce::String ((int) getuid());
    const auto oldTemporary = juce::SystemStats::getEnvironmentVariable ("TMPDIR", {});
    const auto hadTemporary = std::getenv ("TMPDIR") != nullptr;
    setenv ("TMPDIR", data.home().getFullPathName().toRawUTF8(), 1);
    chmod (runtimeFolder.getFullPathName().toRawUTF8(), 0755);
    EXPECT_EQ (PrivateFolder::forCurrentUser().getFullPathName(), fallback) << "a runtime folder open to others";
    unsetenv ("XDG_RUNTIME_DIR");
    EXPECT_EQ (PrivateFolder::forCurrentUser().getFullPathName(), fallback) << "no runtime folder";
    setenv ("XDG_RUNTIME_DIR", runtimeFolder.getFullPathName().toRawUTF8(), 1);
    chmod (runtimeFolder.getFullPathName().toRawUTF8(), 0700);
    if (hadTemporary)
        setenv ("TMPDIR", oldTemporary.toRawUTF8(), 1);
    else
        unsetenv ("TMPDIR");
    EXPECT_EQ (modeOf (juce::File (fallback)), 0700);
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
    const auto path = SingleInstancePipe::allPaths()[0];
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
        ASSERT_EQ (SingleInstancePipe::allPaths().size(), 1) << "one copy of the plug-in, one pipe";
        const auto path = SingleInstancePipe::allPaths()[0];

        editors.erase (editors.begin() + closeFirst);
        EXPECT_TRUE (SingleInstanceProbe::probeOnce (path, 50)) << "after closing editor " << closeFirst;

        editors.clear();
        EXPECT_FALSE (SingleInstanceProbe::probeOnce (path, 50));
        EXPECT_EQ (pipeFilesLeft(), 0) << "its ends and its lock file go with it";
        processors.clear();
    }
}

TEST_F (EditorPipe, TheStandaloneGivesWayWhileAPlugInEditorIsOpenInAnyProcess)
{
    // A pipe that a host left behind when it ended, and two hosts, each with a plug-in editor
    // open; the first closes its editor.
    const auto leftBehind = leaveBehind (0, "0");
    PlugInProcess first (runtimeFolder, "first", false), second (runtimeFolder, "second", false);
    ASSERT_TRUE (first.started && second.started);
    ASSERT_TRUE (pumpUntil ([] { return SingleInstancePipe::allPaths().size() == 2; }));
    ASSERT_TRUE (first.close()) << first.output;

    // The standalone application refuses while the second editor is open ...
    auto& refused = makeEditor (makeProcessor (HostKind::other, true));
    EXPECT_TRUE (pumpUntil ([&] { return dialogs.quits > 0; }));
    EXPECT_EQ (dialogs.messages.joinIntoString ("\n"),
               "Zorv Kolt 9 : Plugin version is already running !|This application will now quit.");
    ASSERT_NE (refused.getNoConnectionWindow(), nullptr);
    EXPECT_EQ (refused.getNoConnectionWindow()->getLabel().getText(), "Kolt 9 Editor is already running");
    EXPECT_FALSE (refused.isTimerRunning (3));
    EXPECT_FALSE (refused.filter->instanceIsActive);
    editors.clear();
    processors.clear();

    // ... and runs once it has closed too.
    ASSERT_TRUE (second.close()) << second.output;
    dialogs.messages.clear();
    auto& standalone = makeProcessor (HostKind::other, true);
    standalone.getProperties().setValue ("MidiPortWarnings", false);
    auto& runs = makeEditor (standalone);
    pump (1300);   // past its first probe
    EXPECT_FALSE (SingleInstanceProbe::findsAPlugInEditor (50));
    EXPECT_TRUE (dialogs.messages.isEmpty());
    EXPECT_TRUE (runs.isTimerRunning (3));
    EXPECT_TRUE (standalone.instanceIsActive);
    EXPECT_TRUE (SingleInstancePipe::allPaths().isEmpty()) << "each process took its own pipe with it";
    EXPECT_EQ (pipeFilesLeft(), 0) << "the one left behind is gone too";
}

TEST_F (EditorPipe, WhatEndedEditorsLeftBehindIsRemovedAndStopsNoStandalone)
{
    // Editors whose processes ended without closing them, named with ids that now belong to
    // nobody or to another program; a child of one of them, started while its editor was
    // open, still holds the reading end of its pipe.
    Sleeper anotherProgram;
    const auto ended = OtherProcesses::spawn ({ "true" });
    ASSERT_EQ (OtherProcesses::exitCodeOf (ended, Patience::ms), 0);

    struct Case { const char* what; int processId; bool reader, ends, lockFile; };
    const Case cases[] = {
        { "an ended process", ended, false, true, true },
        { "a process id another program has now", anotherProgram.pid, false, true, true },
        { "the process id of another user's program", 1, false, true, true },
        { "an inherited reader", ended, true, true, true },
        { "ends without a lock file", anotherProgram.pid, false, true, false },
        { "a lock file without its ends", anotherProgram.pid, false, false, true },
    };
    std::vector<std::unique_ptr<Sleeper>> children;
    for (auto& c : cases)
    {
        const auto path = leaveBehind (c.processId, juce::String (c.what).removeCharacters (" '"), c.ends, c.lockFile);
        if (c.reader)
        {
            // As JUCE opens it, without close-on-exec: a child started now inherits it.
            const auto end = open ((path + "_in").toRawUTF8(), O_RDWR | O_NONBLOCK);
            ASSERT_GE (end, 0);
            children.push_back (std::make_unique<Sleeper>());
            close (end);
            ASSERT_TRUE (SingleInstanceProbe::probeOnce (path, 50)) << "the child reads it";
        }
    }

    EXPECT_FALSE (SingleInstanceProbe::findsAPlugInEditor (50));
    EXPECT_EQ (pipeFilesLeft(), 0);
    for (auto& c : cases)
        EXPECT_EQ (PrivateFolder::forCurrentUser().getNumberOfChildFiles (juce::File::findFiles, "*" + juce::String (c.what).removeCharacters (" '") + "*"), 0)
            << c.what;

    // The standalone application runs past its first probe.
    for (auto& c : cases)
        leaveBehind (c.processId, juce::String (c.what).removeCharacters (" '") + "again", c.ends, c.lockFile);
    auto& standalone = makeProcessor (HostKind::other, true);
    standalone.getProperties().setValue ("MidiPortWarnings", false);
    auto& runs = makeEditor (standalone);
    pump (1300);
    EXPECT_TRUE (dialogs.messages.isEmpty()) << dialogs.messages.joinIntoString ("\n");
    EXPECT_TRUE (runs.isTimerRunning (3));
    EXPECT_EQ (pipeFilesLeft(), 0);
}

TEST_F (EditorPipe, TheProbeStopsAtOnceWhenItsEditorGoes)
{
    // Pipes whose editors are alive but do not take the probe: each try waits its 50 ms.
    juce::StringArray locks;
    for (int i = 0; i < 100; ++i)
        locks.add (leaveBehind (1, juce::String (i)) + ".lock");
    LockHolder holder (locks);

    std::atomic<int> found { 0 };
    auto probe = std::make_unique<SingleInstanceProbe> ([&] { ++found; });
    probe->kick();
    juce::Thread::sleep (300);
    const auto start = juce::Time::getMillisecondCounter();
    probe.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 1000u) << "the probe did not stop";
    EXPECT_EQ (found, 0);
    EXPECT_EQ (pipeFilesLeft(), 300) << "a pipe whose editor lives is left alone";
}

TEST_F (EditorPipe, AHundredPipesLeftBehindNeitherDelayNorHoldUpTheStandalone)
{
    // Left by editors whose process ids belong to other programs now: each one kept would
    // cost a probe 50 ms.
    Sleeper anotherProgram;
    for (int i = 0; i < 100; ++i)
        leaveBehind (i % 2 == 0 ? 1 : anotherProgram.pid, juce::String (i));

    const auto started = juce::Time::getMillisecondCounter();
    const auto standalone = OtherProcesses::spawn ({ KOLT9_STANDALONE_APP });
    ASSERT_NE (standalone, 0);
    ASSERT_TRUE (pumpUntil ([&] { return OtherProcesses::showsWindow (standalone, "Kolt 9 Editor"); }, 30000));
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 1000u) << "its window shows within a second";

    // Its first probe, a second after its editor, clears them away; then the user quits it,
    // in time to meet a probe that would still be busy with them.
    EXPECT_TRUE (pumpUntil ([] { return pipeFilesLeft() == 0; }));
    kill (standalone, SIGINT);
    EXPECT_EQ (OtherProcesses::exitCodeOf (standalone, 20000), 0) << "it quits cleanly";
    juce::PropertiesFile properties (data.folders().propertiesFile ("Kolt 9 Editor Standalone"), {});
    EXPECT_TRUE (properties.containsKey ("previousX")) << "and saves its properties as it goes";
}

TEST_F (EditorPipe, TheAlreadyRunningBoxComesUpInFrontAndTakesTheKeyboard)
{
    // The standalone application as the user started it ...
    juce::ChildProcess standalone;
    ASSERT_TRUE (standalone.start (juce::StringArray { KOLT9_STANDALONE_APP }, 0));
    // The windows the clicks and the stack are about are those that stand framed, asked for at
    // each look: a window found once may be made anew a moment later.
    RealPointer::FramedAndStill mainFramed ([] { return (unsigned long) windowTitled ("Kolt 9 Editor").getLargeIntValue(); });
    ASSERT_TRUE (pumpUntil ([&] { return mainFramed(); })) << "the standalone's window: " << mainFramed.whatIsMissing();
    const auto mainWindow = juce::String (mainFramed.window());

    // ... then a plug-in editor opens in a host, where the user goes on working: a click in
    // the host as the box comes up takes the focus there, as the window manager allows.
    PlugInProcess host (runtimeFolder, "host", true);
    RealPointer::FramedAndStill hostFramed ([] { return (unsigned long) windowTitled (hostTitle).getLargeIntValue(); });
    ASSERT_TRUE (pumpUntil ([&] { return hostFramed(); })) << "the host's window: " << hostFramed.whatIsMissing() << host.output;
    const auto hostWindow = juce::String (hostFramed.window());
    const auto boxTitle = juce::String ("Zorv Kolt 9 : Plugin version is already running !");
    juce::String box;
    for (int i = 0; i < 200 && box.isEmpty(); ++i)
    {
        RealPointer::xdotool ("mousemove --window " + hostWindow + " 100 100 click 1");
        box = windowTitled (boxTitle);
    }
    ASSERT_TRUE (box.isNotEmpty());
    RealPointer::xdotool ("mousemove --window " + hostWindow + " 100 100 click 1");

    // The box is in front of the standalone's window, and the keyboard goes to it.
    EXPECT_TRUE (pumpUntil ([&] { return xdotoolOutput ({ "getactivewindow" }) == box; }))
        << "active: " << xdotoolOutput ({ "getactivewindow", "getwindowname" });
    const auto stack = stackingOrder();
    EXPECT_GT (stack.indexOf (box), stack.indexOf (mainWindow)) << stack.joinIntoString (" ");

    RealPointer::xdotool ("key Return");
    EXPECT_TRUE (pumpUntil ([&] { return ! standalone.isRunning(); })) << "OK quits the standalone application";
    standalone.kill();
}

TEST_F (EditorPipe, WithoutAPrivateFolderThePlugInAndTheStandaloneSayWhy)
{
    const ScopedNoPrivateFolder noFolder (data.home());
    RecordingAlertSink alerts;
    ScopedAlertSink alertsInUse (alerts);

    makeEditor();
    makeEditor (makeProcessor());   // shares the first editor's pipe, and says nothing more
    UserInstanceLock lock;
    EXPECT_TRUE (lock.take()) << "the standalone editor starts all the same";

    const auto why = "Zorv Kolt 9 : No private folder for the editor's pipes !: " + noFolder.problem() + "\n\n";
    const auto remedy = juce::String ("\n\nRemove that folder, or set XDG_RUNTIME_DIR to a folder of your own, and start again.");
    juce::StringArray texts;
    for (auto& a : alerts.getAlerts())
        texts.add (a.title + ": " + a.message);
    EXPECT_EQ (texts, (juce::StringArray {
        why + "The standalone editor cannot see that this plug-in editor is open, and may drive the instrument beside it." + remedy,
        why + "The editor cannot tell whether it is running already, nor give way to an open plug-in editor." + remedy }));
    EXPECT_EQ (noFolder.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "nothing is made there";
}

// Run only by the tests above, in a process of their own.
class EditorPipeHelper : public TempDataFolderTest {};

TEST_F (EditorPipeHelper, DISABLED_HoldAPlugInEditorOpen)
{
    SimulatedInstrument instrument;
    PluginAudioProcessor processor (instrument.processorEnvironment());
    processor.getProperties().setValue ("MidiPortWarnings", false);
    const auto stopFile = juce::File (juce::SystemStats::getEnvironmentVariable (stopFileVariable, {}));
    ASSERT_TRUE (juce::File::isAbsolutePath (stopFile.getFullPathName()));

    {
        PluginAudioProcessorEditor editor (&processor);
        juce::DocumentWindow window (hostTitle, juce::Colours::grey, juce::DocumentWindow::closeButton, false);
        if (juce::SystemStats::getEnvironmentVariable (onScreenVariable, {}) == "1")
        {
            window.setUsingNativeTitleBar (true);
            window.setContentNonOwned (&editor, true);
            window.addToDesktop();
            window.setTopLeftPosition (300, 200);
            window.setVisible (true);
            window.toFront (true);
        }
        MessageLoop::runUntil ([&] { return stopFile.exists(); }, 60000);

        // Being probed changed nothing here.
        EXPECT_EQ (editor.getNoConnectionWindow(), nullptr);
        EXPECT_TRUE (processor.instanceIsActive);
        window.clearContentComponent();
    }
}
