#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** Replaces several files as one step: every new content is first written completely beside
    its file, and only then are all of them moved over the old files. When a content cannot be
    written, every file stays as it was. */
class FileReplacement
{
public:
    void add (const juce::File& file, juce::MemoryBlock content);
    bool isEmpty() const noexcept { return replacements.empty(); }

    /** False when a file could not be replaced. */
    bool commit();

private:
    std::vector<std::pair<juce::File, juce::MemoryBlock>> replacements;
};
