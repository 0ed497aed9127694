/*
 * Runs the librarian page: it builds the lists and buttons, lays them out in proportion to the
 * page and carries edited presets to the instrument. Clicks and typed text arrive in buttonClicked
 * and textEditorTextChanged, which pass the work to presetsDisplay, presetsBrowser and
 * hardwareBank. Slots waiting to be sent are marked in hardwareBank->rowModified;
 * sendModifiedSlots gives them to slotSender, whose callbacks build each message, clear the marks
 * and report the end. Numbered timers carry work that has to wait, such as selecting a folder once
 * the tree has loaded. createChildren has to run before other methods touch the children.
 */
#include "PanelLibrarian.h"
#include "Editor/EmbeddedImages.h"
#include "Editor/EditorDialogs.h"
#include "Librarian/NewFolder.h"
#include "Presets/Alerts.h"
#include "Protocol/OutgoingMessages.h"
#include "Protocol/SysexText.h"
#include "PluginProcessor.h"

namespace
{
    // XX and YY are not hex: sendPresetToHardware has to replace both with the slot number before
    // the text is turned into bytes.
    constexpr const char* storeToSlotHeader = "F0 04 0C 05 01 XX YY 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01";

    juce::Image image (const char* name) { return EmbeddedImages::get (name); }

    /** Up and pressed (or toggled on) pictures, each at full opacity. */
    void setPair (juce::ImageButton& button, const char* up, const char* down, bool keepProportions = true)
    {
        // The normal and hover pictures are the same, so only a press or the toggled state changes
        // the look. The first argument keeps the button from taking its size from the picture,
        // because resized() sets the bounds.
        button.setImages (false, true, keepProportions,
                          image (up), 1.0f, juce::Colours::transparentBlack,
                          image (up), 1.0f, juce::Colours::transparentBlack,
                          image (down), 1.0f, juce::Colours::transparentBlack);
    }

    void setBoolProperty (juce::PropertiesFile& properties, const char* key, bool value)
    {
        // A bool is stored as "1" or "0", which the constructor reads back with getIntValue.
        // Saving at once means the setting does not depend on a later save.
        properties.setValue (key, value);
        properties.saveIfNeeded();
    }
}

