#pragma once

#include <juce_core/juce_core.h>
#include <utility>
#include <vector>

/** Where the editor keeps its files: "Zorv Music Inc./Kolt 9" in the user's application-data
    folder, with the hardware bank, the preset library and its "User" folder, the categories
    file and the two properties files. */
struct LibraryFolders
{
    static constexpr const char* plugInPropertiesName = "Kolt 9 Editor";
    static constexpr const char* standalonePropertiesName = "Kolt 9 Editor Standalone";

    /** The layout under the current user's application-data folder. */
    static LibraryFolders locate();
    /** The same layout under any folder (tests). */
    static LibraryFolders under (const juce::File& applicationDataFolder);

    juce::File dataFolder, hardwareBankFolder, presetsLibraryFolder, userPresetsFolder, categoriesFile;

    juce::File propertiesFile (const juce::String& applicationName) const;
    static constexpr const char* factoryLibraryName = "Zorv Music";
    static constexpr const char* factoryPresetsName = "Factory Presets";
    static constexpr const char* userPresetsName = "User";

    juce::File factoryLibraryFolder() const { return presetsLibraryFolder.getChildFile (factoryLibraryName); }
    /** Where the factory presets lie, in folders of their own. */
    juce::File factoryPresetsFolder() const { return factoryLibraryFolder().getChildFile (factoryPresetsName); }

    /** The data folder and the hardware bank folder. */
    void createDataAndBankFolders() const;
    void writeDefaultCategoriesIfMissing() const;
    void createUserPresetsFolder() const;
    /** Seeds both properties files from the embedded default when they don't exist. */
    void seedPropertiesFilesIfMissing() const;

    /** The factory library is missing, or holds no subfolder (files alone don't count). */
    bool factoryLibraryNeedsUnpacking() const;
    /** Unpacks the embedded factory archive, leaving files that already exist alone. */
    void unpackFactoryLibrary() const;

    /** An earlier version kept the factory folders ("Basses", "Pads", ...) straight in "Zorv
        Music". Those folders move, with whatever the user put in them, into "Factory Presets",
        and the factory presets missing there are unpacked; nothing is replaced or deleted.
        Gives every folder moved, as its old and new place; nothing for any other layout. */
    std::vector<std::pair<juce::File, juce::File>> moveEarlierFactoryFolders() const;

    /** Creates the file (and its folders) holding exactly these bytes; the old content is only
        replaced once the new one is completely written. */
    static bool createFileAndFillFromMemory (const juce::File& file, const void* data, size_t numBytes);
};
