/*
 * Sets up and tears down the surroundings in which a processor's handler runs as a separate
 * process while its ports are those of the simulated instrument here. The constructor sets the
 * environment variables first, because a handler inherits them when it starts. A start helper then
 * stores the transport in the properties file, builds a processor with the loopback programs and
 * waits for its port answers. The destructor ends the processor, then the loopbacks, then reads
 * the sanitizer reports, and restores the old environment last.
 */
#include "HandlerTest.h"
#include "MessageLoop.h"
#include "OtherProcesses.h"
#include <csignal>
#include <sys/stat.h>
#include "TestClocks.h"

HandlerTest::HandlerTest()
{
    runtimeFolder = data.home().getChildFile ("runtime");
    runtimeFolder.createDirectory();
    // The XDG rules want a runtime folder open to its owner alone, while createDirectory leaves
    // the mode to the umask, which commonly lets others read it.
    chmod (runtimeFolder.getFullPathName().toRawUTF8(), 0700);
    oldRuntime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    setenv ("XDG_RUNTIME_DIR", runtimeFolder.getFullPathName().toRawUTF8(), 1);

    // The handler processes report what the sanitizers find where the test reads it.
    oldAsan = juce::SystemStats::getEnvironmentVariable ("ASAN_OPTIONS", {});
    oldUbsan = juce::SystemStats::getEnvironmentVariable ("UBSAN_OPTIONS", {});
    // Sanitizer options are joined by colons, so the path goes behind whatever was set before. The
    // sanitizer adds the process id to it, giving a file such as sanitizer.1234 for each process,
    // hence the wildcard when the reports are read.
    const auto log = ":log_path=" + runtimeFolder.getChildFile ("sanitizer").getFullPathName();
    setenv ("ASAN_OPTIONS", (oldAsan + log).toRawUTF8(), 1);
    setenv ("UBSAN_OPTIONS", (oldUbsan + log).toRawUTF8(), 1);

    // The handlers pace by a steady clock run faster; the cables and the processor go by the same.
    instrument.setCableClock (std::make_shared<FasterClock> (LoopbackMidi::defaultPacingSpeed));
    loopback = std::make_unique<LoopbackMidiServer> (instrument.backend());
}

HandlerTest::~HandlerTest()
{
    // TearDown runs before this and has normally ended the processor already; these lines matter
    // when a derived TearDown does not call the base one. The handler's ports run through the
    // loopback, so the processor goes first.
    if (processor != nullptr)
        processor->setPageLink (nullptr);
    processor.reset();
    loopback.reset();
    moreLoopbacks.clear();

    reportWhatTheSanitizersFoundInTheHandlers();
    setenv ("ASAN_OPTIONS", oldAsan.toRawUTF8(), 1);
    setenv ("UBSAN_OPTIONS", oldUbsan.toRawUTF8(), 1);
    setenv ("XDG_RUNTIME_DIR", oldRuntime.toRawUTF8(), 1);
}

void HandlerTest::reportWhatTheSanitizersFoundInTheHandlers()
{
    // A handler still ending writes its report as it goes.
    juce::Thread::sleep (50);
    // ADD_FAILURE records the failure and goes on, so one run shows each report and the
    // environment is still restored afterwards.
    for (const auto& entry : juce::RangedDirectoryIterator (runtimeFolder, false, "sanitizer*"))
        ADD_FAILURE() << "a handler process: " << entry.getFile().loadFileAsString();
}

void HandlerTest::choosePluginMidiPort (const juce::String& value)
{
    const auto folders = data.folders();
    folders.createDataAndBankFolders();
    folders.seedPropertiesFilesIfMissing();

    juce::PropertiesFile properties (folders.propertiesFile (LibraryFolders::plugInPropertiesName), {});
    if (value.isEmpty())
        properties.removeValue (HandlerLink::propertyKey);
    else
        properties.setValue (HandlerLink::propertyKey, value);
    properties.saveIfNeeded();
}

void HandlerTest::rememberPorts (const juce::String& input, const juce::String& output, const juce::String& keyboardController)
{
    const auto folders = data.folders();
    folders.createDataAndBankFolders();
    folders.seedPropertiesFilesIfMissing();

    juce::PropertiesFile properties (folders.propertiesFile (LibraryFolders::plugInPropertiesName), {});
    const std::pair<const char*, juce::String> ports[] = { { "DefaultMidiInput", input }, { "DefaultMidiOutput", output },
                                                           { "KbControllerInput", keyboardController } };
    // A skipped name leaves its key as it was: with only an output given, DefaultMidiOutput
    // changes and a stored DefaultMidiInput stays.
    for (auto& [key, name] : ports)
        if (name.isNotEmpty())
            properties.setValue (key, name);
    properties.saveIfNeeded();
}

void HandlerTest::startWithHandler (TransportMode mode, HostKind host, juce::StringArray inputs, juce::StringArray outputs)
{
    choosePluginMidiPort (mode == TransportMode::childProcess ? "childProcess" : "pipeConnection");
    instrument.setDevices (inputs, outputs);

    auto environment = instrument.processorEnvironment (host);
    environment.handlerPrograms = loopbackPrograms();
    processor = std::make_unique<PluginAudioProcessor> (std::move (environment));

    // The start-up exchange has to be over before clearSent(), or its late messages would count as
    // the test's own.
    waitForPortAnswers (*processor);
    settle();
    clearSent();
}

// The caller owns the result and must let it go before the fixture ends, since its loopback lives
// in moreLoopbacks until the destructor. Messages sent at its start are kept, unlike in
// startWithHandler().
std::unique_ptr<PluginAudioProcessor> HandlerTest::startAnotherWithHandler (TransportMode mode)
{
    // Each handler reaches the instrument through a loopback pipe of its own.
    moreLoopbacks.push_back (std::make_unique<LoopbackMidiServer> (instrument.backend()));
    choosePluginMidiPort (mode == TransportMode::childProcess ? "childProcess" : "pipeConnection");

    auto environment = instrument.processorEnvironment();
    environment.handlerPrograms = loopbackPrograms();
    auto another = std::make_unique<PluginAudioProcessor> (std::move (environment));
    waitForPortAnswers (*another);
    settle();
    return another;
}

bool HandlerTest::waitForPortAnswers (PluginAudioProcessor& p)
{
    return waitFor ([&p] { return ! p.hasPortAnswersToCome(); });
}

bool HandlerTest::waitFor (const std::function<bool()>& condition, int timeoutMs)
{
    return MessageLoop::runUntil (condition, timeoutMs, 5);
}

juce::File HandlerTest::handlerFile (TransportMode mode) const
{
    const auto folder = data.folders().dataFolder;
    return mode == TransportMode::childProcess ? HandlerFiles::childProcessFile (folder) : HandlerFiles::pipeServerFile (folder);
}

juce::Array<int> HandlerTest::processesOf (const juce::File& program)
{
    return OtherProcesses::runningProgram (program);
}

int HandlerTest::countRunning (const juce::File& program)
{
    return processesOf (program).size();
}

void HandlerTest::killProcessesOf (const juce::File& program)
{
    signalProcessesOf (program, SIGKILL);
}

void HandlerTest::signalProcessesOf (const juce::File& program, int signal)
{
    // The list is taken once, so a process that starts during the loop gets no signal.
    for (auto pid : processesOf (program))
        ::kill (pid, signal);
}

testing::AssertionResult HandlerTest::stopProcessesOf (const juce::File& program)
{
    return OtherProcesses::stopProgram (program);
}