//==============================================================================
PanelLibrarian::PanelLibrarian (PluginAudioProcessor* p)
    : processor (p),
      slotSender ({ [this] { return canReachInstrument(); },
                    [this] (int slot, std::shared_ptr<SlotSender::Delivery> delivery)
                    {
                        // True only means that the message was handed on. The slot's mark stays
                        // until the next callback clears it, so a slot that fails here is still
                        // marked as modified.
                        if (sendPresetToHardware (slot, std::move (delivery)))
                            return true;
                        // The instrument keeps its own copy of a slot whose file is refused.
                        if (const auto file = hardwareBank->slotFiles[slot]; file.existsAsFile())
                            refusedToSend.check (file);
                        return false;
                    },
                    [this] (int slot)
                    {
                        // The index comes from the sender, so its range is checked before it is
                        // used on the array. The table is refreshed in either case.
                        if (juce::isPositiveAndBelow (slot, HardwareBank::numSlots))
                            hardwareBank->rowModified[(size_t) slot] = false;
                        hardwareBank->bankTable.updateContent();
                        hardwareBank->bankTable.repaint();
                    },
                    [this] (bool allSent, int unfinished)
                    {
                        // The bank counts as in step only if every slot went out and the output is
                        // still reachable at the end; otherwise inSync keeps the value it had.
                        if (allSent && canReachInstrument())
                            hardwareBank->inSync = true;
                        hardwareBank->storeModifiedRows();
                        hardwareBank->reloadFolder();
                        // Refused files are gathered over the whole run and told together here.
                        // Clearing has to come after telling, and it lets the next run start with
                        // an empty list.
                        refusedToSend.tellIfAny();
                        refusedToSend.clear();
                        if (unfinished > 0)
                            tellSendUnfinished (unfinished);
                    },
                    [this] (bool waiting) { showSendWaitingForBank (waiting && processor->isLongMessageOnTheWire()); } })
{
    properties = &processor->getProperties();

    // This has to come before setSize below: setSize calls resized(), which uses several children
    // without testing for null.
    createChildren();

    backgroundImage = image ("library_background_png");
    setSize (1440, 750);
    searchPresets_k->addListener (this);

    searchPresets_k->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    // Selected text keeps the normal text colour, so a selection shows only by its highlight
    // behind the letters.
    searchPresets_k->setColour (juce::TextEditor::highlightedTextColourId, searchPresets_k->findColour (juce::TextEditor::textColourId));

    // A setting that was never stored leaves its button off. Restoring sends no notification, so
    // opening the page neither writes the settings again nor starts a send through autoSync.
    for (auto [key, button] : { std::pair { "SearchSubfolders", searchSubfolders_k.get() }, { "AutoSend", autoSend_k.get() } })
        if (auto value = properties->getValue (key); value.isNotEmpty())
            button->setToggleState (value.getIntValue() != 0, juce::dontSendNotification);

    // These buttons hold a state. It has already flipped when buttonClicked runs, so
    // getToggleState there gives the new value.
    for (auto* toggle : { searchSubfolders_k.get(), autoSend_k.get(), editCategories_k.get(), sortByCategory_k.get(), sortByName_k.get() })
        toggle->setClickingTogglesState (true);

    // Below the page at every size the editor takes: never drawn, and never reached from the
    // keyboard either, so that Tab and Return cannot work a control the user cannot see.
    for (auto* offPage : { searchSubfolders_k.get(), hidePage_k.get(), editCategories_k.get() })
        offPage->setWantsKeyboardFocus (false);

    categoriesEditor->setVisible (false);
    // Unlike the restored settings above, this change does notify: buttonClicked runs at once and
    // passes sort order 2 to presetsDisplay, so the list and the arrow agree from the start.
    sortByName_k->setToggleState (true, juce::sendNotificationSync);

    presetListChanged = exportPending = restorePending = synthPresent = syncWarningDone = false;
    invalidSysexSize = tickCount = 0;

    for (auto* scrollBar : listScrollBars())
        scrollBar->setLookAndFeel (&scrollBarLook);

    transferCancelled = false;
    // The share panel is given the bounds of the whole page, so it stays hidden until sharePresets
    // shows it.
    panelShare->setVisible (false);
}

PanelLibrarian::~PanelLibrarian()
{
    searchPresets_k->removeListener (this);
    for (int id = 1; id <= 5; ++id)
        stopTimer (id);
    // The sender's callbacks capture this page and use hardwareBank, so it is cancelled while both
    // still exist.
    slotSender.cancel();
    stopTimer (6);
    // A bank being written is finished first, so its files stay whole (a bank being sent is the
    // processor's and goes on without the page).
    bankWriter = nullptr;

    // The scroll bars do not own scrollBarLook, so it is taken from them before it is destroyed.
    // This has to happen before the views are reset, because listScrollBars reads its viewports
    // through them.
    for (auto* scrollBar : listScrollBars())
        scrollBar->setLookAndFeel (nullptr);

    // The children are destroyed here in the body, while the page's other members still exist.
    // Several of them were given a pointer to this page.
    categoriesEditor = nullptr;
    presetsDisplay = nullptr;
    autoSend_k = nullptr;
    presetsBrowser = nullptr;
    hardwareBank = nullptr;
    searchPresets_k = nullptr;
    searchSubfolders_k = nullptr;
    clearSearch_k = nullptr;
    hidePage_k = nullptr;
    sortByCategory_k = nullptr;
    sortByName_k = nullptr;
    importBank_k = nullptr;
    exportBank_k = nullptr;
    newFolder_k = nullptr;
    editCategories_k = nullptr;
    sharePresets_k = nullptr;
    getBank_k = nullptr;
    sendBank_k = nullptr;
    hardwareDisconnected_l = nullptr;
    presetFoldersHeader_k = nullptr;
    panelShare = nullptr;
    categoryHeader_k = nullptr;
    nameHeader_k = nullptr;
    progressWindow = nullptr;

    // A drag image that fades out after a drop is a window of its own, owned by the desktop's
    // animator until the fade ends: end it with the page, or it outlives the editor and, at
    // shutdown, is torn down after the connection to the display has closed.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (false);
}

