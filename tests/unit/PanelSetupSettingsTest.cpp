/*
 * These tests drive a settings page against a simulated instrument and compare the bytes that
 * arrive there with literal hex strings. The fixture starts the processor, builds the page on it
 * and discards the start-up traffic, so a test sees what came after. Data runs two ways: a control
 * change goes out as a message, and recallSettingsFromPrefs() brings stored properties back into
 * the controls. Timer 1 keeps that recall away from a slider just moved, and timer 2 asks for the
 * global settings. Tests call timerCallback() directly instead of waiting for either. The last
 * test needs no page and checks a separate panel against the same properties.
 */
#include <gtest/gtest.h>
#include "InstrumentTest.h"
#include "Panels/AdvancedPluginSettings.h"
#include "Panels/PanelSetup.h"
#include "Presets/Alerts.h"

// The setup page's global settings against a simulated instrument: what each kind of control
// sends, what the recall shows and when it holds off, and the page's own buttons.

class SetupSettings : public InstrumentTest
{
public:
    // start() has to come first because the page is built from the processor. Clearing comes last,
    // so that nothing sent while starting or building the page counts in a test's expected
    // messages.
    void SetUp() override
    {
        start();
        page = std::make_unique<PanelSetup> (processor.get());
        clearSent();
    }

    // The page was built on a raw pointer to the processor, so it is destroyed before the base
    // class tears down the rest.
    void TearDown() override
    {
        page = nullptr;
        InstrumentTest::TearDown();
    }

    // Finds a control by its setting name and checks its type. The cast yields null both for an
    // unknown name and for a control of another type; throwing then fails the test with the name
    // in the message, where a null reference would crash the whole run.
    template <typename Control>
    Control& control (const char* name)
    {
        auto* c = dynamic_cast<Control*> (page->findSetting (name));
        if (c == nullptr)
            throw std::runtime_error (std::string ("no control ") + name);
        return *c;
    }

    juce::ComboBox& combo (const char* name) { return control<juce::ComboBox> (name); }
    juce::Slider& slider (const char* name) { return control<juce::Slider> (name); }
    juce::Button& toggle (const char* name) { return control<juce::Button> (name); }

    // triggerClick() posts the click instead of running it, so the message loop must turn before
    // the button reacts. settle() follows, so that callers can read the sent messages straight
    // away.
    void click (juce::Button& button)
    {
        button.triggerClick();
        pump (20);
        settle();
    }

    // The same store that recallSettingsFromPrefs() reads: tests write a value here, then recall
    // to see it in a control.
    juce::PropertiesFile& props() { return processor->getProperties(); }

    std::unique_ptr<PanelSetup> page;
    // Declared before alertScope, which refers to it: members are built in this order and
    // destroyed in reverse, so the sink outlives its scope.
    RecordingAlertSink alerts;
    ScopedAlertSink alertScope { alerts };
};

