/*
 * Exercises the link between the controls of the two synth panels, the processor's stored
 * parameters and the host. In one direction a test moves a control with a synchronous
 * notification, so its listeners have run before the next line reads the stored value and the
 * recorded host events. In the other direction it writes stored values and calls
 * updateParametersFromFilter, which copies them to the controls. Both panels work on the same
 * processor, so a choice on the extended panel can change a parameter that the main panel shows.
 */
#include <gtest/gtest.h>
#include "CustomComponents/Kolt9PopValue.h"
#include "HostRecorder.h"
#include "Panels/PanelEditor.h"
#include "Panels/PanelExtended.h"
#include "Panels/SynthPanelBinding.h"
#include "PluginProcessor.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"
#include "MessageLoop.h"

namespace
{
    using MessageLoop::pump;
}

class PanelBinding : public TempDataFolderTest
{
protected:
    // Parameters are looked up by the same text that names their control, so one string serves for
    // both sides of a check.
    int id (const char* name) { return processor.getParameterIDFromName (name); }
    float stored (const char* name) { return processor.getParametersManager().getValue (id (name)); }
    // Writes in the parameter's own units, straight to the manager. The host recorder hears
    // nothing of it and the controls keep their old state until a refresh.
    void store (const char* name, float value) { processor.getParametersManager().setValue (id (name), value); }

    // The name must be that of a slider on the main panel, because the result of the cast is
    // dereferenced at once.
    juce::Slider& mainSlider (const char* name) { return *dynamic_cast<juce::Slider*> (main.findControl (name)); }
    juce::Button& mainButton (const char* name) { return *dynamic_cast<juce::Button*> (main.findControl (name)); }
    juce::Slider& extSlider (const char* name) { return *dynamic_cast<juce::Slider*> (extended.findControl (name)); }
    juce::ComboBox& extBox (const char* name) { return *dynamic_cast<juce::ComboBox*> (extended.findControl (name)); }
    juce::Button& extButton (const char* name) { return *dynamic_cast<juce::Button*> (extended.findControl (name)); }

    // The order matters: members are built from top to bottom and destroyed in reverse. The
    // processor needs the instrument's environment, and the panels and the recorder need the
    // processor.
    SimulatedInstrument instrument;
    PluginAudioProcessor processor { instrument.processorEnvironment() };
    PanelEditor main { &processor };
    PanelExtended extended { &processor };
    HostRecorder host { processor };
};

