#include "HandlerProcess.h"

std::unique_ptr<MidiBackend> createHandlerMidiBackend()
{
    return MidiBackend::createSystemBackend();
}
