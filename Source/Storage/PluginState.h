#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/** The block the host keeps in its project for each instance: the current sound as a 756-byte
    preset dump, then the element "PLUGINSETTINGS" (whether the instance was the active one)
    in JUCE's binary XML form. The form carries no version: it is fixed. */
struct PluginState
{
    static constexpr size_t dumpSize = 756;

    /** The whole block: a copy of the dump, then the settings element. */
    static void write (juce::MemoryBlock& destination, const juce::MemoryBlock& presetDump, bool instanceIsActive);

    /** What a block gives back. Either part may be missing on its own. */
    struct Restored
    {
        /** The preset dump, when it is one that may be decoded and sent: F0 first, F7 last and
            only data bytes between them. */
        std::optional<juce::MemoryBlock> presetDump;
        /** The saved active flag, when the settings element holds it. */
        std::optional<bool> instanceIsActive;
    };

    /** Nothing at all for a block shorter than a dump (or no block). */
    static std::optional<Restored> read (const void* data, int sizeInBytes);

    /** F0 first, F7 last, and every byte between them a data byte (0..127). */
    static bool isWellFormedDump (const void* data, size_t size);
};