TEST_F (PanelBinding, AKnobMoveReachesTheHostAndTheStoredValue)
{
    // Cleared first, so that finding it true at the end shows that the knob move set it.
    processor.changeFromPanels = false;
    mainSlider ("p_Filter_Cutoff").setValue (8192.0, juce::sendNotificationSync);

    EXPECT_FLOAT_EQ (stored ("p_Filter_Cutoff"), 8192.0f);
    ASSERT_EQ (host.valuesFor (id ("p_Filter_Cutoff")), 1);
    // The host gets the value scaled to 0..1: 8192 / 16383 is about 0.50003, while the manager
    // holds 8192 itself.
    EXPECT_NEAR (host.getEvents().back().value, 8192.0f / 16383.0f, 1e-6f);
    EXPECT_TRUE (processor.changeFromPanels);

    extSlider ("p_Arp_Gate_Len").setValue (100.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (stored ("p_Arp_Gate_Len"), 100.0f);
}

TEST_F (PanelBinding, AButtonSendsOneValueInsideItsOwnGesture)
{
    mainButton ("p_F_EG_Loop").setToggleState (true, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (stored ("p_F_EG_Loop"), 1.0f);
    EXPECT_TRUE (host.gestureAround (id ("p_F_EG_Loop")));

    extButton ("p_Seq_ModOnly").setToggleState (true, juce::sendNotificationSync);
    extButton ("p_Seq_ModOnly").setToggleState (false, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (stored ("p_Seq_ModOnly"), 0.0f);
    // On and off are two separate sends, so the host counts two values although the parameter ends
    // where it began.
    EXPECT_EQ (host.valuesFor (id ("p_Seq_ModOnly")), 2);
}

TEST_F (PanelBinding, ListChoicesSendTheirItemMinusOne)
{
    // JUCE keeps item ID 0 for "nothing selected", so IDs start at 1 and stored values at 0: ID 2
    // stores 1.
    extBox ("p_Note_Priority").setSelectedId (2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (stored ("p_Note_Priority"), 1.0f);

}

TEST_F (PanelBinding, TheArpeggiatorSyncBoxNamesNoParameterAndNeverChanges)
{
    // Its name ends in a blank: choosing in it changes nothing, and no stored value reaches it.
    auto& sync = extBox ("p_Arp_Sync_Src ");
    store ("p_Arp_Sync_Src", 2.0f);
    // The box already shows its single item. Clearing it silently makes the next call a real
    // change, since choosing the current ID again would notify nobody.
    sync.setSelectedId (0, juce::dontSendNotification);
    sync.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (stored ("p_Arp_Sync_Src"), 2.0f);
    EXPECT_EQ (host.valuesFor (id ("p_Arp_Sync_Src")), 0);

    extended.updateParametersFromFilter();
    EXPECT_EQ (sync.getText(), "MIDI/TAP");
}

TEST_F (PanelBinding, RateAndClockDivisionLinksFollowAndReachTheHost)
{
    struct Case { const char* sync; float syncValue; const char* rate; double rateValue; const char* division; float expected; };
    // The rate's span 0..16383 maps onto the steps 0..20, so the division is rate * 20 / 16383,
    // rounded: 4000 gives 4.88 and so 5.
    const Case cases[] = {
        { "p_LFO1_Sync", 1, "p_LFO1_Rate", 16383, "p_LFO1_Clk_Div", 20 },   // "1/64T"
        { "p_LFO2_Sync", 1, "p_LFO2_Rate", 8192, "p_LFO2_Clk_Div", 10 },    // 10.0006 rounded to a step
        { "p_Arp_Sync", 1, "p_Arp_Rate", 4000, "p_Arp_Clk_Div", 5 },        // 4.88 rounded to a step
    };
    for (auto& c : cases)
    {
        // 3 differs from each expected division, so a link that did nothing would fail the check.
        store (c.division, 3.0f);
        store (c.sync, c.syncValue);
        host.clear();
        mainSlider (c.rate).setValue (c.rateValue, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (stored (c.division), c.expected) << c.rate;
        EXPECT_TRUE (host.gestureAround (id (c.division))) << c.rate;
    }

    // With sync off the clock division stays.
    store ("p_LFO1_Sync", 0.0f);
    store ("p_LFO1_Clk_Div", 3.0f);
    // A rate of 100 would give 0.12, rounded to 0, so a copy made by mistake would show.
    mainSlider ("p_LFO1_Rate").setValue (100.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (stored ("p_LFO1_Clk_Div"), 3.0f);
}

TEST_F (PanelBinding, ClockDivisionChoiceSetsTheRateWhileSyncIsOn)
{
    store ("p_Arp_Sync", 1.0f);
    extBox ("p_Arp_Clk_Div").setSelectedId (11, juce::sendNotificationSync);   // "1/4"
    EXPECT_FLOAT_EQ (stored ("p_Arp_Clk_Div"), 10.0f);
    // The link runs backwards here without rounding: ID 11 stores step 10, and 10 / 20 * 16383 is
    // 8191.5.
    EXPECT_FLOAT_EQ (stored ("p_Arp_Rate"), 8191.5f);
    EXPECT_TRUE (host.gestureAround (id ("p_Arp_Rate")));

    store ("p_LFO2_Sync", 0.0f);
    store ("p_LFO2_Rate", 100.0f);
    // ID 21 stores step 20, which would push the rate to 16383 if the link ignored the sync
    // switch.
    extBox ("p_LFO2_Clk_Div").setSelectedId (21, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (stored ("p_LFO2_Rate"), 100.0f);
}

TEST_F (PanelBinding, SwitchingLfoSyncOnTakesTheRateOverFirst)
{
    store ("p_LFO1_Sync", 0.0f);
    store ("p_LFO1_Rate", 16383.0f);
    store ("p_LFO1_Clk_Div", 0.0f);
    // The rate stands at the top, so switching on must replace division 0 by step 20.
    mainButton ("p_LFO1_Sync").setToggleState (true, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (stored ("p_LFO1_Clk_Div"), 20.0f);
    EXPECT_FLOAT_EQ (stored ("p_LFO1_Sync"), 1.0f);

    // Off again: nothing is copied.
    store ("p_LFO1_Clk_Div", 4.0f);
    // The rate is still 16383, so a copy would turn the 4 into 20.
    mainButton ("p_LFO1_Sync").setToggleState (false, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (stored ("p_LFO1_Clk_Div"), 4.0f);

    // The arpeggiator's sync has no such link.
    store ("p_Arp_Clk_Div", 4.0f);
    store ("p_Arp_Rate", 16383.0f);
    mainButton ("p_Arp_Sync").setToggleState (true, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (stored ("p_Arp_Clk_Div"), 4.0f);
}

TEST_F (PanelBinding, TypedValuesAreHeldToTheRangeAndReachTheHost)
{
    struct Case { const char* text; float expected; };
    const Case cases[] = {
        { "8192.7abc", 8192.7f }, { "letters", 0.0f }, { "20000", 16383.0f }, { "-5", 0.0f }, { " 12e2", 1200.0f },
    };
    for (auto& c : cases)
    {
        // None of the cases expects 5, so each one must really write. The cases cover a number
        // with trailing letters, text without a number, both ends of the range, and an exponent
        // after a blank.
        store ("p_Arp_Rate", 5.0f);
        host.clear();
        SynthPanelBinding::applyTypedValue (processor, id ("p_Arp_Rate"), c.text);
        EXPECT_NEAR (stored ("p_Arp_Rate"), c.expected, 0.01f) << c.text;
        EXPECT_TRUE (host.gestureAround (id ("p_Arp_Rate"))) << c.text;
    }

    // Only "float" parameters take typed values.
    store ("p_Osc1_Octave", 1.0f);
    SynthPanelBinding::applyTypedValue (processor, id ("p_Osc1_Octave"), "3");
    // An index of -1 stands for no parameter, and the call has to return without touching
    // anything.
    SynthPanelBinding::applyTypedValue (processor, -1, "3");
    EXPECT_FLOAT_EQ (stored ("p_Osc1_Octave"), 1.0f);
}

TEST_F (PanelBinding, EscapeStoresNothing)
{
    store ("p_Arp_Rate", 5.0f);
    EXPECT_TRUE (main.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The panel reports Escape as handled but leaves an ordinary letter to others.
    EXPECT_FALSE (main.keyPressed (juce::KeyPress ('a')));
    // Text put in the bubble's label without a notification is not yet an entry, so the stored 5
    // must survive.
    main.valuePopup->getLabel()->setText ("123", juce::dontSendNotification);
    EXPECT_FLOAT_EQ (stored ("p_Arp_Rate"), 5.0f);
    EXPECT_TRUE (host.getEvents().empty());
}

TEST_F (PanelBinding, ARefreshSetsEveryControlAndSendsNothing)
{
    store ("p_Filter_Cutoff", 1234.0f);
    store ("p_F_EG_Loop", 1.0f);
    store ("p_Filter_Slope", 2.0f);
    store ("p_LFO1_Clk_Div", 10.0f);
    store ("p_Mod1_Pgm_Dest", 21.0f);    // item 22 is missing from the list
    store ("p_KB_Octave", 4.0f);
    processor.getProperties().setValue ("KnobBehavior", "Horizontal");
    // Both logs are emptied after the set-up, so whatever they hold later comes from the refresh.
    instrument.clearSentMessages();
    host.clear();

    main.updateParametersFromFilter();
    extended.updateParametersFromFilter();
    // Runs the message loop, so that notifications posted for later also arrive before the logs
    // are checked.
    pump();

    EXPECT_EQ (mainSlider ("p_Filter_Cutoff").getValue(), 1234.0);
    EXPECT_TRUE (mainButton ("p_F_EG_Loop").getToggleState());
    EXPECT_EQ (mainSlider ("p_Filter_Slope").getValue(), 2.0);
    EXPECT_EQ (extBox ("p_LFO1_Clk_Div").getText(), "1/4");
    // Stored 21 asks for ID 22, which the list lacks, so the box ends with nothing selected.
    EXPECT_EQ (extBox ("p_Mod1_Pgm_Dest").getSelectedId(), 0);
    EXPECT_EQ (extBox ("p_KB_Octave").getText(), "  2");
    EXPECT_TRUE (host.getEvents().empty());
    EXPECT_TRUE (instrument.sentMessages().empty());
}

TEST_F (PanelBinding, KnobBehaviourSetsEveryRotaryStyle)
{
    struct Case { const char* behaviour; juce::Slider::SliderStyle knob, hold; };
    // The row order counts: "vertical" comes after "Vertical" and expects the style which that row
    // left behind.
    const Case cases[] = {
        { "Horizontal", juce::Slider::RotaryHorizontalDrag, juce::Slider::RotaryHorizontalDrag },
        { "Rotary", juce::Slider::Rotary, juce::Slider::Rotary },
        { "Vertical", juce::Slider::RotaryVerticalDrag, juce::Slider::RotaryVerticalDrag },
        { "vertical", juce::Slider::RotaryVerticalDrag, juce::Slider::RotaryVerticalDrag },  // unchanged
    };
    for (auto& c : cases)
    {
        processor.getProperties().setValue ("KnobBehavior", c.behaviour);
        main.updateParametersFromFilter();
        extended.updateParametersFromFilter();
        EXPECT_EQ (mainSlider ("p_Arp_Rate").getSliderStyle(), c.knob) << c.behaviour;
        EXPECT_EQ (extSlider ("p_F_EG_Hold").getSliderStyle(), c.hold) << c.behaviour;
        // Linear sliders keep their style whatever the property says.
        EXPECT_EQ (mainSlider ("p_Filter_Slope").getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_EQ (extSlider ("p_Pitch_Wheel").getSliderStyle(), juce::Slider::LinearVertical);
        EXPECT_EQ (extSlider ("p_Mod1_Ctl1_Amt").getSliderStyle(), juce::Slider::LinearHorizontal);
    }

    // Without the property the styles stay as they are.
    processor.getProperties().removeValue ("KnobBehavior");
    processor.getProperties().setValue ("KnobBehavior", juce::var());
    processor.getProperties().removeValue ("KnobBehavior");
    main.updateParametersFromFilter();
    EXPECT_EQ (mainSlider ("p_Arp_Rate").getSliderStyle(), juce::Slider::RotaryVerticalDrag);
}

TEST_F (PanelBinding, ThePresetButtonsShowTheBankOrTheProgram)
{
    store ("BankOn", 1.0f);
    store ("BankNum", 4.0f);
    main.updateParametersFromFilter();
    // BankNum counts from 0, so bank 4 lights button "5". The loop below tries its neighbours, to
    // catch a shift by one, and both ends of the row.
    EXPECT_TRUE (mainButton ("5").getToggleState());
    for (int k : { 1, 4, 6, 16 })
        EXPECT_FALSE (mainButton (juce::String (k).toRawUTF8()).getToggleState());

    // BankOn is still 1 here, yet with PanelOn set the bank's button must go dark.
    store ("PanelOn", 1.0f);
    main.updateParametersFromFilter();
    EXPECT_FALSE (mainButton ("5").getToggleState());
}

TEST_F (PanelBinding, ChoosingABankStoresItAndSwitchesBankOff)
{
    mainButton ("BankOn").setToggleState (true, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (stored ("BankOn"), 1.0f);

    // One press has two effects: button "3" stores bank 2, and BankOn goes off both on the panel
    // and in the stored value.
    mainButton ("3").setToggleState (true, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (stored ("BankNum"), 2.0f);
    EXPECT_FALSE (mainButton ("BankOn").getToggleState());
    EXPECT_FLOAT_EQ (stored ("BankOn"), 0.0f);
}
