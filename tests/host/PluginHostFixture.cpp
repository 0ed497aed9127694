/*
 * Gives each test a throwaway home folder and loads the built plug-ins from there through JUCE's
 * host classes. SetUp changes the process's environment before it adds the formats, and TearDown
 * puts the environment back and deletes the folder. In between, load() relies on describe(), which
 * turns a build into a format name and an identifier and lets that format scan for it.
 */
#include "PluginHostFixture.h"
#include "MessageLoop.h"
#include "OtherProcesses.h"
#include <cstdlib>
#include <sys/stat.h>

namespace
{
    // The VST3 format is handed the bundle folder, not the module inside it, so the climb passes
    // the architecture folder and Contents.
    juce::File vst3Bundle (const char* moduleFile)
    {
        // .../Name.vst3/Contents/x86_64-linux/Name.so
        return juce::File (moduleFile).getParentDirectory().getParentDirectory().getParentDirectory();
    }

    // An LV2 plug-in is looked up by this URI rather than by a path, so it is found only if its
    // bundle lies in a folder that the LV2 host searches.
    juce::String lv2Uri() { return "https://zorvmusic.example/plugins/kolt9editor"; }
}

void PluginHostTest::SetUp()
{
    home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kolt9-host-home-" + juce::Uuid().toString());
    home.createDirectory();

    oldHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    // A missing variable reads as empty, which TearDown takes to mean that there is nothing to put
    // back.
    oldXdg = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    // By the XDG rules this variable takes precedence over HOME/.config, so a value from the
    // user's session would lead out of the temporary home.
    unsetenv ("XDG_CONFIG_HOME");

    // JUCE's LV2 host looks only in ~/.lv2 and the system folders.
    auto lv2 = juce::File (KOLT9_LV2_BUNDLE);
    // A failed copy ends SetUp here: the test's body is skipped, but TearDown still runs and
    // restores HOME.
    ASSERT_TRUE (lv2.copyDirectoryTo (home.getChildFile (".lv2").getChildFile (lv2.getFileName())));

    formats.addDefaultFormats();
}

// A derived fixture lets go of its plug-in first and calls this last, as PluginInAHostWindow does,
// because the home folder is deleted here.
void PluginHostTest::TearDown()
{
    if (changedRuntime)
        setenv ("XDG_RUNTIME_DIR", oldRuntime.toRawUTF8(), 1);
    setenv ("HOME", oldHome.toRawUTF8(), 1);
    if (oldXdg.isNotEmpty())
        setenv ("XDG_CONFIG_HOME", oldXdg.toRawUTF8(), 1);
    home.deleteRecursively();
}

juce::File PluginHostTest::usePrivateRuntimeFolder()
{
    const auto runtime = home.getChildFile ("runtime");
    runtime.createDirectory();
    // The mode of a new folder depends on the umask; chmod sets it outright.
    chmod (runtime.getFullPathName().toRawUTF8(), 0700);
    // Only the first call saves the old value. A second one would otherwise save the test's own
    // folder as the value to restore.
    if (! changedRuntime)
        oldRuntime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    changedRuntime = true;
    setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
    return runtime;
}

juce::String PluginHostTest::buildName (Build build)
{
    switch (build)
    {
        case Build::vst3:           return "VST3";
        case Build::vst3Instrument: return "VST3 instrument";
        case Build::lv2:            return "LV2";
        case Build::vst2:           return "VST2";
    }
    return {};
}

juce::PluginDescription PluginHostTest::describe (Build build)
{
    juce::String formatName, identifier;
    switch (build)
    {
        case Build::vst3:           formatName = "VST3"; identifier = vst3Bundle (KOLT9_VST3_FILE).getFullPathName(); break;
        case Build::vst3Instrument: formatName = "VST3"; identifier = vst3Bundle (KOLT9_VI_VST3_FILE).getFullPathName(); break;
        case Build::lv2:            formatName = "LV2";  identifier = lv2Uri(); break;
        case Build::vst2:           formatName = "VST";  identifier = KOLT9_VST2_FILE; break;
    }

    for (auto* format : formats.getFormats())
    {
        if (format->getName() != formatName)
            continue;
        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, identifier);
        if (! found.isEmpty())
            return *found[0];
    }
    ADD_FAILURE() << "no " << formatName << " plug-in found at " << identifier;
    // The failure above does not stop the test: load() goes on with this empty description, gets
    // no instance, reports that too and returns null, which its caller has to check.
    return {};
}

std::unique_ptr<juce::AudioPluginInstance> PluginHostTest::load (Build build)
{
    juce::String error;
    auto instance = formats.createPluginInstance (describe (build), 44100.0, 512, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

juce::StringArray PluginHostTest::parameterDescriptions()
{
    juce::StringArray lines, descriptions;
    lines.addLines (juce::File (KOLT9_PARAMETERS_CSV).loadFileAsString());
    // Counts from 1 to pass over the heading line. A line such as 7;Cutoff;"Filter cutoff" gives
    // its third field, index 2, without the quotes: Filter cutoff.
    for (int i = 1; i < lines.size(); ++i)
        if (lines[i].isNotEmpty())
            descriptions.add (juce::StringArray::fromTokens (lines[i], ";", "")[2].unquoted());
    return descriptions;
}

juce::Array<int> PluginHostTest::processesOf (const juce::File& program)
{
    return OtherProcesses::runningProgram (program);
}

bool PluginHostTest::waitFor (const std::function<bool()>& condition, int timeoutMs)
{
    return MessageLoop::runUntil (condition, timeoutMs);
}
