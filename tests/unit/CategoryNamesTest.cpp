#include "LibraryPageFixture.h"
#include "AlertTexts.h"
#include "Editor/PresetCategories.h"
#include "ImmutableFile.h"
#include "Storage/CategoryFile.h"

// Where the category names come from: the preset table shows the instrument's 22 built-in names
// and never reads the category file; the top bar and the categories editor read the file, and a
// file that can be neither read nor moved aside is told of once, however often it is read.

class CategoryNames : public LibraryPageTest
{
protected:
    juce::File categoriesFile() const { return processor.getFolders().categoriesFile; }

    /** The default file with category 5 ("BASS") renamed. */
    void renameBassInTheFile()
    {
        auto document = CategoryFile::defaultDocument();
        document->getChildElement (5)->setAttribute ("Name", "LOW END");
        ASSERT_TRUE (CategoryFile::write (*document, categoriesFile()));
    }

    juce::File folder = library().getChildFile ("Fixture");
};

TEST_F (CategoryNames, TheTableShowsTheBuiltInNamesAndTheCategoriesEditorTheFilesOnes)
{
    writePreset (folder.getChildFile ("Bass.syx"), "Bass", 5);
    renameBassInTheFile();
    page->categoriesEditor->reload();

    table().loadData (folder);
    EXPECT_EQ (rows ("category"), juce::StringArray { "BASS" });
    ASSERT_EQ (table().categoryList->getNumChildElements(), 22);
    EXPECT_EQ (table().categoryList->getChildElement (21)->getStringAttribute ("Name"), "USER");
    EXPECT_EQ (page->categoriesEditor->nameAt (5), "LOW END");
    EXPECT_EQ (PresetCategories::readNames (categoriesFile())[5], "LOW END") << "what the top bar reads";
}

TEST_F (CategoryNames, TheTableLeavesAnUnreadableCategoryFileAlone)
{
    writePreset (folder.getChildFile ("Bass.syx"), "Bass", 5);
    ASSERT_TRUE (categoriesFile().replaceWithText ("not a category file"));

    for (auto search : { "", "b", "ba", "" })
    {
        table().searchText = search;
        table().loadData (folder);
    }
    EXPECT_EQ (rows ("category"), juce::StringArray { "BASS" });
    EXPECT_EQ (categoriesFile().loadFileAsString(), "not a category file");
    EXPECT_FALSE (namesIn (categoriesFile().getParentDirectory()).joinIntoString (",").contains ("unreadable"));
    EXPECT_TRUE (alerts.getAlerts().empty());
}

TEST_F (CategoryNames, AFileThatCanBeNeitherReadNorMovedAsideIsToldOfOnce)
{
    ASSERT_TRUE (categoriesFile().replaceWithText ("not a category file"));
    ImmutableFile stuck (categoriesFile());
    if (! stuck.isSet())
        GTEST_SKIP() << "this file system or user cannot make a file immutable";

    // Each rebuild of the top bar's selectors reads the file: after a keystroke, a folder click...
    for (int read = 0; read < 5; ++read)
        EXPECT_EQ (PresetCategories::readNames (categoriesFile()).size(), 32) << "the default names stand in";
    table().reload();

    EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Warning: The preset categories in \"" + categoriesFile().getFullPathName()
                                                        + "\" could not be read, so the default categories are used for now." });
    EXPECT_EQ (categoriesFile().loadFileAsString(), "not a category file");
}
