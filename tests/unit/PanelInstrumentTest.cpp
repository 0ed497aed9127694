// The synth panels with an instrument on the other end: what a control move puts on the wire,
// what an instrument knob move does to the panels, and that neither comes back as an echo.

#include <gtest/gtest.h>
#include <stdexcept>
#include "HostRecorder.h"
#include "InstrumentTest.h"
#include "Panels/PanelEditor.h"
#include "Panels/PanelExtended.h"

namespace
{

    /** A parameter change as it goes to the instrument: "F0 04 0C 37 01 msb lsb dataMsb dataLsb F7". */
    juce::String parameterChange (int msb, int lsb, int value)
    {
        return juce::String::formatted ("F0 04 0C 37 01 %02X %02X %02X %02X F7", msb, lsb, value / 128, value % 128);
    }

    juce::String pitchWheel (int channel, int position)
    {
        return juce::String::formatted ("E%X %02X %02X", channel - 1, position % 128, position / 128);
    }

    /** A control's value in its parameter's units: a slider's value, a button's 0/1, a list's item ID - 1. */
    double valueOf (juce::Component& control)
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (&control))
            return slider->getValue();
        if (auto* button = dynamic_cast<juce::Button*> (&control))
            return button->getToggleState() ? 1.0 : 0.0;
        if (auto* box = dynamic_cast<juce::ComboBox*> (&control))
            return box->getSelectedId() - 1;
        ADD_FAILURE() << "no control kind for " << control.getName();
        return -1;
    }

    /** Moves a control as the user would, with its listeners told at once. */
    void move (juce::Component& control, double value)
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (&control))
            slider->setValue (value, juce::sendNotificationSync);
        else if (auto* button = dynamic_cast<juce::Button*> (&control))
            button->setToggleState (value != 0.0, juce::sendNotificationSync);
        else if (auto* box = dynamic_cast<juce::ComboBox*> (&control))
            box->setSelectedId ((int) value + 1, juce::sendNotificationSync);
        else
            ADD_FAILURE() << "no control kind for " << control.getName();
    }
}

class PanelInstrument : public InstrumentTest
{
protected:
    void SetUp() override
    {
        start();
        openEditor();
        host = std::make_unique<HostRecorder> (*processor);
        main = std::make_unique<PanelEditor> (processor.get());
        extended = std::make_unique<PanelExtended> (processor.get());
    }

    void TearDown() override
    {
        main.reset();
        extended.reset();
        host.reset();
        InstrumentTest::TearDown();
    }

    int id (const juce::String& name) const { return processor->getParameterIDFromName (name); }
    const ParametersManager::Row& row (const juce::String& name) const { return *processor->getParametersManager().getRow (id (name)); }
    float stored (const juce::String& name) const { return processor->getParametersManager().getValue (id (name)); }

    /** Sets a parameter as a loaded sound would: nothing goes to the instrument. */
    void storeQuietly (const juce::String& name, float value)
    {
        PluginAudioProcessor::ScopedParameterSending quiet (*processor, false);
        processor->setParameter (id (name), processor->getParametersManager().convertTo01 (id (name), value));
    }

    /** The control of that name on either panel. */
    juce::Component& control (const juce::String& name) const
    {
        auto* c = main->findControl (name);
        if (c == nullptr)
            c = extended->findControl (name);
        if (c == nullptr)
            throw std::runtime_error (("no control " + name).toStdString());
        return *c;
    }

    void refreshBothPanels()
    {
        main->updateParametersFromFilter();
        extended->updateParametersFromFilter();
    }

    /** The word of the current sound's record that holds the parameter. */
    int recordWord (const juce::String& name) const
    {
        const juce::ScopedLock guard (processor->currentPresetLock);
        return processor->currentPreset->unpackedPreset[(size_t) row (name).structureId];
    }

    /** What the host heard about one parameter, as texts without values ("begin 98", "value 98", "end 98"). */
    juce::StringArray hostHeardAbout (const juce::String& name) const
    {
        juce::StringArray heard;
        for (auto& e : host->getEvents())
            if (e.index == id (name))
                heard.add (e.text.startsWith ("value") ? "value " + juce::String (e.index) : e.text);
        return heard;
    }

    std::unique_ptr<HostRecorder> host;
    std::unique_ptr<PanelEditor> main;
    std::unique_ptr<PanelExtended> extended;
};