TEST_F (SetupSettings, EveryKindOfControlSendsItsSettingAsCommand23)
{
    // The change receives the fixture as an argument because the table's lambdas capture nothing.
    // They reach the helpers through a SetupSettings reference, which works from the derived test
    // class because those helpers are public; protected ones would not compile.
    struct Case
    {
        const char* what;
        std::function<void (SetupSettings&)> change;
        juce::String bytes;
    };

    // After F0 04 0C 23 come the setting's number, the value's upper seven bits, its lower seven
    // bits and 00. So 200 is 1 * 128 + 72, sent as 01 48, and 250 is 1 * 128 + 122, sent as 01 7A;
    // 16383 fills both bytes as 7F 7F. The rows share one page and run in order: "toggle off" is
    // the second click on the button that "toggle on" switched on, so these two can't be swapped
    // or separated.
    const Case cases[] = {
        { "plain slider", [] (auto& t) { t.slider ("lcd_contrast").setValue (100, juce::sendNotificationSync); }, "F0 04 0C 23 2A 00 64 00 F7" },
        { "skewed slider above 127", [] (auto& t) { t.slider ("led_brightness").setValue (200, juce::sendNotificationSync); }, "F0 04 0C 23 32 01 48 00 F7" },
        { "LED switch", [] (auto& t) { t.slider ("keyboard_priority").setValue (2, juce::sendNotificationSync); }, "F0 04 0C 23 01 00 02 00 F7" },
        { "numeric field at the top", [] (auto& t) { t.slider ("pressure_max").setValue (16383, juce::sendNotificationSync); }, "F0 04 0C 23 23 7F 7F 00 F7" },
        { "variance field", [] (auto& t) { t.slider ("pitch_variance_int").setValue (250, juce::sendNotificationSync); }, "F0 04 0C 23 35 01 7A 00 F7" },
        { "combo: the item's id - 1", [] (auto& t) { t.combo ("tuning_scale").setSelectedId (6, juce::sendNotificationSync); }, "F0 04 0C 23 29 00 05 00 F7" },
        { "combo: ALL is 16", [] (auto& t) { t.combo ("midi_channel_in").setSelectedId (17, juce::sendNotificationSync); }, "F0 04 0C 23 18 00 10 00 F7" },
        { "combo: OFF is 0", [] (auto& t) { t.combo ("poly_voice_number").setSelectedId (1, juce::sendNotificationSync); }, "F0 04 0C 23 10 00 00 00 F7" },
        { "combo: 16 voices", [] (auto& t) { t.combo ("poly_voice_number").setSelectedId (17, juce::sendNotificationSync); }, "F0 04 0C 23 10 00 10 00 F7" },
        { "toggle on", [] (auto& t) { t.click (t.toggle ("menu_wrap")); }, "F0 04 0C 23 09 00 01 00 F7" },
        { "toggle off", [] (auto& t) { t.click (t.toggle ("menu_wrap")); }, "F0 04 0C 23 09 00 00 00 F7" },
        { "the last setting's toggle", [] (auto& t) { t.click (t.toggle ("follow_spp")); }, "F0 04 0C 23 3D 00 01 00 F7" },
    };

    for (auto& c : cases)
    {
        // Without this, messages from the previous row would remain in the list, and the
        // comparison, which demands exactly one message, would fail.
        clearSent();
        c.change (*this);
        settle();
        EXPECT_EQ (sentHex(), juce::StringArray { c.bytes }) << c.what;
    }
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
    // Checks the receiving end as well: the two seven-bit halves 01 48 were put together again as
    // 200.
    EXPECT_EQ (instrument.getGlobalWord (54), 200) << "the instrument took the brightness";
}

TEST_F (SetupSettings, EverySettingControlIsARowThatIsSent)
{
    // 39 settings, each under a PREFERENCES row with a SysEx number; the page's other controls are no row.
    int settings = 0;
    // A child counts as a setting when its component name finds a row in the global settings
    // table. Renaming a control therefore drops it from the count, and the total below catches
    // that.
    for (auto* child : page->getChildren())
    {
        auto row = processor->getGlobalSettings().findByName (child->getName());
        if (! row.isValid())
            continue;
        ++settings;
        EXPECT_TRUE (row["SysexID"].toString().isNotEmpty()) << child->getName();
    }
    EXPECT_EQ (settings, 39);
    EXPECT_EQ (page->getNumChildComponents(), 55) << "54 controls and the advanced settings' button";
}

