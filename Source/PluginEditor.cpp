/*
 * Builds the editor window around one processor: tabs, pages, the preset and category selectors
 * and the action buttons, laid out from a table of member names and scaled to the window. The
 * constructor creates the children, sizes the window, registers it with the processor, brings back
 * the last page and then starts the timers; the destructor cuts those links first and frees the
 * children afterwards. Requests to the instrument go through the actions object, while saved
 * settings and the flags that outlast the window live in the processor. When another instance is
 * running, setUiActive covers the editor and stops its regular work.
 */
#include "PluginEditor.h"
#include "Editor/BoxToFront.h"
#include "Editor/EditorDialogs.h"
#include "Editor/EditorLayout.h"
#include "Editor/EmbeddedImages.h"
#include "Editor/SingleInstancePipe.h"
#include "PluginProcessor.h"

namespace
{
    void setArrowImages (juce::ImageButton& arrow, const char* imageName)
    {
        // One image serves all three states: half opaque at rest, slightly stronger with a faint
        // yellow overlay under the mouse, and fully opaque when pressed.
        const auto image = EmbeddedImages::get (imageName);
        arrow.setImages (false, true, true,
                         image, 0.5f, juce::Colour(),
                         image, 0.6f, juce::Colour (0x30ffff00),
                         image, 1.0f, juce::Colour());
    }

    void setPushButtonImages (juce::ImageButton& button, bool showsPressed)
    {
        const auto off = EmbeddedImages::get ("pushbutton_rectangle_off_png");
        // An ImageButton that is toggled on draws its down image. The tabs pass false, so the
        // selected tab keeps the same image as the others.
        const auto down = showsPressed ? EmbeddedImages::get ("pushbutton_rectangle_on_png") : off;
        button.setImages (false, true, true,
                          off, 1.0f, juce::Colour(),
                          off, 1.0f, juce::Colour(),
                          down, 1.0f, juce::Colour());
    }

    template <typename ComponentType, typename... Args>
    std::unique_ptr<ComponentType> makeVisibleChild (juce::Component& parent, Args&&... args)
    {
        // The caller owns the child; the parent only refers to it. Each new child lands in front
        // of the earlier ones, so the order of these calls is also the stacking order.
        auto child = std::make_unique<ComponentType> (std::forward<Args> (args)...);
        parent.addAndMakeVisible (*child);
        return child;
    }
}

