/*
 * Drives the editor's periodic work from one callback, in which the timer number selects the job.
 * Timer 1 runs a counted start-up script that changes its own interval and then turns into the
 * refresh poll. Nothing is pushed into the panels from other threads here: the poll takes a flag
 * raised on the processor and the panels then read the values themselves.
 */
#include "PluginEditor.h"
#include "Editor/SingleInstancePipe.h"
#include "PluginProcessor.h"

// The editor's timers: the start-up script that queries the instrument, the 50 ms refresh
// poll, the re-reading of the setup and mapping pages, the selectors' poll, the hover pop-up
// and the probe of the standalone application.

void PluginAudioProcessorEditor::timerCallback (int timerID)
{
    switch (timerID)
    {
        case 1: startupTick(); break;
        case 2: settingsRecall(); break;
        case 3: if (probe != nullptr) probe->kick(); break;
        case 4:
            if (panelLibrarian->presetListChanged)
                updateCategoryAndPresetSelectorsV1();
            break;
        case 5: hoverTick(); break;
        case 6: saveTick(); break;
        default: break;
    }
}

void PluginAudioProcessorEditor::startupTick()
{
    // The first tick counts as 1. Ticks 2, 4, 5 and 6 match no case and do nothing in the default
    // branch, so they only serve as waiting time.
    switch (++startupTicks)
    {
        case 1:
            actions->requestCurrentNrpn();
            break;
        case 3:
            actions->requestMapping();
            // Starting a running timer gives it a new interval: ticks 4 to 7 now come 200 ms
            // apart, which puts connectionCheck about 800 ms after this request.
            startTimer (1, 200);
            updateCategoryAndPresetSelectorsV1();
            break;
        case 7:
            connectionCheck();
            break;
        case 8:
            startTimer (1, 50);
            startTimer (4, 100);
            break;
        default:
            if (startupTicks > 8)
                refreshPoll();
            break;
    }
}

void PluginAudioProcessorEditor::connectionCheck()
{
    auto& prefs = filter->getProperties();
    const auto warningsOn = ! prefs.containsKey ("MidiPortWarnings") || prefs.getBoolValue ("MidiPortWarnings", true);
    const auto portMissing = ! actions->isInstrumentInputOpen() || ! actions->isInstrumentOutputOpen();

    // A SysEx message already seen proves a working connection, so the window stays away even if a
    // port counts as closed.
    if (portMissing && warningsOn && ! filter->sysexSeen)
    {
        noConnectionWindow = std::make_unique<NoConnectionWindow> (this);
        addAndMakeVisible (*noConnectionWindow);
    }
}

void PluginAudioProcessorEditor::refreshPoll()
{
    // The flag is taken before the panels read the values, so a change that arrives while they
    // refresh raises it again and is shown at the next poll.
    if (! filter->guiNeedsRefresh.exchange (false))
        return;

    panelEditor->updateParametersFromFilter();
    panelExtended->updateParametersFromFilter();
    panelSequencer->updateParametersFromFilter();
}

void PluginAudioProcessorEditor::settingsRecall()
{
    // Stopping first makes this a one-shot: each start of timer 2 leads to one recall.
    stopTimer (2);

    if (showSetup_k->getToggleState())
        panelSetup->recallSettingsFromPrefs();
    if (showMapping_k->getToggleState() && panelMapping->mappingReceived)
        panelMapping->recallSettingsFromPrefs();
}

void PluginAudioProcessorEditor::hoverTick()
{
    auto tickPanel = [this] (auto& panel, Kolt9PopValue& otherPopup) -> bool
    {
        // During typing or dragging the pop-up and the hover state stay as they are.
        if (panel.valuePopup->getLabel()->isBeingEdited() || panel.isDragging)
            return false;

        auto* under = panel.getComponentAt (mousePositionIn (panel));
        if (auto* slider = dynamic_cast<juce::Slider*> (under))
        {
            const auto name = slider->getName();
            // Resting on one slider counts 0, 250, 500, 750, so the pop-up opens at the fourth
            // tick. The test for exactly 750 keeps later ticks from opening it again.
            panel.hoverTimeMs = name == panel.hoveredName ? panel.hoverTimeMs + 250 : 0;

            const auto id = filter->getParameterIDFromName (name);
            if (id >= 0 && panel.hoverTimeMs == 750)
            {
                panel.valuePopup->setText (filter->getParameterText (id), id);
                panel.valuePopup->showAt (slider, id);
                otherPopup.hide();
            }
            panel.hoveredName = name;
        }
        else
        {
            panel.valuePopup->hide();
            panel.hoveredName = {};
        }
        return true;
    };

    // Each panel is given the other's pop-up to hide, so that opening one closes the other.
    tickPanel (*panelEditor, *panelExtended->valuePopup);
    tickPanel (*panelExtended, *panelEditor->valuePopup);
}
