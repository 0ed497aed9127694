/*
 * Redraws the steps of a range in place, taking the values of each step one after another from a
 * generator made for that step alone.
 */
#include "SequenceRandomizer.h"

namespace
{
    /** A note moved by a whole number of semitones from trunc (24 u - 12), u in [0, 1). */
    juce::uint16 moveNote (juce::uint16 note, juce::Random& generator)
    {
        // The cast cuts towards zero, so 0 comes up about twice as often as 1 or -1: u = 0.48
        // gives -0.48 and u = 0.52 gives 0.48, both 0.
        const auto offset = (int) (24.0f * generator.nextFloat() - 12.0f);
        return (juce::uint16) juce::jlimit (0, 127, (int) note + offset);
    }
}

void SequenceRandomizer::randomize (SysexReader::CArpeg& sequence, int fromStep, int toStep, const GeneratorMaker& newGenerator)
{
    for (int k = juce::jmax (0, fromStep); k <= toStep && k < SysexReader::numSteps; ++k)
    {
        auto generator = newGenerator();
        auto& step = sequence.steps[(size_t) k];
        // The order of the draws is part of the result: with a fixed seed, moving a line changes
        // the values.
        step.pitch1 = moveNote (step.pitch1, generator);
        step.pitch2 = moveNote (step.pitch2, generator);
        step.velocity = (juce::uint16) generator.nextInt (128);
        step.modulation = (juce::uint16) generator.nextInt (128);
        step.rest = generator.nextBool() ? 1 : 0;
        step.tie = generator.nextBool() ? 1 : 0;
        sequence.SetRatchetBit ((juce::uint16) k, generator.nextBool());
    }
}