//==============================================================================
PluginAudioProcessorEditor::PluginAudioProcessorEditor (PluginAudioProcessor* processor,
                                                        std::unique_ptr<EditorActions> editorActions)
    : filter (processor),
      actions (editorActions != nullptr ? std::move (editorActions) : EditorActions::forProcessor (*processor))
{
    // Has to come first, as everything below uses the children without testing for null. The
    // processor must not be null either.
    createChildren();

    topBarImage = EmbeddedImages::get ("topBar_png");
    frameBottomImage = EmbeddedImages::get ("move_frameBottom_png");
    frameLeftImage = EmbeddedImages::get ("move_frameLeft_png");
    frameRightImage = EmbeddedImages::get ("move_frameRight_png");

    // The librarian page owns the progress window; it stays a child of the editor.
    panelLibrarian->progressWindow = std::make_unique<ProgressWindow> (filter);
    // Added without being made visible, so it stays hidden until something shows it.
    addChildComponent (*panelLibrarian->progressWindow);

    for (auto* tab : { showEditor_k.get(), showSequencer_k.get(), showSetup_k.get(), showLibrarian_k.get(), showMapping_k.get() })
        tab->setClickingTogglesState (true);
    presetSelector_k->addChangeListener (this);
    presetSelector_k->label->addListener (this);

    panelSequencer->setVisible (false);
    panelSetup->setVisible (false);
    panelMapping->setVisible (false);
    panelLibrarian->setVisible (false);
    setOpaque (true);
    // An opaque page must fill its whole area itself, because JUCE then skips painting what lies
    // behind it. The librarian page is not in this list, so the editor is still painted behind
    // that one.
    for (juce::Component* page : { (juce::Component*) panelEditor.get(), (juce::Component*) panelExtended.get(),
                                   (juce::Component*) panelSequencer.get(), (juce::Component*) panelSetup.get(),
                                   (juce::Component*) panelMapping.get() })
        page->setOpaque (true);

    // This calls resized at once, which reaches through panelLibrarian to its progress window, so
    // both must exist by now.
    setSize (1440, 852);

    if (filter->isStandalone())
    {
        // The standalone application gives way to an open plug-in editor: probe for one each second.
        probe = std::make_unique<SingleInstanceProbe> ([this] { showAlreadyRunningPlugin(); });
        startTimer (3, 1000);
    }
    else
    {
        // Stays in place until the destructor resets it, so it lasts as long as this plug-in
        // editor does.
        pluginPipe.emplace();
    }

    // Clicks on the page's bare areas fall through to what is behind it while its controls still
    // get theirs. The LED lets every click through.
    panelEditor->setInterceptsMouseClicks (false, true);
    MidiInLed_k->setInterceptsMouseClicks (false, false);

    // From here on the processor can reach this editor and its librarian page, so they are handed
    // over only once the children are built and sized.
    filter->librarian = panelLibrarian.get();
    filter->editor = this;
    pageLink = std::make_unique<EditorPageLink> (*this);
    filter->setPageLink (pageLink.get());

    if (filter->getHostKind() == HostKind::proTools)
        openProToolsInputs();

    for (auto* tab : { showEditor_k.get(), showSequencer_k.get(), showSetup_k.get(), showLibrarian_k.get(), showMapping_k.get() })
        tab->setLookAndFeel (&tabLook);
    categorySelector_k->setLookAndFeel (&categoryLook);
    for (juce::Component* page : { (juce::Component*) panelEditor.get(), (juce::Component*) panelExtended.get(),
                                   (juce::Component*) panelSequencer.get(), (juce::Component*) panelSetup.get() })
        editorLook.setOverallStyle (page);

    const auto transparent = juce::Colour (0x00000000);
    categorySelector_k->setColour (juce::ComboBox::arrowColourId, transparent);
    categorySelector_k->setColour (juce::ComboBox::buttonColourId, transparent);
    categorySelector_k->setColour (juce::ComboBox::outlineColourId, transparent);
    categorySelector_k->setColour (juce::ComboBox::backgroundColourId, transparent);
    categorySelector_k->setColour (juce::ComboBox::textColourId, juce::Colour::fromRGB (200, 150, 50));
    categorySelector_k->setColour (juce::TextEditor::focusedOutlineColourId, transparent);
    categorySelector_k->setColour (juce::TextEditor::highlightedTextColourId,
                                   categorySelector_k->findColour (juce::TextEditor::textColourId));
    categorySelectorLabel_l->addListener (this);
    categorySelectorLabel_l->setColour (juce::TextEditor::focusedOutlineColourId, transparent);
    categorySelectorLabel_l->setColour (juce::TextEditor::highlightedTextColourId,
                                        categorySelectorLabel_l->findColour (juce::TextEditor::textColourId));
    // Presses on the category label reach mouseDown, which opens the category menu.
    categorySelector_k->setInterceptsMouseClicks (false, false);
    categorySelectorLabel_l->setInterceptsMouseClicks (false, false);

    changingCategoryFromSelector = false;

    // The page shown last comes back.
    const auto currentPanel = filter->getProperties().getValue ("currentPanel");
    // An empty or unknown name falls back to the editor page. Because the toggle is sent with a
    // notification, the tab's listeners, this editor among them, hear of it as they would of a
    // click.
    auto* tab = currentPanel == "Sequencer" ? showSequencer_k.get()
              : currentPanel == "Setup"     ? showSetup_k.get()
              : currentPanel == "Mapping"   ? showMapping_k.get()
              : currentPanel == "Librarian" ? showLibrarian_k.get()
                                            : showEditor_k.get();
    tab->setToggleState (true, juce::sendNotification);

    // JUCE keeps these in front of siblings without the flag, so a page that is brought to the
    // front cannot cover the tabs, the selectors or the buttons.
    for (juce::Component* c : { (juce::Component*) showEditor_k.get(), (juce::Component*) showSequencer_k.get(),
                                (juce::Component*) showSetup_k.get(), (juce::Component*) showLibrarian_k.get(),
                                (juce::Component*) showMapping_k.get(), (juce::Component*) MidiInLed_k.get(),
                                (juce::Component*) categorySelector_k.get(), (juce::Component*) categorySelectorLabel_l.get(),
                                (juce::Component*) categoryIncrement_k.get(), (juce::Component*) categoryDecrement_k.get(),
                                (juce::Component*) save_k.get(), (juce::Component*) saveAs_k.get(),
                                (juce::Component*) captureHardwareSettings_k.get(), (juce::Component*) randomize_k.get(),
                                (juce::Component*) initPreset_k.get(), (juce::Component*) panelLibrarian->progressWindow.get() })
        c->setAlwaysOnTop (true);

    // The arrows act on the press rather than the release. Held down, they repeat after 700 ms,
    // then every 200 ms, speeding up to 100 ms at the fastest.
    for (auto* arrow : { categoryIncrement_k.get(), categoryDecrement_k.get() })
    {
        arrow->setClickingTogglesState (false);
        arrow->setTriggeredOnMouseDown (true);
        arrow->setRepeatSpeed (700, 200, 100);
    }

    // The Setup tab asks for the global settings itself.
    if (currentPanel != "Setup")
        actions->requestGlobal();

    // Without a restored preset the instrument is asked for its present sound. With one, asking
    // would put the restored sound at risk, so only the selectors are brought up to date.
    if (! filter->presetRestoredFromState)
        actions->requestPanelSound();
    else
        updateCategoryAndPresetSelectorsV1();

    startupTicks = 0;
    // Both timers have to be started before the test below, because setUiActive (false) stops them
    // again for an inactive instance.
    startTimer (1, 500);
    startTimer (5, 250);

    // The flag is set here even if nothing was restored: the first editor asks for the panel
    // sound, and one opened later on the same processor skips that and shows what the processor
    // already holds, unless the flag was cleared in between.
    if (! filter->instanceIsActive)
        setUiActive (false);
    else
        filter->presetRestoredFromState = true;
}