juce::ImageButton* PanelLibrarian::addImageButton (std::unique_ptr<juce::ImageButton>& button)
{
    // The caller's unique_ptr owns the button, and the page holds it only as a child. The returned
    // raw pointer lets createChildren set the pictures in the same statement.
    button = std::make_unique<juce::ImageButton> ("new button");
    addAndMakeVisible (*button);
    button->addListener (this);
    button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    return button.get();
}

juce::Array<juce::ScrollBar*> PanelLibrarian::listScrollBars() const
{
    // The constructor and the destructor both go through this list, so the bars that receive the
    // custom look are the same ones that give it up. The four views have to exist; a view without
    // a viewport is left out.
    juce::Array<juce::ScrollBar*> scrollBars;
    for (auto* viewport : { presetsBrowser->getTreeViewport(), presetsDisplay->presetTable.getViewport(),
                            hardwareBank->bankTable.getViewport(), categoriesEditor->table.getViewport() })
        if (viewport != nullptr)
            scrollBars.add (&viewport->getVerticalScrollBar());
    return scrollBars;
}

void PanelLibrarian::createChildren()
{
    // Children added later lie in front of earlier ones, so the order of creation here also
    // decides which of two overlapping children gets the mouse.
    categoriesEditor = std::make_unique<CategoriesEditor> (this);
    addAndMakeVisible (*categoriesEditor);

    presetsDisplay = std::make_unique<PresetsDisplay> (this);
    addAndMakeVisible (*presetsDisplay);

    setPair (*addImageButton (autoSend_k), "pushbutton_rectangleOff_png", "pushbutton_rectangleOn_png");

    presetsBrowser = std::make_unique<Presetsbrowser> (this);
    addAndMakeVisible (*presetsBrowser);
    hardwareBank = std::make_unique<HardwareBank> (this);
    addAndMakeVisible (*hardwareBank);

    searchPresets_k = std::make_unique<juce::TextEditor> ("new text editor");
    addAndMakeVisible (*searchPresets_k);
    searchPresets_k->setMultiLine (false, true);
    searchPresets_k->setReturnKeyStartsNewLine (false);
    searchPresets_k->setReadOnly (false);
    searchPresets_k->setScrollbarsShown (true);
    searchPresets_k->setCaretVisible (true);
    searchPresets_k->setPopupMenuEnabled (true);
    searchPresets_k->setColour (juce::TextEditor::textColourId, juce::Colour (0xffd29c36));
    // The background and outline are transparent, so the page picture shows through behind the
    // typed text.
    searchPresets_k->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    searchPresets_k->setColour (juce::TextEditor::highlightColourId, juce::Colour (0x616b6b6b));
    searchPresets_k->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    searchPresets_k->setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffdddddd));
    searchPresets_k->setText ({});

    // One picture serves all states and only its opacity differs: 0.434 when off, full under the
    // mouse or when on.
    addImageButton (searchSubfolders_k)->setImages (false, true, true,
                                                     image ("x_png"), 0.434f, juce::Colours::transparentBlack,
                                                     image ("x_png"), 1.0f, juce::Colours::transparentBlack,
                                                     image ("x_png"), 1.0f, juce::Colours::transparentBlack);
    addImageButton (clearSearch_k)->setImages (false, true, false,
                                                image ("xLarge_png"), 0.6f, juce::Colours::transparentBlack,
                                                image ("xLarge_png"), 0.7f, juce::Colours::transparentBlack,
                                                image ("xLarge_png"), 1.0f, juce::Colours::transparentBlack);
    setPair (*addImageButton (hidePage_k), "x_png", "x_png");
    // The second picture also stands while the toggle is on, so the arrow turns with the sort
    // direction.
    setPair (*addImageButton (sortByCategory_k), "arrowdownOff_png", "arrowupOff_png");
    setPair (*addImageButton (sortByName_k), "arrowdownOff_png", "arrowupOff2_png");
    for (auto* button : { &importBank_k, &exportBank_k, &newFolder_k })
        setPair (*addImageButton (*button), "pushbutton_rectangleOff_png", "pushbutton_rectangleOn_png");
    // Both pictures are the same, so this button looks no different when it is toggled on.
    setPair (*addImageButton (editCategories_k), "pushbutton_rectangleOff_png", "pushbutton_rectangleOff_png");
    for (auto* button : { &sharePresets_k, &getBank_k, &sendBank_k })
        setPair (*addImageButton (*button), "pushbutton_rectangleOff_png", "pushbutton_rectangleOn_png");

    hardwareDisconnected_l = std::make_unique<juce::Label> ("new label", "HARDWARE DISCONNECTED");
    addAndMakeVisible (*hardwareDisconnected_l);
    hardwareDisconnected_l->setFont (juce::Font (15.0f, juce::Font::plain));
    hardwareDisconnected_l->setJustificationType (juce::Justification::centredLeft);
    hardwareDisconnected_l->setEditable (false, false, false);
    hardwareDisconnected_l->setColour (juce::Label::textColourId, juce::Colour (0xff979797));
    hardwareDisconnected_l->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    hardwareDisconnected_l->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);

    presetFoldersHeader_k = std::make_unique<juce::TextButton> ("new button");
    addAndMakeVisible (*presetFoldersHeader_k);
    presetFoldersHeader_k->setButtonText ({});
    // Marking all four edges as connected gives the button square corners.
    presetFoldersHeader_k->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                                              | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    // The leading 00 in these colours is the alpha, so at rest the header has no fill of its own
    // over the page picture. It is there to take clicks, which deselect everything in the folder
    // tree.
    presetFoldersHeader_k->setColour (juce::TextButton::buttonColourId, juce::Colour (0x00bbbbff));
    presetFoldersHeader_k->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x004444ff));
    presetFoldersHeader_k->setColour (juce::TextButton::textColourOffId, juce::Colour (0x00000000));
    presetFoldersHeader_k->setColour (juce::TextButton::textColourOnId, juce::Colour (0x00000000));
    presetFoldersHeader_k->addListener (this);

    panelShare = std::make_unique<PanelShare> (processor);
    addAndMakeVisible (*panelShare);

    // The two headers get no pictures and are added last, so they lie unseen over the sort arrows.
    // At 1440 x 750 the category header spans x 360 to 536 and y 104 to 120, around an arrow at
    // 416, 109. A click on that arrow therefore lands on the header, and buttonClicked passes it
    // on with triggerClick.
    addImageButton (categoryHeader_k);
    addImageButton (nameHeader_k);
}

