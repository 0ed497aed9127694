#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

#include "Look/ComboBoxLooks.h"
#include "Look/LinearSliderLooks.h"
#include "Panels/PanelSetupLayout.h"

class PluginAudioProcessor;

/** The setup page: the instrument's global settings, each control named after its row of the
    PREFERENCES table and sent to the instrument as it changes, and the editor's own options
    (the MIDI ports that reach the instrument, the keyboard-controller input, the echo of the
    host's MIDI, the knobs' drag and the two channels the editor uses).

    The instrument's values come back through the properties file, which recallSettingsFromPrefs
    shows; it holds off for a second after a slider was moved and while one is dragged, so a dump
    that was on its way does not pull a control back under the user's hand. Message thread only. */
class PanelSetup : public juce::Component,
                   public juce::MultiTimer,
                   public juce::Slider::Listener,
                   public juce::ComboBox::Listener,
                   public juce::Button::Listener
{
public:
    explicit PanelSetup (PluginAudioProcessor* processor);
    ~PanelSetup() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Shown: the port choices take their looks again, which the editor's styling of the page replaced. */
    void visibilityChanged() override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    /** Timer 1 ends the hold-off; timer 2 asks the instrument for its global settings. */
    void timerCallback (int timerID) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;

    /** Shows the stored settings, the firmware and whether the chosen ports are there. */
    void recallSettingsFromPrefs();
    /** Refills the three port choices from the processor's device lists. Each keeps the text it
        showed; one that names no open device is drawn red, and a missing instrument input shows
        "Disconnected". */
    void fillMidiPortCombos();
    /** Whether any item's text equals the text, ignoring case. */
    static bool comboContainText (juce::ComboBox* box, const juce::String& text);

    /** The control of that setting (its component name); null when the page has none. */
    juce::Component* findSetting (const juce::String& name) const;

    PluginAudioProcessor* processor;
    bool isDragging = false;
    bool lookApplied = false;

    // The named children; the page owns them in `children`, in creation order.
    juce::ImageButton* factoryResetButton = nullptr;
    juce::ImageButton* noteCalibrationToggle = nullptr;
    juce::ImageButton* pressureMinUpButton = nullptr;
    juce::ImageButton* pressureMinDownButton = nullptr;
    juce::ImageButton* pressureMaxUpButton = nullptr;
    juce::ImageButton* pressureMaxDownButton = nullptr;
    juce::ImageButton* pressureSlewUpButton = nullptr;
    juce::ImageButton* pressureSlewDownButton = nullptr;
    juce::Label* firmwareLabel = nullptr;
    juce::Label* versionLabel = nullptr;
    juce::ComboBox* midiInputCombo = nullptr;
    juce::ComboBox* midiOutputCombo = nullptr;
    juce::ComboBox* kbControllerCombo = nullptr;
    juce::ComboBox* echoMidiCombo = nullptr;
    juce::ComboBox* knobBehaviorCombo = nullptr;
    /** The advanced plug-in settings (how the ports are reached); none in the standalone application. */
    juce::ImageButton* advancedSettingsButton = nullptr;

private:
    void createChild (const SetupLayout::Control& row);
    std::unique_ptr<juce::Component> makeCombo (const SetupLayout::Control& row);
    std::unique_ptr<juce::Component> makeSlider (const SetupLayout::Control& row);
    std::unique_ptr<juce::Component> makeButton (const SetupLayout::Control& row);
    std::unique_ptr<juce::Component> makeLabel (const SetupLayout::Control& row);
    void setMember (SetupLayout::Member member, juce::Component* child);
    const SetupLayout::Control& rowOf (const juce::Component& child) const;
    /** Fractions of the page's size as its pixels now. */
    juce::Rectangle<int> scaled (const PanelLayout::Fractions& f) const;
    juce::ValueTree settingRow (const juce::String& name) const;
    void sendSetting (const juce::Component& control, int value);
    void recallControl (juce::Component& child, const juce::String& stored);

    // Ports (PanelSetupPorts.cpp).
    void instrumentInputChosen();
    void outputChosen();
    void keyboardControllerChosen();
    void setPortLook (juce::ComboBox& box);
    bool portIsOpen (juce::ComboBox& box) const;
    void showInstrumentUnreachable();
    void showKeyboardControllerNone (const juce::String& warning);

    // Buttons of the global settings.
    void askFactoryReset();
    void stepPressure (juce::Button& stepButton);
    void showAdvancedSettings();

    void storeProperty (const juce::String& key, const juce::var& value);

    // The looks first: they outlive every child that uses them.
    ComboboxQuartzMonoFont comboLook;
    ComboboxQuartzMonoFontRed redComboLook;
    SetupSliderThumbLookAndFeel sliderThumbLook;

    juce::Image backgroundImage, advancedCaptionImage;
    juce::ValueTree preferencesTree;
    juce::PropertiesFile* properties = nullptr;
    std::vector<std::unique_ptr<juce::Component>> children;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PanelSetup)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelSetup)
};