TEST_F (SetupSettings, RecallShowsTheStoredValuesAndKeepsTogglesWithoutOne)
{
    // The controls start with values the recall would have to change, so "left alone" and "set to
    // 0" can be told apart. Nothing is notified, so these preparations send no messages.
    toggle ("menu_wrap").setToggleState (true, juce::dontSendNotification);
    toggle ("local_ctl_keys").setToggleState (true, juce::dontSendNotification);
    slider ("pressure_min").setValue (500, juce::dontSendNotification);

    for (auto* key : { "menu_wrap", "local_ctl_keys", "pressure_min", "tuning_scale", "poly_voice_max" })
        props().removeValue (key);
    // The explicit var matters: a bare 0 is also a null pointer constant and would pick the
    // setValue() overload that takes an XmlElement pointer. The other numbers can't be pointers
    // and need no wrapping.
    props().setValue ("local_ctl_keys", juce::var (0));
    props().setValue ("midi_channel_in", 16);
    props().setValue ("poly_voice_number", juce::var (0));
    props().setValue ("pressure_max", 8192);
    props().setValue ("keyboard_priority", 2);
    props().setValue ("FirmwareVersion", "1.4.2");

    // One recall covers the different rules for a missing value: a toggle keeps its state, a
    // slider goes to 0 and a combo shows its first item. A stored 0 is not a missing value, which
    // is why local_ctl_keys is switched off while menu_wrap stays on.
    page->recallSettingsFromPrefs();

    EXPECT_TRUE (toggle ("menu_wrap").getToggleState()) << "no stored value: left alone";
    EXPECT_FALSE (toggle ("local_ctl_keys").getToggleState());
    EXPECT_EQ (slider ("pressure_min").getValue(), 0.0) << "no stored value: 0";
    EXPECT_EQ (slider ("pressure_max").getValue(), 8192.0);
    EXPECT_EQ (slider ("keyboard_priority").getValue(), 2.0);
    EXPECT_EQ (combo ("tuning_scale").getText(), " 0") << "no stored value: the first item";
    EXPECT_EQ (combo ("poly_voice_max").getText(), "1");
    EXPECT_EQ (combo ("midi_channel_in").getText(), "ALL");
    EXPECT_EQ (combo ("poly_voice_number").getText(), "OFF");
    EXPECT_EQ (page->firmwareLabel->getText(), "Kolt 9 1.4.2");
    EXPECT_EQ (page->firmwareLabel->getTooltip(), "Firmware v1.4.2");

    // Combo ids start at 1 and stored values at 0, so a stored 5 selects id 6, whose text is " 5".
    // This is the reverse of the sending direction, where id 6 goes out as 05.
    props().setValue ("tuning_scale", 5);
    page->recallSettingsFromPrefs();
    EXPECT_EQ (combo ("tuning_scale").getSelectedId(), 6);
    EXPECT_EQ (combo ("tuning_scale").getText(), " 5");
    EXPECT_TRUE (sentHex().isEmpty()) << "recalled values are never sent back";
}

TEST_F (SetupSettings, TheFirmwareStateDecidesWhetherTheControlsAreRecalled)
{
    struct Case { const char* firmware; const char* text; const char* tooltip; bool recalled; };
    // A firmware text that reports invalid SysEx blocks the recall of the controls, yet the label
    // and its tooltip are still updated. "disconnected" does not block it.
    const Case cases[] = {
        { "disconnected", "Disconnected", "Hardware disconnected", true },
        { "Invalid sysex: 12", "Kolt 9 Invalid sysex: 12", "Invalid sysex: 12", false },
        { "1.0.7", "Kolt 9 1.0.7", "Firmware v1.0.7", true },
    };

    for (auto& c : cases)
    {
        // Control and store are set apart again for each row, 3 against 90, so the value
        // afterwards tells whether the recall touched the slider: 90 if it did, 3 if it held off.
        slider ("lcd_contrast").setValue (3, juce::dontSendNotification);
        props().setValue ("lcd_contrast", 90);
        props().setValue ("FirmwareVersion", c.firmware);

        page->recallSettingsFromPrefs();

        EXPECT_EQ (page->firmwareLabel->getTooltip(), c.tooltip) << c.firmware;
        EXPECT_EQ (slider ("lcd_contrast").getValue(), c.recalled ? 90.0 : 3.0) << c.firmware;
        // The instrument's ports are open, so only the firmware decides the text.
        EXPECT_EQ (page->firmwareLabel->getText(), c.text) << c.firmware;
    }
}

