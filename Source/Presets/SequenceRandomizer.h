#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include "Presets/SysexReader.h"

/** The sequencer page's Randomize: new notes near the old ones, new velocities, modulations,
    rests, ties and ratchets for the steps from the first to the last. Skip flags, the first and
    last step and the steps outside the range stay as they are. */
namespace SequenceRandomizer
{
    /** Makes the generator of one step. Each step gets a fresh one, seeded anew. */
    using GeneratorMaker = std::function<juce::Random()>;

    /** Each step from fromStep to toStep (from 0, both included, nothing when fromStep lies after
        toStep): each note moves by -12..+11 semitones, held in 0..127; velocity and modulation
        become 0..127 (the raw modulation, so it is heard as below the centre); rest, tie and
        ratchet are drawn anew. */
    void randomize (SysexReader::CArpeg& sequence, int fromStep, int toStep,
                    const GeneratorMaker& newGenerator = [] { return juce::Random(); });
}
