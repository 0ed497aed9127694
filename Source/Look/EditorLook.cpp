/*
 * Gives the controls of a page their looks, colours and fonts, picking slider and button looks by
 * exact pixel size. setOverallStyle walks the direct children, gets each one's remembered size
 * from designSizeOf, and passes it to lookForSlider or lookForButton. The remembered size lives in
 * the component's own properties, so it lasts as long as the control does. Controls receive
 * pointers to the looks held here, while fonts are handed over by value.
 */
#include "Look/EditorLook.h"

#include "CustomComponents/Kolt9_NumSlider.h"
#include "CustomComponents/SequencerModAmountSlider.h"
#include "CustomComponents/SetupVarianceSlider.h"
#include "Look/EmbeddedFonts.h"

namespace
{
const juce::Colour amber { 0xffc89632 };
const juce::Identifier designWidthKey { "editorLookDesignWidth" };
const juce::Identifier designHeightKey { "editorLookDesignHeight" };

// The size a control had when it was first styled with a real size; later stylings use it again.
juce::Rectangle<int> designSizeOf (juce::Component& c)
{
    auto& properties = c.getProperties();
    // The stored size wins over the current one. A 72 by 78 knob scaled to 108 by 117 is still
    // looked up as 72 by 78; by its current size it would fall through to the slider thumb.
    if (properties.contains (designWidthKey) && properties.contains (designHeightKey))
        return { (int) properties[designWidthKey], (int) properties[designHeightKey] };

    // An empty size is not stored, so a control styled before its layout can still record its real
    // size at a later styling.
    if (! c.getLocalBounds().isEmpty())
    {
        properties.set (designWidthKey, c.getWidth());
        properties.set (designHeightKey, c.getHeight());
    }
    return c.getLocalBounds();
}

void styleNumericLabel (juce::Label* label)
{
    if (label == nullptr)
        return;
    label->setColour (juce::Label::textColourId, amber);
    label->setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    label->setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
    label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::white);
    label->setColour (juce::Label::textWhenEditingColourId, juce::Colours::black);
    label->setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0x00000000));
}
} // namespace

EditorLook::EditorLook() : font (EmbeddedFonts::quartzMono (11.0f)) {}

juce::LookAndFeel& EditorLook::lookForSlider (int width, int height) noexcept
{
    // Sizes must match exactly, with two heights allowed for this knob. Any size not listed gets
    // the thumb look, so resizing a control in the design can change its look.
    if (width == 126 && (height == 126 || height == 127))
        return knobBig;
    if (width == 72 && height == 78)
        return knobSmall;
    if (width == 34 && height == 167)
        return wheel;
    // One pixel of height is all that separates this look from the next: 88 here, 87 there.
    if (width == 76 && height == 88)
        return chickenheadX6;
    if (width == 76 && height == 87)
        return chickenheadX4;
    return sliderThumb;
}

juce::LookAndFeel* EditorLook::lookForButton (int width, int height) noexcept
{
    if (width == 36 && (height == 24 || height == 25))
        return &pushbuttonRectangle;
    if (width == 26 && height == 26)
        return &pushbuttonRound;
    return nullptr;
}

void EditorLook::setOverallStyle (juce::Component* container)
{
    if (container == nullptr)
        return;

    for (int i = 0; i < container->getNumChildComponents(); ++i)
    {
        auto* c = container->getChildComponent (i);
        // Taken for every child, whatever its type, so that the first styling records the size of
        // each control that has one.
        const auto size = designSizeOf (*c);

        // The type tests are separate ifs, not a chain, so a control that matches several gets the
        // styling of each, in this order.
        if (auto* slider = dynamic_cast<juce::Slider*> (c))
        {
            slider->setSliderSnapsToMousePosition (true);
            // Holding ctrl, alt or command while dragging switches to velocity mode, where the
            // speed of the mouse counts.
            slider->setVelocityModeParameters (0.5, 1, 0.0, true, juce::ModifierKeys::ctrlAltCommandModifiers);
            slider->setLookAndFeel (&lookForSlider (size.getWidth(), size.getHeight()));
        }

        if (auto* box = dynamic_cast<juce::ComboBox*> (c))
        {
            box->setColour (juce::ComboBox::arrowColourId, amber);
            box->setColour (juce::ComboBox::textColourId, amber);
            box->setColour (juce::ComboBox::buttonColourId, juce::Colour (0x00000000));
            box->setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
            box->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
            box->setMouseCursor (juce::MouseCursor::PointingHandCursor);
            box->setLookAndFeel (&comboboxQuartzMonoFont);
        }

        if (auto* button = dynamic_cast<juce::Button*> (c))
        {
            button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
            // With no look for its size the button is left alone, so a look set earlier stays.
            if (auto* look = lookForButton (size.getWidth(), size.getHeight()))
                button->setLookAndFeel (look);
        }

        if (auto* editor = dynamic_cast<juce::TextEditor*> (c))
            editor->applyFontToAllText (font);

        juce::Label* sizedLabel = nullptr;
        if (auto* num = dynamic_cast<Kolt9_NumSlider*> (c))
            sizedLabel = num->getLabel();
        else if (auto* variance = dynamic_cast<SetupVarianceSlider*> (c))
            sizedLabel = variance->getLabel();

        if (sizedLabel != nullptr)
        {
            styleNumericLabel (sizedLabel);
            // A copy is resized to the label's present height, so the typeface changes but the
            // size stays, and the shared font keeps its own height for the other controls.
            auto labelFont = font;
            labelFont.setHeight (sizedLabel->getFont().getHeight());
            sizedLabel->setFont (labelFont);
            sizedLabel->setMinimumHorizontalScale (1.0f);
        }

        if (auto* modAmount = dynamic_cast<SequencerModAmountSlider*> (c))
        {
            if (auto* label = modAmount->getLabel())
            {
                styleNumericLabel (label);
                // Unlike the labels above, this one takes the shared font at its fixed height of
                // 11, whatever height it had before.
                label->setFont (font);
            }
        }
    }
}
