#pragma once

#include "Panels/PanelLayout.h"
#include <array>

/** Where the sequencer page's children sit, as fractions of the page's size (1440 x 328 at the
    design size). The page places its children from here and the skin generator prints the
    captions of the page picture around the same places. */
namespace SequencerLayout
{
    using PanelLayout::Fractions;

    constexpr int designWidth = 1440, designHeight = 328;
    constexpr int numColumns = 16, numPages = 4;

    /** Step column i (0..15), 79 x 213 at the design size. */
    constexpr Fractions column (int i)
    {
        constexpr std::array<float, numColumns> x { 0.0667f, 0.1208f, 0.175f, 0.2292f, 0.2833f, 0.3375f, 0.3917f, 0.4458f,
                                                    0.5f, 0.5542f, 0.6083f, 0.6625f, 0.7167f, 0.7708f, 0.825f, 0.8792f };
        return { x[(size_t) i], 0.2652f, 0.0549f, 0.6494f };
    }

    /** An up and down arrow pair beside a field. */
    struct Arrows
    {
        Fractions up, down;
    };

    constexpr Fractions ratchetField { 0.0222f, 0.0976f, 0.0278f, 0.061f };
    constexpr Arrows ratchetArrows { { 0.0528f, 0.0823f, 0.0118f, 0.0396f }, { 0.0528f, 0.1311f, 0.0118f, 0.0396f } };
    constexpr Fractions firstStepField { 0.0875f, 0.0976f, 0.0278f, 0.061f };
    constexpr Arrows firstStepArrows { { 0.1181f, 0.0823f, 0.0118f, 0.0396f }, { 0.1181f, 0.1311f, 0.0118f, 0.04f } };
    constexpr Fractions lastStepField { 0.141f, 0.0976f, 0.0278f, 0.061f };
    constexpr Arrows lastStepArrows { { 0.1715f, 0.0823f, 0.0118f, 0.0396f }, { 0.1715f, 0.1311f, 0.0118f, 0.04f } };
    constexpr Fractions destinationBox { 0.2014f, 0.0945f, 0.1611f, 0.061f };
    constexpr Fractions modAmountField { 0.3757f, 0.0976f, 0.0403f, 0.061f };
    constexpr Arrows modAmountArrows { { 0.4125f, 0.0823f, 0.0118f, 0.0396f }, { 0.4125f, 0.1311f, 0.0118f, 0.0396f } };
    constexpr Fractions modOnlyButton { 0.4472f, 0.0915f, 0.025f, 0.0732f };

    /** Load Sequence, Save Sequence, Discard Changes, Randomize. */
    constexpr std::array<Fractions, 4> memoryButtons { { { 0.5278f, 0.0915f, 0.025f, 0.0732f }, { 0.5819f, 0.0915f, 0.025f, 0.0732f },
                                                         { 0.6361f, 0.0915f, 0.025f, 0.0732f }, { 0.6903f, 0.0915f, 0.025f, 0.0732f } } };
    /** Pages 1 to 4 (steps 1-16 to 49-64). */
    constexpr std::array<Fractions, numPages> pageButtons { { { 0.7708f, 0.0915f, 0.025f, 0.0732f }, { 0.825f, 0.0915f, 0.025f, 0.0732f },
                                                              { 0.8792f, 0.0915f, 0.025f, 0.0732f }, { 0.9333f, 0.0915f, 0.025f, 0.0732f } } };
}
