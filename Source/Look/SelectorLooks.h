#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The preset and category selectors of the top bar and their pop-up lists. The label's text scales
    with the selector's height; the pop-up lists use fixed item sizes and a finely ruled background. */
class SelectorLookBase : public juce::LookAndFeel_V2
{
public:
    SelectorLookBase();

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    /** The look's font, at the height it was last set to. */
    const juce::Font& getSelectorFont() const noexcept { return font; }

protected:
    /** Fills the label's background and prepares colour and font; false while the label is edited.
        The font height is 14 x (parent height / parentDesignHeight), 14 without a parent. */
    bool prepareLabel (juce::Graphics&, juce::Label&, float parentDesignHeight, float& scale);

    juce::Font font;
};

/** The preset selector: a name of up to 24 characters on two lines of 12. */
class PresetSelectorLookAndFeel : public SelectorLookBase
{
public:
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

/** The category selector: one line of up to 24 characters. */
class CategorySelectorLookAndFeel : public SelectorLookBase
{
public:
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
};
