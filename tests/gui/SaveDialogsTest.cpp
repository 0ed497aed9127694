#include "AnsweringDialogs.h"
#include "EditorTestFixture.h"
#include "Presets/Alerts.h"
#include "Presets/BankFile.h"
#include "Presets/SequenceFile.h"

// The editor's save dialogs that write a file of their own making from the chosen one (the name
// with its extension): the overwrite question is about the very file written, whether the name
// was typed with its extension or without, and once agreed that file is replaced.

namespace
{
    struct SaveDialog
    {
        const char* what;
        const char* extension;
        std::function<void (PluginAudioProcessorEditor&)> open;
        /** Whether the file holds what this dialog writes. */
        std::function<bool (const juce::File&)> holdsWhatItWrites;
    };

    juce::String questionAbout (const juce::File& file)
    {
        return "File already exists: There's already a file called: " + file.getFullPathName()
               + "\n\nAre you sure you want to overwrite it?";
    }
}

class SaveDialogs : public EditorTest
{
protected:
    void SetUp() override
    {
        putTheBankInStep (processor());
        folder = data.home().getChildFile ("Saved");
        folder.createDirectory();
    }

    /** Runs the message loop until everything posted so far, the answer to a question among it,
        has been handled. */
    void settle()
    {
        bool reached = false;
        juce::MessageManager::callAsync ([&reached] { reached = true; });
        ASSERT_TRUE (pumpUntil ([&reached] { return reached; }));
    }

    juce::StringArray questions() const
    {
        juce::StringArray texts;
        for (auto& a : alerts.getAlerts())
            if (a.isQuestion)
                texts.add (a.title + ": " + a.message);
        return texts;
    }

    static juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());
        return names;
    }

    const std::vector<SaveDialog> dialogsOfTheEditor {
        { "EXPORT BANK", ".syx",
          [] (PluginAudioProcessorEditor& e) { e.panelLibrarian->buttonClicked (e.panelLibrarian->exportBank_k.get()); },
          [] (const juce::File& f) { return f.getSize() == BankFile::dumpSize; } },
        { "SAVE AS", ".syx",
          [] (PluginAudioProcessorEditor& e) { e.buttonClicked (e.saveAs_k.get()); },
          [] (const juce::File& f) { auto p = SysexReader::readPresetFile (f); return p.has_value() && p->getPresetName() == "Mine"; } },
        { "SAVE SEQUENCE", ".seq",
          [] (PluginAudioProcessorEditor& e) { e.panelSequencer->saveSequenceToPreset(); },
          [] (const juce::File& f) { return SequenceFile::read (f).has_value(); } },
    };

    juce::File folder;
    ReplaceAskingDialogs dialogs;
    EditorDialogs::ScopedOverride dialogsInUse { dialogs };
    RecordingAlertSink alerts;
    ScopedAlertSink alertsInUse { alerts };
};

TEST_F (SaveDialogs, EachAsksAboutTheFileItWritesAndReplacesItOnceAgreed)
{
    auto& editor = makeEditor();
    recorded->current.setPresetName ("Sound");

    struct Case { bool typedWithExtension, fileThere, agree; };
    const Case cases[] = {
        { false, true, true }, { true, true, true },
        { false, true, false }, { true, true, false },
        { false, false, true }, { true, false, true },
    };

    for (auto& dialog : dialogsOfTheEditor)
    {
        for (auto& c : cases)
        {
            SCOPED_TRACE (juce::String (dialog.what) + (c.typedWithExtension ? ", typed with the extension" : ", typed without")
                          + (c.fileThere ? ", over a file" : "") + (c.agree ? "" : ", declined"));
            folder.deleteRecursively();
            folder.createDirectory();
            const auto target = folder.getChildFile (juce::String ("Mine") + dialog.extension);
            if (c.fileThere)
                target.replaceWithText ("the old file");

            alerts.clear();
            alerts.answer = c.agree;
            dialogs.answer = c.typedWithExtension ? target : folder.getChildFile ("Mine");
            dialog.open (editor);
            settle();

            EXPECT_EQ (questions(), c.fileThere ? juce::StringArray { questionAbout (target) } : juce::StringArray());
            EXPECT_EQ (namesIn (folder), juce::StringArray { target.getFileName() }) << "never a copy beside it";
            if (c.agree)
                EXPECT_TRUE (dialog.holdsWhatItWrites (target));
            else
                EXPECT_EQ (target.loadFileAsString(), "the old file");
        }
    }
}
