#include <gtest/gtest.h>
#include "InstrumentTest.h"
#include "Panels/PanelSetup.h"

namespace
{
    juce::StringArray itemsOf (const juce::ComboBox& box)
    {
        juce::StringArray items;
        for (int i = 0; i < box.getNumItems(); ++i)
            items.add (juce::String (box.getItemId (i)) + " " + box.getItemText (i));
        return items;
    }

    bool isRed (const juce::ComboBox& box)
    {
        return box.isColourSpecified (juce::ComboBox::textColourId)
            && box.findColour (juce::ComboBox::textColourId) == juce::Colours::red;
    }
}

class SetupPortChoices : public InstrumentTest
{
protected:
    void SetUp() override { start (HostKind::other, { "Zorv Kolt 9", "Keys" }, { "Zorv Kolt 9", "Other" }); }
};

TEST_F (SetupPortChoices, FollowTheDeviceListsAndMarkWhatIsGone)
{
    PanelSetup page (processor.get());
    page.fillMidiPortCombos();
    EXPECT_EQ (itemsOf (page.midiInputCombo), (juce::StringArray { "1 Zorv Kolt 9", "2 Keys" }));
    EXPECT_EQ (itemsOf (page.keyboardInputCombo), (juce::StringArray { "1 None", "2 Zorv Kolt 9", "3 Keys" }));
    EXPECT_EQ (itemsOf (page.midiOutputCombo), (juce::StringArray { "1 Zorv Kolt 9", "2 Other" }));

    page.midiInputCombo.setText ("Zorv Kolt 9", juce::dontSendNotification);
    page.keyboardInputCombo.setText ("Keys", juce::dontSendNotification);
    page.midiOutputCombo.setText ("Other", juce::dontSendNotification);

    // The instrument and the keyboard go away; the choices keep their texts.
    instrument.setDevices ({ "Pad" }, { "Other" });
    processor->rescanMidiPorts();
    page.fillMidiPortCombos();

    EXPECT_EQ (page.midiInputCombo.getText(), "Zorv Kolt 9");
    EXPECT_EQ (page.keyboardInputCombo.getText(), "Keys");
    EXPECT_EQ (page.midiOutputCombo.getText(), "Other");
    EXPECT_TRUE (isRed (page.midiInputCombo));
    EXPECT_TRUE (isRed (page.keyboardInputCombo));
    EXPECT_FALSE (isRed (page.midiOutputCombo));
    EXPECT_TRUE (page.disconnected_l.isVisible());
    EXPECT_EQ (page.disconnected_l.getText(), "Disconnected");

    // Back again.
    instrument.setDevices ({ "Pad", "Zorv Kolt 9" }, { "Other" });
    processor->rescanMidiPorts();
    page.fillMidiPortCombos();
    EXPECT_FALSE (isRed (page.midiInputCombo));
    EXPECT_EQ (page.midiInputCombo.getSelectedId(), 2);
    EXPECT_FALSE (page.disconnected_l.isVisible());
}
