#pragma once

#include "Panels/PanelLayout.h"

/** The setup page's table: its controls in creation order, each with its kind, range and place
    (fractions of the page's 1440 x 328 design size), and what the page picture prints round it:
    the group frames, the caption of every control and the marks beside an LED switch's LEDs.

    The page builds and places its children from this table and the skin generator draws the
    page's background from it, so every caption stands where its control is. */
namespace SetupLayout
{
    using PanelLayout::Fractions;

    enum class Kind
    {
        comboBox,       // juce::ComboBox
        varianceField,  // SetupVarianceSlider
        ledSwitch,      // one of the Setup_ LED selector switches
        numberField,    // Kolt9_NumSlider
        toggle,         // juce::ImageButton that toggles on click
        linearSlider,   // juce::Slider, linear horizontal, drawn by the slider-thumb look
        pushButton,     // juce::ImageButton that does not toggle
        stepButton,     // an 11 x 11 arrow that steps a pressure field, repeating while held
        label           // juce::Label
    };

    /** The switch class of a ledSwitch. */
    enum class Led
    {
        none,
        keyboardPriority,  // Setup_keyboard_priority
        knobMode,          // Setup_knob_mode
        arpTransposeMain,  // Setup_arp_transpose_main
        arpMidiOutputMode, // Setup_arp_midi_output_mode
        usbDin,            // Setup_UsbDinSwitch
        outFilters,        // Setup_OutFiltersSwitch
        sendClock          // Setup_send_clockSwitch
    };

    /** The items of a combo box. */
    enum class Items
    {
        none,
        tuningScale,      // " 0" .. " 9", "10" .. "31" (ids 1..32), then a separator
        channelsAndAll,   // "1" .. "16", "ALL" (ids 1..17)
        channels,         // "1" .. "16" (ids 1..16)
        polyNumber,       // "OFF", "1" .. "16" (ids 1..17)
        ports,            // filled from the device lists
        echo,             // "Off", "On"
        knobBehavior      // "Rotary", "Vertical"
    };

    /** Which of the page's named members a row is; settings are found by their name instead. */
    enum class Member
    {
        setting,
        factoryReset,
        noteCalibration,
        pressureMinUp, pressureMinDown,
        pressureMaxUp, pressureMaxDown,
        pressureSlewUp, pressureSlewDown,
        firmware,
        midiInput,
        midiOutput,
        kbController,
        echoMidi,
        knobBehavior,
        version,
        advancedSettings
    };

    /** Where the picture prints a control's caption. `around`: the first line above, the second below. */
    enum class Place
    {
        above,
        below,
        around,
        right,
        left,
        none
    };

    struct Control
    {
        const char* name = "";      // the component name: a PREFERENCES row Name for the settings
        Kind kind = Kind::toggle;
        Member member = Member::setting;
        Led led = Led::none;
        int min = 0, max = 0;       // sliders: the range, interval 1
        double skew = 1.0;          // linear sliders: the skew factor
        Items items = Items::none;
        Fractions bounds {};
        const char* emptyText = ""; // combo boxes: the text shown while nothing is selected
        const char* caption = "";   // printed by the picture; '\n' separates the lines of `around`
        Place place = Place::above;
        const char* marks = "";     // LED switches: '|'-separated marks by value, printed beside the LED each value lights
        Place marksPlace = Place::right;
        const char* steppedField = "";  // step buttons: the field they move, and by how much
        int step = 0;
    };

    /** A framed group of the picture, with its title; a box is a smaller frame inside a group. */
    struct Group
    {
        const char* title = "";
        Fractions frame {};
        bool isBox = false;
    };

    /** A text the picture prints on its own (the title over a few controls). */
    struct Legend
    {
        const char* text = "";
        Fractions area {};
    };

    constexpr int designWidth = 1440, designHeight = 328;

    /** The page's 54 controls and, last, the button of the advanced plug-in settings (plug-ins only). */
    std::span<const Control> controls();
    std::span<const Group> groups();
    std::span<const Legend> legends();

    /** Where the plug-ins draw the caption of the advanced settings' button: to its left. */
    Fractions advancedCaptionArea();

    const Control* find (Member member);
    const Control* find (const juce::String& name);

    /** The LED switch of that kind, built under the name. */
    std::unique_ptr<juce::Slider> createLedSwitch (Led led, const juce::String& name);
}
