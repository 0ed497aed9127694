/*
 * Backs both factory functions with MidiBackend's system backend and PacingClock's steady clock.
 */
#include "HandlerProcess.h"

std::unique_ptr<MidiBackend> createHandlerMidiBackend()
{
    return MidiBackend::createSystemBackend();
}

std::shared_ptr<PacingClock> createHandlerPacingClock()
{
    return PacingClock::steady();
}
