/*
 * Starts the real plug-in processor on a temporary data folder and a simulated instrument, and
 * checks what a start creates, what it leaves alone and what an instance sends when it is
 * destroyed. Tests about later starts share a pattern: a first instance is started and destroyed
 * at once to fill the data folder, the test edits files or preferences, and another instance is
 * started on the result. The factory archive embedded in the program is the reference for what
 * must be unpacked.
 */
#include <gtest/gtest.h>
#include "BinaryData.h"
#include "Host/InstanceRegistry.h"
#include "PluginProcessor.h"
#include "ScratchMounts.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"

namespace
{
    std::unique_ptr<PluginAudioProcessor> startInstance (SimulatedInstrument& instrument)
    {
        return std::make_unique<PluginAudioProcessor> (instrument.processorEnvironment());
    }

    juce::StringArray relativePathsUnder (const juce::File& folder)
    {
        juce::StringArray paths;
        for (auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            paths.add (entry.getFile().getRelativePathFrom (folder));
        paths.sort (false);
        return paths;
    }

    // Zip entries for folders end in a slash, which is cut off so that they compare equal to paths
    // read from disk. The stream reads the embedded data in place and has to outlive the ZipFile,
    // which only refers to it.
    juce::StringArray factoryArchiveEntries()
    {
        juce::MemoryInputStream stream (BinaryData::Zorv_Music_zip, (size_t) BinaryData::Zorv_Music_zipSize, false);
        juce::ZipFile zip (stream);
        juce::StringArray names;
        for (int i = 0; i < zip.getNumEntries(); ++i)
            names.add (zip.getEntry (i)->filename.trimCharactersAtEnd ("/"));
        return names;
    }
}

class ProcessorStartup : public TempDataFolderTest
{
protected:
    // As a member of the fixture the instrument outlives the processors, which the tests hold as
    // local variables and which may send to it even while being destroyed.
    SimulatedInstrument instrument;
};

TEST_F (ProcessorStartup, FirstStartCreatesTheDataFolderAndItsFiles)
{
    auto processor = startInstance (instrument);
    auto f = data.folders();

    auto paths = relativePathsUnder (f.dataFolder);
    juce::StringArray expected { "Hardware bank", "Kolt 9 Editor.prefs", "Kolt 9 Editor Standalone.prefs",
                                 "PresetCategories.xml", "Presets Library", "Presets Library/User" };
    // An archive can name a folder itself or only imply it through the files inside, so both loops
    // add a path only once. For an entry "A/B/x.syx" this loop adds the file, and the next one
    // walks up from "/A/B" to "/A" and adds both, stopping at the root.
    for (auto& entry : factoryArchiveEntries())
        expected.addIfNotAlreadyThere ("Presets Library/" + entry);
    // Folders that the archive names only through its files.
    for (auto& entry : factoryArchiveEntries())
        for (auto parent = juce::File ("/" + entry).getParentDirectory(); parent.getFullPathName() != "/"; parent = parent.getParentDirectory())
            expected.addIfNotAlreadyThere ("Presets Library" + parent.getFullPathName());
    // The order has to match that of relativePathsUnder, which also sorts with regard to case.
    expected.sort (false);
    EXPECT_EQ (paths, expected);

    juce::MemoryBlock categories;
    ASSERT_TRUE (f.categoriesFile.loadFileAsData (categories));
    EXPECT_EQ (categories, juce::MemoryBlock (BinaryData::PresetCategories_xml, (size_t) BinaryData::PresetCategories_xmlSize));

    auto& p = processor->getProperties();
    EXPECT_EQ (p.getValue ("PresetSelectorFolder"), f.hardwareBankFolder.getFullPathName());
    EXPECT_EQ (p.getValue ("CurrentWorkingDirectory"), f.userPresetsFolder.getFullPathName());
    EXPECT_EQ (p.getValue ("CurrentWorkingDirectorySequence"), f.dataFolder.getFullPathName());
    EXPECT_EQ (p.getValue ("CurrentWorkingDirectoryBank"), f.dataFolder.getFullPathName());
    EXPECT_EQ (p.getValue ("AutoSend"), "1");
    EXPECT_EQ (p.getValue ("HardwareIsConnected"), "0");
    EXPECT_EQ (p.getValue ("FirmwareVersion"), "disconnected");
    // Keys of the default file.
    EXPECT_EQ (p.getValue ("KnobBehavior"), "Vertical");
    EXPECT_EQ (p.getValue ("keyboard_priority"), "2");
    EXPECT_EQ (p.getValue ("follow_spp"), "1");
    EXPECT_TRUE (p.getValue ("CCMAPPING").contains ("Mod Wheel"));
    EXPECT_EQ (processor->getControllerMapping().getProperty ("74").toString(), "Osc1 Octave");
}

TEST_F (ProcessorStartup, LaterStartsLeaveTheUsersFilesAlone)
{
    // The instance is destroyed at once, so it is gone before the test edits the files and cannot
    // save over them.
    startInstance (instrument).reset();
    auto f = data.folders();

    ASSERT_TRUE (f.categoriesFile.replaceWithText ("<CATEGORY><_1 Name=\"MINE\"/></CATEGORY>"));
    auto factoryFile = f.factoryLibraryFolder().getChildFile ("Mine.syx");
    ASSERT_TRUE (factoryFile.replaceWithText ("mine"));
    {
        // A PropertiesFile saves its changes when it is destroyed, so the closing brace is what
        // puts these values on disk before the next start reads them.
        juce::PropertiesFile::Options o;
        juce::PropertiesFile prefs (f.propertiesFile ("Kolt 9 Editor"), o);
        prefs.setValue ("KnobBehavior", "Rotary");
        prefs.removeValue ("AutoSend");
        prefs.setValue ("FirmwareVersion", "1.1.1");
    }

    auto processor = startInstance (instrument);
    EXPECT_EQ (f.categoriesFile.loadFileAsString(), "<CATEGORY><_1 Name=\"MINE\"/></CATEGORY>");
    EXPECT_EQ (factoryFile.loadFileAsString(), "mine");
    auto& p = processor->getProperties();
    EXPECT_EQ (p.getValue ("KnobBehavior"), "Rotary");       // kept
    EXPECT_EQ (p.getValue ("AutoSend"), "1");                // re-seeded
    EXPECT_EQ (p.getValue ("FirmwareVersion"), "disconnected"); // reset at every start
}

TEST_F (ProcessorStartup, FactoryLibraryIsUnpackedOnlyWithoutSubfolders)
{
    auto f = data.folders();
    // What decides is a subfolder straight in the factory library folder, even an empty one. Loose
    // files do not count: they neither stop the unpacking nor are lost in it.
    struct Case { const char* name; bool emptySubfolder; bool looseFile; bool unpacks; };
    for (auto c : { Case { "one empty subfolder", true, false, false }, Case { "files only", false, true, true },
                    Case { "missing", false, false, true } })
    {
        f.dataFolder.deleteRecursively();
        auto factory = f.factoryLibraryFolder();
        if (c.emptySubfolder)
            factory.getChildFile ("Empty").createDirectory();
        if (c.looseFile)
            factory.getChildFile ("Loose.syx").create();

        startInstance (instrument).reset();

        auto subfolders = factory.findChildFiles (juce::File::findDirectories, false);
        if (c.unpacks)
        {
            EXPECT_FALSE (subfolders.isEmpty()) << c.name;
        }
        else
        {
            EXPECT_EQ (subfolders.size(), 1) << c.name;
        }
        if (c.looseFile)
        {
            EXPECT_TRUE (factory.getChildFile ("Loose.syx").existsAsFile()) << c.name;
        }
    }
}

// A disk too small for the factory library takes as many presets as fit, each one whole: none is
// left empty or cut off, to be kept by every later start as a damaged preset.
TEST_F (ProcessorStartup, AFactoryLibraryUnpackedOnADiskThatFillsUpHoldsOnlyWholePresets)
{
    auto f = data.folders();
    // By size alone, 24576 bytes hold 32 files of 756 bytes, and a file system that hands out
    // whole blocks holds fewer. The small disk has to be in place before the unpacking, which is
    // called directly here, with no processor involved.
    ScratchMounts::FullDisk disk (f.presetsLibraryFolder, 24 * 1024);
    if (! disk.isMounted())
        GTEST_SKIP() << disk.whyNotMounted();

    f.unpackFactoryLibrary();

    juce::MemoryInputStream stream (BinaryData::Zorv_Music_zip, (size_t) BinaryData::Zorv_Music_zipSize, false);
    juce::ZipFile zip (stream);
    int whole = 0, missing = 0;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        const auto file = f.presetsLibraryFolder.getChildFile (entry->filename);
        if (entry->filename.endsWithChar ('/'))
            continue;
        // A preset that did not fit may be missing altogether; one that is there has to match the
        // archive byte for byte.
        if (! file.existsAsFile())
        {
            ++missing;
            continue;
        }
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        juce::MemoryBlock expected, actual;
        in->readIntoMemoryBlock (expected);
        file.loadFileAsData (actual);
        EXPECT_TRUE (actual == expected) << entry->filename;
        ++whole;
    }
    // Both counts have to be above zero: with no whole preset the comparison above never ran, and
    // with none missing the disk never filled up.
    EXPECT_GT (whole, 0);
    EXPECT_GT (missing, 0) << "the disk was meant to fill up";
    EXPECT_TRUE (f.presetsLibraryFolder.findChildFiles (juce::File::findFiles, true, ".*").isEmpty()) << "no half-written file left";
}

