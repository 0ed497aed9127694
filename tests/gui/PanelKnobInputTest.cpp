#include <gtest/gtest.h>
#include "CustomComponents/Kolt9PopValue.h"
#include "Panels/PanelEditor.h"
#include "PluginProcessor.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"

// Real pointer and keyboard input on the virtual display (xdotool), so the knob sees what a user's
// Alt key and drag give it, the modifier keys' real-time state included.

namespace
{
    void pump (int ms = 150)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    void xdotool (const juce::String& arguments)
    {
        juce::ChildProcess process;
        ASSERT_TRUE (process.start ("xdotool " + arguments));
        process.waitForProcessToFinish (5000);
        pump (60);
    }

    juce::Point<int> pointer()
    {
        return juce::Desktop::getMousePosition();
    }
}

class PanelKnobInput : public TempDataFolderTest
{
protected:
    void SetUp() override
    {
        panel.setSize (1440, 526);
        // A window the window manager leaves alone, so its Alt-click bindings do not take the press.
        panel.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        panel.setTopLeftPosition ({ 40, 40 });
        panel.setVisible (true);
        panel.toFront (true);
        pump (400);
    }

    juce::Slider& knob (const char* name) { return *dynamic_cast<juce::Slider*> (panel.findControl (name)); }
    juce::Point<int> centreOf (juce::Component& c) { return c.getScreenBounds().getCentre(); }

    SimulatedInstrument instrument;
    PluginAudioProcessor processor { instrument.processorEnvironment() };
    PanelEditor panel { &processor };
};

TEST_F (PanelKnobInput, AltClickReturnsTheKnobToItsDefaultWithoutADrag)
{
    struct Case { const char* name; double start, expected; };
    const Case cases[] = { { "p_Filter_Cutoff", 100, 16383 }, { "p_Arp_Rate", 100, 8192 } };

    for (auto& c : cases)
    {
        auto& k = knob (c.name);
        k.setValue (c.start, juce::dontSendNotification);
        auto at = centreOf (k);
        xdotool ("mousemove " + juce::String (at.x) + " " + juce::String (at.y));
        xdotool ("keydown alt");
        xdotool ("mousedown 1");
        EXPECT_FALSE (panel.isDragging) << c.name;
        xdotool ("mousemove " + juce::String (at.x) + " " + juce::String (at.y - 60));
        xdotool ("mouseup 1");
        xdotool ("keyup alt");
        pump();

        EXPECT_EQ (k.getValue(), c.expected) << c.name;
        EXPECT_FLOAT_EQ (processor.getParametersManager().getValue (processor.getParameterIDFromName (c.name)), (float) c.expected) << c.name;
    }
}

TEST_F (PanelKnobInput, ADragPastTheScreenEdgeKeepsTurningAndPutsThePointerBack)
{
    auto& k = knob ("p_Osc1_Wave");
    k.setValue (0, juce::dontSendNotification);
    auto at = centreOf (k);
    xdotool ("mousemove " + juce::String (at.x) + " " + juce::String (at.y));
    xdotool ("mousedown 1");
    EXPECT_TRUE (panel.isDragging);

    // Upwards, further than the screen has room above the knob.
    double last = k.getValue();
    for (int step = 0; step < 8; ++step)
    {
        xdotool ("mousemove_relative -- 0 -60");
        EXPECT_GE (k.getValue(), last);
        last = k.getValue();
    }
    EXPECT_GT (k.getValue(), 0.0);
    auto turnedBy = k.getValue();

    xdotool ("mouseup 1");
    pump();
    EXPECT_FALSE (panel.isDragging);
    EXPECT_EQ (pointer(), at);
    EXPECT_GT (turnedBy, 0.0);
    EXPECT_FLOAT_EQ (processor.getParametersManager().getValue (processor.getParameterIDFromName ("p_Osc1_Wave")), (float) k.getValue());
}

TEST_F (PanelKnobInput, ADoubleClickOpensTypedEntryOnlyOnContinuousKnobs)
{
    auto& rate = knob ("p_Arp_Rate");
    rate.setValue (1000, juce::dontSendNotification);
    auto at = centreOf (rate);
    xdotool ("mousemove " + juce::String (at.x) + " " + juce::String (at.y));
    xdotool ("click --repeat 2 --delay 60 1");
    pump();

    EXPECT_EQ (rate.getValue(), 1000.0);
    ASSERT_TRUE (panel.valuePopup->getLabel()->isBeingEdited());
    EXPECT_EQ (panel.valuePopup->getAttachedComponent(), &rate);

    xdotool ("type 2345");
    xdotool ("key Return");
    pump();
    EXPECT_FLOAT_EQ (processor.getParametersManager().getValue (processor.getParameterIDFromName ("p_Arp_Rate")), 2345.0f);

    // A stepped knob keeps JUCE's hands off and opens nothing.
    auto& octave = knob ("p_Osc1_Octave");
    octave.setValue (2, juce::dontSendNotification);
    at = centreOf (octave);
    xdotool ("mousemove " + juce::String (at.x) + " " + juce::String (at.y));
    xdotool ("click --repeat 2 --delay 60 1");
    pump();
    EXPECT_FALSE (panel.valuePopup->getLabel()->isBeingEdited());
}
