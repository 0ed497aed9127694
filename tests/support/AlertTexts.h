#pragma once

#include "Presets/Alerts.h"

/** Each alert a recording sink got, as "title: message". */
inline juce::StringArray alertTexts (const RecordingAlertSink& sink)
{
    juce::StringArray texts;
    for (auto& a : sink.getAlerts())
        texts.add (a.title + ": " + a.message);
    return texts;
}