TEST_F (ProcessorStartup, FactoryPresetsLieInTheirOwnFolder)
{
    startInstance (instrument).reset();
    auto f = data.folders();

    EXPECT_EQ (f.factoryLibraryFolder().findChildFiles (juce::File::findFilesAndDirectories, false),
               juce::Array<juce::File> { f.factoryPresetsFolder() });
    EXPECT_TRUE (f.factoryPresetsFolder().getChildFile ("Pads/Warm Pad 1.syx").existsAsFile());
}

TEST_F (ProcessorStartup, AnEarlierLibraryLayoutMovesIntoFactoryPresetsAndKeepsTheUsersFiles)
{
    // The data folder of an earlier version: the factory folders straight in "Zorv Music", one
    // factory preset edited by the user, one preset and one folder of the user's own.
    auto f = data.folders();
    auto factory = f.factoryLibraryFolder();
    // "Basses" is the name of a factory folder and "Mine" is not, and that decides what moves:
    // "Basses" goes as a whole, the user's own preset in it included, while "Mine" stays where it
    // is.
    ASSERT_TRUE (factory.getChildFile ("Basses").createDirectory());
    ASSERT_TRUE (factory.getChildFile ("Basses/Round Sub Bass.syx").replaceWithText ("edited by the user"));
    ASSERT_TRUE (factory.getChildFile ("Basses/My Own Bass.syx").replaceWithText ("mine"));
    ASSERT_TRUE (factory.getChildFile ("Mine").createDirectory());
    ASSERT_TRUE (factory.getChildFile ("Mine/Other.syx").replaceWithText ("other"));
    {
        juce::PropertiesFile prefs (f.propertiesFile ("Kolt 9 Editor"), {});
        prefs.setValue ("LibrarianBrowserFolder", factory.getChildFile ("Basses").getFullPathName());
        prefs.setValue ("PresetSelectorFolder", factory.getChildFile ("Mine").getFullPathName());
    }

    auto processor = startInstance (instrument);

    const auto basses = f.factoryPresetsFolder().getChildFile ("Basses");
    EXPECT_FALSE (factory.getChildFile ("Basses").exists());
    EXPECT_EQ (basses.getChildFile ("Round Sub Bass.syx").loadFileAsString(), "edited by the user");
    EXPECT_EQ (basses.getChildFile ("My Own Bass.syx").loadFileAsString(), "mine");
    EXPECT_EQ (factory.getChildFile ("Mine/Other.syx").loadFileAsString(), "other");
    // The factory presets that were not there come back; the edited one is not replaced.
    EXPECT_EQ (basses.getChildFile ("Acid Squelch Bass.syx").getSize(), 756);
    EXPECT_TRUE (f.factoryPresetsFolder().getChildFile ("Pads/Warm Pad 1.syx").existsAsFile());

    auto& p = processor->getProperties();
    // A saved folder setting that pointed to a moved folder follows it to the new place; one that
    // pointed to a folder left in place is unchanged.
    EXPECT_EQ (p.getValue ("LibrarianBrowserFolder"), basses.getFullPathName());
    EXPECT_EQ (p.getValue ("PresetSelectorFolder"), factory.getChildFile ("Mine").getFullPathName());

    // Once moved, later starts leave the layout alone.
    processor.reset();
    // "Pads" is a factory folder name too, so it would have been moved at the first start, as
    // "Basses" was. With the new layout in place it has to stay.
    ASSERT_TRUE (factory.getChildFile ("Pads").createDirectory());
    startInstance (instrument).reset();
    EXPECT_TRUE (factory.getChildFile ("Pads").isDirectory());
    EXPECT_EQ (basses.getChildFile ("Round Sub Bass.syx").loadFileAsString(), "edited by the user");
}

