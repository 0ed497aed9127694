#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include "Editor/ProgressWindow.h"
#include "Librarian/CategoriesEditor.h"
#include "Librarian/HardwareBank.h"
#include "Librarian/PresetsDisplay.h"
#include "Librarian/Presetsbrowser.h"
#include "Librarian/SlotSender.h"
#include "Look/VerticalScrollBarLookAndFeel.h"
#include "Panels/PanelShare.h"
#include "Presets/RefusedPresetFiles.h"
#include "Presets/SysexReader.h"

class PluginAudioProcessor;

/** The librarian page, designed at 1440 x 750: the folder tree of the preset library, the table
    of the chosen folder's presets and the table of the instrument's 256 slots side by side, with
    the row of buttons above them (bank import and export, new folder, share, search, GET, SEND,
    automatic send). It runs every drag between its views and owns the progress window of the
    bank transfers. Message thread only: what the MIDI threads have for it arrives through the
    processor's page events. */
class PanelLibrarian : public juce::Component,
                       public juce::TextEditor::Listener,
                       public juce::DragAndDropContainer,
                       public juce::MultiTimer,
                       public juce::Button::Listener
{
public:
    explicit PanelLibrarian (PluginAudioProcessor* processor);
    ~PanelLibrarian() override;

    void mouseDown (const juce::MouseEvent&) override {}
    void visibilityChanged() override {}
    void paint (juce::Graphics& g) override;
    void resized() override;
    /** 2 reloads the bank table and hides the "disconnected" label and the progress window,
        3 hides the label, 4 scrolls the bank table to its active row. */
    void handleCommandMessage (int command) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button* clicked) override;

    /** Asks the instrument whether it is there: All Notes Off, then a request for the global
        settings, whose answer shows that it is. */
    void connectToHardware();
    /** Refreshes the page when it is shown. */
    void display();
    /** Marks one row of one table active (the other table has none); any other table: no row. */
    void setRowActive (int row, juce::Component* table);
    /** Plays a preset on the instrument's panel without storing it. */
    void sendToPanelSound (const juce::File& presetFile);
    void sendToPanelSound (SysexReader preset);
    void updateSearch();
    /** Hides the page at once and reloads the bank table. */
    void fadeOutAndHide();
    /** While the automatic send is on: sends every modified slot to the instrument. */
    void autoSync();
    /** Sends one slot file to the same slot of the instrument, the delivery (if any) told once
        its last byte has left for the cable; false when nothing went out. */
    bool sendPresetToHardware (int slot, std::shared_ptr<OutgoingQueue::Delivery> delivery = nullptr);
    /** The loaded-file record changed: both tables repaint their loaded row. */
    void loadedFileChanged();

    //============================================================================== bank transfers
    /** Asks for a bank file and, once the user agrees, sends it to the instrument and reads it back. */
    void importBankPresetsSysex();
    /** Saves the last whole bank (received, built or loaded) as a bank file the user chooses. */
    void exportBankPresetsSysex();

    // What the instrument's replies mean for the page (message thread, posted from the MIDI threads).
    /** A sound, a store or a request answered: the instrument is there. */
    void instrumentAnswered();
    /** Its global settings arrived, of this length (828 when well formed). */
    void instrumentSettingsReply (int length);
    /** A bank dump of the right length arrived: it becomes the slot files, whether a GET or an
        export asked for it or not. */
    void bankReceived (const juce::MemoryBlock& bankDump);
    /** A bank dump of another length arrived. */
    void invalidBankDump (int length);
    /** The transfer was cancelled (the processor's cancel): a truncated dump that still comes
        only reloads the table, and a restore under way stops. */
    void cancelTransfer();
    /** The bank on its way to the instrument was cut off, by its output closing or refusing a
        piece of it: a restore under way ends, and the user hears of it once. */
    void bankNotSentWhole (bool refused);

    /** The waits of the transfers; tests shorten them. */
    struct TransferTimings
    {
        int probeMs = 1000;            // timer 1: the instrument's answer to GET's request
        int progressTickMs = 1000;     // timer 3: progress and time-out of a transfer
        int transferTicks = 186;       // ... the tick that gives up
        int restoreTickMs = 250;       // timer 6: the restore of a bank file
        int restoreTicks = 101;        // ... the first tick that reads the restored bank back, once it has had its time on the cable
        int syncWarningMs = 4000;      // timer 5: the warning about an incomplete bank
    };
    TransferTimings timings;

    //============================================================================== state
    PluginAudioProcessor* processor;
    juce::PropertiesFile* properties = nullptr;
    /** The preset file last loaded into the processor; both tables show it in amber. */
    juce::File loadedFile;
    juce::MemoryBlock bankMessage;
    std::unique_ptr<ProgressWindow> progressWindow;
    VerticalScrollBarLookAndFeel scrollBarLook;
    juce::Image backgroundImage;
    /** The names of the presets may have changed: the editor rebuilds its selectors. */
    bool presetListChanged = false;
    bool exportPending = false;
    bool restorePending = false;
    bool synthPresent = false;
    bool transferCancelled = false;
    bool syncWarningDone = false;
    int invalidSysexSize = 0;
    int tickCount = 0;
    /** The slots a send left out because their files are refused, named once the send is done. */
    RefusedPresetFiles refusedToSend { "It was not sent: the Kolt 9 keeps its own preset in that slot.",
                                       "They were not sent: the Kolt 9 keeps its own presets in those slots." };
    SlotSender slotSender;

    //============================================================================== children, back to front
    /** Shown in place of the preset table by editCategories_k; hidden at start. */
    std::unique_ptr<CategoriesEditor> categoriesEditor;
    std::unique_ptr<PresetsDisplay> presetsDisplay;
    std::unique_ptr<juce::ImageButton> autoSend_k;
    std::unique_ptr<Presetsbrowser> presetsBrowser;
    std::unique_ptr<HardwareBank> hardwareBank;
    std::unique_ptr<juce::TextEditor> searchPresets_k;
    std::unique_ptr<juce::ImageButton> searchSubfolders_k;
    std::unique_ptr<juce::ImageButton> clearSearch_k;
    std::unique_ptr<juce::ImageButton> hidePage_k;
    std::unique_ptr<juce::ImageButton> sortByCategory_k;
    std::unique_ptr<juce::ImageButton> sortByName_k;
    std::unique_ptr<juce::ImageButton> importBank_k;
    std::unique_ptr<juce::ImageButton> exportBank_k;
    std::unique_ptr<juce::ImageButton> newFolder_k;
    std::unique_ptr<juce::ImageButton> editCategories_k;
    std::unique_ptr<juce::ImageButton> sharePresets_k;
    std::unique_ptr<juce::ImageButton> getBank_k;
    std::unique_ptr<juce::ImageButton> sendBank_k;
    std::unique_ptr<juce::Label> hardwareDisconnected_l;
    std::unique_ptr<juce::TextButton> presetFoldersHeader_k;
    /** Over the whole page, shown by sharePresets_k for the selected presets. */
    std::unique_ptr<PanelShare> panelShare;
    std::unique_ptr<juce::ImageButton> categoryHeader_k;
    std::unique_ptr<juce::ImageButton> nameHeader_k;