TEST_F (SetupSettings, ASliderChangeHoldsTheRecallOffForASecondAndADragForItsLength)
{
    auto& contrast = slider ("lcd_contrast");
    // The stored 10 differs from anything the drag ends on, so a recall that slips through shows
    // at once.
    props().setValue ("lcd_contrast", 10);

    // A drag from 0 to 127 sends every step.
    contrast.setValue (0, juce::dontSendNotification);
    // The drag is announced by hand because no mouse is involved; setValue() alone changes the
    // value but does not mark the slider as being dragged.
    page->sliderDragStarted (&contrast);
    for (int v = 1; v <= 127; ++v)
        contrast.setValue (v, juce::sendNotificationSync);
    settle();
    // Steps 1 to 127 make 127 messages, none merged or dropped. The starting 0 was set silently,
    // so the last message has index 126 and carries 7F.
    EXPECT_EQ (sentHex().size(), 127);
    EXPECT_EQ (sentHex()[126], "F0 04 0C 23 2A 00 7F 00 F7");

    page->recallSettingsFromPrefs();
    EXPECT_EQ (contrast.getValue(), 127.0) << "while dragging";
    // Ending the drag does not release the recall by itself. Timer 1, still running from the last
    // change, goes on protecting the value.
    page->sliderDragEnded (&contrast);
    page->recallSettingsFromPrefs();
    EXPECT_EQ (contrast.getValue(), 127.0) << "within the second after the last change";
    EXPECT_TRUE (page->isTimerRunning (1));

    // Called directly to save the wait. The callback also has to stop the timer, since the check
    // at the end of this test expects it not to be running.
    page->timerCallback (1); // the second is over
    page->recallSettingsFromPrefs();
    EXPECT_EQ (contrast.getValue(), 10.0);

    // Combos and toggles start no hold-off.
    combo ("tuning_scale").setSelectedId (3, juce::sendNotificationSync);
    click (toggle ("menu_wrap"));
    EXPECT_FALSE (page->isTimerRunning (1));
}

TEST_F (SetupSettings, PressureStepsMoveBy128WithinTheRangeAndSendEachStep)
{
    // The button is a pointer to a member of the page, so the table can name buttons without
    // touching a page object.
    struct Case { juce::ImageButton* PanelSetup::*button; const char* field; double before, after; const char* bytes; };
    // Steps are 128 and stop at the ends of the range: 16300 + 128 would be 16428 and becomes
    // 16383, 100 - 128 would be -28 and becomes 0. Inside the range, 200 + 128 gives 328, which is
    // 2 * 128 + 72 or 02 48, and 1000 - 128 gives 872, which is 6 * 128 + 104 or 06 68.
    const Case cases[] = {
        { &PanelSetup::pressureMaxUpButton, "pressure_max", 16300, 16383, "F0 04 0C 23 23 7F 7F 00 F7" },
        { &PanelSetup::pressureMaxDownButton, "pressure_max", 100, 0, "F0 04 0C 23 23 00 00 00 F7" },
        { &PanelSetup::pressureMinUpButton, "pressure_min", 200, 328, "F0 04 0C 23 22 02 48 00 F7" },
        { &PanelSetup::pressureSlewDownButton, "pressure_slew", 1000, 872, "F0 04 0C 23 24 06 68 00 F7" },
    };

    for (auto& c : cases)
    {
        slider (c.field).setValue (c.before, juce::dontSendNotification);
        clearSent();
        // page.get() is needed because unique_ptr has no ->* operator. The outer star then turns
        // the button pointer found there into the reference that click() takes.
        click (*(page.get()->*c.button));
        EXPECT_EQ (slider (c.field).getValue(), c.after) << c.field;
        EXPECT_EQ (sentHex(), juce::StringArray { c.bytes }) << c.field;
    }

    // The buttons act on the press, not on the release, and hold no on/off state.
    EXPECT_TRUE (page->pressureMaxUpButton->getTriggeredOnMouseDown());
    EXPECT_FALSE (page->pressureMaxUpButton->getClickingTogglesState());
}

TEST_F (SetupSettings, TheStepArrowsFillTheirSmallButtons)
{
    // The arrow pictures are made for larger buttons; here an arrow must still be one to aim at.
    for (auto* button : { page->pressureMinUpButton, page->pressureSlewDownButton })
    {
        ASSERT_EQ (button->getBounds().getWidth(), 11);
        const auto picture = button->createComponentSnapshot (button->getLocalBounds());
        // The limits start crossed over, so an empty picture fails: at width 11 with no visible
        // pixel the span is -1 - 11 + 1 = -11. Pixels in columns 1 to 8 would give 8, which just
        // passes. Alpha up to 100 is ignored, so faint edges don't widen the arrow.
        int left = picture.getWidth(), right = -1;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if (picture.getPixelAt (x, y).getAlpha() > 100)
                {
                    left = std::min (left, x);
                    right = std::max (right, x);
                }
        EXPECT_GE (right - left + 1, 8) << "the arrow spans most of its button";
    }
}

