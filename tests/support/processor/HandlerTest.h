#pragma once

#include "InstrumentTest.h"
#include "LoopbackMidiServer.h"
#include "Midi/HandlerLink.h"
#include "Presets/Alerts.h"

/** A test that runs the MIDI port handler's test builds as processes of their own, with their
    ports on a simulated instrument in this process (through the loopback), every pipe in a
    private runtime folder of the test's own and a temporary data folder. */
class HandlerTest : public InstrumentTest
{
protected:
    HandlerTest();
    ~HandlerTest() override;

    static HandlerPrograms loopbackPrograms() { return LoopbackHandlers::programs(); }
    static juce::File loopbackProgram (TransportMode mode) { return LoopbackHandlers::programFile (mode); }

    /** Stores "pluginMIDIPort" for the next processor (absent for an empty value). */
    void choosePluginMidiPort (const juce::String& value);
    /** Stores the ports the next processor opens at its start (an empty name stays unset). */
    void rememberPorts (const juce::String& input, const juce::String& output, const juce::String& keyboardController);
    /** A processor in that mode, its handler serving the instrument's ports ("Zorv Kolt 9" and
        any others listed), once the handler has answered what the processor asked at its start. */
    void startWithHandler (TransportMode mode, HostKind host = HostKind::other,
                           juce::StringArray inputs = { SimulatedInstrument::defaultPortName },
                           juce::StringArray outputs = { SimulatedInstrument::defaultPortName });
    /** One more processor in that mode (as another instance in the same host), its handler on a
        loopback of its own, once the handler has answered what it asked at its start. */
    std::unique_ptr<PluginAudioProcessor> startAnotherWithHandler (TransportMode mode);
    /** Waits until the processor's handler has answered every port it was asked for, and the
        answers have reached the processor. */
    bool waitForPortAnswers (PluginAudioProcessor& p);

    /** The handler program that processors of this test write into their data folder. */
    juce::File handlerFile (TransportMode mode) const;
    /** Ends every process that runs that program, at once and without warning. */
    static void killProcessesOf (const juce::File& program);
    /** Sends that signal to every process that runs that program. */
    static void signalProcessesOf (const juce::File& program, int signal);
    /** Stops every process that runs that program (one that stops reading), once one runs it,
        and returns once no thread of them runs; fails, saying which, when none ran it or one did
        not stop in time. */
    static testing::AssertionResult stopProcessesOf (const juce::File& program);

    /** Waits, running the message loop, until the condition holds. */
    static bool waitFor (const std::function<bool()>& condition, int timeoutMs = Patience::ms);

    /** The processes that run that program file now. */
    static juce::Array<int> processesOf (const juce::File& program);
    /** How many processes run that program file now. */
    static int countRunning (const juce::File& program);

    juce::File runtimeFolder;
    RecordingAlertSink alerts;
    ScopedAlertSink alertsInUse { alerts };
    std::unique_ptr<LoopbackMidiServer> loopback;
    std::vector<std::unique_ptr<LoopbackMidiServer>> moreLoopbacks;

private:
    void reportWhatTheSanitizersFoundInTheHandlers();

    juce::String oldRuntime, oldAsan, oldUbsan;
};
