// The part of the simulated instrument that knows the processor; programs of the engine alone
// use the instrument's backend directly.
#include "PluginProcessor.h"
#include "SimulatedInstrument.h"

ProcessorEnvironment SimulatedInstrument::processorEnvironment (HostKind host, bool standalone)
{
    ProcessorEnvironment environment;
    environment.midi = backend();
    environment.host = host;
    environment.standalone = standalone;
    // The processor paces by the clock the cables drain by.
    environment.clock = getCableClock();
    return environment;
}
