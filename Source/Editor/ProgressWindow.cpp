/*
 * Shows a transfer's progress over a dark layer and lets the user cancel it. The owner writes the
 * progress value and the label; the bar follows by itself. Cancel works through the processor, in
 * a fixed order: cut the running message, send the cancel message, hide the window, then tell the
 * page. It works with or without an open editor, because the message can also be sent through
 * actions obtained for the processor alone.
 */
#include "ProgressWindow.h"
#include "Look/EmbeddedFonts.h"
#include "EditorActions.h"
#include "Midi/EndingMessages.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

ProgressWindow::ProgressWindow (PluginAudioProcessor* p) : processor (p)
{
    // The bar keeps a reference to the progress member and reads it on its own timer, so writing
    // the member is enough to move it.
    progressBar = std::make_unique<juce::ProgressBar> (progress);
    addAndMakeVisible (*progressBar);

    cancelButton = std::make_unique<juce::TextButton> ("new button");
    addAndMakeVisible (*cancelButton);
    cancelButton->setButtonText ("Cancel");
    cancelButton->addListener (this);

    label = std::make_unique<juce::Label> ("new label", juce::String());
    addAndMakeVisible (*label);
    label->setFont (EmbeddedFonts::gothamBook (22.0f));
    label->setJustificationType (juce::Justification::centred);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));

    progressBar->setTextToDisplay ({});
    progressBar->setPercentageDisplay (false);
    // Comes last because it calls resized(), which places all three children.
    setSize (600, 400);
}

ProgressWindow::~ProgressWindow()
{
    progressBar = nullptr;
    cancelButton = nullptr;
    label = nullptr;
}

void ProgressWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xc0000000));
}

void ProgressWindow::resized()
{
    cancelButton->setBounds (proportionOfWidth (0.4695f), proportionOfHeight (0.55f),
                             proportionOfWidth (0.0597f), proportionOfHeight (0.0296f));
    label->setBounds (proportionOfWidth (0.25f), proportionOfHeight (0.3499f),
                      proportionOfWidth (0.5006f), proportionOfHeight (0.1321f));
    progressBar->setBounds (proportionOfWidth (0.3f), proportionOfHeight (0.475f),
                            proportionOfWidth (0.4f), proportionOfHeight (0.04f));
}

void ProgressWindow::buttonClicked (juce::Button* clicked)
{
    // With no processor a click does nothing, and the window stays visible.
    if (clicked != cancelButton.get() || processor == nullptr)
        return;

    // A bank on its way stops between two pieces and its SysEx ends, so the instrument drops it
    // and keeps its presets; the cancel message follows it at once, ahead of what waits. The
    // instrument's transfer is cancelled whatever the page is doing.
    processor->cutLongMessages (true);
    // An open editor's own actions are used where there is one; otherwise the processor's are
    // fetched, and both send the same text.
    if (auto* editor = processor->editor)
        editor->getActions().createAndSendSysex (EndingMessages::transferCancelText);
    else
        EditorActions::forProcessor (*processor)->createAndSendSysex (EndingMessages::transferCancelText);

    // Hidden before the page hears of the cancel, so whatever the page does in response finds the
    // overlay already gone.
    setVisible (false);
    processor->tellPageTransferCancelled();
}
