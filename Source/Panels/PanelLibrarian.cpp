#include "PanelLibrarian.h"
#include "Editor/EmbeddedImages.h"
#include "PluginProcessor.h"

//==============================================================================
PanelLibrarian::PanelLibrarian (PluginAudioProcessor* p) : processor (p)
{
    properties = &processor->getProperties();
    backgroundImage = EmbeddedImages::get ("library_background_png");

    presetsDisplay = std::make_unique<PresetsDisplay> (this);
    addAndMakeVisible (*presetsDisplay);
    autoSend_k = std::make_unique<juce::ImageButton>();
    addAndMakeVisible (*autoSend_k);
    autoSend_k->setClickingTogglesState (true);
    presetsBrowser = std::make_unique<Presetsbrowser> (this);
    addAndMakeVisible (*presetsBrowser);
    hardwareBank = std::make_unique<HardwareBank> (this);
    addAndMakeVisible (*hardwareBank);
    hardwareDisconnected_l = std::make_unique<juce::Label> ("new label", "HARDWARE DISCONNECTED");
    hardwareDisconnected_l->setFont (juce::Font (15.0f, juce::Font::plain));
    hardwareDisconnected_l->setJustificationType (juce::Justification::centredLeft);
    hardwareDisconnected_l->setEditable (false, false, false);
    hardwareDisconnected_l->setColour (juce::Label::textColourId, juce::Colour (0xff979797));
    addAndMakeVisible (*hardwareDisconnected_l);

    setSize (1440, 750);
}

PanelLibrarian::~PanelLibrarian()
{
    stopTimer (6);
    hardwareDisconnected_l = nullptr;
    hardwareBank = nullptr;
    presetsBrowser = nullptr;
    autoSend_k = nullptr;
    presetsDisplay = nullptr;
    progressWindow = nullptr;
}

void PanelLibrarian::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff161617));
    EmbeddedImages::drawStretched (g, backgroundImage, getLocalBounds());
}

void PanelLibrarian::resized()
{
    presetsDisplay->setBounds (proportionOfWidth (0.2486f), proportionOfHeight (0.1627f),
                               proportionOfWidth (0.3896f), proportionOfHeight (0.8027f));
    autoSend_k->setBounds (proportionOfWidth (0.8056f), proportionOfHeight (0.0547f),
                           proportionOfWidth (0.025f), proportionOfHeight (0.032f));
    presetsBrowser->setBounds (proportionOfWidth (0.0083f), proportionOfHeight (0.1627f),
                               proportionOfWidth (0.2347f), proportionOfHeight (0.8027f));
    hardwareBank->setBounds (proportionOfWidth (0.6528f), proportionOfHeight (0.1627f),
                             proportionOfWidth (0.3333f), proportionOfHeight (0.8027f));
    hardwareDisconnected_l->setBounds (proportionOfWidth (0.7681f), proportionOfHeight (0.1333f),
                                       proportionOfWidth (0.1389f), proportionOfHeight (0.032f));
}

void PanelLibrarian::handleCommandMessage (int command)
{
    if (command == 2)
    {
        hardwareBank->reloadFolder();
        if (progressWindow != nullptr)
            progressWindow->setVisible (false);
    }
    if (command == 2 || command == 3)
        hardwareDisconnected_l->setVisible (false);
}

void PanelLibrarian::connectToHardware()
{
    synthPresent = false;
    processor->requestGlobal();
}

void PanelLibrarian::display()
{
    if (isVisible())
        presetsDisplay->reload();
}

void PanelLibrarian::setRowActive (int row, juce::Component* table)
{
    hardwareBank->activeRow = -1;
    presetsDisplay->activeRow = -1;

    if (table == hardwareBank.get())
        hardwareBank->activeRow = row;
    else if (table == presetsDisplay.get())
        presetsDisplay->activeRow = row;
}

void PanelLibrarian::sendToPanelSound (const juce::File&) {}

void PanelLibrarian::sendToPanelSound (SysexReader) {}

void PanelLibrarian::autoSync()
{
    if (! autoSend_k->getToggleState())
        return;

    hardwareBank->rowModified.fill (false);
    hardwareBank->inSync = true;
    hardwareBank->reloadFolder();
}
