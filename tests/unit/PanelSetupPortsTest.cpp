/*
 * Each test starts a processor on a simulated set of devices, builds the setup page on it, and
 * picks items as a user would. A pick travels from the box through the page to the processor,
 * which opens or closes the port in one of two input slots: 1 for the instrument and 2 for the
 * keyboard controller. The tests then compare the box's text and look, the ports the simulation
 * has open, the stored properties and the alerts. Devices can be taken away or made busy in
 * between, and the page is then refreshed or built anew.
 */
#include <gtest/gtest.h>
#include "AlertTexts.h"
#include "InstrumentTest.h"
#include "Look/ComboBoxLooks.h"
#include "Panels/PanelSetup.h"
#include "Presets/Alerts.h"

// The setup page's port choices against a simulated device list: what they offer, when they are
// drawn red, the rule between the instrument's input and the keyboard controller, and what the
// properties remember.

namespace
{

    // Joins id and text into one string per item, so a single comparison covers ids, names and
    // order.
    juce::StringArray itemsOf (const juce::ComboBox& box)
    {
        juce::StringArray items;
        for (int i = 0; i < box.getNumItems(); ++i)
            items.add (juce::String (box.getItemId (i)) + " " + box.getItemText (i));
        return items;
    }

    // The page marks a box by giving it another look and feel, so the type of that object is what
    // tells red from normal.
    bool isRed (juce::ComboBox& box)
    {
        return dynamic_cast<ComboboxQuartzMonoFontRed*> (&box.getLookAndFeel()) != nullptr;
    }

}

class SetupPortChoices : public InstrumentTest
{
protected:
    // The page is built after the start because it reads the ports and properties of a running
    // processor.
    void startWith (juce::StringArray inputs, juce::StringArray outputs)
    {
        start (HostKind::other, inputs, outputs);
        page = std::make_unique<PanelSetup> (processor.get());
    }

    /** As the user picks an item from the box's menu. */
    void choose (juce::ComboBox& box, const juce::String& text)
    {
        // A text that is not in the list selects nothing, and picking the item already shown sends
        // no change. The notification is asynchronous, so the pump below delivers it, and settle
        // then lets the resulting MIDI traffic finish.
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == text)
                box.setSelectedId (box.getItemId (i), juce::sendNotificationAsync);
        pump (20);
        settle();
    }

    juce::String prop (const char* key) { return processor->getProperties().getValue (key); }

    // The page works on the processor, so it goes first.
    void TearDown() override
    {
        page = nullptr;
        InstrumentTest::TearDown();
    }

    RecordingAlertSink alerts;
    ScopedAlertSink alertScope { alerts };
    std::unique_ptr<PanelSetup> page;
};

TEST_F (SetupPortChoices, OfferTheDevicesAndOnlyNoneWhenThereAreNone)
{
    startWith ({ kolt, "Keys" }, { kolt, "Other" });
    EXPECT_EQ (itemsOf (*page->midiInputCombo), (juce::StringArray { "1 Zorv Kolt 9", "2 Keys" }));
    // The keyboard list starts with None as id 1, which puts each device one id higher than in the
    // input list.
    EXPECT_EQ (itemsOf (*page->kbControllerCombo), (juce::StringArray { "1 None", "2 Zorv Kolt 9", "3 Keys" }));
    EXPECT_EQ (itemsOf (*page->midiOutputCombo), (juce::StringArray { "1 Zorv Kolt 9", "2 Other" }));
    // The instrument's ports opened on the first start, and the page shows them as working.
    EXPECT_EQ (page->midiInputCombo->getText(), kolt);
    EXPECT_FALSE (isRed (*page->midiInputCombo));
    EXPECT_FALSE (isRed (*page->midiOutputCombo));

    // The page is dropped before the devices vanish and a new one is built afterwards, so this
    // checks what a page shows when it opens with nothing there. The remembered names are removed
    // because they would otherwise appear as text in the boxes.
    page = nullptr;
    instrument.setDevices ({}, {});
    processor->rescanMidiPorts();
    processor->getProperties().removeValue ("DefaultMidiInput");
    processor->getProperties().removeValue ("DefaultMidiOutput");
    page = std::make_unique<PanelSetup> (processor.get());

    EXPECT_EQ (page->midiInputCombo->getNumItems(), 0);
    EXPECT_EQ (page->midiInputCombo->getTextWhenNothingSelected(), "Please choose...");
    EXPECT_EQ (page->midiInputCombo->getTextWhenNoChoicesAvailable(), "(no choices)");
    EXPECT_EQ (itemsOf (*page->kbControllerCombo), (juce::StringArray { "1 None" }));
    EXPECT_TRUE (isRed (*page->midiInputCombo));
    EXPECT_TRUE (isRed (*page->midiOutputCombo));
    EXPECT_EQ (page->firmwareLabel->getText(), "Disconnected");
}

