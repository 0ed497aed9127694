#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "Look/ComboBoxLooks.h"
#include "Look/VerticalScrollBarLookAndFeel.h"

class PluginAudioProcessor;

/** The plain component the controller rows sit on, inside the page's viewport. */
class MappingMap : public juce::Component
{
public:
    MappingMap() { setSize (1168, 900); }
    void paint (juce::Graphics&) override {}
    void resized() override {}
};

/** The mapping page: which parameter each MIDI controller 1 to 119 drives (the processor's
    "CCMAPPING" record), and where the instrument's external pitch, volume and gate inputs go
    (five global settings). Every change goes to the instrument at once; the page shows what the
    processor last received when the editor asks it to, and holds that off for a second after
    each click so that an answer on its way does not undo it. Message thread only. */
class PanelMapping : public juce::Component,
                     public juce::ComboBox::Listener,
                     public juce::MultiTimer,
                     public juce::Button::Listener
{
    // The looks first: they outlive every control they are set on.
    VerticalScrollBarLookAndFeel scrollBarLook;
    ComboboxQuartzMonoFont comboLook;

public:
    explicit PanelMapping (PluginAudioProcessor* processor);
    ~PanelMapping() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Timer 1 ends the hold-off. */
    void timerCallback (int timerID) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;

    /** Builds the 119 controller rows again, and lays them out. */
    void buildComboboxes();
    /** Places the rows in their grid at the page's scale. */
    void positionElements();
    /** Shows the stored destinations, toggles and controller mapping; nothing while held off. */
    void recallSettingsFromPrefs();
    /** The first time only: the toggles switch on click, every combo box gets the page's look and
        the controller boxes start reporting their changes. */
    void setComboboxesLook();

    /** The parameter names a controller can be given, in the order they are offered (132). */
    static juce::StringArray assignableNames();

    PluginAudioProcessor* processor;
    bool looksApplied = false;
    bool holdOff = false;
    /** The editor re-reads the page only while this is set. Set from the start, since the stored
        mapping is worth showing before the instrument answers (or when it never does), and set
        again when the instrument's controller mapping arrives; nothing clears it. */
    bool mappingReceived = true;

    // The rows, index = controller number - 1; children of the map, owned here.
    juce::OwnedArray<juce::ImageButton> rowButtons;
    juce::OwnedArray<juce::Label> ccLabels;
    juce::OwnedArray<juce::ComboBox> ccCombos;

    std::unique_ptr<juce::ComboBox> ext_vol_map, ext_pitch_map, ext_gate_map;
    std::unique_ptr<juce::ImageButton> map_per_preset, ext_gate_invert;
    std::unique_ptr<juce::ImageButton> restoreButton;
    std::unique_ptr<juce::Viewport> viewport;

    MappingMap& getMap() const { return *static_cast<MappingMap*> (viewport->getViewedComponent()); }

private:
    void cvDestinationChosen (juce::ComboBox& box);
    void controllerChosen (juce::ComboBox& box);
    void toggleChanged (juce::Button& toggle, int presetWord);
    void askRestore();
    void storeMapping();
    int sysexIdOf (const juce::String& settingName) const;
    void setPresetWord (int word, int value);

    juce::ValueTree settingsTable;
    juce::PropertiesFile* properties = nullptr;
    juce::Image backgroundImage;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PanelMapping)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelMapping)
};