TEST_F (SetupSettings, FactoryResetAsksFirstThenResetsAndAsksForTheSettingsAfterAPause)
{
    // Holds the question, so the test answers it when it wants to.
    struct HeldQuestion : AlertSink
    {
        void showMessage (AlertIcon, const juce::String&, const juce::String&) override {}
        void askOkCancel (AlertIcon, const juce::String& t, const juce::String& m, std::function<void (bool)> answer,
                          const juce::String&, const juce::String&) override
        {
            // Keeping the callback leaves the question open after buttonClicked() returns, so the
            // test can look at the texts first and then answer. Each new question replaces the
            // previous callback.
            title = t, message = m, onAnswer = std::move (answer);
        }
        juce::String title, message;
        std::function<void (bool)> onAnswer;
    } question;
    // Takes over from the fixture's recording sink for the rest of this test. It is declared after
    // question, so it ends before the sink it refers to is gone.
    ScopedAlertSink questionScope { question };

    page->buttonClicked (page->factoryResetButton);
    EXPECT_EQ (question.title, "Warning");
    EXPECT_EQ (question.message, "This will restore all global settings to factory default values.\n\nAre you sure ?");
    // Cancelling is followed by pumping, so that a message sent with a delay would have a chance
    // to show up before the list is checked.
    question.onAnswer (false);
    pump (30);
    settle();
    EXPECT_TRUE (sentHex().isEmpty()) << "cancelled";

    page->buttonClicked (page->factoryResetButton);
    question.onAnswer (true);
    // Read at once, without pumping: the reset goes out inside the answer, and the request for the
    // settings must not have followed yet.
    EXPECT_EQ (sentHex(), juce::StringArray { "F0 04 0C 1D F7" }) << "the request waits for the reset";

    // Polls for up to three seconds and stops as soon as the second message is there, so the test
    // does not depend on the exact length of the pause.
    const auto end = juce::Time::getMillisecondCounter() + 3000;
    while (sentHex().size() < 2 && juce::Time::getMillisecondCounter() < end)
        pump (2);
    ASSERT_GE (sentHex().size(), 2);
    EXPECT_EQ (sentHex()[1], "F0 04 0C 06 04 00 00 00 00 00 00 00 00 00 00 00 F7");
    EXPECT_FALSE (page->factoryResetButton->getClickingTogglesState());
}

TEST_F (SetupSettings, NoteCalibrationStartsAndStopsAndIsNeverRecalled)
{
    click (*page->noteCalibrationToggle);
    click (*page->noteCalibrationToggle);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces; the lists with a single entry don't need them.
    EXPECT_EQ (sentHex(), (juce::StringArray { "F0 04 0C 12 0A 48 F7", "F0 04 0C 13 F7" }));

    // A third click switches calibration on again, so a recall that wrongly treated the toggle as
    // a stored setting could switch it off here.
    click (*page->noteCalibrationToggle);
    page->recallSettingsFromPrefs();
    EXPECT_TRUE (page->noteCalibrationToggle->getToggleState());
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}

TEST_F (SetupSettings, TheGlobalsRequestComesWithTimer2)
{
    EXPECT_TRUE (page->isTimerRunning (2)) << "started at construction";
    // Only the request is looked at: the instrument's answer would add its follow-up at any moment.
    instrument.setAnswering (false);
    // The callback is run by hand, and must both send the request and stop the timer, so the page
    // asks once and not periodically.
    page->timerCallback (2);
    // Only the page's request counts: the processor's own start-up requests may go out meanwhile.
    const juce::String globalsRequest = "F0 04 0C 06 04 00 00 00 00 00 00 00 00 00 00 00 F7";
    const auto sent = sentHex();
    EXPECT_EQ (std::count (sent.begin(), sent.end(), globalsRequest), 1) << sent.joinIntoString (", ");
    EXPECT_FALSE (page->isTimerRunning (2));
}

