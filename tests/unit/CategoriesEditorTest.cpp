/*
 * Drives a CategoriesEditor over a category file in a temporary folder and checks the table, the
 * file on disk and the alerts after each step. A test first puts a text on disk with write(), then
 * builds the editor, because the editor takes its rows from that file. typeName() works through
 * the table's own cell label, so an edit takes the path of a user's typing, and the result is read
 * back with fileText() or a fresh parse. The fixture counts the editor's callback in namesChanged
 * and collects messages in alerts, so a test can also show that nothing was announced.
 */
#include <gtest/gtest.h>
#include "BinaryData.h"
#include "JucePrinters.h"
#include "Librarian/CategoriesEditor.h"
#include "Presets/Alerts.h"
#include "Storage/CategoryFile.h"
#include "TempDataFolder.h"
#include <csignal>
#include <sys/resource.h>

namespace
{
    juce::String defaultText()
    {
        return juce::String::fromUTF8 (BinaryData::PresetCategories_xml, BinaryData::PresetCategories_xmlSize);
    }
}

/** A category file in a temporary folder, the editor on it, and the alerts recorded. */
class CategoriesEditorTest : public TempDataFolderTest
{
protected:
    juce::File file() const { return data.home().getChildFile ("PresetCategories.xml"); }

    // Passes "\n" because JUCE would otherwise write CR LF. The file then starts with plain line
    // feeds, and any CR LF found later must come from the editor's own rewrite.
    void write (const juce::String& text) { ASSERT_TRUE (file().replaceWithText (text, false, false, "\n")); }

    // The size matters: a JUCE list builds components only for rows that it can show, and
    // typeName() needs the cell of its row. The fixture owns the editor, so the reference holds
    // until the next makeEditor() call.
    CategoriesEditor& makeEditor()
    {
        editor = std::make_unique<CategoriesEditor> (file(), [this] { ++namesChanged; });
        editor->setBounds (0, 0, 561, 602);
        return *editor;
    }

    /** What the user does: opens the row's name, types, and ends with Return or Escape. */
    void typeName (int row, const juce::String& text, bool keep)
    {
        // Scrolling comes first because a row outside the visible part has no cell component to
        // find.
        editor->table.scrollToEnsureRowIsOnscreen (row);
        editor->editName (row);
        auto* cell = dynamic_cast<CategoriesEditor::LabelCustomComponent*> (editor->table.getCellComponent (1, row));
        ASSERT_NE (cell, nullptr);
        auto* field = cell->label.getCurrentTextEditor();
        ASSERT_NE (field, nullptr) << "the name opens";
        // The false keeps the text editor from announcing a change. The name is settled only by
        // hideEditor() below, whose argument means "discard" and is therefore the reverse of keep.
        field->setText (text, false);
        cell->label.hideEditor (! keep);
    }

    juce::String fileText() const { return file().loadFileAsString(); }

    RecordingAlertSink alerts;
    // Declared after alerts, which it refers to, and before the editor, so messages are recorded
    // from the editor's construction until its destruction.
    ScopedAlertSink scopedAlerts { alerts };
    std::unique_ptr<CategoriesEditor> editor;
    int namesChanged = 0;
};

TEST_F (CategoriesEditorTest, DefaultFileShowsItsThirtyTwoNames)
{
    write (defaultText());
    auto& e = makeEditor();
    ASSERT_EQ (e.getNumRows(), 32);
    EXPECT_EQ (e.nameAt (0), "MISC");
    EXPECT_EQ (e.nameAt (21), "USER");
    for (int row = 22; row < 32; ++row)
        EXPECT_EQ (e.nameAt (row), "MISC") << row;
    // Pins the length of the bundled text, so a change to that file shows up here even if the
    // names stay the same.
    EXPECT_EQ (defaultText().length(), 729);
}

