#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** Replaces several files as one step: every new content is first written completely beside
    its file, and only then are all of them moved over the old files. When a content cannot be
    written, every file stays as it was; when a move fails, the others still go ahead, and
    getReplaced() tells which files took their new content. */
class FileReplacement
{
public:
    void add (const juce::File& file, juce::MemoryBlock content);
    bool isEmpty() const noexcept { return replacements.empty(); }

    /** False when a file could not be replaced. */
    bool commit();

    /** The files that the last commit replaced. */
    const std::vector<juce::File>& getReplaced() const noexcept { return replaced; }

private:
    std::vector<std::pair<juce::File, juce::MemoryBlock>> replacements;
    std::vector<juce::File> replaced;
};
