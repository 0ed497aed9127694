#pragma once

#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include "Editor/EditorDialogs.h"
#include "MessageLoop.h"
#include "Panels/PanelLibrarian.h"
#include "PluginProcessor.h"
#include "Presets/Alerts.h"
#include "Presets/SysexReader.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"

/** Dialogs that answer every text prompt with a chosen text, and remember the prompts. */
class TextAnsweringDialogs : public EditorDialogs
{
public:
    void showMessage (const juce::String& title, const juce::String&, std::function<void()> onClosed) override
    {
        prompts.add (title);
        if (onClosed != nullptr)
            onClosed();
    }
    void chooseFileToSave (juce::Component&, const juce::String&, const juce::File&, const juce::String&, std::function<void (juce::File)> onChosen) override
    {
        onChosen ({});
    }
    void askForText (const juce::String& title, const juce::String& prompt, const juce::String& initialText,
                     std::function<void (bool, juce::String)> onAnswered) override
    {
        prompts.add (title + " / " + prompt + " / " + initialText);
        onAnswered (answerOk, answerText);
    }
    void quitApplication() override {}

    bool answerOk = true;
    juce::String answerText;
    juce::StringArray prompts;
};

/** A librarian page on an instance with a simulated instrument, in a temporary data folder,
    with its alerts recorded, its dialogs answered and the desktop's trash in that folder too. */
class LibraryPageTest : public TempDataFolderTest
{
protected:
    LibraryPageTest()
    {
        const auto* old = std::getenv ("XDG_DATA_HOME");
        hadDataHome = old != nullptr;
        oldDataHome = old != nullptr ? old : "";
        setenv ("XDG_DATA_HOME", data.home().getChildFile ("share").getFullPathName().toRawUTF8(), 1);
        instrument.waitFirstFor ([this] { processor.waitForOutgoingMessages(); });
    }

    ~LibraryPageTest() override
    {
        page = nullptr;
        juce::ModifierKeys::currentModifiers = {};
        hadDataHome ? (void) setenv ("XDG_DATA_HOME", oldDataHome.c_str(), 1) : (void) unsetenv ("XDG_DATA_HOME");
    }

    PresetsDisplay& table() { return *page->presetsDisplay; }
    Presetsbrowser& browser() { return *page->presetsBrowser; }
    juce::File library() const { return processor.getFolders().presetsLibraryFolder; }
    juce::File trash() const { return data.home().getChildFile ("share/Trash/files"); }

    static juce::File writePreset (const juce::File& file, const juce::String& name, int category = 0)
    {
        file.getParentDirectory().createDirectory();
        SysexReader preset;
        preset.setPresetName (name);
        preset.setPresetCategory (category);
        EXPECT_TRUE (preset.writePresetToFile (file)) << file.getFullPathName();
        return file;
    }

    static juce::String presetNameIn (const juce::File& file) { return SysexReader (file).getPresetName(); }

    /** The table's rows, top to bottom, by one attribute. */
    juce::StringArray rows (const char* attribute = "name")
    {
        juce::StringArray values;
        for (auto* item : table().rowsElement->getChildIterator())
            values.add (item->getStringAttribute (attribute));
        return values;
    }

    /** The names of everything directly in a folder, in order. */
    static juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());
        names.sort (true);
        return names;
    }

    /** Every file and folder of the temporary home that lies outside the library: a name that
        escapes its folder shows as a new entry here. */
    juce::StringArray pathsOutsideTheLibrary() const
    {
        juce::StringArray found;
        for (auto& entry : juce::RangedDirectoryIterator (data.home(), true, "*", juce::File::findFilesAndDirectories))
            if (! entry.getFile().isAChildOf (library()))
                found.add (entry.getFile().getFullPathName());
        found.sort (false);
        return found;
    }

    /** The row whose preset has this name; -1 for none. */
    int rowNamed (const juce::String& name)
    {
        return rows().indexOf (name);
    }

    int fileIndexOfRow (int row) { return table().rowsElement->getChildElement (row)->getIntAttribute ("fileId"); }

    static juce::DragAndDropTarget::SourceDetails dragOf (const juce::String& text, juce::Component* source, juce::Point<int> at = {})
    {
        return { text, source, at };
    }

    static void pump (int milliseconds = 20)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Runs the message loop until the condition holds; false after the time-out. */
    static bool waitFor (const std::function<bool()>& condition, int timeoutMs = Patience::ms)
    {
        return MessageLoop::runUntil (condition, timeoutMs);
    }

    /** Waits until the tree shows every folder below the library. */
    bool waitForTree()
    {
        int folders = 0;
        for (auto& entry : juce::RangedDirectoryIterator (library(), true, "*", juce::File::findDirectories))
            folders += entry.isHidden() ? 0 : 1;
        return waitFor ([this, folders] { return ! browser().isStillLoading() && browser().tree->getNumRowsInTree() == folders; });
    }

    /** The tree's row of a folder, -1 when it does not show it. */
    int treeRowOf (const juce::File& folder)
    {
        for (int row = 0; row < browser().tree->getNumRowsInTree(); ++row)
            if (auto* item = browser().tree->getItemOnRow (row); item != nullptr && item->getUniqueName() == folder.getFullPathName())
                return row;
        return -1;
    }

    /** A position inside the tree, on the folder's row or below every folder. */
    juce::Point<int> onTree (const juce::File& folder)
    {
        auto& tree = *browser().tree;
        if (folder == juce::File())
            return { 10, tree.getHeight() - 5 };
        auto* item = tree.getItemOnRow (treeRowOf (folder));
        const auto row = item->getItemPosition (true);   // an open folder's area takes in its subfolders
        return { row.getX() + 20, row.getY() + item->getItemHeight() / 2 };
    }

    void dropOnTree (const juce::String& text, const juce::File& folder)
    {
        auto& tree = *browser().tree;
        const auto at = onTree (folder);
        tree.itemDragEnter (dragOf (text, &table().presetTable, at));
        tree.itemDragMove (dragOf (text, &table().presetTable, at));
        tree.itemDropped (dragOf (text, &table().presetTable, at));
    }

    /** Desktop files dragged over the tree and dropped on the folder's row (or below every folder). */
    void dropFilesOnTree (const juce::StringArray& paths, const juce::File& folder)
    {
        auto& tree = *browser().tree;
        const auto at = onTree (folder);
        tree.fileDragEnter (paths, at.x, at.y);
        tree.fileDragMove (paths, at.x, at.y);
        tree.filesDropped (paths, at.x, at.y);
    }

    std::vector<juce::String> alertTitles() const
    {
        std::vector<juce::String> titles;
        for (auto& a : alerts.getAlerts())
            titles.push_back (a.title);
        return titles;
    }

    SimulatedInstrument instrument;
    PluginAudioProcessor processor { instrument.processorEnvironment() };
    RecordingAlertSink alerts;
    ScopedAlertSink scopedAlerts { alerts };
    TextAnsweringDialogs dialogs;
    EditorDialogs::ScopedOverride scopedDialogs { dialogs };
    std::unique_ptr<PanelLibrarian> page = std::make_unique<PanelLibrarian> (&processor);

private:
    bool hadDataHome = false;
    std::string oldDataHome;
};