TEST_F (SetupPortChoices, ARememberedPortThatIsGoneStaysShownInRedUntilAnotherIsChosen)
{
    startWith ({ kolt, "Keys" }, { kolt });
    // Slot 2 is opened directly and the box's text is set without a notification, which gives the
    // state after a choice without running the choice itself.
    ASSERT_TRUE (processor->openMidiIn ("Keys", false, 2));
    page->kbControllerCombo->setText ("Keys", juce::dontSendNotification);

    // The instrument and the keyboard go away: the choices keep their names, in red.
    instrument.setDevices ({ "Pad" }, { kolt });
    processor->rescanMidiPorts();
    // A stored version must not be shown as if the instrument were answering, so the label is
    // expected to ignore it.
    processor->getProperties().setValue ("FirmwareVersion", "1.4.2");
    page->fillMidiPortCombos();
    page->recallSettingsFromPrefs();

    EXPECT_EQ (page->midiInputCombo->getText(), kolt);
    EXPECT_EQ (page->kbControllerCombo->getText(), "Keys");
    EXPECT_TRUE (isRed (*page->midiInputCombo));
    EXPECT_TRUE (isRed (*page->kbControllerCombo));
    EXPECT_FALSE (isRed (*page->midiOutputCombo));
    EXPECT_EQ (page->firmwareLabel->getText(), "Disconnected") << "the instrument cannot be reached";

    // Back again, under its name: the device watch reopens it and the page follows.
    instrument.setDevices ({ "Pad", kolt }, { kolt, "Other" });
    // Calls the timer by hand, so the test does not wait for it.
    processor->timerCallback (4);
    settle();
    page->fillMidiPortCombos(); // as the open editor does after the device watch
    EXPECT_FALSE (isRed (*page->midiInputCombo));
    // Pad now comes first in the list, so the instrument has moved to id 2. The box has to find it
    // by name and not by its earlier position.
    EXPECT_EQ (page->midiInputCombo->getSelectedId(), 2);

    // Choosing a present device clears the red of that choice only.
    choose (*page->kbControllerCombo, "Pad");
    EXPECT_FALSE (isRed (*page->kbControllerCombo));
    EXPECT_EQ (prop ("KbControllerInput"), "Pad");
}

// A busy device is listed but refuses to open. The old port is closed before the new one is tried,
// so a failed choice leaves nothing open in that slot, and the page must show this instead of the
// former connection.
TEST_F (SetupPortChoices, AChoiceThatFailsToOpenIsShownAsFailedAndLeavesTheSlotEmpty)
{
    startWith ({ kolt, "Busy In" }, { kolt, "Busy Out" });
    instrument.setBusyDevices ({ "Busy In", "Busy Out" });

    choose (*page->midiInputCombo, "Busy In");
    choose (*page->midiOutputCombo, "Busy Out");

    for (auto* box : { page->midiInputCombo, page->midiOutputCombo })
    {
        EXPECT_TRUE (isRed (*box)) << box->getText();
        // Index 1 is the second item, the busy device in both lists.
        EXPECT_EQ (box->getSelectedItemIndex(), 1) << "the choice stays shown";
    }
    EXPECT_EQ (page->firmwareLabel->getText(), "Disconnected");
    EXPECT_TRUE (instrument.openInputNames().isEmpty()) << "the port it replaced is closed";
    EXPECT_TRUE (instrument.openOutputNames().isEmpty());
    EXPECT_EQ (processor->getOpenInputName (1), "");
    // The remembered ports stay those that last opened.
    EXPECT_EQ (prop ("DefaultMidiInput"), kolt);
    EXPECT_EQ (prop ("DefaultMidiOutput"), kolt);
    EXPECT_EQ (alertTexts (alerts), (juce::StringArray {})) << "no editor is open, so the processor shows no error";

    // A page opened now shows the remembered names, which are not open, in red as well.
    PanelSetup reopened (processor.get());
    EXPECT_EQ (reopened.midiInputCombo->getText(), kolt);
    EXPECT_TRUE (isRed (*reopened.midiInputCombo));
}

