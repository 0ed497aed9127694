#include <gtest/gtest.h>
#include "Presets/SequenceRandomizer.h"
#include "SequenceSteps.h"

namespace
{
    /** Steps whose notes sit at the edges of the range, so a move past either edge would show. */
    SysexReader::CArpeg edgeSequence()
    {
        SysexReader::CArpeg sequence;
        for (int k = 0; k < SysexReader::numSteps; ++k)
        {
            auto& step = sequence.steps[(size_t) k];
            step.pitch1 = k % 2 == 0 ? 125 : 3;
            step.pitch2 = k % 2 == 0 ? 3 : 125;
            step.velocity = 200;
            step.modulation = 250;
            sequence.SetSkipBit ((juce::uint16) k, k % 3 == 0);
        }
        sequence.firstStep = 10;
        sequence.lastStep = 20;
        return sequence;
    }
}

TEST (SequenceRandomizer, EveryFieldStaysInItsRangeOverManySeeds)
{
    const auto before = edgeSequence();
    for (juce::int64 seed = 1; seed <= 400; ++seed)
    {
        auto sequence = before;
        juce::int64 next = seed * 7919;
        SequenceRandomizer::randomize (sequence, 10, 20, [&] { return juce::Random (next++); });

        for (int k = 0; k < SysexReader::numSteps; ++k)
        {
            const auto &step = sequence.steps[(size_t) k], &old = before.steps[(size_t) k];
            if (k < 10 || k > 20)
            {
                ASSERT_TRUE (sameStep (step, old)) << "step " << k << " lies outside the range, seed " << seed;
                continue;
            }

            for (auto [note, oldNote] : { std::pair { step.pitch1, old.pitch1 }, std::pair { step.pitch2, old.pitch2 } })
            {
                ASSERT_LE (note, 127) << "seed " << seed;
                ASSERT_GE ((int) note, juce::jmax (0, oldNote - 12)) << "seed " << seed;
                ASSERT_LE ((int) note, juce::jmin (127, oldNote + 11)) << "seed " << seed;
            }
            ASSERT_LE (step.velocity, 127);
            ASSERT_LE (step.modulation, 127) << "the raw value, below the centre";
            ASSERT_LE (step.rest, 1);
            ASSERT_LE (step.tie, 1);
            ASSERT_EQ (sequence.GetSkipBit ((juce::uint16) k), before.GetSkipBit ((juce::uint16) k)) << "skip flags stay";
        }
        ASSERT_EQ (sequence.firstStep, 10);
        ASSERT_EQ (sequence.lastStep, 20);
    }
}

TEST (SequenceRandomizer, EachStepGetsAGeneratorOfItsOwnAndEveryOutcomeOccurs)
{
    auto sequence = edgeSequence();
    int generators = 0;
    bool anyRest = false, anyTie = false, anyRatchet = false, anyNoteDown = false, anyNoteUp = false;
    for (juce::int64 seed = 1; seed <= 50; ++seed)
    {
        auto copy = sequence;
        SequenceRandomizer::randomize (copy, 0, 63, [&] { ++generators; return juce::Random (seed * 1000 + generators); });
        for (int k = 0; k < SysexReader::numSteps; ++k)
        {
            const auto& step = copy.steps[(size_t) k];
            anyRest |= step.rest != 0;
            anyTie |= step.tie != 0;
            anyRatchet |= copy.GetRatchetBit ((juce::uint16) k);
            anyNoteDown |= step.pitch1 < sequence.steps[(size_t) k].pitch1;
            anyNoteUp |= step.pitch1 > sequence.steps[(size_t) k].pitch1;
        }
    }
    EXPECT_EQ (generators, 50 * 64);
    EXPECT_TRUE (anyRest && anyTie && anyRatchet && anyNoteDown && anyNoteUp);
}

TEST (SequenceRandomizer, AFirstStepAfterTheLastChangesNothing)
{
    const auto before = edgeSequence();
    auto sequence = before;
    SequenceRandomizer::randomize (sequence, 30, 20);
    for (int k = 0; k < SysexReader::numSteps; ++k)
        EXPECT_TRUE (sameStep (sequence.steps[(size_t) k], before.steps[(size_t) k])) << "step " << k;
}
