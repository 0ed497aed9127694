#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The scroll bars of the librarian's lists and of the mapping page: a faint track and a dark
    thumb, without buttons. */
class VerticalScrollBarLookAndFeel : public juce::LookAndFeel_V1
{
public:
    VerticalScrollBarLookAndFeel() = default;

    bool areScrollbarButtonsVisible() override { return false; }
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int, int, int, bool, bool, bool) override {}
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool isVertical,
                        int thumbStart, int thumbSize, bool mouseOver, bool mouseDown) override;
    int getScrollbarButtonSize (juce::ScrollBar&) override { return 12; }
};
