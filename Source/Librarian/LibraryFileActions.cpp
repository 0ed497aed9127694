/*
 * Copies or moves presets, slot files and dropped files into a library folder, one file at a time.
 * A file that fails does not stop the ones after it: its problem goes into the caller's
 * LibraryReport, which gathers them until showIfAny puts them in a single message. Preset copies
 * first pass isWholePreset, whereas dropped files and moves are not checked for content.
 */
#include "LibraryFileActions.h"
#include "Presets/Alerts.h"
#include "Storage/LibraryFiles.h"

void LibraryReport::add (const juce::Result& result)
{
    if (result.failed())
        problems.add (result.getErrorMessage());
}

void LibraryReport::showIfAny (const juce::String& heading) const
{
    if (! problems.isEmpty())
        Alerts::showMessage (AlertIcon::warning, "Error", heading + "\n\n" + problems.joinIntoString ("\n"));
}

namespace
{
    /** Whether a file may be copied as a preset: a damaged one is named in the report instead. A
        file that is gone goes on to the copy, which says so. */
    bool isWholePreset (const juce::File& file, LibraryReport& report)
    {
        // The existence test has to come first, otherwise a missing file would be reported as
        // damaged.
        if (! file.existsAsFile() || SysexReader::readPresetFile (file).has_value())
            return true;
        report.add ("\"" + file.getFileName() + "\" is not a valid Kolt 9 preset file: it is damaged, "
                    "or it holds no Kolt 9 sound. It was not copied.");
        return false;
    }

    void copyFilesInto (const juce::File& folder, const juce::StringArray& paths, bool presetsOnly, LibraryReport& report)
    {
        for (auto& path : paths)
        {
            if (! juce::File::isAbsolutePath (path))
                continue;
            const juce::File file (path);
            if (presetsOnly && ! isWholePreset (file, report))
                continue;
            juce::File made;
            report.add (LibraryFiles::copyIntoFolder (file, folder, made));
        }
    }
}

namespace LibraryFileActions
{
    void copySlotsInto (const juce::File& folder, const std::vector<int>& slots,
                        const juce::Array<juce::File>& slotFiles, const juce::OwnedArray<SysexReader>& slotPresets,
                        LibraryReport& report)
    {
        for (auto slot : slots)
        {
            // An index outside the array yields a default File, which does not exist, so such a
            // slot is skipped without a report.
            const auto file = slotFiles[slot];
            if (! file.existsAsFile() || ! isWholePreset (file, report))
                continue;

            auto* preset = slotPresets[slot];
            // The copy is named after the preset, as the slot's own file name is just its number.
            // A missing reader or a name with nothing legal left ends up as "Untitled".
            auto name = LibraryFiles::legalName (preset != nullptr ? preset->getPresetName() : juce::String());
            if (name.isEmpty())
                name = "Untitled";

            juce::File made;
            report.add (LibraryFiles::copyIntoFolder (file, folder, name, made));
        }
    }

    void copyPresetsInto (const juce::File& folder, const juce::StringArray& paths, LibraryReport& report)
    {
        copyFilesInto (folder, paths, true, report);
    }

    void copyDroppedFilesInto (const juce::File& folder, const juce::StringArray& paths, bool skipFilesInside,
                               LibraryReport& report)
    {
        juce::StringArray files;
        for (auto& path : paths)
        {
            if (! juce::File::isAbsolutePath (path))
                continue;
            const juce::File file (path);
            // This holds at any depth below the folder, so a file in one of its subfolders is
            // skipped too.
            if (skipFilesInside && file.isAChildOf (folder))
                continue;
            if (file.isDirectory())
                report.add ("\"" + file.getFileName() + "\" is a folder: only files are copied into the library.");
            else
                files.add (path);
        }
        copyFilesInto (folder, files, false, report);
    }

    void movePresetsInto (const juce::File& folder, const juce::Array<juce::File>& files, bool copy,
                          LibraryReport& report, std::vector<std::pair<juce::File, juce::File>>* moved)
    {
        for (auto& file : files)
        {
            if (! file.existsAsFile())
                continue;
            // A file already directly in the folder stays as it is, even when copying. The content
            // check runs for copies alone, so a damaged file can still be moved.
            if (file.getParentDirectory() == folder || (copy && ! isWholePreset (file, report)))
                continue;

            juce::File made;
            const auto result = copy ? LibraryFiles::copyIntoFolder (file, folder, made)
                                     : LibraryFiles::moveIntoFolder (file, folder, made);
            report.add (result);
            // Each pair holds the old and the new place, and only for moves that succeeded, so the
            // caller can follow files whose old path is gone. Callers with no use for this pass
            // null.
            if (result.wasOk() && ! copy && moved != nullptr)
                moved->emplace_back (file, made);
        }
    }
}
