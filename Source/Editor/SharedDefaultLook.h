#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look-and-feel that every open editor of the process shares as the application's
    default. It is made when the first editor opens and goes when the last one closes, so
    closing one editor never changes the look of another. Editors hold it through
    juce::SharedResourcePointer<SharedDefaultLook>. Message thread only. */
class SharedDefaultLook
{
public:
    SharedDefaultLook() { juce::LookAndFeel::setDefaultLookAndFeel (&look); }

    ~SharedDefaultLook()
    {
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == &look)
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    juce::LookAndFeel& get() { return look; }

private:
    juce::LookAndFeel_V3 look;

    JUCE_DECLARE_NON_COPYABLE (SharedDefaultLook)
};