private:
    void createChildren();
    /** The vertical scroll bars of the four lists. */
    juce::Array<juce::ScrollBar*> listScrollBars() const;
    juce::ImageButton* addImageButton (std::unique_ptr<juce::ImageButton>& button);
    void sendModifiedSlots();
    bool canReachInstrument() const;
    /** SEND stopped before those slots reached the instrument (its output or its MIDI port
        handler went, or the handler stopped taking what it was sent). */
    void tellSendUnfinished (int unsent);
    /** The page's status says whether the slot that SEND has on its way waits behind a bank. */
    void showSendWaitingForBank (bool waiting);
    void newFolder();
    void createFolder (const juce::String& typedName);
    void sharePresets();
    void swapPresetTableAndCategories();
    void restoreBrowserFolder();
    void clearDropHighlights();

    // Bank transfers (PanelLibrarianTransfers.cpp).
    void getBank();
    void startGet();
    void probeTick();
    void progressTick();
    void exportTick();
    void syncWarningTick();
    void restoreTick();
    void importBank();
    void exportBank();
    void bankFileChosen (const juce::File& file);
    void startRestore (juce::MemoryBlock bank);
    /** Whether a bank can reach the instrument; says why not when it cannot. */
    bool instrumentConnectedForBank();
    void writeBankFile (juce::File file);
    void bankWritten (bool written, const juce::MemoryBlock& bankDump, bool answersTransfer);
    void endTransfer();
    void setProgressText (const juce::String& text);
    void showLabel (const juce::String& text);
    bool isTransferring() const { return isTimerRunning (3); }

    std::unique_ptr<juce::ThreadPool> bankWriter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelLibrarian)
};