void PluginAudioProcessorEditor::createChildren()
{
    // Creation order runs from back to front among the children, so moving a line can change what
    // covers what. The category label, for one, is made after its combo box and so lies over it.
    panelEditor = makeVisibleChild<PanelEditor> (*this, filter);

    categorySelector_k = makeVisibleChild<juce::ComboBox> (*this, "categorySelector_k");
    categorySelector_k->setEditableText (false);
    categorySelector_k->setJustificationType (juce::Justification::centred);
    categorySelector_k->setTextWhenNothingSelected ({});
    categorySelector_k->setTextWhenNoChoicesAvailable ("no choice");
    categorySelector_k->addListener (this);

    categorySelectorLabel_l = makeVisibleChild<juce::Label> (*this, "categorySelectorLabel_l", juce::String());
    categorySelectorLabel_l->setFont (juce::Font (15.0f, juce::Font::plain));
    categorySelectorLabel_l->setJustificationType (juce::Justification::centredLeft);
    categorySelectorLabel_l->setEditable (false, false, false);
    // Alpha 0 keeps the label's own text from being seen; the constructor gives the combo box
    // behind it a visible text colour.
    categorySelectorLabel_l->setColour (juce::Label::textColourId, juce::Colour (0x00000000));
    categorySelectorLabel_l->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    categorySelectorLabel_l->setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);

    panelSetup = makeVisibleChild<PanelSetup> (*this, filter);
    panelSequencer = makeVisibleChild<PanelSequencer> (*this, filter);
    panelLibrarian = makeVisibleChild<PanelLibrarian> (*this, filter);
    panelMapping = makeVisibleChild<PanelMapping> (*this, filter);
    panelExtended = makeVisibleChild<PanelExtended> (*this, filter);

    categoryIncrement_k = makeVisibleChild<juce::ImageButton> (*this, "categoryIncrement_k");
    setArrowImages (*categoryIncrement_k, "arrowupOn12px_png");
    categoryIncrement_k->addListener (this);
    categoryDecrement_k = makeVisibleChild<juce::ImageButton> (*this, "categoryDecrement_k");
    setArrowImages (*categoryDecrement_k, "arrowdownOn12px_png");
    categoryDecrement_k->addListener (this);

    // The shared radio group makes the tabs exclusive: switching one on switches off the others
    // under the same parent. The constructor makes them toggle on a click.
    auto makeTab = [this] (const char* name)
    {
        auto tab = makeVisibleChild<juce::ImageButton> (*this, name);
        tab->setRadioGroupId (1);
        setPushButtonImages (*tab, false);
        tab->addListener (this);
        return tab;
    };
    // Action buttons belong to no radio group and do show a pressed image, since they fire once
    // and hold no state.
    auto makeAction = [this] (const char* name)
    {
        auto button = makeVisibleChild<juce::ImageButton> (*this, name);
        setPushButtonImages (*button, true);
        button->addListener (this);
        return button;
    };

    showEditor_k = makeTab ("showEditor_k");
    showSequencer_k = makeTab ("showSequencer_k");
    showSetup_k = makeTab ("showSetup_k");
    showLibrarian_k = makeTab ("showLibrarian_k");
    save_k = makeAction ("save_k");
    saveAs_k = makeAction ("saveAs_k");
    captureHardwareSettings_k = makeAction ("captureHardwareSettings_k");
    randomize_k = makeAction ("randomize_k");
    initPreset_k = makeAction ("initPreset_k");
    showMapping_k = makeTab ("showMapping_k");

    MidiInLed_k = makeVisibleChild<MidiLed> (*this);
    presetSelector_k = makeVisibleChild<PresetSelector> (*this, "presetSelector_k");
}

