#pragma once

#include "Presets/Alerts.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's alert boxes: JUCE's asynchronous alert windows, opened on the message thread. */
namespace WindowAlertSink
{
    /** Makes the alert windows the default sink of the process; calling it again changes nothing. */
    void install();

    /** Opens one of the framework's alert boxes at once, outside the queue, tied to the editor
        (BoxTie::showModal): onResult gets the result of the button the user pressed (the
        framework's numbering), never the cancel of a minimise. */
    void showBox (const juce::MessageBoxOptions& options, std::function<void (int)> onResult);
}
