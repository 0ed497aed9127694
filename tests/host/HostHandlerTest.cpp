#include "PluginHostFixture.h"
#include <sys/stat.h>

// The plug-in as built, with the handler program it carries: in the pipe mode an instance
// writes the handler out, runs it on a pipe of its own, and takes it with it when it goes.
TEST_F (PluginHostTest, AnInstanceInThePipeModeRunsItsOwnHandlerWhileItLives)
{
    const auto runtime = usePrivateRuntimeFolder();

    const auto dataFolder = home.getChildFile (".config/Zorv Music Inc./Kolt 9");
    ASSERT_TRUE (dataFolder.createDirectory());
    {
        juce::PropertiesFile properties (dataFolder.getChildFile ("Kolt 9 Editor.prefs"), {});
        properties.setValue ("pluginMIDIPort", "pipeConnection");
        ASSERT_TRUE (properties.saveIfNeeded());
    }

    auto plugin = load (Build::vst3);
    ASSERT_NE (plugin, nullptr);

    const auto handler = dataFolder.getChildFile ("Kolt 9 MidiPortHandler(x64)");
    juce::MemoryBlock written, built;
    ASSERT_TRUE (handler.loadFileAsData (written));
    ASSERT_TRUE (juce::File (KOLT9_PIPE_SERVER_PROGRAM).loadFileAsData (built));
    EXPECT_TRUE (written == built) << "the program written out is the one built";
    struct stat info {};
    stat (handler.getFullPathName().toRawUTF8(), &info);
    EXPECT_EQ (info.st_mode & 0777, 0700u);

    const auto pipes = runtime.getChildFile ("kolt9-editor");
    EXPECT_EQ (processesOf (handler).size(), 1);
    EXPECT_EQ (pipes.getNumberOfChildFiles (juce::File::findFiles, "p*_in"), 1) << "a pipe of its own";

    plugin.reset();
    EXPECT_TRUE (waitFor ([&] { return processesOf (handler).size() == 0; }));
    EXPECT_TRUE (waitFor ([&] { return pipes.getNumberOfChildFiles (juce::File::findFiles, "p*_in") == 0; }));
}
