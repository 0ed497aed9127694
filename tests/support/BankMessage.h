#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <algorithm>
#include <vector>

/** A whole bank for the instrument, as a restore sends it: 203,800 bytes behind the bank's
    header, a minute on a cable. */
inline juce::MidiMessage aWholeBank()
{
    std::vector<juce::uint8> bytes (203800, 0x11);
    const juce::uint8 header[] = { 0xf0, 0x04, 0x0c, 0x01, 0x06, 0x00 };
    std::copy (std::begin (header), std::end (header), bytes.begin());
    bytes.back() = 0xf7;
    return juce::MidiMessage (bytes.data(), (int) bytes.size());
}
