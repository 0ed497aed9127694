/*
 * Draws the selector boxes, their text and their pop-up lists. The base class paints the box and
 * the list, and the two derived looks lay out the label text after prepareLabel has filled the
 * background and set colour, font and scale. They share one font member whose height changes as
 * painting goes on, so getSelectorFont depends on which call came last.
 */
#include "Look/SelectorLooks.h"

#include "Look/ComboBoxLooks.h"
#include "Look/EmbeddedFonts.h"

SelectorLookBase::SelectorLookBase() : font (EmbeddedFonts::quartzMono (14.0f)) {}

juce::Font SelectorLookBase::getPopupMenuFont()
{
    return juce::Font (15.0f, juce::Font::plain);
}

void SelectorLookBase::getIdealPopupMenuItemSize (const juce::String&, bool isSeparator, int, int& idealWidth, int& idealHeight)
{
    // The text is not measured, so a long name does not widen the list; drawFittedText later has
    // to fit it into the row.
    idealWidth = isSeparator ? 50 : 100;
    idealHeight = isSeparator ? 14 : 17;
}

void SelectorLookBase::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto background = findColour (juce::PopupMenu::backgroundColourId);
    g.fillAll (background);
    // The translucent tint is blended with the background once, and the result is then drawn on
    // every third row: 0, 3, 6 and so on.
    g.setColour (background.overlaidWith (juce::Colour (0x2badd8e6)));
    for (int y = 0; y < height; y += 3)
        g.fillRect (0, y, width, 1);
}

void SelectorLookBase::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                          bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                          const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // In a row 14 high this skips 6 pixels, so the dark line lands on row 6 and the light one
        // on row 7, which looks like a groove.
        r.removeFromTop (r.getHeight() / 2 - 1);
        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (juce::Colour (0x66ffffff));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    const auto textColour = textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);

    // Sets the text colour, and is called again after the icon or tick has changed colour or
    // opacity. The opacity for inactive items comes second because setColour would replace it.
    const auto ink = [&]
    {
        g.setColour (isHighlighted ? findColour (juce::PopupMenu::highlightedTextColourId) : textColour);
        if (! isActive)
            g.setOpacity (0.3f);
    };

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
    }
    ink();

    auto itemFont = getPopupMenuFont();
    // A row 17 high allows a font of about 11.3, so the 15-point menu font is reduced; it keeps
    // its full size only from a height of 22.5 up.
    const auto maxFontHeight = (float) area.getHeight() / 1.5f;
    if (itemFont.getHeight() > maxFontHeight)
        itemFont.setHeight (maxFontHeight);
    g.setFont (itemFont);

    // The column is taken off whether or not there is an icon, so all texts line up. A row 17 high
    // leaves r 15 high, giving a column 18 wide and 12 after the margin.
    auto iconArea = r.removeFromLeft ((r.getHeight() * 5) / 4).reduced (3);
    iconArea.setHeight (10);

    if (icon != nullptr)
    {
        g.setOpacity (1.0f);
        // onlyReduceInSize keeps a small icon at its own size instead of stretching it to the
        // column.
        icon->drawWithin (g, iconArea.toFloat(), juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        ink();
    }
    else if (isTicked)
    {
        g.setColour (juce::Colour (0xff808080).withAlpha (0.25f));
        // The tint covers the full area, over any highlight already drawn, and must come before
        // the tick and text so that they stay clear.
        g.fillRect (area);
        ink();
        const auto tick = getTickShape (0.5f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.toFloat(), true));
    }

    if (hasSubMenu)
    {
        // Measured from the full menu font, not the reduced itemFont. Taking the arrow's strip out
        // of r also keeps the text off it.
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float) r.removeFromRight ((int) arrowH).getX();
        const auto halfH = (float) r.getCentreY();
        juce::Path arrow;
        arrow.addTriangle (x, halfH - arrowH * 0.5f, x, halfH + arrowH * 0.5f, x + arrowH * 0.6f, halfH);
        g.fillPath (arrow);
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = itemFont;
        shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void SelectorLookBase::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY, int buttonW, int buttonH,
                                     juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRect (0, 0, width, height);

    // With false, focus held by a child, such as the label's text editor, does not count and the
    // thin outline is drawn.
    if (box.isEnabled() && box.hasKeyboardFocus (false))
    {
        g.setColour (box.findColour (juce::ComboBox::buttonColourId));
        g.drawRect (0, 0, width, height, 2);
    }
    else
    {
        g.setColour (box.findColour (juce::ComboBox::outlineColourId));
        g.drawRect (0, 0, width, height, 1);
    }

    if (box.isEnabled())
        ComboBoxDrawing::fillArrow (g, buttonX, buttonY, buttonW, buttonH, box.findColour (juce::ComboBox::arrowColourId));
}

bool SelectorLookBase::prepareLabel (juce::Graphics& g, juce::Label& label, float parentDesignHeight, float& scale)
{
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillRect (label.getLocalBounds());

    // The background is already filled at this point, but the text is left to the editor; scale
    // keeps the caller's value.
    if (label.isBeingEdited())
        return false;

    label.setMinimumHorizontalScale (1.0f);
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));

    const auto* parent = label.getParentComponent();
    // A parent 60 high with a design height of 40 gives a scale of 1.5 and a font height of 21.
    scale = parent == nullptr ? 1.0f : (float) parent->getHeight() / parentDesignHeight;
    font.setHeight (14.0f * scale);
    g.setFont (font);
    return true;
}

juce::Font PresetSelectorLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    // Resets the shared font as a side effect, although the font returned is a different, plain
    // one; the next label paint scales the member again.
    font.setHeight (14.0f);
    return juce::Font (14.0f, juce::Font::plain);
}

void PresetSelectorLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    float s = 1.0f;
    if (! prepareLabel (g, label, 40.0f, s))
        return;

    const auto text = label.getText();
    // The y values are baselines: 15 and 32 at scale 1, 22 and 48 at scale 1.5. The left inset of
    // 4 does not scale, and characters after the 24th are dropped.
    g.drawSingleLineText (text.substring (0, 12), 4, (int) (15.0f * s), juce::Justification::left);
    if (text.length() > 12)
        g.drawSingleLineText (text.substring (12, 24), 4, (int) (32.0f * s), juce::Justification::left);
}

juce::Font CategorySelectorLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    // Works on a copy, so unlike the preset look this leaves the shared font's height alone.
    auto copy = font;
    copy.setHeight (14.0f);
    return copy;
}

void CategorySelectorLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    float s = 1.0f;
    if (! prepareLabel (g, label, 20.0f, s))
        return;

    g.drawSingleLineText (label.getText().substring (0, 24), 4, (int) (15.0f * s), juce::Justification::left);
}
