/*
 * Presses, drags and types on a panel that stands in its own desktop window, then compares three
 * things: the knob, the panel's drag state or value popup, and the value in the processor's
 * parameters manager. Knobs get their starting values without notification, so a later change
 * comes from the input under test. The input comes from another program and arrives through the
 * message loop, so each effect is waited for.
 */
#include <gtest/gtest.h>
#include "CustomComponents/Kolt9PopValue.h"
#include "Panels/PanelEditor.h"
#include "PluginProcessor.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"
#include "RealPointer.h"

// Real pointer and keyboard input on the virtual display (xdotool), so the knob sees what a user's
// Alt key and drag give it, the modifier keys' real-time state included.

namespace
{
    using MessageLoop::pump;
    using RealPointer::moveTo;
    using RealPointer::waitFor;
    using RealPointer::xdotool;

    juce::Point<int> pointer()
    {
        return juce::Desktop::getMousePosition();
    }
}

class PanelKnobInput : public TempDataFolderTest
{
protected:
    // The window has to be visible and in front before the first press, since xdotool acts on
    // whatever lies under the pointer. The pump gives the display time to show it.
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

    // The name must belong to a slider on the panel: the result of the cast is dereferenced
    // unchecked.
    juce::Slider& knob (const char* name) { return *dynamic_cast<juce::Slider*> (panel.findControl (name)); }
    juce::Point<int> centreOf (juce::Component& c) { return c.getScreenBounds().getCentre(); }

    // The order of these three members matters: the processor is built from the instrument's
    // environment and the panel from the processor, and they are destroyed in reverse.
    SimulatedInstrument instrument;
    PluginAudioProcessor processor { instrument.processorEnvironment() };
    PanelEditor panel { &processor };
};

TEST_F (PanelKnobInput, AltClickReturnsTheKnobToItsDefaultWithoutADrag)
{
    struct Case { const char* name; double start, expected; };
    // Both start at 100, far from either default, so the press has to move the value to pass.
    const Case cases[] = { { "p_Filter_Cutoff", 100, 16383 }, { "p_Arp_Rate", 100, 8192 } };

    for (auto& c : cases)
    {
        auto& k = knob (c.name);
        k.setValue (c.start, juce::dontSendNotification);
        auto at = centreOf (k);
        moveTo (at);
        xdotool ("keydown alt");
        xdotool ("mousedown 1");
        // An EXPECT and not an ASSERT, so that a failure still reaches the releases below.
        // Otherwise the button and Alt would stay down on the display for whatever runs next.
        EXPECT_TRUE (waitFor ([&] { return k.getValue() == c.expected; })) << c.name << ": the press returns the knob to its default";
        EXPECT_FALSE (panel.isDragging) << c.name;
        // Sixty pixels upwards with the button still held would turn the knob if the press had
        // begun a drag.
        moveTo ({ at.x, at.y - 60 });
        xdotool ("mouseup 1");
        xdotool ("keyup alt");
        // Nothing is expected to happen, so there is no condition to wait for; the pause gives an
        // unwanted change time to show.
        pump (150);

        EXPECT_EQ (k.getValue(), c.expected) << c.name << ": the drag after it turned nothing";
        EXPECT_FLOAT_EQ (processor.getParametersManager().getValue (processor.getParameterIDFromName (c.name)), (float) c.expected) << c.name;
    }
}

TEST_F (PanelKnobInput, ADragPastTheScreenEdgeKeepsTurningAndPutsThePointerBack)
{
    auto& k = knob ("p_Osc1_Wave");
    k.setValue (0, juce::dontSendNotification);
    auto at = centreOf (k);
    moveTo (at);
    xdotool ("mousedown 1");
    // Movement starts only once the panel has noticed the drag, or the first steps could be lost.
    ASSERT_TRUE (waitFor ([&] { return panel.isDragging; }));

    // Upwards, further than the screen has room above the knob.
    double last = k.getValue();
    for (int step = 0; step < 8; ++step)
    {
        // Relative steps, because an absolute position beyond the edge cannot be reached. The two
        // dashes end the options, so that -60 is read as a distance. Eight steps make 480 pixels.
        xdotool ("mousemove_relative -- 0 -60");
        // Each step upwards turns the knob further, including those past the screen's edge.
        EXPECT_TRUE (waitFor ([&] { return k.getValue() > last || k.getValue() == k.getMaximum(); })) << "step " << step;
        last = k.getValue();
    }
    EXPECT_GT (k.getValue(), 0.0);
    auto turnedBy = k.getValue();

    xdotool ("mouseup 1");
    EXPECT_TRUE (waitFor ([&] { return ! panel.isDragging; }));
    // The pointer must return to exactly the pixel of the press, even though the steps have
    // carried it elsewhere.
    EXPECT_TRUE (waitFor ([&] { return pointer() == at; })) << "the pointer is back where the drag began";
    EXPECT_GT (turnedBy, 0.0);
    EXPECT_FLOAT_EQ (processor.getParametersManager().getValue (processor.getParameterIDFromName ("p_Osc1_Wave")), (float) k.getValue());
}

TEST_F (PanelKnobInput, ADoubleClickOpensTypedEntryOnlyOnContinuousKnobs)
{
    auto& rate = knob ("p_Arp_Rate");
    rate.setValue (1000, juce::dontSendNotification);
    auto at = centreOf (rate);
    moveTo (at);
    xdotool ("click --repeat 2 --delay 60 1");
    ASSERT_TRUE (waitFor ([&] { return panel.valuePopup->getLabel()->isBeingEdited(); }));
    // The two clicks have opened the entry without turning the knob.
    EXPECT_EQ (rate.getValue(), 1000.0);
    EXPECT_EQ (panel.valuePopup->getAttachedComponent(), &rate);

    xdotool ("type 2345");
    // Return commits the typed text; the parameter is then expected to hold 2345.
    xdotool ("key Return");
    const auto rateId = processor.getParameterIDFromName ("p_Arp_Rate");
    EXPECT_TRUE (waitFor ([&] { return processor.getParametersManager().getValue (rateId) == 2345.0f; }))
        << processor.getParametersManager().getValue (rateId);

    // A stepped knob keeps JUCE's hands off and opens nothing.
    auto& octave = knob ("p_Osc1_Octave");
    octave.setValue (2, juce::dontSendNotification);
    at = centreOf (octave);
    moveTo (at);
    xdotool ("click --repeat 2 --delay 60 1");
    // A fixed pause, since the popup is expected not to open.
    pump (150);
    EXPECT_FALSE (panel.valuePopup->getLabel()->isBeingEdited());
}
