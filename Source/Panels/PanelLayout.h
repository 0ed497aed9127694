#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <span>

/** The layout tables of the two synth panels: which child each panel builds, in which order,
    with which range, style and images, where it sits (as fractions of the panel's size), and what
    the panel picture prints around it (its legend, its section frame and title).

    The panels build and place their children from these tables, and the skin generator draws the
    panel backgrounds from the same tables, so a legend always sits where its control is. */
namespace PanelLayout
{
    /** What a child of a panel is. */
    enum class Kind
    {
        knob,          // Kolt9Slider, rotary
        linearSlider,  // Kolt9Slider, linear (the extended panel's wheels and amount sliders)
        plainSlider,   // juce::Slider (the arpeggiator swing)
        ledSelector,   // one of the LED selector switch classes
        imageButton,   // juce::ImageButton bound to a parameter
        presetButton,  // juce::ImageButton "1" to "16" in radio group 1
        comboBox,      // juce::ComboBox
        valuePopup     // Kolt9PopValue
    };

    /** The LED selector class of a ledSelector child. */
    enum class Selector
    {
        none,
        modPitchDest,        // Mod_Pitch_Dest_k
        filterSlope,         // Filter_Slope_k
        glideType,           // Glide_Type_k
        modDest,             // Mod_Dest_k
        osc2KbCtrl,          // Osc2_KB_Ctrl_k
        glideOsc,            // Glide_Osc_k
        arpRange,            // Arp_Range_k
        editorHighRange,     // Editor_HighRange
        extendedAttackCurve, // Extended_AttackCurve
        arpBfMode            // Arp_BF_Mode
    };

    /** The pictures an image button is given. */
    enum class Images
    {
        none,
        rectangle,       // pushbutton_rectangleOff_png
        round,           // pushbutton_roundOff_png
        squareSwitch,    // switchsquarebigOff_png, pressed switchsquarebigOn_png
        rectangleToggle  // pushbutton_rectangleOff_png, down and on pushbutton_rectangleOn_png
    };

    /** Where the panel picture prints a control's legend, relative to the control's bounds. */
    enum class Place
    {
        below,
        above,
        left,
        right,
        leftRotated, // reading upwards, beside a vertical wheel
        none
    };

    /** Bounds as fractions of the panel's width (x, w) and height (y, h). */
    struct Fractions
    {
        float x = 0, y = 0, w = 0, h = 0;

        /** The bounds at a panel size: each product in single precision, rounded to the nearest
            integer (an exact half to the even one). */
        juce::Rectangle<int> at (int width, int height) const;
        juce::Rectangle<float> atFloat (float width, float height) const;
    };

    /** One item of a combo box. */
    struct Item
    {
        int id;
        const char* text;
    };

    struct Control
    {
        const char* name = "";        // the component name: a parameter Name, a preset number, or empty
        Kind kind = Kind::knob;
        Selector selector = Selector::none;
        int min = 0, max = 0;         // slider range, interval 1
        juce::Slider::SliderStyle style = juce::Slider::RotaryVerticalDrag;
        Images images = Images::none;
        Fractions bounds {};
        const char* legend = "";      // printed by the panel picture beside the control; '\n' breaks lines
        Place place = Place::below;
        const char* marks = "";       // '|'-separated texts printed at the control's positions
        std::span<const Item> items = {};  // combo boxes: the items, in ID order
        const char* emptyText = "";   // combo boxes: the text shown while nothing is selected
        bool itemsFilledLate = false; // combo boxes: filled after the other children are made
        juce::uint32 trackColour = 0, outlineColour = 0, thumbColour = 0; // ARGB; set when hasColours
        bool hasColours = false;
        bool hasOutlineColour = false;
    };

    /** A framed section of the panel picture with its title. */
    struct Section
    {
        const char* title = "";
        Fractions frame {};
        bool titleAtLeft = false;   // the title stands at the frame's left end instead of its middle
    };

    struct Panel
    {
        const char* resourceName;    // the embedded picture drawn from this table
        int designWidth, designHeight;
        std::span<const Control> controls;
        std::span<const Section> sections;
        const Control* find (const juce::String& name) const;
    };

    /** The main panel: 96 children in creation order, at 1440 x 526. */
    const Panel& mainPanel();
    /** The extended panel: 54 children in creation order, at 1440 x 328. */
    const Panel& extendedPanel();

    /** The points (as fractions of a selector's own size) at the centres of its LEDs, in LED
        order; empty for a selector without LEDs. The panel pictures print marks beside them. */
    std::vector<juce::Point<float>> ledCentres (Selector selector);

    /** A knob of a few positions (the octave and source switches), drawn as a pointer knob. */
    bool isRotarySwitch (const Control& c);

    /** Where a knob's own picture stands within its bounds: its centre and the radius its pointer
        or value arc reaches. The knob pictures and the panel pictures agree on these. */
    juce::Point<float> knobCentre (const Control& c, juce::Rectangle<float> bounds);
    float knobReach (const Control& c, juce::Rectangle<float> bounds);
    /** How far the dial printed round a continuous knob reaches beyond the knob's own picture. */
    constexpr float scaleTickLength = 3.5f;

    /** The area a control's own picture covers at a panel size (a knob's disc and arc, a rotary
        switch's pointer, otherwise its bounds). */
    juce::Rectangle<float> artArea (const Control& c, float width, float height);

    /** Where the panel picture prints the control's legend at a panel size, in that font. */
    juce::Rectangle<float> legendArea (const Control& c, float width, float height, const juce::Font& font);

    /** The legend's lines. */
    juce::StringArray legendLines (const Control& c);

    /** Angles (radians, clockwise from 12 o'clock) of a rotary switch's positions and of a
        continuous knob's travel, as the knob pictures turn. */
    float positionAngle (int position, int numPositions);
    float knobAngle (float fraction);
}
