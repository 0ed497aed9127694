#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "Protocol/HostKind.h"

/** The kind of host this plug-in runs in, from JUCE's host detection. */
inline HostKind detectHostKind()
{
    juce::PluginHostType host;
    if (host.isAbletonLive()) return HostKind::abletonLive;
    if (host.isLogic())       return HostKind::logic;
    if (host.isCubase())      return HostKind::cubase;
    if (host.isProTools())    return HostKind::proTools;
    return HostKind::other;
}
