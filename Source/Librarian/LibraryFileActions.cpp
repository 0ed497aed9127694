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

namespace LibraryFileActions
{
    void copySlotsInto (const juce::File& folder, const std::vector<int>& slots,
                        const juce::Array<juce::File>& slotFiles, const juce::OwnedArray<SysexReader>& slotPresets,
                        LibraryReport& report)
    {
        for (auto slot : slots)
        {
            const auto file = slotFiles[slot];
            if (! file.existsAsFile())
                continue;

            auto* preset = slotPresets[slot];
            auto name = LibraryFiles::legalName (preset != nullptr ? preset->getPresetName() : juce::String());
            if (name.isEmpty())
                name = "Untitled";

            juce::File made;
            report.add (LibraryFiles::copyIntoFolder (file, folder, name, made));
        }
    }

    void copyFilesInto (const juce::File& folder, const juce::StringArray& paths, LibraryReport& report)
    {
        for (auto& path : paths)
        {
            if (! juce::File::isAbsolutePath (path))
                continue;
            const juce::File file (path);
            juce::File made;
            report.add (LibraryFiles::copyIntoFolder (file, folder, file.getFileNameWithoutExtension(), made));
        }
    }

    void copyDroppedFilesInto (const juce::File& folder, const juce::StringArray& paths, bool skipFilesInside,
                               LibraryReport& report)
    {
        juce::StringArray presets;
        for (auto& path : paths)
        {
            const juce::File file (path);
            if (skipFilesInside && file.isAChildOf (folder))
                continue;
            if (LibraryFiles::isPresetFile (file))
                presets.add (path);
            else
                report.add ("\"" + file.getFileName() + "\" is no Kolt 9 preset file (a 756-byte .syx file).");
        }
        copyFilesInto (folder, presets, report);
    }

    void movePresetsInto (const juce::File& folder, const juce::Array<juce::File>& files, bool copy,
                          LibraryReport& report, std::vector<std::pair<juce::File, juce::File>>* moved)
    {
        for (auto& file : files)
        {
            if (! file.existsAsFile())
                continue;
            if (file.getParentDirectory() == folder)
                continue;

            juce::File made;
            const auto base = file.getFileNameWithoutExtension();
            const auto result = copy ? LibraryFiles::copyIntoFolder (file, folder, base, made)
                                     : LibraryFiles::moveIntoFolder (file, folder, base, made);
            report.add (result);
            if (result.wasOk() && ! copy && moved != nullptr)
                moved->emplace_back (file, made);
        }
    }
}
