/*
 * Checks the arithmetic that turns a remembered window size and a monitor into the size, limits
 * and position the editor window gets. The functions under test take plain values and hand back
 * plain values, so no window or display is needed. In the unfolded cases the height follows from
 * the width in the ratio of the design size, 1440 by 852, with the fraction cut off.
 */
#include <gtest/gtest.h>
#include "Editor/ContainerGeometry.h"

using namespace ContainerGeometry;

TEST (EditorGeometry, RestoredSizeFollowsWhatWasRememberedAndTheMonitor)
{
    struct Case
    {
        const char* what;
        Remembered remembered;
        int monitorWidth;
        int width, height;
        bool folded;
    };

    // In the second row 1440 is more than nine tenths of 1280, so the width becomes 1152, and 1152
    // * 852 / 1440 = 681.6 gives 681. In the last row nine tenths of 640 is 576, below the
    // minimum, so 720 wins although it is wider than the monitor.
    const Case cases[] = {
        { "nothing stored, wide monitor", {}, 1920, 1440, 852, false },
        { "full width on a 1280 monitor", { {}, 1440, 852 }, 1280, 1152, 681, false },
        { "height larger than the width allows", { {}, 1000, 800 }, 1920, 1000, 591, false },
        { "folded and small", { true, 720, 290 }, 1920, 720, 290, true },
        { "out of range values", { false, 100, 5 }, 1920, 720, 290, false },
        { "a monitor narrower than the minimum", {}, 640, 720, 426, false },
    };

    for (auto& c : cases)
    {
        const auto r = restore (c.remembered, c.monitorWidth);
        EXPECT_EQ (r.width, c.width) << c.what;
        EXPECT_EQ (r.height, c.height) << c.what;
        EXPECT_EQ (r.folded, c.folded) << c.what;
        EXPECT_TRUE (r.applies) << c.what;
    }
}

TEST (EditorGeometry, WithNoMonitorKnownTheDesignSizeStandsIn)
{
    EXPECT_EQ (monitorOrDesign (std::nullopt), juce::Rectangle<int> (0, 0, 1440, 852));
    EXPECT_EQ (monitorOrDesign (juce::Rectangle<int>()), juce::Rectangle<int> (0, 0, 1440, 852));
    EXPECT_EQ (monitorOrDesign (juce::Rectangle<int> (0, 0, 1920, 1080)).getWidth(), 1920);

    // Nine tenths of the design width is 1296, and 1296 * 852 / 1440 = 766.8 gives 766.
    const auto r = restore ({ {}, 1440, 852 }, monitorOrDesign (std::nullopt).getWidth());
    EXPECT_EQ (r.width, 1296);
    EXPECT_EQ (r.height, 766);
}

TEST (EditorGeometry, FoldedLimitsUseOneMinimumHeight)
{
    EXPECT_EQ (limitsFor (true, 1920, 1080).minimumHeight, limitsFor (true, 1440, 852).minimumHeight);
    EXPECT_EQ (limitsFor (true, 1440, 852).minimumHeight, minimumFoldedHeight);
    EXPECT_EQ (borderHeight (true, 720), minimumFoldedHeight);
    // A wide monitor does not let the window grow past what the editor can show.
    EXPECT_EQ (limitsFor (false, 2560, 1440).maximumWidth, 1440);
    EXPECT_EQ (limitsFor (false, 2560, 1440).maximumHeight, 852);
    EXPECT_EQ (limitsFor (false, 1280, 800).maximumWidth, 1280);
    EXPECT_EQ (borderHeight (false, 1440), 852);
    EXPECT_EQ (borderHeight (true, 1440), 536);
}

TEST (EditorGeometry, RememberedPositionStaysWithin0To1000)
{
    EXPECT_EQ (rememberedPosition ({ -50, -3 }), juce::Point<int> (0, 0));
    EXPECT_EQ (rememberedPosition ({ 1500, 2000 }), juce::Point<int> (1000, 1000));
    EXPECT_EQ (rememberedPosition ({ 200, 300 }), juce::Point<int> (200, 300));
}