TEST_F (ProcessorStartup, AnUnreadableControllerMappingLeavesItEmpty)
{
    startInstance (instrument).reset();
    {
        juce::PropertiesFile prefs (data.folders().propertiesFile ("Kolt 9 Editor"), {});
        // The XML breaks off inside an attribute and cannot be parsed. As the key is present, its
        // default is not put back either, and the mapping ends up with no properties at all.
        prefs.setValue ("CCMAPPING", "<CCMAPPING 1=");
    }
    auto processor = startInstance (instrument);
    EXPECT_EQ (processor->getControllerMapping().getNumProperties(), 0);
}

TEST_F (ProcessorStartup, NamesToIdsProgramsAndInstanceNumbers)
{
    auto first = startInstance (instrument);

    // The lookup takes internal names and not those shown to the user: "Filter Cutoff" is the
    // display name of parameter 98, yet only "p_Filter_Cutoff" finds it. An unknown or empty name
    // gives -1.
    struct Case { const char* name; int id; };
    for (auto c : { Case { "", -1 }, Case { "p_Pitch_Wheel", 0 }, Case { "p_Filter_Cutoff", 98 }, Case { "PanelOn", 175 },
                    Case { "Filter Cutoff", -1 }, Case { "nothing", -1 } })
        EXPECT_EQ (first->getParameterIDFromName (c.name), c.id) << c.name;

    EXPECT_EQ (first->getNumPrograms(), 1);
    EXPECT_EQ (first->getProgramName (0), "Default");
    EXPECT_EQ (first->getProgramName (1), "");
    first->setCurrentProgram (2);
    EXPECT_EQ (first->getCurrentProgram(), 2);
    EXPECT_TRUE (instrument.sentMessages().empty());

    // Two numbers are kept apart here. The count of live instances goes up and down: it is before
    // + 1 with first and second, and again with second and third. Instance numbers go on rising:
    // third gets the number after second's, although first has been destroyed by then.
    auto before = InstanceRegistry::howMuchInstances.load();
    auto second = startInstance (instrument);
    EXPECT_EQ (second->getInstanceNumber(), first->getInstanceNumber() + 1);
    EXPECT_EQ (InstanceRegistry::howMuchInstances.load(), before + 1);
    first.reset();
    auto third = startInstance (instrument);
    EXPECT_EQ (third->getInstanceNumber(), second->getInstanceNumber() + 1);
    EXPECT_EQ (InstanceRegistry::howMuchInstances.load(), before + 1);
}