TEST_F (SetupPortChoices, ANameThatDiffersFromTheDeviceOnlyInCaseIsShownButDoesNotOpen)
{
    startWith ({ kolt }, { kolt });
    // The page reads the properties when it is built, so it is removed while they are changed and
    // then created again.
    page = nullptr;
    // As a start-up finds it remembered: the device's name in other letters, which opens nothing.
    EXPECT_FALSE (processor->openMidiIn ("zorv kolt 9", false, 1));
    processor->getProperties().setValue ("DefaultMidiInput", "zorv kolt 9");
    processor->getProperties().setValue ("KnobBehavior", "Horizontal");
    page = std::make_unique<PanelSetup> (processor.get());
    pump (20);

    EXPECT_EQ (page->midiInputCombo->getText(), "zorv kolt 9");
    // Id 0 means that no item is selected: the box shows the remembered name as plain text because
    // no item matches it exactly. The knob setting below is treated the same way.
    EXPECT_EQ (page->midiInputCombo->getSelectedId(), 0);
    EXPECT_TRUE (isRed (*page->midiInputCombo)) << "nothing is open under that name";
    EXPECT_EQ (page->knobBehaviorCombo->getText(), "Horizontal");
    EXPECT_EQ (page->knobBehaviorCombo->getSelectedId(), 0);
    EXPECT_EQ (prop ("KnobBehavior"), "Horizontal") << "written back unchanged";
}

// The two directions differ. The input wins over the keyboard, which falls back to None after a
// warning; the keyboard never takes the input's device, and its choice is undone with another
// warning.
TEST_F (SetupPortChoices, OneDeviceIsNeverBothTheInstrumentInputAndTheKeyboardController)
{
    struct Case
    {
        const char* what;
        const char* keyboardBefore;
        bool chooseInput;  // else the keyboard controller
        const char* chosen;
        juce::StringArray expectedAlerts;
        const char* expectedKeyboard;
        juce::StringArray expectedOpenInputs;
        const char* expectedInputProperty;
    };

    const juce::String takenOver = "Warning: MIDI port was already selected as KB Controller.\nThis will replace the KB Controller input.";
    const Case cases[] = {
        { "the input takes the keyboard's device", "Keys", true, "Keys",
          { takenOver }, "None", { "Keys" }, "Keys" },
        { "the keyboard may not take the input's device", "None", false, "Zorv Kolt 9",
          { "Warning: MIDI port already selected as MIDI input." }, "None", { kolt }, "Zorv Kolt 9" },
        { "None closes the keyboard input", "Keys", false, "None",
          {}, "None", { kolt }, "Zorv Kolt 9" },
        { "another device for the keyboard", "None", false, "Keys",
          {}, "Keys", { kolt, "Keys" }, "Zorv Kolt 9" },
    };

    startWith ({ kolt, "Keys" }, { kolt });
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Restores both slots for each case, since the first one leaves Keys as the input. The
        // boxes are set without notifications, so that the rule under test does not already run
        // here.
        ASSERT_TRUE (processor->openMidiIn (kolt, false, 1));
        page->midiInputCombo->setText (kolt, juce::dontSendNotification);
        // The result is not checked, because None is not a device that could open.
        processor->openMidiIn (c.keyboardBefore, false, 2);
        page->kbControllerCombo->setText (c.keyboardBefore, juce::dontSendNotification);
        alerts.clear();

        choose (c.chooseInput ? *page->midiInputCombo : *page->kbControllerCombo, c.chosen);

        EXPECT_EQ (alertTexts (alerts), c.expectedAlerts);
        EXPECT_EQ (page->kbControllerCombo->getText(), c.expectedKeyboard);
        EXPECT_EQ (prop ("KbControllerInput"), c.expectedKeyboard);
        auto open = instrument.openInputNames();
        // Both lists are sorted, as only the set of open ports matters and not the order they were
        // opened in. If Keys moves from keyboard to input, it must be open once and the
        // instrument's port closed.
        open.sort (false);
        auto expected = c.expectedOpenInputs;
        expected.sort (false);
        EXPECT_EQ (open, expected);
        EXPECT_EQ (prop ("DefaultMidiInput"), c.expectedInputProperty);
        EXPECT_FALSE (isRed (*page->kbControllerCombo));
    }
}

