#pragma once

#include <juce_events/juce_events.h>
#include "Midi/MidiBackend.h"

/** The MIDI system the handler opens its ports in: the system's own in both programs. A test
    build of the programs links a loopback one in its place; nothing in the programs chooses. */
std::unique_ptr<MidiBackend> createHandlerMidiBackend();

namespace HandlerProcess
{
    /** Closes every descriptor inherited from the editor's process: an inherited end of an
        editor's pipe would keep that editor looking alive to the handler after it has gone. */
    void closeInheritedDescriptors();

    /** The handler's version, the same in both programs. */
    constexpr const char* version = "1.0.0";
}

/** The program's entry point: a JUCE application without a window, on JUCE's message loop. */
#define KOLT9_HANDLER_MAIN(ApplicationClass)                                                   \
    int main (int argc, char* argv[])                                                          \
    {                                                                                          \
        HandlerProcess::closeInheritedDescriptors();                                           \
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*         \
        { return new ApplicationClass(); };                                                    \
        return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));        \
    }