TEST_F (SetupSettings, TheLayoutPutsEveryControlOnItsPlaceAtAnySize)
{
    struct Case { juce::Component* control; juce::Rectangle<int> atDesign, atThreeQuarters; };
    // The second rectangle is the first times 0.75, rounded to whole pixels: 765 gives 573.75 and
    // so 574, while 107 gives 80.25 and so 80. Halves go up, as 22.5 to 23 and 10.5 to 11.
    const Case cases[] = {
        { page->midiInputCombo, { 765, 30, 181, 20 }, { 574, 23, 136, 15 } },
        { page->kbControllerCombo, { 765, 147, 181, 20 }, { 574, 110, 136, 15 } },
        { page->knobBehaviorCombo, { 765, 236, 107, 20 }, { 574, 177, 80, 15 } },
        { page->firmwareLabel, { 860, 283, 114, 14 }, { 645, 212, 86, 11 } },
        { page->findSetting ("lcd_contrast"), { 255, 220, 324, 25 }, { 191, 165, 243, 19 } },
        { page->findSetting ("pressure_slew"), { 243, 147, 63, 20 }, { 182, 110, 47, 15 } },
    };

    // 1440 by 328 is the size at which the design coordinates hold unscaled; 1080 by 246 is three
    // quarters of it in both directions.
    page->setSize (1440, 328);
    for (auto& c : cases)
        EXPECT_EQ (c.control->getBounds(), c.atDesign) << c.control->getName();
    page->setSize (1080, 246);
    for (auto& c : cases)
        EXPECT_EQ (c.control->getBounds(), c.atThreeQuarters) << c.control->getName();
    EXPECT_EQ (page->versionLabel->getFont().getHeight(), 11.0f) << "a plain font as tall as the label";
    EXPECT_EQ (page->versionLabel->getText(), "Editor 1.1.2");
}

//==============================================================================
TEST_F (InstrumentTest, AdvancedSettingsChooseHowThePortsAreReached)
{
    start();
    auto& props = processor->getProperties();

    struct Case { juce::var stored; int shown; };
    // A void value stands for a missing key. "PipeConnection" with a capital P shows that the
    // comparison is case-sensitive and that an unknown value falls back to direct access, the same
    // as no value.
    for (auto& c : { Case { juce::var(), 0 }, Case { "childProcess", 1 }, Case { "pipeConnection", 2 }, Case { "PipeConnection", 0 } })
    {
        if (c.stored.isVoid())
            props.removeValue ("pluginMIDIPort");
        else
            props.setValue ("pluginMIDIPort", c.stored);

        // Built anew for each row, because the stored mode has to be picked up when the panel
        // opens.
        AdvancedPluginSettings panel (props);
        juce::Button* toggles[] = { &panel.directAccess, &panel.childProcess, &panel.pipeConnection };
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (toggles[i]->getToggleState(), i == c.shown) << c.stored.toString();
        EXPECT_EQ (props.containsKey ("pluginMIDIPort"), ! c.stored.isVoid()) << "opening it writes nothing";
    }

    AdvancedPluginSettings panel (props);
    EXPECT_EQ (panel.note.getText(), "Changes will be \neffective after restart");
    // Direct access comes last on purpose of the order: the panel opens with it selected, since
    // the loop above left an unknown value stored, and clicking it first would change nothing.
    for (auto [toggle, mode] : { std::pair<juce::Button*, const char*> { &panel.childProcess, "childProcess" },
                                 { &panel.pipeConnection, "pipeConnection" }, { &panel.directAccess, "directAccess" } })
    {
        toggle->triggerClick();
        pump (20);
        EXPECT_EQ (props.getValue ("pluginMIDIPort"), mode);
        // The three booleans add up to 1 only if exactly one toggle is on, so choosing a mode must
        // also release the one before.
        EXPECT_EQ (panel.directAccess.getToggleState() + panel.childProcess.getToggleState() + panel.pipeConnection.getToggleState(), 1);
    }
}
