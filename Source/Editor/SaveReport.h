#pragma once

#include <juce_core/juce_core.h>

/** What one SAVE wrote and could not write, told in one box once every file has been tried:
    the user hears that a sound was saved only when it was, and never gets two boxes at once. */
class SaveReport
{
public:
    explicit SaveReport (bool instrumentAnswered) : answered (instrumentAnswered) {}

    void written (const juce::File& file) { saved.addIfNotAlreadyThere (file); }
    void failed (const juce::File& file)  { notSaved.addIfNotAlreadyThere (file); }

    /** The box's title and text; an empty text when there is nothing to tell (every file was
        written from the instrument's own sound, or there was no file to write). */
    juce::String getTitle() const;
    juce::String getMessage() const;

    /** The box, if there is one to show. */
    void tell() const;

private:
    bool answered;
    juce::Array<juce::File> saved, notSaved;
};