TEST_F (CategoriesEditorTest, RenameRewritesTheWholeFileWithReferencesAndCrLf)
{
    write (defaultText());
    auto& e = makeEditor();

    // Rows count from 0 and the file's tags from 1, so row 6 is the tag 7 looked for below.
    typeName (6, "LEAD & SOLO", true);
    EXPECT_EQ (e.nameAt (6), "LEAD & SOLO");
    EXPECT_EQ (namesChanged, 1);

    const auto text = fileText();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<CATEGORY>\r\n  <1 Name=\"MISC\"/>\r\n"));
    EXPECT_TRUE (text.contains ("  <7 Name=\"LEAD &amp; SOLO\"/>\r\n"));
    EXPECT_TRUE (text.endsWith ("</CATEGORY>\r\n"));
    // With the CR LF pairs taken out, a line feed that is left over would be one written without
    // its CR.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";
    EXPECT_EQ (CategoryFile::names (*juce::parseXML (text)).size(), 32);

    // Accents are written as references and read back unchanged; the empty name is kept.
    const auto accented = juce::String::fromUTF8 ("Cl\xc3\xa1sico \xe2\x80\x9cn\xc2\xba" "1\xe2\x80\x9d <\">");
    // The literal above is split after \xba because a hex escape takes every hex digit that
    // follows, and the 1 would become part of it.
    typeName (1, accented, true);
    // The references are decimal code points: U+00E1 becomes &#225; and U+201C becomes &#8220;.
    // The markup characters use their named forms instead.
    EXPECT_TRUE (fileText().contains ("Name=\"Cl&#225;sico &#8220;n&#186;1&#8221; &lt;&quot;&gt;\""));
    EXPECT_EQ (e.nameAt (1), accented);
    // A second editor reads the file afresh, which shows that the name came back from disk and not
    // from the first editor's memory.
    EXPECT_EQ (CategoriesEditor (file(), {}).nameAt (1), accented);

    typeName (2, "", true);
    EXPECT_TRUE (fileText().contains ("<3 Name=\"\"/>"));
    EXPECT_EQ (e.getNumRows(), 32);
    EXPECT_TRUE (alerts.getAlerts().empty());
}

TEST_F (CategoriesEditorTest, EscapeOrAnUnchangedNameLeavesTheFileUntouched)
{
    write (defaultText());
    makeEditor();

    typeName (3, "SOMETHING", false);
    typeName (4, "NOISE", true);
    // Catches a needless rewrite too: even with the same names, it would turn the line feeds into
    // CR LF.
    EXPECT_EQ (fileText(), defaultText());
    EXPECT_EQ (namesChanged, 0);
}

TEST_F (CategoriesEditorTest, HandEditedFilesOfAnyLength)
{
    juce::String forty = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<CATEGORY>\n";
    for (int i = 1; i <= 40; ++i)
        forty << "  <" << i << " Name=\"C" << i << "\"/>\n";
    forty << "</CATEGORY>\n";
    write (forty);

    // The row count follows the file, not the 32 entries of the default. Row 39 is tag 40, the
    // last one.
    auto& e = makeEditor();
    ASSERT_EQ (e.getNumRows(), 40);
    typeName (39, "LAST", true);
    EXPECT_EQ (e.nameAt (39), "LAST");
    EXPECT_EQ (CategoryFile::names (*juce::parseXML (file())).size(), 40);
    EXPECT_TRUE (fileText().contains ("  <40 Name=\"LAST\"/>\r\n"));

    // An empty but well-formed list is valid and gives no rows. The defaults come back only for a
    // file that can't be parsed.
    write ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<CATEGORY/>\n");
    e.reload();
    EXPECT_EQ (e.getNumRows(), 0);
}