//==============================================================================
void PanelLibrarian::paint (juce::Graphics& g)
{
    // JUCE draws images with the opacity of the current colour, so an opaque colour is set before
    // the picture is drawn.
    g.setColour (juce::Colours::black);
    EmbeddedImages::drawStretched (g, backgroundImage, getLocalBounds());
}

void PanelLibrarian::resized()
{
    // Places a child by fractions of the page's size, rounded to whole pixels. For example, x
    // 0.2486 of a 1440 wide page is 357.98, which becomes 358.
    auto place = [this] (juce::Component* child, float x, float y, float w, float h)
    {
        if (child != nullptr)
            child->setBounds (proportionOfWidth (x), proportionOfHeight (y), proportionOfWidth (w), proportionOfHeight (h));
    };

    // These are the pixels presetsDisplay gets from its fractions at 1440 x 750. The two stand in
    // the same place, and swapPresetTableAndCategories shows one or the other.
    categoriesEditor->setBounds (358, 122, 561, 602);
    place (presetsDisplay.get(), 0.2486f, 0.1627f, 0.3896f, 0.8027f);
    place (autoSend_k.get(), 0.8056f, 0.0547f, 0.025f, 0.032f);
    place (presetsBrowser.get(), 0.0083f, 0.1627f, 0.2347f, 0.8027f);
    place (hardwareBank.get(), 0.6528f, 0.1627f, 0.3333f, 0.8027f);
    place (searchPresets_k.get(), 0.4611f, 0.056f, 0.1278f, 0.0253f);
    searchSubfolders_k->setBounds (1136, 784, 11, 11);
    place (clearSearch_k.get(), 0.5882f, 0.0587f, 0.0167f, 0.024f);
    hidePage_k->setBounds (1040, 784, 11, 11);
    place (sortByCategory_k.get(), 0.2889f, 0.1453f, 0.0069f, 0.0107f);
    place (sortByName_k.get(), 0.4063f, 0.1453f, 0.0069f, 0.0107f);
    place (importBank_k.get(), 0.0361f, 0.0547f, 0.025f, 0.032f);
    place (exportBank_k.get(), 0.1f, 0.0547f, 0.025f, 0.032f);
    place (newFolder_k.get(), 0.1639f, 0.0547f, 0.025f, 0.032f);
    editCategories_k->setBounds (1168, 776, 36, 24);
    place (sharePresets_k.get(), 0.2278f, 0.0547f, 0.025f, 0.032f);
    place (getBank_k.get(), 0.6806f, 0.0547f, 0.025f, 0.032f);
    place (sendBank_k.get(), 0.7431f, 0.0547f, 0.025f, 0.032f);
    place (hardwareDisconnected_l.get(), 0.7681f, 0.1333f, 0.1389f, 0.032f);
    place (presetFoldersHeader_k.get(), 0.0083f, 0.136f, 0.2396f, 0.028f);
    place (categoryHeader_k.get(), 0.25f, 0.1387f, 0.1222f, 0.0213f);
    place (nameHeader_k.get(), 0.375f, 0.1387f, 0.2632f, 0.0213f);
    panelShare->setBounds (getLocalBounds());

    // The bars are 16 pixels thick at a width of 1440 and scale with the page, with fractions cut
    // off: a width of 1000 gives 11.1, so 11.
    const auto thickness = (int) (16.0f * ((float) getWidth() / 1440.0f));
    for (auto* viewport : { hardwareBank->bankTable.getViewport(), presetsDisplay->presetTable.getViewport(), presetsBrowser->getTreeViewport() })
        if (viewport != nullptr)
            viewport->setScrollBarThickness (thickness);
}

