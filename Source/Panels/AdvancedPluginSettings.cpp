/*
 * Shows three radio toggles and a note, and keeps the chosen mode in the properties file. The
 * constructor reads the stored mode and sets the matching toggle; a later click goes through
 * buttonClicked, which writes the new mode back. Toggles and mode names are matched by position,
 * so both arrays must keep the same order.
 */
#include "AdvancedPluginSettings.h"

namespace
{
    const juce::Colour amber { 0xffc89632 };
    const juce::Colour legend { 0xffd6cdbb };
    constexpr int radioGroup = 8;
}

AdvancedPluginSettings::AdvancedPluginSettings (juce::PropertiesFile& p) : properties (p)
{
    // Absent or unknown, the ports are opened directly: that is what the processor does then.
    const auto stored = properties.getValue ("pluginMIDIPort", modes[0]);
    // An unknown text gives -1, which jmax raises to 0, the first mode.
    const auto chosen = juce::jmax (0, juce::StringArray (modes.data(), (int) modes.size()).indexOf (stored));

    for (size_t i = 0; i < toggles().size(); ++i)
    {
        auto* toggle = toggles()[i];
        toggle->setRadioGroupId (radioGroup);
        toggle->setWantsKeyboardFocus (false);
        toggle->setColour (juce::ToggleButton::textColourId, legend);
        toggle->setColour (juce::ToggleButton::tickColourId, amber);
        toggle->setColour (juce::ToggleButton::tickDisabledColourId, legend.withAlpha (0.5f));
        // Set silently and before the listener is added, so showing the stored choice does not
        // write it again.
        toggle->setToggleState ((int) i == chosen, juce::dontSendNotification);
        toggle->addListener (this);
        addAndMakeVisible (*toggle);
    }

    note.setColour (juce::Label::textColourId, legend.withAlpha (0.7f));
    note.setFont (juce::Font (12.0f, juce::Font::italic));
    note.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (note);

    setSize (190, 128);
}

AdvancedPluginSettings::~AdvancedPluginSettings()
{
    for (auto* toggle : toggles())
        toggle->removeListener (this);
}

void AdvancedPluginSettings::paint (juce::Graphics& g)
{
    g.setColour (amber);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText ("MIDI PORT ACCESS", getLocalBounds().removeFromTop (22).withTrimmedLeft (6), juce::Justification::centredLeft, false);
}

void AdvancedPluginSettings::resized()
{
    // The top 22 pixels belong to the title that paint draws. Of the 128 in height, three toggles
    // take 72, and the note gets the last 32 after a gap of 2.
    auto area = getLocalBounds().reduced (4, 0).withTrimmedTop (22);
    for (auto* toggle : toggles())
        toggle->setBounds (area.removeFromTop (24));
    note.setBounds (area.withTrimmedTop (2));
}

void AdvancedPluginSettings::buttonClicked (juce::Button* button)
{
    // In a radio group, turning one toggle on turns another off, and that change can be reported
    // here too. Only the toggle that is now on may store its mode.
    if (! button->getToggleState())
        return;

    for (size_t i = 0; i < toggles().size(); ++i)
        if (button == toggles()[i])
        {
            properties.setValue ("pluginMIDIPort", modes[i]);
            properties.saveIfNeeded();
        }
}