TEST_F (CategoriesEditorTest, RowNumbersOutsideTheFileRenameTheEditedRow)
{
    write ("<CATEGORY>\n  <1 Name=\"A\"/>\n  <99 Name=\"B\"/>\n  <x Name=\"C\"/>\n  <0 Name=\"D\"/>\n  <2 Name=\"E\"/>\n</CATEGORY>\n");
    auto& e = makeEditor();

    typeName (1, "B2", true);     // tag 99: above the row count
    typeName (2, "C2", true);     // no number
    typeName (3, "D2", true);     // 0
    typeName (4, "E2", true);     // tag 2: the category number holds, as in a file of the usual form
    // The last edit explains the result: row 4 carries tag 2, so "E2" goes to the second element
    // and replaces the "B2" typed there earlier, while row 4 itself keeps "E". Tags 99, x and 0
    // name no category among five, so those edits stay in their own rows.
    EXPECT_EQ (CategoryFile::names (*juce::parseXML (file())), juce::StringArray ({ "A", "E2", "C2", "D2", "E" }));
    EXPECT_EQ (e.getNumRows(), 5);
}

TEST_F (CategoriesEditorTest, AFailedRewriteIsReportedAndKeepsTheOldFile)
{
    write (defaultText());
    auto& e = makeEditor();

    {
        // A disk that takes only a few bytes more (as root, permissions would not stop the write).
        std::signal (SIGXFSZ, SIG_IGN);
        // The limit holds for the whole process, so the old value is kept to be put back. SIGXFSZ
        // is ignored first because its default action ends the process, whereas now the write just
        // fails.
        rlimit previous;
        getrlimit (RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        // 100 bytes is well below the 729 characters of the default text, so the rewrite can't
        // complete. Only the soft limit is lowered, which lets the process raise it again.
        limited.rlim_cur = 100;
        setrlimit (RLIMIT_FSIZE, &limited);
        typeName (0, "NEW", true);
        setrlimit (RLIMIT_FSIZE, &previous);
    }

    EXPECT_EQ (fileText(), defaultText());
    EXPECT_EQ (e.nameAt (0), "MISC") << "the table shows what the file holds";
    const auto shown = alerts.getAlerts();
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].title, "Error");
    EXPECT_TRUE (shown[0].message.startsWith ("Couldn't save the category names"));
}

TEST_F (CategoriesEditorTest, AnUnreadableFileIsKeptAsideAndTheDefaultsComeBack)
{
    // The text breaks off inside a tag, so it can't be parsed. The editor moves it aside, writes
    // the defaults in its place and warns once.
    write ("<CATEGORY><1 Name=\"MISC\"");
    auto& e = makeEditor();

    EXPECT_EQ (e.getNumRows(), 32);
    EXPECT_EQ (fileText(), defaultText());
    const auto kept = data.home().getChildFile ("PresetCategories (unreadable).xml");
    EXPECT_EQ (kept.loadFileAsString(), "<CATEGORY><1 Name=\"MISC\"");

    const auto shown = alerts.getAlerts();
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].title, "Warning");
    EXPECT_TRUE (shown[0].message.contains ("PresetCategories (unreadable).xml"));

    // A second broken file does not replace the first one kept.
    write ("not xml");
    // The name "(unreadable)" is taken by now, so this file gets the number 2.
    e.reload();
    EXPECT_EQ (data.home().getChildFile ("PresetCategories (unreadable 2).xml").loadFileAsString(), "not xml");
    EXPECT_EQ (kept.loadFileAsString(), "<CATEGORY><1 Name=\"MISC\"");
}

TEST_F (CategoriesEditorTest, DraggedRowsCarryTheirCategoryNumbers)
{
    write (defaultText());
    auto& e = makeEditor();
    juce::SparseSet<int> rows;
    // JUCE ranges leave out their end, so { 2, 3 } is row 2 alone. The text gives the category
    // number, one more than the row: rows 2 and 4 become 3 and 5.
    rows.addRange ({ 2, 3 });
    rows.addRange ({ 4, 5 });
    EXPECT_EQ (e.getDragSourceDescription (rows).toString(), "CategoriesEditor:3 CategoriesEditor:5");
}
