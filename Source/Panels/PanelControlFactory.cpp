/*
 * Turns one row of a panel's layout table into a ready widget that the caller owns. The row's kind
 * picks the branch in make, and the helpers above it then fill in range, style, colours or
 * pictures from the same row. Nothing here adds the widget to a parent, places it or attaches a
 * listener, so the caller has to do that afterwards. Combo-box items are normally filled in at
 * once, but a row can put that off, in which case fillItems is called later with the same row.
 */
#include "PanelControlFactory.h"
#include "BinaryData.h"
#include "CustomComponents/Kolt9PopValue.h"
#include "CustomComponents/LedSelectorSwitches.h"
#include "Panels/Kolt9Slider.h"

using namespace PanelLayout;

namespace
{
    juce::Image picture (const char* data, int size)
    {
        // The image cache returns the same decoded picture for the same data, so the many buttons
        // that share a picture don't each decode it again.
        return juce::ImageCache::getFromMemory (data, size);
    }

    // Picks the widget class for a selector. The result is null for Selector::none, and make
    // dereferences it, so each ledSelector row has to name a real selector. A new selector needs
    // its case here as well as its enum value.
    std::unique_ptr<juce::Slider> makeSelector (Selector selector, const juce::String& name)
    {
        switch (selector)
        {
            case Selector::modPitchDest:        return std::make_unique<Mod_Pitch_Dest_k> (name);
            case Selector::filterSlope:         return std::make_unique<Filter_Slope_k> (name);
            case Selector::glideType:           return std::make_unique<Glide_Type_k> (name);
            case Selector::modDest:             return std::make_unique<Mod_Dest_k> (name);
            case Selector::osc2KbCtrl:          return std::make_unique<Osc2_KB_Ctrl_k> (name);
            case Selector::glideOsc:            return std::make_unique<Glide_Osc_k> (name);
            case Selector::arpRange:            return std::make_unique<Arp_Range_k> (name);
            case Selector::editorHighRange:     return std::make_unique<Editor_HighRange> (name);
            case Selector::extendedAttackCurve: return std::make_unique<Extended_AttackCurve> (name);
            case Selector::arpBfMode:           return std::make_unique<Arp_BF_Mode> (name);
            case Selector::none:                break;
        }
        return {};
    }

    void setUpSlider (juce::Slider& slider, const Control& row)
    {
        // The step of 1.0 keeps values whole: a row of 0 to 3 gives exactly four positions, and 0
        // to 16383 gives 16384.
        slider.setRange (row.min, row.max, 1.0);
        slider.setSliderStyle (row.style);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
        // Rows without colours keep those of the look and feel. The outline has its own flag,
        // since a colour value alone can't say whether it was meant to be set.
        if (row.hasColours)
        {
            slider.setColour (juce::Slider::trackColourId, juce::Colour (row.trackColour));
            if (row.hasOutlineColour)
                slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (row.outlineColour));
            // A thumb colour of 0 means none was given, so fully transparent black can't be
            // requested through the table.
            if (row.thumbColour != 0)
                slider.setColour (juce::Slider::thumbColourId, juce::Colour (row.thumbColour));
        }
    }

    std::unique_ptr<juce::ImageButton> makeImageButton (const Control& row)
    {
        auto button = std::make_unique<juce::ImageButton> (row.name);
        const auto clear = juce::Colours::transparentBlack;
        juce::Image normal, over, down;

        // Pictures left unset here stay null images. ImageButton then falls back from the down
        // picture to the over picture, and from that to the normal one.
        switch (row.images)
        {
            case Images::rectangle:
                normal = picture (BinaryData::pushbutton_rectangleOff_png, BinaryData::pushbutton_rectangleOff_pngSize);
                break;
            case Images::round:
                normal = picture (BinaryData::pushbutton_roundOff_png, BinaryData::pushbutton_roundOff_pngSize);
                break;
            case Images::squareSwitch:
                // The down picture is also the one ImageButton draws while its toggle state is on,
                // so it serves as the switched-on look. Passing the normal picture as the over
                // picture keeps the switch unchanged under the mouse.
                normal = picture (BinaryData::switchsquarebigOff_png, BinaryData::switchsquarebigOff_pngSize);
                over = normal;
                down = picture (BinaryData::switchsquarebigOn_png, BinaryData::switchsquarebigOn_pngSize);
                break;
            case Images::rectangleToggle:
                normal = picture (BinaryData::pushbutton_rectangleOff_png, BinaryData::pushbutton_rectangleOff_pngSize);
                down = picture (BinaryData::pushbutton_rectangleOn_png, BinaryData::pushbutton_rectangleOn_pngSize);
                break;
            case Images::none:
                break;
        }

        // The button keeps its own size and scales the picture into it with its proportions kept.
        // The transparent overlays leave the picture untinted, and the alpha threshold of 0 makes
        // the whole rectangle clickable, including transparent corners.
        button->setImages (false, true, true, normal, 1.0f, clear, over, 1.0f, clear, down, 1.0f, clear, 0.0f);
        // Buttons of one radio group under the same parent switch each other off, so at most one
        // preset button is lit. Other radio buttons placed on the same parent need a different
        // group number.
        if (row.kind == Kind::presetButton)
            button->setRadioGroupId (1);
        return button;
    }
}

void PanelControlFactory::fillItems (juce::ComboBox& box, const Control& row)
{
    // Items are appended without clearing the box, so filling the same box twice would list them
    // twice. IDs must not be 0, which ComboBox reserves for no selection.
    for (auto& item : row.items)
        box.addItem (item.text, item.id);
}

std::unique_ptr<juce::Component> PanelControlFactory::make (const Control& row)
{
    // Kinds that share a widget share a case: a knob and a linear slider differ only in the style
    // taken from their row, and a preset button only in its radio group.
    switch (row.kind)
    {
        case Kind::knob:
        case Kind::linearSlider:
        {
            auto slider = std::make_unique<Kolt9Slider> (row.name);
            setUpSlider (*slider, row);
            return slider;
        }
        case Kind::plainSlider:
        {
            auto slider = std::make_unique<juce::Slider> (row.name);
            setUpSlider (*slider, row);
            return slider;
        }
        case Kind::ledSelector:
        {
            auto slider = makeSelector (row.selector, row.name);
            setUpSlider (*slider, row);
            return slider;
        }
        case Kind::imageButton:
        case Kind::presetButton:
            return makeImageButton (row);
        case Kind::comboBox:
        {
            auto box = std::make_unique<juce::ComboBox> (row.name);
            box->setEditableText (false);
            box->setJustificationType (juce::Justification::centredLeft);
            box->setTextWhenNothingSelected (row.emptyText);
            box->setTextWhenNoChoicesAvailable (row.items.size() == 1 ? "" : "(no choices)");
            // With itemsFilledLate the box is returned empty, and whoever owns it has to call
            // fillItems before the user can choose anything.
            if (! row.itemsFilledLate)
                fillItems (*box, row);
            return box;
        }
        case Kind::valuePopup:
            // The popup takes neither name nor range from its row, so it can't be found by the
            // row's name as the other widgets can.
            return std::make_unique<Kolt9PopValue>();
    }
    // Reached only by a kind without a case above; the caller then gets null.
    return {};
}
