// kolt9_gallery [SHEET.png]: one sheet with the whole skin, drawn through the editor's own look
// classes and widgets, so a person can judge it at a glance. Needs no display.

#include "CustomComponents/Kolt9PopValue.h"
#include "CustomComponents/LedSelectorSwitches.h"
#include "Look/ComboBoxLooks.h"
#include "Look/EditorLook.h"
#include "Look/EmbeddedFonts.h"
#include "Look/SelectorLooks.h"
#include "Look/StripFrames.h"

#include <BinaryData.h>

#include <iostream>

#ifndef KOLT9_GALLERY_OUTPUT
 // Applies only if the build has not set a path; an argument on the command line overrides both.
 #define KOLT9_GALLERY_OUTPUT "docs/gallery.png"
#endif

namespace
{
const juce::Colour panelColour { 0xff1c1b1a };
const juce::Colour captionColour { 0xff8f887c };

// Decodes an image compiled into the program. The cache hands back the same image for the same
// data, so asking again in each function is cheap. Treat the result as read-only, since its pixels
// are shared.
juce::Image embedded (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// Drawing helpers around a Graphics that the caller owns and must keep alive. Coordinates are
// image pixels, with no scaling.
struct Sheet
{
    juce::Graphics& g;
    juce::Font caption = EmbeddedFonts::gothamBook (13.0f);

    // Leaves the caption font and an opaque colour set in g. Images drawn afterwards use that
    // colour's alpha, so they appear at full strength.
    void title (const juce::String& text, int x, int y)
    {
        g.setFont (caption);
        g.setColour (captionColour);
        g.drawText (text, x, y, 600, 16, juce::Justification::centredLeft);
    }

    // Paints the component with its children at (x, y), whatever its position in its parent.
    // Clipping to its own bounds stops it painting over its neighbours, and the state is restored
    // on return.
    void component (juce::Component& c, int x, int y)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (x, y);
        g.reduceClipRegion (c.getLocalBounds());
        c.paintEntireComponent (g, false);
    }

    // Draws one picture of a strip whose frames are stacked from top to bottom, counted from 0.
    // With a frame height of 20, frame 2 starts at row 40 of the strip.
    void frame (const juce::Image& strip, int frames, int frame, int x, int y)
    {
        const int fh = StripFrames::frameHeight (strip.getHeight(), frames);
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (x, y);
        StripFrames::drawFrame (g, strip, frame * fh, fh, strip.getWidth(), fh);
    }
};

// A row of sliders of one look, each at one value of the range.
int sliderRow (Sheet& sheet, juce::LookAndFeel& look, int w, int h, juce::Slider::SliderStyle style,
               double maximum, int count, int x, int y, int gap)
{
    // A fresh slider for each position, evenly spread from 0 to maximum. With maximum 16383 and
    // count 10 the step is 1820.33, and the interval of 1 rounds the second value to 1820; the
    // last is exactly 16383.
    for (int i = 0; i < count; ++i)
    {
        juce::Slider slider (style, juce::Slider::NoTextBox);
        slider.setRange (0.0, maximum, 1.0);
        // A single slider shows 0; without that case the division would be by count - 1 = 0.
        slider.setValue (count == 1 ? 0.0 : maximum * i / (count - 1), juce::dontSendNotification);
        slider.setLookAndFeel (&look);
        slider.setSize (w, h);
        sheet.component (slider, x + i * (w + gap), y);
        // The slider does not own the look, so the link is cut before the slider is destroyed.
        slider.setLookAndFeel (nullptr);
    }
    // The position after the last gap, from which the caller places the next group on the same
    // line.
    return x + count * (w + gap);
}

// Rebuilds the top bar from its background and the parts laid over it. Offsets are relative to the
// bar's corner, so the background is drawn first.
void drawTopBar (Sheet& sheet, EditorLook& look, int x, int y)
{
    auto& g = sheet.g;
    g.drawImageAt (embedded (BinaryData::topBar_png, BinaryData::topBar_pngSize), x, y);

    const auto rectangle = embedded (BinaryData::pushbutton_rectangle_png, BinaryData::pushbutton_rectangle_pngSize);
    const int tabs[] = { 31, 111, 191, 272, 351 };
    // The first tab shows frame 2, on, and the rest frame 0, off.
    for (int i = 0; i < 5; ++i)
        sheet.frame (rectangle, 4, i == 0 ? 2 : 0, x + tabs[i], y + 43);
    const int actions[] = { 890, 980, 1070, 1160, 1249 };
    // The second action key shows frame 1, pressed, so this row and the tabs cover three of the
    // four states.
    for (int i = 0; i < 5; ++i)
        sheet.frame (rectangle, 4, i == 1 ? 1 : 0, x + actions[i], y + 43);

    g.drawImageAt (embedded (BinaryData::zorvLogoMidiMonitorOn_png, BinaryData::zorvLogoMidiMonitorOn_pngSize), x + 1351, y + 25);
    // The placement keeps the arrow's proportions and centres it in a box of 15 by 20. The two
    // arrow boxes overlap by 8 pixels, as the second starts only 12 lower.
    g.drawImage (embedded (BinaryData::arrowupOn12px_png, BinaryData::arrowupOn12px_pngSize),
                 juce::Rectangle<float> ((float) x + 853, (float) y + 46, 15, 20), juce::RectanglePlacement::centred);
    // Image drawing follows the opacity of g, so this fades the down arrow to half.
    g.setOpacity (0.5f);
    g.drawImage (embedded (BinaryData::arrowdownOn12px_png, BinaryData::arrowdownOn12px_pngSize),
                 juce::Rectangle<float> ((float) x + 853, (float) y + 58, 15, 20), juce::RectanglePlacement::centred);
    // Restored at once, or the pictures after it would be faded too.
    g.setOpacity (1.0f);

    // The preset selector's name and the category, as their looks draw them.
    PresetSelectorLookAndFeel presetLook;
    // Only the label is drawn; this box gives it a parent of 208 by 44, and the label covers the
    // first 190 of that width.
    juce::Component presetBox;
    presetBox.setSize (208, 44);
    juce::Label presetName ({}, "Warm Analog Brass Lead");
    presetName.setColour (juce::Label::textColourId, juce::Colour (0xffe1b251));
    presetName.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    presetBox.addAndMakeVisible (presetName);
    presetName.setBounds (0, 0, 190, 44);
    presetName.setLookAndFeel (&presetLook);
    sheet.component (presetName, x + 437, y + 32);
    // Detached before the label and its look go out of scope; the same is done for the category
    // below.
    presetName.setLookAndFeel (nullptr);

    CategorySelectorLookAndFeel categoryLook;
    // Same arrangement with a lower box: the label takes 192 of the 208 pixels.
    juce::Component categoryBox;
    categoryBox.setSize (208, 22);
    juce::Label category ({}, "BRASS");
    category.setColour (juce::Label::textColourId, juce::Colour (0xffc89632));
    categoryBox.addAndMakeVisible (category);
    category.setBounds (0, 0, 192, 22);
    category.setLookAndFeel (&categoryLook);
    sheet.component (category, x + 663, y + 52);
    category.setLookAndFeel (nullptr);
    juce::ignoreUnused (look);
}

// Lays the window rails around a rectangle of w by h. The side rails are stretched to h, while the
// bottom rails keep their own size.
void drawFrames (Sheet& sheet, int x, int y, int w, int h)
{
    auto& g = sheet.g;
    g.drawImage (embedded (BinaryData::move_frameLeft_png, BinaryData::move_frameLeft_pngSize), juce::Rectangle<float> ((float) x, (float) y, 8, (float) h));
    g.drawImage (embedded (BinaryData::move_frameRight_png, BinaryData::move_frameRight_pngSize), juce::Rectangle<float> ((float) (x + w - 10), (float) y, 10, (float) h));
    // The open rail sits inside the rectangle, 23 above its lower edge, and the closed one 8 below
    // it. For y = 44 and h = 125 they start at 146 and 177.
    g.drawImageAt (embedded (BinaryData::move_frameBottom_png, BinaryData::move_frameBottom_pngSize), x, y + h - 23);
    g.drawImageAt (embedded (BinaryData::move_frameBottomClosed_png, BinaryData::move_frameBottomClosed_pngSize), x, y + h + 8);
}

// Shows the push keys in each state, then the lamps and step flags on the same line.
void drawKeysAndLamps (Sheet& sheet, int x, int y)
{
    auto& g = sheet.g;
    sheet.title ("keys: off, pressed, on, on pressed", x, y);
    const auto rectangle = embedded (BinaryData::pushbutton_rectangle_png, BinaryData::pushbutton_rectangle_pngSize);
    const auto round = embedded (BinaryData::pushbutton_round_png, BinaryData::pushbutton_round_pngSize);
    // i is the frame number as well as the column, so the strip order gives the order named in the
    // title. Rectangular keys are 46 apart and round ones 34.
    for (int i = 0; i < 4; ++i)
    {
        sheet.frame (rectangle, 4, i, x + i * 46, y + 22);
        sheet.frame (round, 4, i, x + 190 + i * 34, y + 21);
    }
    g.drawImageAt (embedded (BinaryData::pushbutton_squareOff_png, BinaryData::pushbutton_squareOff_pngSize), x + 330, y + 21);
    g.drawImageAt (embedded (BinaryData::switchsquarebigOff_png, BinaryData::switchsquarebigOff_pngSize), x + 370, y);
    g.drawImageAt (embedded (BinaryData::switchsquarebigOn_png, BinaryData::switchsquarebigOn_pngSize), x + 436, y);

    sheet.title ("LEDs, MIDI emblem, step flags", x + 520, y);
    g.drawImageAt (embedded (BinaryData::ledOff_png, BinaryData::ledOff_pngSize), x + 520, y + 41);
    g.drawImageAt (embedded (BinaryData::ledOn_png, BinaryData::ledOn_pngSize), x + 540, y + 41);
    g.drawImageAt (embedded (BinaryData::zorvLogoMidiMonitorOff_png, BinaryData::zorvLogoMidiMonitorOff_pngSize), x + 566, y + 18);
    g.drawImageAt (embedded (BinaryData::zorvLogoMidiMonitorOn_png, BinaryData::zorvLogoMidiMonitorOn_pngSize), x + 630, y + 18);
    // Data and size belong together, as embedded needs both to decode the picture.
    const std::pair<const char*, int> steps[] = {
        { BinaryData::sequencerTieButtonOn_png, BinaryData::sequencerTieButtonOn_pngSize },
        { BinaryData::sequencerRestButtonOn_png, BinaryData::sequencerRestButtonOn_pngSize },
        { BinaryData::sequencerSkipButtonOn_png, BinaryData::sequencerSkipButtonOn_pngSize },
        { BinaryData::sequencerRatchetButtonOn_png, BinaryData::sequencerRatchetButtonOn_pngSize },
    };
    for (int i = 0; i < 4; ++i)
        g.drawImageAt (embedded (steps[i].first, steps[i].second), x + 700 + i * 40, y + 33);
}

// Sets five switches to a value within their range and draws them side by side, each at the size
// it gives itself.
void drawLedSelectors (Sheet& sheet, int x, int y)
{
    sheet.title ("LED selector switches", x, y);
    Filter_Slope_k slope ("p_Filter_Slope");
    Glide_Type_k glide ("p_Glide_Type");
    Mod_Dest_k dest ("p_Mod1_Dest");
    Setup_keyboard_priority priority ("keyboard_priority");
    Editor_HighRange range ("p_LFO1_Range");
    // Ranges come before values, since setValue clips to the current range. The last switch starts
    // at 1, not 0.
    slope.setRange (0, 3, 1);
    glide.setRange (0, 2, 1);
    dest.setRange (0, 6, 1);
    priority.setRange (0, 3, 1);
    range.setRange (1, 2, 1);
    slope.setValue (2, juce::dontSendNotification);
    glide.setValue (1, juce::dontSendNotification);
    dest.setValue (3, juce::dontSendNotification);
    priority.setValue (1, juce::dontSendNotification);
    range.setValue (2, juce::dontSendNotification);
    // One wait serves all five, but it must stay between the last setValue and the first drawing.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // the LEDs follow the value asynchronously

    sheet.component (slope, x, y + 30);
    sheet.component (glide, x + 140, y + 24);
    sheet.component (dest, x + 230, y + 18);
    sheet.component (priority, x + 310, y + 4);
    sheet.component (range, x + 380, y + 30);
}

// Draws closed combo boxes on the left and an open list on the right. The list is painted through
// the look's own methods, so no menu has to be opened.
void drawTexts (Sheet& sheet, int x, int y)
{
    auto& g = sheet.g;
    sheet.title ("combo boxes: display font, red (missing port), disabled; sans-serif", x, y);

    // Declared before the table and the boxes that point to them, so they outlive both.
    ComboboxQuartzMonoFont mono;
    ComboboxQuartzMonoFontRed red;
    ComboboxGothamBookFont gotham;
    // look is a plain pointer to one of the objects above; the table owns nothing.
    struct Box { juce::LookAndFeel* look; const char* text; bool enabled; };
    const Box boxes[] = { { &mono, "Kolt 9 MIDI 1", true }, { &red, "USB MIDI Interface", true }, { &mono, "Disabled choice", false },
                          { &gotham, "Bass", true } };
    for (int i = 0; i < 4; ++i)
    {
        juce::ComboBox box;
        // The id must not be 0, which a ComboBox reserves for no selection.
        box.addItem (boxes[i].text, 1);
        box.setSelectedId (1, juce::dontSendNotification);
        box.setEnabled (boxes[i].enabled);
        box.setColour (juce::ComboBox::textColourId, juce::Colour (0xffc89632));
        box.setLookAndFeel (boxes[i].look);
        box.setSize (170, 20);
        g.setColour (juce::Colour (0xff120d08));
        // A dark backing of 172 by 22, drawn first and starting one pixel above the box of 170 by
        // 20.
        g.fillRoundedRectangle ((float) (x + i * 185), (float) (y + 22), 172.0f, 22.0f, 3.0f);
        sheet.component (box, x + i * 185, y + 23);
        box.setLookAndFeel (nullptr);
    }

    // The selectors' pop-up list: normal, highlighted, ticked, inactive, separator and sub-menu items.
    CategorySelectorLookAndFeel look;
    const int mx = x + 760, my = y + 4;
    // Holds until the function returns, so the list is drawn from its own origin and clipped to
    // 150 by 122. Anything added below would be too.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (mx, my);
    g.reduceClipRegion (0, 0, 150, 122);
    look.drawPopupMenuBackground (g, 150, 122);
    // The menu calls take the address of this colour, so it must live until the last of them.
    const auto text = look.findColour (juce::PopupMenu::textColourId);
    // The five flags are separator, active, highlighted, ticked and sub-menu. Items are stacked by
    // hand, 17 high from 2 downwards; the separator takes 14, so the next one starts at 70 + 14 =
    // 84 and the last ends at 118.
    look.drawPopupMenuItem (g, { 0, 2, 150, 17 }, false, true, false, false, false, "ALL", {}, nullptr, &text);
    look.drawPopupMenuItem (g, { 0, 19, 150, 17 }, false, true, true, false, false, "BRASS", {}, nullptr, &text);
    look.drawPopupMenuItem (g, { 0, 36, 150, 17 }, false, true, false, true, false, "LEAD", {}, nullptr, &text);
    look.drawPopupMenuItem (g, { 0, 53, 150, 17 }, false, false, false, false, false, "PAD (empty)", {}, nullptr, &text);
    look.drawPopupMenuItem (g, { 0, 70, 150, 14 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    look.drawPopupMenuItem (g, { 0, 84, 150, 17 }, false, true, false, false, true, "Folders", {}, nullptr, &text);
    look.drawPopupMenuItem (g, { 0, 101, 150, 17 }, false, true, false, false, false, "Rename", "Ctrl+R", nullptr, &text);
}

// Places two knobs in one parent, with a bubble at each, and draws the parent once the bubbles
// have appeared.
void drawBubbles (Sheet& sheet, EditorLook& look, int x, int y)
{
    sheet.title ("value bubble, right and left of a knob", x, y);
    juce::Component parent;
    parent.setSize (460, 110);
    juce::Slider left (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    juce::Slider right (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    // Both knobs borrow the small look from the caller's EditorLook, which has to outlive them.
    for (auto* knob : { &left, &right })
    {
        knob->setRange (0.0, 16383.0, 1.0);
        knob->setLookAndFeel (&look.getKnobSmall());
        parent.addAndMakeVisible (knob);
    }
    left.setValue (8192.0, juce::dontSendNotification);
    right.setValue (2000.0, juce::dontSendNotification);
    left.setBounds (20, 30, 72, 78);
    // Its centre, 396, lies in the right half of the 460 wide parent, while the left knob's centre
    // is at 56.
    right.setBounds (360, 30, 72, 78);
    Kolt9PopValue a, b;
    // The bubbles share a parent with the knobs, so one drawing of that parent shows them
    // together.
    parent.addAndMakeVisible (a);
    parent.addAndMakeVisible (b);
    a.showAt (&left, 1);
    b.showAt (&right, 2);
    a.setText ("8192", 1);
    b.setText ("-12 st", 2);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200); // let the fade-in finish
    sheet.component (parent, x, y + 10);
    // Cut before the knobs are destroyed, as in the slider rows.
    left.setLookAndFeel (nullptr);
    right.setLookAndFeel (nullptr);
}
} // namespace

// Draws the sections from top to bottom, then writes the file. Returns 1 if it can't be written;
// otherwise it prints the full path and returns 0.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File output = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                       : juce::File (KOLT9_GALLERY_OUTPUT);

    // Outside the block, because it is encoded after the Graphics drawing into it has been
    // destroyed.
    juce::Image picture (juce::Image::RGB, 1520, 1000, true);
    {
        juce::Graphics g (picture);
        g.fillAll (panelColour);
        Sheet sheet { g };
        // Shared by the sections below. The block destroys it, with the widgets using it, before
        // JUCE is shut down.
        EditorLook look;

        g.setFont (EmbeddedFonts::gothamBook (20.0f));
        g.setColour (juce::Colour (0xffd6cdbb));
        g.drawText ("Kolt 9 Editor - skin", 40, 10, 400, 26, juce::Justification::centredLeft);

        drawTopBar (sheet, look, 40, 44);
        // Drawn over the top bar, so it must follow it. The rails take the same corner, (40, 44).
        drawFrames (sheet, 40, 44, 1440, 125);
        sheet.title ("top bar in the window frame; the bottom rail open (unfolded) and closed (folded)", 40, 210);

        // The top of the current row: each section adds its height, giving 250, 410, 520, 720 and
        // 830.
        int y = 250;
        sheet.title ("big knob: 0 .. 16383", 40, y);
        sliderRow (sheet, look.getKnobBig(), 126, 126, juce::Slider::RotaryVerticalDrag, 16383.0, 10, 40, y + 18, 10);

        y += 160;
        sheet.title ("small knob: 0 .. 16383", 40, y);
        sliderRow (sheet, look.getKnobSmall(), 72, 78, juce::Slider::RotaryVerticalDrag, 16383.0, 16, 40, y + 18, 12);

        y += 110;
        sheet.title ("rotary switches: six and four positions", 40, y);
        // x passes from group to group: six switches of 76 + 4 end at 40 + 480 = 520, the next
        // four start at 540 and end at 860, and the wheels start at 880.
        int x = sliderRow (sheet, look.getChickenheadX6(), 76, 88, juce::Slider::RotaryVerticalDrag, 5.0, 6, 40, y + 18, 4);
        x = sliderRow (sheet, look.getChickenheadX4(), 76, 87, juce::Slider::RotaryVerticalDrag, 3.0, 4, x + 20, y + 18, 4);
        sheet.title ("wheel: 0 .. 16383", x + 20, y);
        x = sliderRow (sheet, look.getWheel(), 34, 167, juce::Slider::LinearVertical, 16383.0, 7, x + 20, y + 18, 8);
        sheet.title ("slider thumb", x + 20, y);
        // Values 0, 60 and 120 of 127, one below the other and 40 apart.
        for (int i = 0; i < 3; ++i)
        {
            juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
            slider.setRange (0.0, 127.0, 1.0);
            slider.setValue (i * 60.0, juce::dontSendNotification);
            slider.setLookAndFeel (&look.getSliderThumb());
            slider.setSize (120, 25);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            // The groove is painted here, under the slider. It is 5 high and starts 10 down, so
            // its middle falls at 12.5, half of the slider's 25.
            g.fillRoundedRectangle ((float) (x + 20), (float) (y + 40 + i * 40 + 10), 128.0f, 5.0f, 2.0f);
            sheet.component (slider, x + 20, y + 40 + i * 40);
            slider.setLookAndFeel (nullptr);
        }

        // Enough for the wheels, the tallest of the row: 18 for the title and 167 for the wheel
        // make 185.
        y += 200;
        drawKeysAndLamps (sheet, 40, y);
        drawLedSelectors (sheet, 950, y);

        y += 110;
        drawTexts (sheet, 40, y);
        // Goes below the combo boxes and left of the pop-up list, which starts at x = 800; the
        // bubbles' parent ends at 500.
        drawBubbles (sheet, look, 40, y + 60);
    }

    output.getParentDirectory().createDirectory();
    // Removes an earlier sheet, since the stream would otherwise write after its last byte.
    output.deleteFile();
    juce::FileOutputStream out (output);
    // The open check comes first, so nothing is encoded into a stream that failed to open.
    if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (picture, out))
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }
    std::cout << output.getFullPathName() << "\n";
    // Runs while the initialiser at the top of main still keeps JUCE alive.
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
