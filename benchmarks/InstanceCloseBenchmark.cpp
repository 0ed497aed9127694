/*
 * Times the destruction of a processor that still has messages to deliver. Each iteration builds a
 * fresh data folder, instrument and processor, loads the outgoing path and then clocks only the
 * reset. The first benchmark argument picks the transport, the second whether its handler is
 * stopped beforehand.
 */
#include <benchmark/benchmark.h>
#include "BankMessage.h"
#include "LoopbackMidiServer.h"
#include "OtherProcesses.h"
#include "PluginProcessor.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"

// How long a host waits for an instance that closes while a bank is on its way to the
// instrument with 20,000 note pairs and a knob's last value behind it, on a cable at its own
// pace: directly, and behind each handler (the handlers' test builds, at the cable's pace too);
// and behind a handler stopped by a signal (every thread of it), with the notes behind it.
namespace
{
    // Runs the message loop in slices of 5 ms, up to 2000 of them (about 10 seconds), so that
    // callbacks due on this thread can arrive while it waits. The last check gives the result,
    // false after a timeout.
    bool waitFor (const std::function<bool()>& condition)
    {
        for (int i = 0; i < 2000 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return condition();
    }

    // Serves both as the benchmark's label and as the value stored in the properties file.
    const char* nameOf (TransportMode mode)
    {
        return mode == TransportMode::directAccess ? "directAccess" : mode == TransportMode::pipeConnection ? "pipeConnection" : "childProcess";
    }
}

static void BM_InstanceClose (benchmark::State& state)
{
    const auto mode = (TransportMode) state.range (0);
    const auto handlerStopped = state.range (1) != 0;
    state.SetLabel (std::string (nameOf (mode)) + (handlerStopped ? ", the handler stopped" : ""));
    setenv (LoopbackMidi::pacingSpeedVariable, "1", 1);

    for (auto _ : state)
    {
        ScopedTempDataFolder data;
        SimulatedInstrument instrument;
        instrument.setCableClock (PacingClock::steady());
        instrument.setDevices ({ SimulatedInstrument::defaultPortName }, { SimulatedInstrument::defaultPortName });
        LoopbackMidiServer loopback (instrument.backend());
        {
            // The transport is saved before the processor is made, and the scope closes the
            // properties file by then.
            const auto folders = data.folders();
            folders.createDataAndBankFolders();
            folders.seedPropertiesFilesIfMissing();
            juce::PropertiesFile properties (folders.propertiesFile (LibraryFolders::plugInPropertiesName), {});
            properties.setValue (HandlerLink::propertyKey, nameOf (mode));
            properties.saveIfNeeded();
        }

        auto environment = instrument.processorEnvironment();
        environment.handlerPrograms = LoopbackHandlers::programs();
        auto processor = std::make_unique<PluginAudioProcessor> (std::move (environment));
        if (! waitFor ([&] { return ! processor->hasPortAnswersToCome() && processor->isInstrumentOutputOpen(); }))
            return state.SkipWithError ("the instrument's output did not open");
        waitFor ([&] { return instrument.waitUntilIdle (0); });

        // Direct access gets the pipe server's file too, but no registered run pairs it with a
        // stopped handler.
        const auto program = mode == TransportMode::childProcess ? HandlerFiles::childProcessFile (data.folders().dataFolder)
                                                                 : HandlerFiles::pipeServerFile (data.folders().dataFolder);
        if (handlerStopped && ! OtherProcesses::stopProgram (program))
            return state.SkipWithError ("the handler did not stop");
        if (! handlerStopped)
        {
            processor->sendMidiMessage (aWholeBank());
            // Five pieces gone out show that the bank is under way before the notes queue behind
            // it.
            if (! waitFor ([&] { return instrument.sysexPieces().size() >= 5; }))
                return state.SkipWithError ("the bank did not go out");
        }
        for (int i = 0; i < 20000; ++i)
        {
            // The notes cycle through 30 to 89: i = 59 gives 89 and i = 60 starts again at 30.
            processor->sendMidiMessage (juce::MidiMessage::noteOn (1, 30 + i % 60, (juce::uint8) 90));
            processor->sendMidiMessage (juce::MidiMessage::noteOff (1, 30 + i % 60));
        }
        processor->setSelectedparameterAndValue (5, 16, 0, 42);

        const auto start = std::chrono::steady_clock::now();
        // Only the destructor falls between the two clock readings.
        processor.reset();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        // A stopped process would stay frozen after the iteration, so it is woken here, outside
        // the measured time. SIGCONT leaves a running one as it is.
        for (auto pid : OtherProcesses::runningProgram (program))
            ::kill (pid, SIGCONT);
    }
    unsetenv (LoopbackMidi::pacingSpeedVariable);
}
BENCHMARK (BM_InstanceClose)->Args ({ 0, 0 })->Args ({ 1, 0 })->Args ({ 2, 0 })->Args ({ 1, 1 })->Args ({ 2, 1 })
    ->Iterations (5)->UseManualTime()->Unit (benchmark::kMillisecond);
