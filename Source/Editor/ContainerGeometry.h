#pragma once

#include <juce_graphics/juce_graphics.h>
#include <optional>

/** The sizes of the editor window: its design size, its folded height, the limits the user
    may resize it within, and the size it comes back with. Pure arithmetic, so that the rules
    can be checked without a display. */
namespace ContainerGeometry
{
    constexpr int designWidth = 1440;
    constexpr int designHeight = 852;
    constexpr int foldedDesignHeight = 536;

    constexpr int minimumWidth = 720;
    constexpr int minimumUnfoldedHeight = 475;
    /** The one folded minimum height, wherever the folded window is limited. */
    constexpr int minimumFoldedHeight = 290;

    constexpr double unfoldedAspectRatio = 1.6901408450704225; // 1440 / 852
    constexpr double foldedAspectRatio = 2.6865671641791047;   // 1440 / 536

    /** Limits v to lo..hi; when the range is empty, lo wins. */
    inline int limit (int lo, int hi, int v) { return hi < lo ? lo : juce::jlimit (lo, hi, v); }

    /** 1440 divided by the window's width: how much smaller than the design the editor is drawn. */
    inline float scaleFor (int windowWidth) { return (float) designWidth / (float) juce::jmax (1, windowWidth); }

    /** The monitor area to size against; with no monitor known, the design size. */
    inline juce::Rectangle<int> monitorOrDesign (std::optional<juce::Rectangle<int>> monitor)
    {
        if (monitor.has_value() && monitor->getWidth() > 0 && monitor->getHeight() > 0)
            return *monitor;
        return { 0, 0, designWidth, designHeight };
    }

    struct Limits
    {
        int minimumWidth, minimumHeight, maximumWidth, maximumHeight;
        double aspectRatio;
    };

    /** The window's limits, up to the given maximum size (the monitor's, or the design's when
        folding), and never beyond the design size: the editor is not drawn larger than that, so a
        larger window would only leave its border out of reach. */
    inline Limits limitsFor (bool folded, int maximumWidth, int maximumHeight)
    {
        const auto minimumHeight = folded ? minimumFoldedHeight : minimumUnfoldedHeight;
        return { minimumWidth,
                 minimumHeight,
                 juce::jlimit (minimumWidth, designWidth, maximumWidth),
                 juce::jlimit (minimumHeight, designHeight, maximumHeight),
                 folded ? foldedAspectRatio : unfoldedAspectRatio };
    }

    /** The height of the resizable border for a window of that width: the design height (or the
        folded design height) at the window's scale, within the limits of that state. */
    inline int borderHeight (bool folded, int windowWidth)
    {
        const auto scale = scaleFor (windowWidth);
        return folded ? limit (minimumFoldedHeight, designHeight, (int) ((float) foldedDesignHeight / scale))
                      : limit (minimumUnfoldedHeight, designHeight, (int) ((float) designHeight / scale));
    }

    /** What the properties remember of the last window. */
    struct Remembered
    {
        std::optional<bool> folded;
        std::optional<int> width, height;
    };

    struct Restored
    {
        bool folded = false;
        int width = designWidth, height = designHeight;
        bool applies = true; // false: the window keeps its design size
    };

    /** The size a new window opens with, from what was remembered and the monitor's width. */
    inline Restored restore (const Remembered& remembered, int monitorWidth)
    {
        Restored r;
        r.folded = remembered.folded.value_or (false);

        if (remembered.width.has_value())
            r.width = limit (minimumWidth, monitorWidth, *remembered.width);
        if (remembered.height.has_value())
            r.height = limit (minimumFoldedHeight, (int) (monitorWidth / unfoldedAspectRatio), *remembered.height);

        // A window never opens wider than nine tenths of its monitor, nor taller than its width allows.
        r.width = limit (minimumWidth, (int) (monitorWidth * 0.9), r.width);
        r.height = limit (minimumFoldedHeight, (int) (r.width / unfoldedAspectRatio), r.height);

        r.applies = r.width >= minimumWidth && r.height >= minimumFoldedHeight;
        return r;
    }

    /** The window position as remembered: each coordinate limited to 0..1000. */
    inline juce::Point<int> rememberedPosition (juce::Point<int> screenPosition)
    {
        return { limit (0, 1000, screenPosition.x), limit (0, 1000, screenPosition.y) };
    }
}