//==============================================================================
void PanelLibrarian::buttonClicked (juce::Button* clicked)
{
    // Buttons are told apart by address, because those made by addImageButton all share one
    // component name.
    if (clicked == autoSend_k.get())
    {
        setBoolProperty (*properties, "AutoSend", autoSend_k->getToggleState());
        // Switching AutoSend on sends the slots that are already marked; switching it off makes
        // this call do nothing.
        autoSync();
    }
    else if (clicked == searchSubfolders_k.get())
    {
        // The flag is set before the reload, so that the list is rebuilt with the new choice.
        presetsDisplay->searchSubfolders = searchSubfolders_k->getToggleState();
        presetsDisplay->reload();
        setBoolProperty (*properties, "SearchSubfolders", searchSubfolders_k->getToggleState());
    }
    else if (clicked == clearSearch_k.get())       searchPresets_k->setText ({}, true);
    else if (clicked == hidePage_k.get())          fadeOutAndHide();
    else if (clicked == sortByCategory_k.get())    presetsDisplay->sortOrderChanged (1, sortByCategory_k->getToggleState());
    else if (clicked == sortByName_k.get())        presetsDisplay->sortOrderChanged (2, sortByName_k->getToggleState());
    else if (clicked == sendBank_k.get())          sendModifiedSlots();
    else if (clicked == importBank_k.get())        importBank();
    else if (clicked == exportBank_k.get())        exportBank();
    else if (clicked == getBank_k.get())           getBank();
    else if (clicked == newFolder_k.get())         newFolder();
    else if (clicked == sharePresets_k.get())      sharePresets();
    else if (clicked == editCategories_k.get())    swapPresetTableAndCategories();
    else if (clicked == presetFoldersHeader_k.get()) presetsBrowser->deselectAllFiles();
    else if (clicked == categoryHeader_k.get())    sortByCategory_k->triggerClick();
    else if (clicked == nameHeader_k.get())        sortByName_k->triggerClick();
}

