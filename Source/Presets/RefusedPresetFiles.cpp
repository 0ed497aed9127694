/*
 * Gathers the names of files that could not be read as presets and reports them in one warning. A
 * batch calls check or add for each file and tellIfAny at the end; tell and readOrTell do the same
 * for a single file through a temporary collector.
 */
#include "RefusedPresetFiles.h"
#include "Alerts.h"
#include "SysexReader.h"

RefusedPresetFiles::RefusedPresetFiles (juce::String consequenceForOne, juce::String consequenceForSeveral)
    : forOne (std::move (consequenceForOne)), forSeveral (std::move (consequenceForSeveral))
{
}

// The decoded preset is thrown away; readOrTell is the call that keeps it.
bool RefusedPresetFiles::check (const juce::File& file)
{
    if (SysexReader::readPresetFile (file).has_value())
        return true;
    add (file);
    return false;
}

void RefusedPresetFiles::add (const juce::File& file)
{
    // Names are compared without their folder, so two files of the same name are listed once.
    refused.addIfNotAlreadyThere ("\"" + file.getFileName() + "\"");
}

juce::String RefusedPresetFiles::getMessage() const
{
    // An empty list would get the plural text, which is why tellIfAny tests for it first.
    if (refused.size() == 1)
        return refused[0] + " is not a valid Kolt 9 preset file: it is damaged, or it holds no Kolt 9 sound.\n\n" + forOne;

    return "These files are not valid Kolt 9 preset files: they are damaged, or they hold no Kolt 9 sound.\n\n"
           + refused.joinIntoString ("\n") + "\n\n" + forSeveral;
}

void RefusedPresetFiles::tellIfAny() const
{
    if (! isEmpty())
        Alerts::showMessage (AlertIcon::warning, "Error", getMessage());
}

void RefusedPresetFiles::tell (const juce::File& file)
{
    RefusedPresetFiles one;
    one.add (file);
    one.tellIfAny();
}

std::optional<SysexReader> RefusedPresetFiles::readOrTell (const juce::File& file, const juce::String& consequence)
{
    // On failure the warning is sent and the empty optional is still returned, so the caller must
    // test it.
    auto preset = SysexReader::readPresetFile (file);
    if (! preset.has_value())
    {
        RefusedPresetFiles one (consequence);
        one.add (file);
        one.tellIfAny();
    }
    return preset;
}
