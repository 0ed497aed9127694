/*
 * Turns the outcome of one save into the wording of a single box. The text is built afresh from
 * the two lists of files at each call, so the cause of a failure is looked up when the box is
 * worded, not when the write failed. Failures decide the title and come before the files that were
 * written.
 */
#include "SaveReport.h"
#include "Presets/Alerts.h"
#include "Presets/SysexReader.h"
#include "Presets/WriteFailure.h"

namespace
{
    const juce::String notSent ("The Kolt 9 did not send its current sound.");

    juce::String quoted (const juce::File& file)
    {
        return "\"" + file.getFileName() + "\"";
    }

    juce::String causeOf (const juce::File& file)
    {
        return WriteFailure::describe (WriteFailure::find (file, SysexReader::presetDumpSize), file);
    }
}

juce::String SaveReport::getTitle() const
{
    return notSaved.isEmpty() ? "Warning" : "Error";
}

juce::String SaveReport::getMessage() const
{
    if (notSaved.isEmpty())
        return answered || saved.isEmpty() ? juce::String() : notSent + "\nThe sound shown in the Editor was saved.";

    juce::String text;
    if (! answered)
        text << notSent << "\n";

    // One failure with nothing written gets the short message; one failure beside one written file
    // goes on to the list, which names both.
    if (saved.isEmpty() && notSaved.size() == 1)
        return text + SysexReader::writeFailedMessage (notSaved.getFirst());

    text << "Couldn't write to sysex to file.\n";
    if (saved.isEmpty())
        text << "Nothing was saved.\n";
    for (auto& file : notSaved)
        text << quoted (file) << " was not saved: " << causeOf (file) << "."
             << (file.existsAsFile() ? " It keeps what it held.\n" : "\n");
    for (auto& file : saved)
        text << quoted (file) << " was saved.\n";
    return text.trimEnd();
}

void SaveReport::tell() const
{
    const auto message = getMessage();
    if (message.isNotEmpty())
        Alerts::showMessage (AlertIcon::warning, getTitle(), message);
}
