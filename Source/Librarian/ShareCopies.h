#pragma once

#include <juce_core/juce_core.h>

/** The copies of the presets being shared, under plain file names that any mail program and
    the share service take, in a temporary folder of their own that goes with this object. */
class ShareCopies
{
public:
    /** The plain name of a shared file's copy: blanks and dots become "_", every other
        character but ASCII letters, digits and "_" goes, at most 128 characters, "Kolt_9_" in
        front of a leading digit, "Kolt_9_preset" when nothing is left; then the extension. */
    static juce::String copyNameFor (const juce::File& sharedFile);

    ShareCopies();
    ~ShareCopies();

    /** Copies each file under its copy name, made unique among these copies ("_2", "_3", ...)
        so that no preset replaces another; false, naming the file, when one cannot be copied. */
    bool copy (const juce::Array<juce::File>& files, juce::String& failedFile);

    /** The full paths of the copies, in the order of the files. */
    juce::StringArray paths() const { return copyPaths; }

    /** Deletes the copies and their folder. */
    void removeAll();

    juce::File getFolder() const { return folder; }

private:
    juce::File folder;
    juce::StringArray copyPaths;

    JUCE_DECLARE_NON_COPYABLE (ShareCopies)
};