void PluginAudioProcessorEditor::openProToolsInputs()
{
    // Opens the saved inputs first, then searches the device lists by the instrument's name if the
    // default input or output has not been chosen yet.
    auto& prefs = filter->getProperties();
    const auto defaultInput = prefs.getValue ("DefaultMidiInput");
    const auto keyboardInput = prefs.getValue ("KbControllerInput");

    if (defaultInput.isNotEmpty())
        actions->openMidiIn (defaultInput, false, 1);
    // A device named in both settings is opened just once, as the default input.
    if (keyboardInput.isNotEmpty() && keyboardInput != defaultInput)
        actions->openMidiIn (keyboardInput, false, 2);

    if (defaultInput.isEmpty() || prefs.getValue ("DefaultMidiOutput").isEmpty())
    {
        juce::String input, output;
        // Neither loop stops at a match, so with several matching devices the last one in the list
        // is taken.
        for (auto& name : filter->getInputDeviceNames())
            if (name.contains ("Zorv Kolt 9"))
                input = name;
        for (auto& name : filter->getOutputDeviceNames())
            if (name.contains ("Zorv Kolt 9"))
                output = name;

        // Both directions must be found before the input is opened, and the setup page changes
        // only if opening worked. Its combo box is found by component name among the page's direct
        // children. The text is set silently because the device is already open and the box's
        // listeners have nothing left to do.
        if (input.isNotEmpty() && output.isNotEmpty() && actions->openMidiIn (input, true, 1))
            for (auto* child : panelSetup->getChildren())
                if (auto* combo = dynamic_cast<juce::ComboBox*> (child); combo != nullptr && combo->getName() == "Midiinputs")
                    combo->setText (input, juce::dontSendNotification);
    }
}

PluginAudioProcessorEditor::~PluginAudioProcessorEditor()
{
    // From here on nothing the processor does reaches this editor.
    filter->setPageLink (nullptr);
    filter->librarian = nullptr;
    // Another editor may have registered itself in the meantime; its pointer must survive this
    // one's end.
    if (filter->editor == this)
        filter->editor = nullptr;

    // The timers stop before any child goes, so no tick can find a missing child. Stopping an id
    // that is not running does nothing, so timer 3 needs no test for the standalone case.
    stopTimer (1);
    stopTimer (2);
    for (auto id : { 3, 4, 5, 6 })
        stopTimer (id);
    // The probe's callback captures this editor, so it is dropped while the editor is still whole.
    probe = nullptr;
    alreadyRunningBoxToFront = nullptr;
    pluginPipe.reset();

    // The look-and-feel objects are members of this editor, and JUCE expects no component to be
    // using one when it is destroyed.
    for (auto* tab : { showEditor_k.get(), showSequencer_k.get(), showSetup_k.get(), showLibrarian_k.get(), showMapping_k.get() })
        tab->setLookAndFeel (nullptr);
    categorySelector_k->setLookAndFeel (nullptr);

    panelEditor = nullptr;
    categorySelector_k = nullptr;
    categorySelectorLabel_l = nullptr;
    panelSetup = nullptr;
    panelSequencer = nullptr;
    panelLibrarian = nullptr; // takes the progress window with it
    panelMapping = nullptr;
    panelExtended = nullptr;
    categoryIncrement_k = nullptr;
    categoryDecrement_k = nullptr;
    showEditor_k = nullptr;
    showSequencer_k = nullptr;
    showSetup_k = nullptr;
    showLibrarian_k = nullptr;
    save_k = nullptr;
    saveAs_k = nullptr;
    captureHardwareSettings_k = nullptr;
    randomize_k = nullptr;
    initPreset_k = nullptr;
    showMapping_k = nullptr;
    MidiInLed_k = nullptr;
    presetSelector_k = nullptr;

    noConnectionWindow = nullptr;
}

