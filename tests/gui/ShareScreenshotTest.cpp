/*
 * Builds the share page and the categories editor outside the full editor window, fills them with
 * sample content and saves each as a PNG. Each test puts its parent component on the desktop,
 * pumps messages so that pending updates are done, and then takes a snapshot.
 */
#include "EditorTestFixture.h"
#include "Librarian/CategoriesEditor.h"
#include "Panels/PanelLibrarian.h"
#include "Panels/PanelShare.h"

// Writes the README's pictures of the share page and the categories editor when
// KOLT9_SCREENSHOT_DIR names a folder:
//   KOLT9_SCREENSHOT_DIR=docs scripts/with-display.sh build/release/tests/kolt9_gui_tests --gtest_filter='ShareScreenshots.*'

namespace
{
    void writePng (juce::Component& component, const juce::File& file)
    {
        const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
        // A JUCE file stream writes at the end of an existing file, so an old picture is deleted
        // first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }
}

class ShareScreenshots : public EditorTest
{
protected:
    void SetUp() override
    {
        const auto path = juce::SystemStats::getEnvironmentVariable ("KOLT9_SCREENSHOT_DIR", {});
        // The skip leaves SetUp at once and the test body does not run, so no test writes a
        // picture without a folder.
        if (path.isEmpty())
            GTEST_SKIP() << "KOLT9_SCREENSHOT_DIR is not set";
        folder = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        folder.createDirectory();
    }

    juce::File folder;
};

TEST_F (ShareScreenshots, SharePageOverTheLibrarianPage)
{
    auto& p = processor();
    PanelLibrarian librarian (&p);
    librarian.setBounds (0, 0, 1440, 750);

    // Declared after its parent, so it is destroyed first and takes itself out of the librarian.
    PanelShare share (&p);
    // Added without being made visible; showFor() then opens it for the preset.
    librarian.addChildComponent (share);
    share.setBounds (librarian.getLocalBounds());
    share.showFor ({ p.getFolders().userPresetsFolder.getChildFile ("Warm Pad.syx") });
    share.senderEditor->setText ("sam@example.net");
    share.recipientEditor->setText ("alex@example.org");
    share.serviceEditor->setText ("https://share.example.com/kolt9/");

    librarian.addToDesktop (0);
    librarian.setVisible (true);
    pump (200);
    writePng (librarian, folder.getChildFile ("share-page.png"));
}

TEST_F (ShareScreenshots, CategoriesEditorRenamingARow)
{
    auto& p = processor();
    juce::Component backdrop;
    backdrop.setSize (561, 602);
    backdrop.setOpaque (true);
    // The backdrop is declared opaque, so its whole area has to be painted; this child fills it
    // with one colour.
    struct Fill : juce::Component { void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff161617)); } } fill;
    backdrop.addAndMakeVisible (fill);
    fill.setBounds (backdrop.getLocalBounds());

    CategoriesEditor editor (p.getFolders().categoriesFile, {});
    backdrop.addAndMakeVisible (editor);
    editor.setBounds (backdrop.getLocalBounds());
    // Rows count from 0, so this selects the fourth row, while the name being edited further down
    // is in row 6, the seventh.
    editor.table.selectRow (3);

    backdrop.addToDesktop (0);
    backdrop.setVisible (true);
    pump (100);
    editor.editName (6);
    // The cell is looked up by column id 1 and row 6. Its text field exists only while the name is
    // being edited, so both pointers are checked before the sample text goes in.
    if (auto* cell = dynamic_cast<CategoriesEditor::LabelCustomComponent*> (editor.table.getCellComponent (1, 6)))
        if (auto* field = cell->label.getCurrentTextEditor())
        {
            // False keeps the field from sending a text-change message, so the sample name is only
            // displayed.
            field->setText ("LEAD & SOLO", false);
            field->selectAll();
        }
    pump (200);
    writePng (backdrop, folder.getChildFile ("categories-editor.png"));
}
