#pragma once

#include "Panels/PanelLayout.h"
#include <memory>

/** Makes one child of a synth panel from its row of the layout table: the widget of the row's
    kind under the row's component name, with its range, style, text box, pictures, colours and
    combo-box items. The panel adds it, registers itself as its listener and places it. */
namespace PanelControlFactory
{
    std::unique_ptr<juce::Component> make (const PanelLayout::Control& row);

    /** Fills a combo box with the row's items, in ID order. */
    void fillItems (juce::ComboBox& box, const PanelLayout::Control& row);
}
