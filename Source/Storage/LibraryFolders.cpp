/*
 * Works out where the editor's files lie and fills those places from the embedded defaults.
 * locate() picks the base folder and under() derives the paths from it without touching the disk;
 * the other methods then create, seed or unpack there. Defaults go only where nothing exists yet,
 * so user changes survive later starts. moveEarlierFactoryFolders() does nothing once "Factory
 * Presets" exists, so it has to run before unpackFactoryLibrary() creates that folder.
 */
#include "LibraryFolders.h"
#include "BinaryData.h"
#include "LibraryFiles.h"
#include "Presets/SafeFileWriter.h"

LibraryFolders LibraryFolders::locate()
{
    // JUCE reads only ~/.config/user-dirs.dirs; honour the XDG variable as desktop programs do.
    auto xdgConfigHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    // An unset variable reads as empty and a relative one names no fixed place; neither is
    // absolute, so both fall through to the framework's folder.
    if (juce::File::isAbsolutePath (xdgConfigHome))
        return under (juce::File (xdgConfigHome));
    return under (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
}

LibraryFolders LibraryFolders::under (const juce::File& applicationDataFolder)
{
    LibraryFolders f;
    f.dataFolder = applicationDataFolder.getChildFile ("Zorv Music Inc.").getChildFile ("Kolt 9");
    f.hardwareBankFolder = f.dataFolder.getChildFile ("Hardware bank");
    f.presetsLibraryFolder = f.dataFolder.getChildFile ("Presets Library");
    f.userPresetsFolder = f.presetsLibraryFolder.getChildFile ("User");
    f.categoriesFile = f.dataFolder.getChildFile ("PresetCategories.xml");
    return f;
}

juce::File LibraryFolders::propertiesFile (const juce::String& applicationName) const
{
    return dataFolder.getChildFile (applicationName + ".prefs");
}

void LibraryFolders::createDataAndBankFolders() const
{
    dataFolder.createDirectory();
    hardwareBankFolder.createDirectory();
}

void LibraryFolders::writeDefaultCategoriesIfMissing() const
{
    if (! categoriesFile.exists())
        createFileAndFillFromMemory (categoriesFile, BinaryData::PresetCategories_xml,
                                     (size_t) BinaryData::PresetCategories_xmlSize);
}

void LibraryFolders::createUserPresetsFolder() const
{
    // Missing parents are made too, so presetsLibraryFolder exists after this as well.
    userPresetsFolder.createDirectory();
}

void LibraryFolders::seedPropertiesFilesIfMissing() const
{
    for (auto* name : { standalonePropertiesName, plugInPropertiesName })
    {
        auto file = propertiesFile (name);
        if (! file.existsAsFile())
            createFileAndFillFromMemory (file, BinaryData::DEFAULTKolt9_Editor_Standalone_prefs,
                                         (size_t) BinaryData::DEFAULTKolt9_Editor_Standalone_prefsSize);
    }
}

bool LibraryFolders::factoryLibraryNeedsUnpacking() const
{
    auto folder = factoryLibraryFolder();
    // Hidden folders count too: findDirectories without ignoreHiddenFiles lists them.
    return ! folder.isDirectory() || folder.getNumberOfChildFiles (juce::File::findDirectories, "*") == 0;
}

void LibraryFolders::unpackFactoryLibrary() const
{
    // The stream reads the embedded bytes in place (false: no copy) and the archive reads through
    // the stream, so the stream has to outlive it.
    juce::MemoryInputStream archiveStream (BinaryData::Zorv_Music_zip, (size_t) BinaryData::Zorv_Music_zipSize, false);
    juce::ZipFile archive (archiveStream);
    // Each preset is written whole or not at all: the framework's own unpacking leaves an empty
    // or cut-off file on a full disk, which later starts would keep as a damaged preset.
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto* entry = archive.getEntry (i);
        const auto target = presetsLibraryFolder.getChildFile (entry->filename);
        // getChildFile resolves ".." in an entry's name: "../x.syx" would land beside the presets
        // library, so it is skipped.
        if (! target.isAChildOf (presetsLibraryFolder))
            continue;
        if (entry->filename.endsWithChar ('/'))
        {
            target.createDirectory();
            continue;
        }
        // A preset the user has changed stays as it is. The parent is made here because an archive
        // may list a file without an entry for its folder.
        if (target.exists() || ! target.getParentDirectory().createDirectory())
            continue;

        std::unique_ptr<juce::InputStream> in (archive.createStreamForEntry (i));
        juce::MemoryBlock bytes;
        // A short read fails the size comparison and writes nothing, so the preset stays missing
        // and a later call can try it again.
        if (in != nullptr && in->readIntoMemoryBlock (bytes) == (size_t) entry->uncompressedSize)
            SafeFileWriter::replaceFileWithData (target, bytes.getData(), bytes.getSize());
    }
}

std::vector<std::pair<juce::File, juce::File>> LibraryFolders::moveEarlierFactoryFolders() const
{
    const auto factory = factoryLibraryFolder();
    const auto presets = factoryPresetsFolder();
    if (! factory.isDirectory() || presets.exists())
        return {};

    // The factory's own folder names, from the archive: "Zorv Music/Factory Presets/<folder>/...".
    juce::MemoryInputStream archiveStream (BinaryData::Zorv_Music_zip, (size_t) BinaryData::Zorv_Music_zipSize, false);
    juce::ZipFile archive (archiveStream);
    // For the entry "Zorv Music/Factory Presets/Pads/Warm.syx" the prefix is cut off, leaving
    // "Pads/Warm.syx", and the part before the next "/" gives "Pads". Folders the user made under
    // other names are not in this list and stay where they are.
    const auto prefix = juce::String (factoryLibraryName) + "/" + factoryPresetsName + "/";
    juce::StringArray factoryFolders;
    for (int i = 0; i < archive.getNumEntries(); ++i)
        if (auto name = archive.getEntry (i)->filename; name.startsWith (prefix))
            factoryFolders.addIfNotAlreadyThere (name.substring (prefix.length()).upToFirstOccurrenceOf ("/", false, false));

    std::vector<std::pair<juce::File, juce::File>> moved;
    for (auto& name : factoryFolders)
    {
        const auto old = factory.getChildFile (name);
        // An entry for the prefix folder itself gives an empty name, which would stand for the
        // whole factory folder.
        if (name.isEmpty() || ! old.isDirectory())
            continue;
        // Made only when there is a folder to move, because its mere existence makes later calls
        // return early.
        if (! presets.createDirectory())
            return moved;
        if (LibraryFiles::moveWithoutReplacing (old, presets.getChildFile (name)).wasOk())
            moved.emplace_back (old, presets.getChildFile (name));
    }

    // Unpacking has to follow the moves: done first, it would create the target folders, and
    // moveWithoutReplacing refuses a target that exists.
    if (! moved.empty())
        unpackFactoryLibrary();
    return moved;
}

bool LibraryFolders::createFileAndFillFromMemory (const juce::File& file, const void* data, size_t numBytes)
{
    if (! file.getParentDirectory().createDirectory())
        return false;
    return SafeFileWriter::replaceFileWithData (file, data, numBytes);
}
