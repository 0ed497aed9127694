/*
 * Makes one folder from a typed name: it rules out unusable and taken names before touching the
 * disk, and words a failed creation by its cause.
 */
#include "NewFolder.h"
#include "Presets/WriteFailure.h"
#include "Storage/LibraryFiles.h"

juce::Result NewFolder::makeIn (const juce::File& parent, const juce::String& typedName)
{
    const auto folder = LibraryFiles::childFor (parent, typedName);
    if (folder == juce::File())
        return juce::Result::fail ("This name cannot be given to a folder.\nPlease choose a different name.");
    if (folder.exists())
        return juce::Result::fail ("The folder name you are using already exists.\nPlease choose a different name.");

    if (const auto made = folder.createDirectory(); made.failed() || ! folder.isDirectory())
    {
        // The message of createDirectory itself is used only when the search for a cause gives
        // nothing more exact than notWritten.
        const auto cause = WriteFailure::find (folder, 0);
        return juce::Result::fail ("The folder \"" + folder.getFileName() + "\" could not be created: "
                                   + (cause == WriteFailure::Cause::notWritten ? made.getErrorMessage() : WriteFailure::describe (cause, folder))
                                   + ".");
    }
    return juce::Result::ok();
}
