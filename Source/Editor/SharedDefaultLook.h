#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "BoxTie.h"

/** The default look, whose alert windows (the framework's message and question boxes and its
    progress windows among them) are tied to the editor they come up over before they show. */
class BoxTyingLook : public juce::LookAndFeel_V3
{
public:
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override
    {
        auto* window = LookAndFeel_V3::createAlertWindow (title, message, button1, button2, button3, iconType,
                                                          numButtons, associatedComponent);
        if (window != nullptr)
            BoxTie::attach (*window, associatedComponent);
        return window;
    }
};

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
    BoxTyingLook look;

    JUCE_DECLARE_NON_COPYABLE (SharedDefaultLook)
};