void PanelLibrarian::textEditorTextChanged (juce::TextEditor&)
{
    // This also runs after clearSearch_k is clicked, because its setText call asks for a change
    // message. The full list therefore comes back without a separate call.
    updateSearch();
}

void PanelLibrarian::updateSearch()
{
    presetsDisplay->searchText = searchPresets_k->getText();
    presetsDisplay->reload();
}

void PanelLibrarian::fadeOutAndHide()
{
    // The page disappears at once, without an animation.
    setVisible (false);
    hardwareBank->reloadFolder();
}

void PanelLibrarian::newFolder()
{
    // The answer comes later through the callback, when the page may already be gone. The
    // SafePointer is then null and the answer is dropped, as it is when the user cancels.
    EditorDialogs::get().askForText ("New Folder", "Please enter a name for the folder:", {},
                                     [safeThis = juce::Component::SafePointer<PanelLibrarian> (this)] (bool ok, juce::String typed)
    {
        if (safeThis != nullptr && ok)
            safeThis->createFolder (typed);
    });
}

void PanelLibrarian::createFolder (const juce::String& typedName)
{
    // The name rule of Rename Folder: no hidden, nameless or escaping folder comes of a name.
    auto parent = presetsBrowser->getSelectedFile (0);
    // With no folder selected, or with a file selected, the new folder goes into the top folder of
    // the preset library.
    if (! parent.isDirectory())
        parent = processor->getFolders().presetsLibraryFolder;
    if (const auto made = NewFolder::makeIn (parent, typedName); made.failed())
        Alerts::showMessage (AlertIcon::warning, "Error", made.getErrorMessage());

    // The tree shows the new folder once its rescan is done; then the remembered folder is selected again.
    presetsBrowser->refresh();
    // The timer repeats every 200 ms until restoreBrowserFolder finds the tree loaded and stops
    // it. The refresh and the timer run even if the folder could not be made.
    startTimer (7, 200);
}

void PanelLibrarian::sharePresets()
{
    // Rows whose file holds no preset give nothing to send.
    panelShare->filesToShare.clear();
    // The list can be empty because nothing is selected or because no selected row holds a preset;
    // both cases give the same message. The old list is already cleared by then, so no files from
    // an earlier share remain.
    const auto files = presetsDisplay->filesOfRows (presetsDisplay->presetTable.getSelectedRows());
    if (files.isEmpty())
        return Alerts::showMessage (AlertIcon::warning, "Error", "Please select some presets first !");

    panelShare->showFor (files);
}

void PanelLibrarian::swapPresetTableAndCategories()
{
    // Never both: sharing takes the preset table's selection, so it waits while the names are edited.
    const bool editing = ! categoriesEditor->isVisible();
    categoriesEditor->setVisible (editing);
    presetsDisplay->setVisible (! editing);
    sharePresets_k->setEnabled (! editing);
}

//==============================================================================
void PanelLibrarian::display()
{
    // A hidden page does no work here, so this has to be called after the page is made visible.
    if (! isVisible())
        return;

    presetsDisplay->reload();
    presetsBrowser->refresh();
    // The first attempt to select the remembered folder comes after 600 ms, and the timer repeats
    // if the tree is still loading.
    startTimer (7, 600);
    hardwareDisconnected_l->setVisible (! synthPresent);
    if (hardwareBank->activeRow >= 0)
        hardwareBank->bankTable.scrollToEnsureRowIsOnscreen (hardwareBank->activeRow);
}