TEST_F (ProcessorStartup, SmallOverrides)
{
    auto processor = startInstance (instrument);
    EXPECT_EQ (processor->getName(), "Kolt 9 Editor");
    EXPECT_TRUE (processor->acceptsMidi());
    EXPECT_TRUE (processor->producesMidi());
    EXPECT_FALSE (processor->silenceInProducesSilenceOut());
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor->getInputChannelName (0), "1");
    EXPECT_EQ (processor->getOutputChannelName (1), "2");
    EXPECT_TRUE (processor->isInputChannelStereoPair (3));
    EXPECT_EQ (processor->getParameters().size(), 176);
    EXPECT_EQ (processor->getParameters()[98]->getName (100), "Filter Cutoff");
}

TEST_F (ProcessorStartup, DestructionWithNoPortOpenSendsNothing)
{
    startInstance (instrument).reset();
    EXPECT_TRUE (instrument.sentMessages().empty());
}

TEST_F (ProcessorStartup, OnlyAnActiveInstanceSaysGoodbyeToTheInstrument)
{
    // The devices have to be there before the start, because it is the start that opens the port.
    instrument.setDevices ({ "Zorv Kolt 9" }, { "Zorv Kolt 9" });
    for (bool active : { true, false })
    {
        auto processor = startInstance (instrument);
        ASSERT_TRUE (instrument.openOutputNames().contains ("Zorv Kolt 9"));
        processor->instanceIsActive = active;
        // What the start itself sent is dropped, so that the messages left are those of the
        // destruction.
        instrument.clearSentMessages();
        processor.reset();

        bool sentCancel = false;
        // The message is recognised by its length of 5 and by its bytes 1 and 2. The length is
        // compared first, which keeps the byte reads from going past the end of a shorter message.
        for (auto& m : instrument.sentMessages())
            sentCancel = sentCancel || (m.getRawDataSize() == 5 && m.getRawData()[1] == 0x04 && m.getRawData()[2] == 0x08);
        EXPECT_EQ (sentCancel, active) << (active ? "active" : "inactive");
    }
}
