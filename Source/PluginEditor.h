#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/juce_events.h>
#include <atomic>
#include <optional>

#include "Editor/EditorActions.h"
#include "Editor/EditorPageLink.h"
#include "Editor/NoConnectionWindow.h"
#include "Editor/PendingWindowEvents.h"
#include "Editor/SingleInstancePipe.h"
#include "Editor/TopBarParts.h"
#include "Editor/SharedDefaultLook.h"
#include "Librarian/PresetSelector.h"
#include "Panels/PanelEditor.h"
#include "Panels/PanelExtended.h"
#include "Panels/PanelLibrarian.h"
#include "Panels/PanelMapping.h"
#include "Panels/PanelSequencer.h"
#include "Panels/PanelSetup.h"

class PluginAudioProcessor;
class SingleInstanceProbe;
class BoxToFront;

/** The whole GUI of one instance, designed at 1440 x 852 and laid out in proportion to its
    size: the six pages, the top bar with its tabs, selectors and action buttons, and the
    timers that keep the pages in step with the processor. */
class PluginAudioProcessorEditor : public juce::Component,
                                   public juce::MultiTimer,
                                   public juce::ChangeListener,
                                   public juce::Label::Listener,
                                   public juce::ComboBox::Listener,
                                   public juce::Button::Listener
{
public:
    /** With no actions given, the editor acts on the processor itself. */
    explicit PluginAudioProcessorEditor (PluginAudioProcessor* processor,
                                         std::unique_ptr<EditorActions> actions = nullptr);
    ~PluginAudioProcessorEditor() override;

    //==============================================================================
    /** With false: the "already running" state of an instance that does not drive the instrument. */
    void setUiActive (bool active);
    /** Refills the category and preset selectors from the preset folder and shows the current preset. */
    void updateCategoryAndPresetSelectorsV1();

    EditorActions& getActions() { return *actions; }
    /** The link through which the processor reaches this editor while it is open. */
    PageLink& getPageLink() { return *pageLink; }
    /** Where randomise draws its values in [0, 1); a test may put its own source here. */
    std::function<float()> randomUnit;
    /** Where the hover pop-up finds the mouse within a panel; a test may point it elsewhere. */
    std::function<juce::Point<int> (juce::Component& panel)> mousePositionIn = [] (juce::Component& panel)
    {
        return panel.getMouseXYRelative();
    };
    NoConnectionWindow* getNoConnectionWindow() const { return noConnectionWindow.get(); }
    int getStartupTickCount() const { return startupTicks; }

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void labelTextChanged (juce::Label* label) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback (int timerID) override;
    void comboBoxChanged (juce::ComboBox* changed) override;
    void buttonClicked (juce::Button* clicked) override;

    PluginAudioProcessor* filter;

private:
    Pushbutton_rectangle_LookAndFeel tabLook;
    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    juce::SharedResourcePointer<PendingWindowEvents> pendingWindowEvents;

public:
    juce::String currentlyDisplayedCategory;
    bool changingCategoryFromSelector = false;

private:
    int startupTicks = 0;
    EditorLook editorLook;
    CategorySelectorLookAndFeel categoryLook;
    std::unique_ptr<NoConnectionWindow> noConnectionWindow;
    juce::SharedResourcePointer<SharedDefaultLook> defaultLook;
    std::unique_ptr<EditorActions> actions;

    std::unique_ptr<EditorPageLink> pageLink;

public:
    // The pages and the top bar, in the order they are made and deleted.
    std::unique_ptr<PanelEditor> panelEditor;
    std::unique_ptr<juce::ComboBox> categorySelector_k;
    std::unique_ptr<juce::Label> categorySelectorLabel_l;
    std::unique_ptr<PanelSetup> panelSetup;
    std::unique_ptr<PanelSequencer> panelSequencer;
    std::unique_ptr<PanelLibrarian> panelLibrarian;
    std::unique_ptr<PanelMapping> panelMapping;
    std::unique_ptr<PanelExtended> panelExtended;
    std::unique_ptr<juce::ImageButton> categoryIncrement_k;
    std::unique_ptr<juce::ImageButton> categoryDecrement_k;
    std::unique_ptr<juce::ImageButton> showEditor_k;
    std::unique_ptr<juce::ImageButton> showSequencer_k;
    std::unique_ptr<juce::ImageButton> showSetup_k;
    std::unique_ptr<juce::ImageButton> showLibrarian_k;
    std::unique_ptr<juce::ImageButton> save_k;
    std::unique_ptr<juce::ImageButton> saveAs_k;
    std::unique_ptr<juce::ImageButton> captureHardwareSettings_k;
    std::unique_ptr<juce::ImageButton> randomize_k;
    std::unique_ptr<juce::ImageButton> initPreset_k;
    std::unique_ptr<juce::ImageButton> showMapping_k;
    std::unique_ptr<MidiLed> MidiInLed_k;
    std::unique_ptr<PresetSelector> presetSelector_k;

private:
    juce::Image topBarImage, frameBottomImage, frameLeftImage, frameRightImage;
    std::unique_ptr<SingleInstanceProbe> probe;
    std::unique_ptr<BoxToFront> alreadyRunningBoxToFront;
    std::optional<juce::SharedResourcePointer<PluginEditorPipe>> pluginPipe;
    int saveRepliesBefore = 0;
    int soundsLoaded = 0; // presets the processor has loaded into the panel while this editor is open
    int soundsReceived();
    juce::uint32 saveStartedMs = 0;

    void createChildren();
    void openProToolsInputs();
    juce::Component* memberNamed (std::string_view member) const;

    // Commands (PluginEditorCommands.cpp).
    bool handleTabClick (juce::Button* clicked);
    void showPages (std::initializer_list<juce::Component*> visiblePages);
    void storeCurrentPanel (const juce::String& name);
    void saveCurrentPreset();
    void saveTick();
    /** Writes the current sound into the loaded file and the active slot. replied: the sound is
        the one the instrument sent for this save, not only the one the editor holds. */
    void writeSavedPreset (bool replied);
    void saveCurrentPresetAs();
    /** Writes the current sound to the file the user agreed to, named after it (an empty file: cancelled). */
    void savePresetAs (const juce::File& file);
    void randomizeCurrentPreset();
    void loadInitPreset();
    void stepCategory (int delta);
    void showCategoryMenu();
    void presetChosenInSelector();
    void renameCurrentPreset (const juce::String& newName);
    void showAlreadyRunningPlugin();

    // Timers (PluginEditorTimers.cpp).
    void startupTick();
    void refreshPoll();
    void hoverTick();
    void settingsRecall();
    void connectionCheck();

    friend class EditorPageLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessorEditor)
};