//============================================================================== layout and painting
juce::Component* PluginAudioProcessorEditor::memberNamed (std::string_view member) const
{
    // The list is built anew on each call, so it gives the pointers as they are now; a child that
    // has been freed comes back as null, just like an unknown name.
    const std::pair<std::string_view, juce::Component*> members[] = {
        { "panelEditor", panelEditor.get() },       { "panelSetup", panelSetup.get() },
        { "panelSequencer", panelSequencer.get() }, { "panelMapping", panelMapping.get() },
        { "panelExtended", panelExtended.get() },   { "panelLibrarian", panelLibrarian.get() },
        { "categorySelector_k", categorySelector_k.get() },
        { "categorySelectorLabel_l", categorySelectorLabel_l.get() },
        { "categoryIncrement_k", categoryIncrement_k.get() },
        { "categoryDecrement_k", categoryDecrement_k.get() },
        { "showEditor_k", showEditor_k.get() },     { "showSequencer_k", showSequencer_k.get() },
        { "showSetup_k", showSetup_k.get() },       { "showMapping_k", showMapping_k.get() },
        { "showLibrarian_k", showLibrarian_k.get() },
        { "save_k", save_k.get() },                 { "saveAs_k", saveAs_k.get() },
        { "captureHardwareSettings_k", captureHardwareSettings_k.get() },
        { "randomize_k", randomize_k.get() },       { "initPreset_k", initPreset_k.get() },
        { "MidiInLed_k", MidiInLed_k.get() },       { "presetSelector_k", presetSelector_k.get() },
    };

    // These are string views, so the comparison is by text and not by address.
    for (auto& [name, component] : members)
        if (name == member)
            return component;
    return nullptr;
}

void PluginAudioProcessorEditor::resized()
{
    // Positions are worked out from the current size each time, so the layout follows the window.
    // An entry that matches no child is passed over.
    for (auto& entry : editorLayout)
        if (auto* child = memberNamed (entry.member))
            child->setBounds (entry.boundsIn (getWidth(), getHeight()));

    // The overlays are not placed by the layout table: the progress window covers the whole
    // editor, whatever its size.
    if (panelLibrarian->progressWindow != nullptr)
        panelLibrarian->progressWindow->setBounds (getLocalBounds());
    if (noConnectionWindow != nullptr)
        noConnectionWindow->setBounds (getBounds());
}

void PluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The editor declares itself opaque, so it must cover every pixel with a solid colour before
    // anything else is drawn.
    g.fillAll (juce::Colour (0xff101011));
    EmbeddedImages::drawStretched (g, topBarImage, EditorFrames::topBar (getWidth(), getHeight()));
    paintOverChildren (g);
}

void PluginAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    // JUCE calls this again after the children are painted, which puts the frame images over any
    // page that reaches beneath them.
    EmbeddedImages::drawStretched (g, frameBottomImage, EditorFrames::bottom (getWidth(), getHeight()));
    EmbeddedImages::drawStretched (g, frameLeftImage, EditorFrames::left (getWidth(), getHeight()));
    EmbeddedImages::drawStretched (g, frameRightImage, EditorFrames::right (getWidth(), getHeight()));
}

//============================================================================== already running
void PluginAudioProcessorEditor::setUiActive (bool active)
{
    // Only the change to inactive does anything; passing true neither removes the window nor
    // restarts the timers.
    if (active)
        return;

    noConnectionWindow = std::make_unique<NoConnectionWindow> (this);
    addAndMakeVisible (*noConnectionWindow);
    noConnectionWindow->setMessage (NoConnectionWindow::alreadyRunningMessage);
    // With the button hidden, the user cannot use it to dismiss the message and carry on in this
    // instance.
    noConnectionWindow->getContinueButton().setVisible (false);

    // Timer 3 is left alone here; showAlreadyRunningPlugin stops it before it calls this method.
    stopTimer (1);
    stopTimer (5);
    actions->enterInactiveState();
    // The flag lives in the processor and so outlasts this window: an editor opened later reads it
    // in its constructor and goes inactive too.
    filter->instanceIsActive = false;
}

void PluginAudioProcessorEditor::showAlreadyRunningPlugin()
{
    // Stopped before the message appears, so that a later tick cannot bring up a second one.
    stopTimer (3);
    setUiActive (false);
    // Quitting is left to the callback, which gives the user the chance to read the message first.
    EditorDialogs::get().showMessage ("Zorv Kolt 9 : Plugin version is already running !",
                                      "This application will now quit.",
                                      [] { EditorDialogs::get().quitApplication(); });
    // The user may be at work in the plug-in's host right now.
    alreadyRunningBoxToFront = BoxToFront::forTheModalBox();
}