void PanelLibrarian::setRowActive (int row, juce::Component* table)
{
    // Both tables lose their active row first, so at most one row in the two of them is active. If
    // the table passed in is neither of them, no row is active afterwards.
    presetsDisplay->activeRow = -1;
    presetsDisplay->presetTable.updateContent();
    hardwareBank->activeRow = -1;
    hardwareBank->bankTable.updateContent();

    if (table == hardwareBank.get())
    {
        hardwareBank->activeRow = row;
        hardwareBank->bankTable.updateContent();
        hardwareBank->bankTable.scrollToEnsureRowIsOnscreen (row);
    }
    else if (table == presetsDisplay.get())
    {
        presetsDisplay->activeRow = row;
        presetsDisplay->presetTable.updateContent();
        presetsDisplay->presetTable.scrollToEnsureRowIsOnscreen (row - 1);
    }
}

void PanelLibrarian::loadedFileChanged()
{
    hardwareBank->bankTable.updateContent();
    // Loading another file need not change the number of rows, so a repaint is requested as well
    // to have the rows drawn again.
    hardwareBank->bankTable.repaint();
    presetsDisplay->presetTable.updateContent();
    presetsDisplay->presetTable.repaint();
}

void PanelLibrarian::handleCommandMessage (int command)
{
    // Command 2 reloads the bank list and takes down the label and any progress window, 3 only
    // hides the label, and 4 scrolls to the active bank row. Other numbers are ignored.
    if (command == 2)
    {
        hardwareBank->reloadFolder();
        hardwareDisconnected_l->setVisible (false);
        if (progressWindow != nullptr)
            progressWindow->setVisible (false);
    }
    else if (command == 3)
    {
        hardwareDisconnected_l->setVisible (false);
    }
    else if (command == 4)
    {
        hardwareBank->bankTable.scrollToEnsureRowIsOnscreen (hardwareBank->activeRow);
    }
}

void PanelLibrarian::timerCallback (int timerID)
{
    // A timer keeps firing until it is stopped under the same number, so a handler for one-off
    // work has to stop its own, as those for 7 and 8 do.
    switch (timerID)
    {
        case 1: probeTick(); break;
        case 3: progressTick(); break;
        case 4: exportTick(); break;
        case 5: syncWarningTick(); break;
        case 6: restoreTick(); break;
        case 7: restoreBrowserFolder(); break;
        case 8: clearDropHighlights(); break;
        default: break;
    }
}

void PanelLibrarian::restoreBrowserFolder()
{
    // The folder can only be selected once the tree holds it.
    if (presetsBrowser->isStillLoading())
        return;

    const auto path = properties->getValue ("LibrarianBrowserFolder");
    // A missing or relative path becomes an empty File, because juce::File expects an absolute
    // path.
    const auto folder = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();

    auto& table = presetsDisplay->presetTable;
    // Selecting a folder can disturb the selection in the preset table, so the selected rows are
    // saved before it and put back after it.
    presetsDisplay->savedSelection = table.getSelectedRows();
    presetsBrowser->setSelectedFile (folder);
    table.setSelectedRows (presetsDisplay->savedSelection, juce::sendNotification);
    stopTimer (7);
}

void PanelLibrarian::clearDropHighlights()
{
    // A drag still held over a view keeps its highlight.
    if (juce::ModifierKeys::getCurrentModifiersRealtime().isLeftButtonDown())
        return;

    // This point is reached only once the mouse button is up. Until then the early return leaves
    // timer 8 running, so the check is repeated.
    presetsDisplay->dropHighlight = false;
    presetsBrowser->clearTreeHighlight();
    presetsDisplay->repaint();
    presetsBrowser->repaint();
    stopTimer (8);
}

//============================================================================== to the instrument
void PanelLibrarian::connectToHardware()
{
    // The label is also used for other messages, such as the one in showSendWaitingForBank, so its
    // text is set back before it is hidden.
    hardwareDisconnected_l->setText ("HARDWARE DISCONNECTED", juce::dontSendNotification);
    hardwareDisconnected_l->setVisible (false);
    // The instrument counts as absent again until something sets this flag, and display() shows
    // the label for as long as it is false.
    synthPresent = false;

    // The stored channel counts from 0 and MidiMessage needs 1 to 16: a stored 0, or no setting,
    // gives 1, and a stored 15 gives 16. The limit keeps other values within that range.
    const auto channel = juce::jlimit (1, 16, properties->getIntValue ("midi_channel_in") + 1);
    processor->sendMidiMessage (juce::MidiMessage::allNotesOff (channel));
    processor->requestGlobal();
}

