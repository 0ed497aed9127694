#pragma once

#include "Presets/Alerts.h"

/** The editor's alert boxes: JUCE's asynchronous alert windows, opened on the message thread. */
namespace WindowAlertSink
{
    /** Makes the alert windows the default sink of the process; calling it again changes nothing. */
    void install();
}
