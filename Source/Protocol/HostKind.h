#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The hosts that the editor treats in their own way. Read once from JUCE's host detection;
    tests choose one directly. */
enum class HostKind
{
    other,
    abletonLive,
    logic,
    cubase,
    proTools
};

inline HostKind detectHostKind()
{
    juce::PluginHostType host;
    if (host.isAbletonLive()) return HostKind::abletonLive;
    if (host.isLogic())       return HostKind::logic;
    if (host.isCubase())      return HostKind::cubase;
    if (host.isProTools())    return HostKind::proTools;
    return HostKind::other;
}
