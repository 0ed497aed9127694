#pragma once

#include <juce_events/juce_events.h>
#include "Midi/CableTiming.h"
#include "Midi/HandlerPrograms.h"
#include "Midi/MidiBackend.h"

/** The MIDI system the handler opens its ports in, and the clock its output is paced by: the
    system's own in both programs. A test build of the programs links a loopback and a faster
    clock in their place; nothing in the programs chooses. */
std::unique_ptr<MidiBackend> createHandlerMidiBackend();
std::shared_ptr<PacingClock> createHandlerPacingClock();

namespace HandlerProcess
{
    /** Closes every descriptor inherited from the editor's process: an inherited end of an
        editor's pipe would keep that editor looking alive to the handler after it has gone. */
    void closeInheritedDescriptors();

    /** Gives the process the program's name in ps and top: started through /proc, it would
        bear the number of the descriptor it was run from. */
    void takeName (const char* programName);

    /** The handler's version, the same in both programs. */
    constexpr const char* version = "1.0.0";
}

/** What both handler programs are as JUCE applications without a window: one handler object
    (its MIDI system with it) made in initialise and gone in shutdown. More than one instance may
    run; the child program keeps its own rule. */
template <typename Handler>
class HandlerApplication : public juce::JUCEApplicationBase
{
public:
    const juce::String getApplicationVersion() override { return HandlerProcess::version; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void shutdown() override
    {
        handler.reset();
        backend.reset();
    }

    void systemRequestedQuit() override
    {
        if (handler != nullptr)
            handler->systemRequestedQuit();
        else
            quit();
    }

    void anotherInstanceStarted (const juce::String&) override {}
    void suspended() override {}
    void resumed() override {}
    void unhandledException (const std::exception*, const juce::String&, int) override { quit(); }

protected:
    /** Makes the handler on the program's MIDI system; quitting from any thread ends the loop. */
    Handler& makeHandler()
    {
        backend = createHandlerMidiBackend();
        handler = std::make_unique<Handler> (*backend, [] { quit(); }, createHandlerPacingClock());
        return *handler;
    }

private:
    std::unique_ptr<MidiBackend> backend;
    std::unique_ptr<Handler> handler;
};

/** The program's entry point: a JUCE application without a window, on JUCE's message loop,
    named after the application class's programName. */
#define KOLT9_HANDLER_MAIN(ApplicationClass)                                                   \
    int main (int argc, char* argv[])                                                          \
    {                                                                                          \
        HandlerProcess::closeInheritedDescriptors();                                           \
        HandlerProcess::takeName (ApplicationClass::programName);                              \
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*         \
        { return new ApplicationClass(); };                                                    \
        return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));        \
    }