TEST_F (PanelInstrument, EveryKindOfControlReachesTheHostInOneGestureAndTheInstrumentAsItsParameterChange)
{
    struct Case { const char* control; float from; double to; juce::String wire; };
    const Case cases[] = {
        { "p_Filter_Cutoff", 0, 8192, parameterChange (3, 115, 8192) },      // main knob, 14-bit, exact at the middle
        { "p_Osc1_Level", 0, 16383, parameterChange (3, 105, 16383) },       // main knob at the top
        { "p_Filter_Slope", 0, 2, parameterChange (3, 118, 2) },             // main stepped selector
        { "p_F_EG_Loop", 0, 1, parameterChange (4, 4, 1) },                  // main button
        { "p_Arp_Gate_Len", 5000, 1, parameterChange (3, 28, 1) },           // extended knob
        { "p_Arp_Swing", 0, 12345, parameterChange (3, 31, 12345) },         // extended plain slider
        { "p_Mod1_Ctl1_Amt", 0, 16383, parameterChange (3, 51, 16383) },     // extended amount slider
        { "p_Note_Priority", 0, 2, parameterChange (4, 40, 2) },             // extended list, "LAST"
        { "p_Bend_Up_Amt", 2, 24, parameterChange (4, 42, 24) },             // extended list, its last item
        { "p_KB_Octave", 2, 0, parameterChange (4, 39, 0) },                 // extended list, its first item
        { "p_Seq_MW_Ctrl", 0, 1, parameterChange (4, 50, 1) },               // extended button on
        { "p_Seq_ModOnly", 1, 0, parameterChange (4, 49, 0) },               // extended button off
    };

    for (auto& c : cases)
        storeQuietly (c.control, c.from);
    refreshBothPanels();
    settle();
    ASSERT_TRUE (sentHex().isEmpty());
    host->clear();

    for (auto& c : cases)
    {
        clearSent();
        move (control (c.control), c.to);
        EXPECT_EQ (sentHex(), juce::StringArray (c.wire)) << c.control;
        EXPECT_FLOAT_EQ (stored (c.control), (float) c.to) << c.control;
    }

    // The knobs' and lists' gestures close a while after their last move, a button's at once.
    pump (900);
    for (auto& c : cases)
    {
        const auto n = juce::String (id (c.control));
        EXPECT_EQ (hostHeardAbout (c.control), juce::StringArray ("begin " + n, "value " + n, "end " + n)) << c.control;
        EXPECT_NEAR (host->lastValues()[id (c.control)], processor->getParametersManager().convertTo01 (id (c.control), (float) c.to), 1e-6f)
            << c.control;
    }

    settle();
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
    for (auto& c : cases)
        EXPECT_EQ (instrument.getNrpnValue (row (c.control).nrpnMsb, row (c.control).nrpnLsb), (int) c.to) << c.control;
}

TEST_F (PanelInstrument, AKnobTurnedOnTheInstrumentMovesThePanelsWithoutAnEcho)
{
    // As the instrument sends its knob moves: NRPN select, then the value as data entry MSB, LSB.
    struct Case { const char* control; float from; int value; };
    const Case cases[] = {
        { "p_Filter_Cutoff", 0, 5000 },     // main knob
        { "p_Filter_Slope", 0, 2 },         // main stepped selector
        { "p_F_EG_Loop", 0, 1 },            // main button
        { "p_Arp_Gate_Len", 0, 12000 },     // extended knob
        { "p_Note_Priority", 0, 1 },        // extended list, "HIGH"
        { "p_Seq_ModOnly", 0, 1 },          // extended button
    };
    for (auto& c : cases)
        storeQuietly (c.control, c.from);
    refreshBothPanels();
    settle();
    host->clear();
    clearSent();

    for (auto& c : cases)
    {
        auto& r = row (c.control);
        const bool fourteenBits = r.type == "float";
        instrument.sendFromInstrument (juce::MidiMessage::controllerEvent (1, 99, r.nrpnMsb));
        instrument.sendFromInstrument (juce::MidiMessage::controllerEvent (1, 98, r.nrpnLsb));
        instrument.sendFromInstrument (juce::MidiMessage::controllerEvent (1, 6, fourteenBits ? c.value / 128 : 0));
        instrument.sendFromInstrument (juce::MidiMessage::controllerEvent (1, 38, fourteenBits ? c.value % 128 : c.value));
    }
    instrument.sendFromInstrument (juce::MidiMessage::pitchWheel (1, 3000));
    settle();

    for (auto& c : cases)
    {
        EXPECT_FLOAT_EQ (stored (c.control), (float) c.value) << c.control;
        EXPECT_TRUE (hostHeardAbout (c.control).contains ("begin " + juce::String (id (c.control)))) << c.control;
        EXPECT_EQ (valueOf (control (c.control)), (double) c.from) << c.control << " moved before the refresh";
    }

    const auto heardBefore = host->texts();
    refreshBothPanels();
    pump();

    for (auto& c : cases)
        EXPECT_EQ (valueOf (control (c.control)), (double) c.value) << c.control;
    EXPECT_EQ (valueOf (control ("p_Pitch_Wheel")), 3000.0);

    settle();
    EXPECT_TRUE (sentHex().isEmpty()) << sentHex().joinIntoString (", ");
    EXPECT_EQ (host->texts(), heardBefore);
}