void PanelLibrarian::sendToPanelSound (const juce::File& presetFile)
{
    sendToPanelSound (SysexReader (presetFile));
}

void PanelLibrarian::sendToPanelSound (SysexReader preset)
{
    processor->sendToPanelSound (preset);
}

bool PanelLibrarian::canReachInstrument() const
{
    // Both conditions are needed: an open output is not enough while this instance is not the
    // active one. The sender asks this through its first callback, and the end of a run asks it
    // again.
    return processor->isInstrumentOutputOpen() && processor->instanceIsActive;
}

void PanelLibrarian::autoSync()
{
    if (autoSend_k->getToggleState())
        sendModifiedSlots();
}

void PanelLibrarian::sendModifiedSlots()
{
    // The marked slots are collected in ascending order. Their marks are not touched here; the
    // sender's callback clears them one by one.
    std::vector<int> modified;
    for (int slot = 0; slot < HardwareBank::numSlots; ++slot)
        if (hardwareBank->rowModified[(size_t) slot])
            modified.push_back (slot);

    // With nothing modified the bank is in step as it is; the sender says so when it is done.
    slotSender.send (modified);
}

bool PanelLibrarian::sendPresetToHardware (int slot, std::shared_ptr<OutgoingQueue::Delivery> delivery)
{
    // Only a whole preset goes out: a short or foreign file is never read past its end nor sent.
    const auto preset = SysexReader::readPresetFile (hardwareBank->slotFiles[slot]);
    if (! preset.has_value())
        return false;

    auto dump = preset->getDump();
    // The slot number is split into two values below 128, because data bytes inside a SysEx
    // message have only seven bits. Slot 130, for example, gives 01 for XX and 02 for YY.
    const auto header = SysexText::toBytes (juce::String (storeToSlotHeader)
                                                .replace ("XX", SysexText::hex2 (slot / 128))
                                                .replace ("YY", SysexText::hex2 (slot % 128)));
    // The header overwrites the first bytes of the dump and leaves its length as it was. Only this
    // local copy changes, so the preset file keeps its own header.
    dump.copyFrom (header.data(), 0, header.size());
    const auto* bytes = static_cast<const juce::uint8*> (dump.getData());
    // The check comes after the header is written, so it judges the very bytes that would go out.
    if (! SysexText::isSendableSysex (bytes, dump.getSize()))
        return false;
    // MidiMessage copies the bytes, so dump may go out of scope afterwards. The delivery handle is
    // passed on only here; on the earlier returns it is simply released.
    processor->sendTracked (juce::MidiMessage (bytes, (int) dump.getSize()), std::move (delivery));
    return true;
}

// The count also picks the wording: 1 reads "1 preset was" and 3 reads "3 presets were".
void PanelLibrarian::tellSendUnfinished (int unsent)
{
    // In the words of GET's question about slots edited and not sent.
    Alerts::showMessage (AlertIcon::warning, "Error",
                         juce::String (unsent) + (unsent == 1 ? " preset was" : " presets were")
                             + " changed in the Editor and not sent to the Kolt 9: SEND did not finish.\n"
                               "The slots stay marked, and the next SEND sends them.");
}

void PanelLibrarian::showSendWaitingForBank (bool waiting)
{
    // The text doubles as a mark of who wrote the label. When the wait ends, the label is hidden
    // only if it still shows this text, so a message set in the meantime stays up.
    static const juce::String text ("SEND WAITS FOR THE BANK");
    if (waiting)
        showLabel (text);
    else if (hardwareDisconnected_l->getText() == text)
        hardwareDisconnected_l->setVisible (false);
}