TEST_F (SetupPortChoices, ChoosingThePortsAsksForThePanelSoundAndConnects)
{
    startWith ({ kolt, "Keys" }, { kolt, "Other" });
    openEditor();
    pages.clear();

    choose (*page->midiOutputCombo, "Other");
    // The output is moved away first because picking the item already shown would change nothing.
    // The input below is handled the same way.
    choose (*page->midiOutputCombo, kolt);
    EXPECT_EQ (instrument.openOutputNames(), juce::StringArray { kolt });
    EXPECT_EQ (prop ("DefaultMidiOutput"), kolt);

    choose (*page->midiInputCombo, "Keys");
    // Clears what the detour over Keys caused, so the messages and calls found afterwards come
    // from choosing the instrument.
    clearSent();
    pages.clear();
    choose (*page->midiInputCombo, kolt);
    const auto sent = sentHex();
    EXPECT_TRUE (std::any_of (sent.begin(), sent.end(), [] (auto& m) { return m.startsWith ("F0 04 0C 06 00"); })) << "the panel sound";
    EXPECT_TRUE (pages.calls.contains ("connect")) << "the librarian connects";
    EXPECT_GE (processor->getPanelSoundReplyCount(), 1) << "and the instrument's sound arrived";
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}

// Channels are stored counted from 0, so 5 is kept as 4 and 3 as 2. ALL follows the sixteen
// channels as value 16.
TEST_F (SetupPortChoices, EchoAndChannelsAreTheEditorsOwnAndAllIsNeverMinusOne)
{
    startWith ({ kolt }, { kolt });
    auto& inChannel = dynamic_cast<juce::ComboBox&> (*page->findSetting ("midi_channel_in"));
    auto& outChannel = dynamic_cast<juce::ComboBox&> (*page->findSetting ("midi_channel_out"));

    choose (*page->echoMidiCombo, "On");
    EXPECT_EQ (prop ("EchoMIDIFromHost"), "1");
    choose (*page->echoMidiCombo, "Off");
    EXPECT_EQ (prop ("EchoMIDIFromHost"), "0");

    choose (outChannel, "5");
    EXPECT_EQ (prop ("midi_channel_out"), "4");
    choose (inChannel, "3");
    EXPECT_EQ (prop ("midi_channel_in"), "2");

    clearSent();
    choose (inChannel, "ALL");
    // Exactly one message goes out, and its byte 10, in hex, is the same 16 that is stored.
    EXPECT_EQ (sentHex(), juce::StringArray { "F0 04 0C 23 18 00 10 00 F7" });
    EXPECT_EQ (prop ("midi_channel_in"), "16") << "as the instrument itself reports ALL";

    // The editor's own controller messages still go out on a real channel.
    clearSent();
    ASSERT_TRUE (processor->createCCMidiMessage (7, 100));
    settle();
    ASSERT_EQ (instrument.sentMessages().size(), 1u);
    // The stored 16 is no channel index, as those end at 15, so the message has to fall on the
    // valid channel 16.
    EXPECT_EQ (instrument.sentMessages()[0].getChannel(), 16);

    // The recall shows the stored ALL as ALL.
    page->recallSettingsFromPrefs();
    EXPECT_EQ (inChannel.getText(), "ALL");
}