TEST_F (PanelInstrument, LinkedValuesReachTheInstrumentOnAStep)
{
    // Each copy keeps the panel, the sound's record and the instrument in agreement.
    struct Link { const char* parameter; float stored; int onTheWire; };
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> before;
        const char* control;
        double to;
        juce::StringArray wire;
        std::vector<Link> after;
    };
    const Case cases[] = {
        { "LFO1 rate to the top with sync on", { { "p_LFO1_Sync", 1 }, { "p_LFO1_Clk_Div", 3 }, { "p_LFO1_Rate", 0 } }, "p_LFO1_Rate", 16383,
          { parameterChange (3, 39, 16383), parameterChange (3, 43, 20) }, { { "p_LFO1_Clk_Div", 20, 20 } } },
        { "arp rate between two steps with sync on", { { "p_Arp_Sync", 1 }, { "p_Arp_Clk_Div", 3 }, { "p_Arp_Rate", 0 } }, "p_Arp_Rate", 4000,
          { parameterChange (3, 19, 4000), parameterChange (3, 29, 5) }, { { "p_Arp_Clk_Div", 5, 5 } } },   // 4.88
        { "arp clock division \"1/4\" with sync on", { { "p_Arp_Sync", 1 }, { "p_Arp_Clk_Div", 3 }, { "p_Arp_Rate", 100 } },
          "p_Arp_Clk_Div", 10, { parameterChange (3, 29, 10), parameterChange (3, 19, 8191) },
          { { "p_Arp_Clk_Div", 10, 10 }, { "p_Arp_Rate", 8191.5f, 8191 } } },
        { "LFO1 sync switched on takes the rate first", { { "p_LFO1_Sync", 0 }, { "p_LFO1_Rate", 16383 }, { "p_LFO1_Clk_Div", 0 } },
          "p_LFO1_Sync", 1, { parameterChange (3, 43, 20), parameterChange (3, 41, 1) }, { { "p_LFO1_Clk_Div", 20, 20 } } },
        { "LFO1 rate with sync off", { { "p_LFO1_Sync", 0 }, { "p_LFO1_Clk_Div", 3 }, { "p_LFO1_Rate", 0 } }, "p_LFO1_Rate", 500,
          { parameterChange (3, 39, 500) }, { { "p_LFO1_Clk_Div", 3, 3 } } },
    };

    for (auto& c : cases)
    {
        for (auto& [name, value] : c.before)
        {
            storeQuietly (name, value);
            instrument.setNrpnValue (row (name).nrpnMsb, row (name).nrpnLsb, (int) value);
        }
        refreshBothPanels();
        clearSent();

        move (control (c.control), c.to);
        EXPECT_EQ (sentHex(), c.wire) << c.what;

        settle();
        refreshBothPanels();
        for (auto& link : c.after)
        {
            auto& r = row (link.parameter);
            EXPECT_FLOAT_EQ (stored (link.parameter), link.stored) << c.what << ": " << link.parameter;
            // The sliders step in whole units, so a knob shows 8191.5 as 8192.
            EXPECT_NEAR (valueOf (control (link.parameter)), (double) link.stored, 0.5) << c.what << ": " << link.parameter;
            EXPECT_EQ (recordWord (link.parameter), link.onTheWire) << c.what << ": " << link.parameter;
            EXPECT_EQ (instrument.getNrpnValue (r.nrpnMsb, r.nrpnLsb), link.onTheWire) << c.what << ": " << link.parameter;
        }
    }
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}

TEST_F (PanelInstrument, ThePitchWheelPlaysOnTheInstrumentsChannel)
{
    struct Case { juce::var channelProperty; int channel; int position; };
    const Case cases[] = {
        { 3, 4, 12000 },
        { 15, 16, 16383 },
        { 40, 16, 100 },          // no MIDI channel: held to the last
        { -5, 1, 0 },             // held to the first
        { "abc", 1, 9000 },
        { juce::var(), 1, 8000 }, // absent
    };

    auto& wheel = dynamic_cast<juce::Slider&> (control ("p_Pitch_Wheel"));
    for (auto& c : cases)
    {
        if (c.channelProperty.isVoid())
            processor->getProperties().removeValue ("midi_channel_in");
        else
            processor->getProperties().setValue ("midi_channel_in", c.channelProperty);
        clearSent();

        wheel.setValue (c.position, juce::sendNotificationSync);
        EXPECT_EQ (sentHex(), juce::StringArray (parameterChange (3, 17, c.position), pitchWheel (c.channel, c.position)))
            << c.channelProperty.toString().toStdString();
        EXPECT_EQ (processor->getLastPitchWheelValue(), c.position);
    }

    // Pressing the wheel plays its position again; letting go springs it back to the centre.
    processor->getProperties().setValue ("midi_channel_in", 3);
    wheel.setValue (12000, juce::sendNotificationSync);
    clearSent();
    extended->sliderDragStarted (&wheel);
    EXPECT_EQ (sentHex(), juce::StringArray (pitchWheel (4, 12000)));

    clearSent();
    extended->sliderDragEnded (&wheel);
    pump();
    EXPECT_EQ (sentHex(), juce::StringArray (parameterChange (3, 17, 8192), pitchWheel (4, 8192)));
    refreshBothPanels();
    EXPECT_EQ (wheel.getValue(), 8192.0);

    settle();
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}
