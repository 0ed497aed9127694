#pragma once

#include <juce_core/juce_core.h>

/** New Folder, as the librarian page and the save dialog make one. */
namespace NewFolder
{
    /** Makes the folder that the typed name gives directly inside the parent
        (LibraryFiles::childFor). Fails, making nothing, with the words an "Error" box tells: a
        name that cannot be a folder's, a file or folder of that name there already, or the
        failure and its cause. */
    juce::Result makeIn (const juce::File& parent, const juce::String& typedName);
}
