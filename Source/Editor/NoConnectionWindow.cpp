/*
 * Covers the editor with a translucent dark layer that holds a centred message and a "Continue"
 * button. The constructor builds both children and takes the covered component's bounds; from then
 * on resized() places them in proportion to the window. The button hides the window without
 * deleting it, so its owner can show it again with another message.
 */
#include "NoConnectionWindow.h"
#include "Look/EmbeddedFonts.h"

NoConnectionWindow::NoConnectionWindow (juce::Component* coveredComponent)
{
    label = std::make_unique<juce::Label> ("new label", defaultMessage);
    addAndMakeVisible (*label);
    labelFont = EmbeddedFonts::gothamBook (24.0f);
    label->setFont (labelFont);
    label->setJustificationType (juce::Justification::centred);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));

    button = std::make_unique<juce::TextButton> ("new button");
    addAndMakeVisible (*button);
    button->setButtonText ("Continue");
    button->addListener (this);
    button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xffbabcff));
    button->setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    button->setColour (juce::TextButton::textColourOnId, juce::Colours::black);

    // Sizing calls resized(), which uses the label and the button, so both must exist by now. This
    // size stays when there is no component to cover.
    setSize (1440, 852);
    if (coveredComponent != nullptr)
        setBounds (coveredComponent->getBounds());
    setAlwaysOnTop (true);
}

NoConnectionWindow::~NoConnectionWindow()
{
    label = nullptr;
    button = nullptr;
}

void NoConnectionWindow::setMessage (const juce::String& message)
{
    label->setText (message, juce::dontSendNotification);
}

void NoConnectionWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xad000000));
}

void NoConnectionWindow::resized()
{
    label->setBounds (proportionOfWidth (0.25f), proportionOfHeight (0.3732f),
                      proportionOfWidth (0.5f), proportionOfHeight (0.0822f));
    button->setBounds (proportionOfWidth (0.4722f), proportionOfHeight (0.4695f),
                       proportionOfWidth (0.05f), proportionOfHeight (0.0282f));
    // The text scales with the width: 24 at 1440 wide, 12 at 720. labelFont itself keeps its
    // height, so repeated resizing does not add up; jmax keeps a zero width out of the division.
    label->setFont (labelFont.withHeight (24.0f / (1440.0f / (float) juce::jmax (1, getWidth()))));
}

void NoConnectionWindow::buttonClicked (juce::Button* clicked)
{
    if (clicked == button.get())
        setVisible (false);
}
