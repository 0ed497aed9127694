// kolt9_controls_gallery: draws the panel controls in their states on one sheet.
//   kolt9_controls_gallery [SHEET.png]     (default: docs/gallery-controls.png)

#include "CustomComponents/KeySlider.h"
#include "CustomComponents/Kolt9PopValue.h"
#include "CustomComponents/Kolt9_NumSlider.h"
#include "CustomComponents/LedSelectorSwitches.h"
#include "CustomComponents/MidiLed.h"
#include "CustomComponents/SequenceStepComponent.h"
#include "CustomComponents/SequencerModAmountSlider.h"
#include "CustomComponents/SetupVarianceSlider.h"

#include <functional>

#ifndef KOLT9_GALLERY_OUTPUT
 // Used when no path is given on the command line. A build can define the macro itself, and that
 // definition then wins over this one.
 #define KOLT9_GALLERY_OUTPUT "docs/gallery-controls.png"
#endif

namespace
{
    // All three are opaque: the leading ff is the alpha byte.
    const juce::Colour panelColour { 0xff1c1b1a }, captionColour { 0xffb8b0a0 }, titleColour { 0xffe1b251 };
    // Image pixels per design pixel. The 1180 by 1500 sheet made in main becomes an image of 2360
    // by 3000.
    constexpr float scale = 2.0f;

    // Runs the message loop for 30 ms on the calling thread. Call it between setting a value and
    // drawing, or the control is painted as it was before its messages arrived. JUCE must already
    // be initialised.
    void settle()
    {
        // Lighting and labels follow values through asynchronous messages.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }

    /** A sheet drawn in design pixels and written enlarged. */
    class Sheet
    {
    public:
        // The initialiser list follows the member order: g takes a reference to image, so image
        // has to be built first.
        Sheet (int width, int height)
            : image (juce::Image::RGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale), true),
              g (image)
        {
            // After the transform callers give design pixels only: a point at (12, 20) lands on
            // image pixel (24, 40).
            g.fillAll (panelColour);
            g.addTransform (juce::AffineTransform::scale (scale));
        }

        // The box is 1150 wide and 18 high, and text too long for it ends in an ellipsis.
        void title (const juce::String& text, int x, int y)
        {
            g.setColour (titleColour);
            g.setFont (juce::Font (15.0f, juce::Font::bold));
            g.drawText (text, x, y, 1150, 18, juce::Justification::centredLeft);
        }

        // Keeps to one line: text wider than w is first squeezed to at least 80 % of its width,
        // then shortened.
        void caption (const juce::String& text, int x, int y, int w, juce::Justification j = juce::Justification::centred)
        {
            g.setColour (captionColour);
            g.setFont (juce::Font (10.0f));
            g.drawFittedText (text, x, y, w, 12, j, 1, 0.8f);
        }

        // Paints a component and its children straight into the sheet, with no window. Its size
        // must be set beforehand, as the clip comes from its local bounds. The saved state puts
        // origin and clip back on return, so calls do not affect each other.
        void draw (juce::Component& c, int x, int y)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (x, y);
            g.reduceClipRegion (c.getLocalBounds());   // as its parent would clip it
            c.paintEntireComponent (g, false);
        }

        // Encodes the image as PNG, creating the folder if needed. Gives false when the file can't
        // be opened or the encoding fails, and main turns that into the exit code.
        bool write (const juce::File& file)
        {
            file.getParentDirectory().createDirectory();
            // FileOutputStream continues at the end of an existing file, so the old sheet has to
            // go first or the new PNG would be appended to it.
            file.deleteFile();
            juce::FileOutputStream out (file);
            return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
        }

    private:
        // Must stay declared above g, which draws into it during construction and for the life of
        // the sheet.
        juce::Image image;
        juce::Graphics g;
    };

    // One kind of switch with its range, both ends included. make returns a new switch on each
    // call, so no value carries over from one cell to the next.
    struct SwitchRow
    {
        const char* name;
        std::function<std::unique_ptr<LedSelectorSwitch>()> make;
        int minimum, maximum;
    };

    // Hides the concrete switch type behind one function signature, so that different classes fit
    // in the same table. T needs a constructor taking a name and must convert to
    // LedSelectorSwitch.
    template <typename T>
    std::function<std::unique_ptr<LedSelectorSwitch>()> maker()
    {
        return [] { return std::make_unique<T> ("gallery"); };
    }

    /** Each switch at every value of its owner's range; returns the height used. */
    int drawSwitches (Sheet& sheet, int x0, int y0)
    {
        // A new switch needs only a line here; the layout below measures it. The range decides how
        // many cells are drawn.
        const std::vector<SwitchRow> rows {
            { "Arp_Range_k", maker<Arp_Range_k>(), 0, 6 },
            { "Editor_HighRange", maker<Editor_HighRange>(), 1, 2 },
            { "Arp_BF_Mode", maker<Arp_BF_Mode>(), 0, 2 },
            { "Extended_AttackCurve", maker<Extended_AttackCurve>(), 0, 2 },
            { "Filter_Slope_k", maker<Filter_Slope_k>(), 0, 3 },
            { "Glide_Osc_k", maker<Glide_Osc_k>(), 0, 2 },
            { "Glide_Type_k", maker<Glide_Type_k>(), 0, 2 },
            { "Mod_Dest_k", maker<Mod_Dest_k>(), 0, 6 },
            { "Mod_Pitch_Dest_k", maker<Mod_Pitch_Dest_k>(), 0, 2 },
            { "Osc2_KB_Ctrl_k", maker<Osc2_KB_Ctrl_k>(), 0, 3 },
            { "Setup_arp_midi_output_mode", maker<Setup_arp_midi_output_mode>(), 0, 1 },
            { "Setup_arp_transpose_main", maker<Setup_arp_transpose_main>(), 0, 1 },
            { "Setup_keyboard_priority", maker<Setup_keyboard_priority>(), 0, 3 },
            { "Setup_knob_mode", maker<Setup_knob_mode>(), 0, 2 },
            { "Setup_OutFiltersSwitch", maker<Setup_OutFiltersSwitch>(), 0, 1 },
            { "Setup_send_clockSwitch", maker<Setup_send_clockSwitch>(), 0, 2 },
            { "Setup_UsbDinSwitch", maker<Setup_UsbDinSwitch>(), 0, 3 },
        };

        sheet.title ("LED selector switches, at each value of their range (Arp_BF_Mode and Extended_AttackCurve also at 2: none lit)", x0, y0);
        // x and y are the corner of the next row; rowHeight is the tallest row so far on the
        // current line.
        int y = y0 + 26, x = x0, rowHeight = 0;
        const int columnWidth = 1150;

        for (auto& row : rows)
        {
            // Built only to be measured, never drawn. Its size stands for all the cells of the
            // row.
            auto probe = row.make();
            // At least 50 pixels for each cell, so that narrow switches keep their captions apart.
            const int cell = juce::jmax (probe->getWidth() + 14, 50);
            // 150 for the name, then one cell per value. A switch 40 wide with range 0 to 6 gets
            // cells of 54 and a width of 150 + 7 * 54 = 528.
            const int width = 150 + cell * (row.maximum - row.minimum + 1);
            // Starts a new line when the row would cross the right edge. With x0 = 12 the edge is
            // 1162: two rows of 528 end at 540 and 1088, and a third would start at 1108 and wrap.
            if (x + width > x0 + columnWidth)
            {
                x = x0;
                y += rowHeight + 14;
                rowHeight = 0;
            }

            sheet.caption (row.name, x, y + probe->getHeight() / 2 - 6, 144, juce::Justification::centredRight);
            for (int value = row.minimum; value <= row.maximum; ++value)
            {
                auto s = row.make();
                // The range comes before the value, because setValue clips to the range in force.
                s->setRange (row.minimum, row.maximum, 1);
                s->setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
                s->setValue (value, juce::dontSendNotification);
                settle();
                // Counted from the minimum, so a range starting at 1 still fills the first cell.
                const int cx = x + 150 + cell * (value - row.minimum);
                sheet.draw (*s, cx, y);
                sheet.caption (juce::String (value), cx, y + s->getHeight() + 1, s->getWidth());
            }
            // The extra 14 holds the value caption, which starts one pixel below the switch and is
            // 12 high.
            rowHeight = juce::jmax (rowHeight, probe->getHeight() + 14);
            x += width + 20;
        }
        // The last line is not yet part of y, so its height is added here. main uses the result to
        // place the next section.
        return y + rowHeight - y0;
    }

    // Draws the rows of fields from top to bottom and returns the height used. Each row moves y on
    // by its own step.
    int drawFields (Sheet& sheet, int x0, int y0)
    {
        sheet.title ("Key fields, numeric fields (normal, and dimmed as outside the played steps)", x0, y0);
        int y = y0 + 26;

        // y is captured by reference, so each call leaves it at the top of the next row; x0 is a
        // copy.
        auto keyRow = [&sheet, &y, x0] (bool dimmed)
        {
            int x = x0 + 150;
            sheet.caption (dimmed ? "KeySlider, dimmed" : "KeySlider", x0, y + 8, 144, juce::Justification::centredRight);
            // Both ends of the 0 to 127 range, with the neighbours 60 and 61 among the values
            // between.
            for (int note : { 0, 24, 60, 61, 127 })
            {
                KeySlider field (nullptr, 0, 127, juce::Colour (200, 150, 50));
                field.setSize (75, 29);
                // Dimming changes only the second colour; the other five are the same in both
                // rows.
                field.setColours (juce::Colours::transparentBlack, dimmed ? juce::Colour (69, 55, 19) : juce::Colour (200, 150, 50),
                                  juce::Colours::grey, juce::Colours::black, juce::Colours::black, juce::Colours::whitesmoke);
                field.setValue (note);
                sheet.draw (field, x, y);
                sheet.caption (juce::String (note), x, y + 30, 75);
                x += 90;
            }
            y += 48;
        };
        keyRow (false);
        keyRow (true);

        // Draws one field per value. What differs between rows, such as range, bar, offset and
        // colours, comes in through setUp.
        auto numberRow = [&sheet, &y, x0] (const juce::String& caption, std::vector<double> values, std::function<void (Kolt9_NumSlider&)> setUp)
        {
            int x = x0 + 150;
            sheet.caption (caption, x0, y + 8, 144, juce::Justification::centredRight);
            for (auto v : values)
            {
                Kolt9_NumSlider field ("gallery");
                field.setSliderStyle (juce::Slider::RotaryVerticalDrag);
                field.setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
                field.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff5a5248));
                // Has to run before setValue: it sets the range, and a value outside the current
                // range would be clipped.
                setUp (field);
                field.setSize (75, 29);
                field.setValue (v, juce::dontSendNotification);
                settle();
                sheet.draw (field, x, y);
                // Shows the value as stored, before any offset, so it can be compared with what
                // the field displays.
                sheet.caption ("value " + juce::String ((int) v), x, y + 30, 75);
                x += 90;
            }
            y += 48;
        };

        // The second argument of setDisplayBar is true only in the bipolar row further down.
        numberRow ("Velocity (level bar)", { 0, 32, 64, 100, 127 }, [] (Kolt9_NumSlider& f)
        {
            f.setRange (0, 127, 1);
            f.setDisplayBar (true, false);
        });
        numberRow ("Velocity, dimmed", { 0, 64, 127 }, [] (Kolt9_NumSlider& f)
        {
            f.setRange (0, 127, 1);
            f.setDisplayBar (true, false);
            // withAlpha replaces the alpha of the literal, so the bar is drawn at a quarter
            // opacity whatever its first byte says.
            f.setBarColour (juce::Colour (0xc5605406).withAlpha (0.25f));
            f.getLabel()->setColour (juce::Label::textColourId, juce::Colour (70, 55, 20));
        });
        // With an offset of -128 the stored values 0, 64, 128, 192 and 255 correspond to -128,
        // -64, 0, 64 and 127.
        numberRow ("Modulation (bipolar)", { 0, 64, 128, 192, 255 }, [] (Kolt9_NumSlider& f)
        {
            f.setRange (0, 255, 1);
            f.setDisplayBar (true, true);
            f.setOffset (-128);
        });
        // Stored from 0 to 7; adding the offset of 1 turns 0, 3 and 7 into 1, 4 and 8.
        numberRow ("Ratchet count (offset 1)", { 0, 3, 7 }, [] (Kolt9_NumSlider& f)
        {
            f.setRange (0, 7, 1);
            f.setOffset (1);
        });

        {
            int x = x0 + 150;
            sheet.caption ("SetupVarianceSlider", x0, y + 4, 144, juce::Justification::centredRight);
            for (double v : { 0.0, 25.0, 220.0, 400.0 })
            {
                // No setSize here, unlike in the rows above: the field is drawn at the size it
                // gives itself.
                SetupVarianceSlider field ("pitch_variance_int");
                field.setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
                field.setRange (0, 400, 1);
                field.setValue (v, juce::dontSendNotification);
                settle();
                sheet.draw (field, x, y);
                sheet.caption ("value " + juce::String ((int) v), x, y + 21, 70);
                x += 90;
            }
            y += 40;
        }
        {
            int x = x0 + 150;
            sheet.caption ("SequencerModAmountSlider", x0, y + 4, 144, juce::Justification::centredRight);
            // 81 and 82 lie on either side of half a percent of 16383: 81 is 0.494 % and 82 is
            // 0.501 %. The others are the ends and the middle.
            for (double v : { 0.0, 81.0, 82.0, 8192.0, 16383.0 })
            {
                SequencerModAmountSlider field ("p_Seq_Mod_Amt");
                field.setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
                field.setRange (0, 16383, 1);
                field.setValue (v, juce::dontSendNotification);
                settle();
                sheet.draw (field, x, y);
                sheet.caption ("value " + juce::String ((int) v), x - 10, y + 21, 60);
                x += 90;
            }
            y += 40;
        }
        return y - y0;
    }

    /** A stand-in for a knob, for the bubble to point at. */
    struct Knob : juce::Component
    {
        // Insets the circle by 2 pixels, so a knob of 44 by 44 shows a disc 40 across.
        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colour (0xff4a4540));
            g.fillEllipse (getLocalBounds().toFloat().reduced (2.0f));
        }
    };

    int drawBubblesAndLed (Sheet& sheet, int x0, int y0)
    {
        sheet.title ("Value bubble (right of a knob, and mirrored on the right half), MIDI LED dark and lit", x0, y0);
        const int y = y0 + 26;

        // Declared before its children, which therefore are destroyed first. Adding a child does
        // not pass ownership to the panel.
        juce::Component panel;
        panel.setBounds (0, 0, 400, 90);
        Knob left, right;
        Kolt9PopValue leftBubble, rightBubble;
        panel.addAndMakeVisible (left);
        panel.addAndMakeVisible (right);
        // The bubbles join the panel hidden and are left for showAt to bring up.
        panel.addChildComponent (leftBubble);
        panel.addChildComponent (rightBubble);
        left.setBounds (60, 40, 44, 44);
        // The panel is 400 wide, so the centre of this knob, 312, lies in the right half, and that
        // of the other, 82, in the left.
        right.setBounds (290, 40, 44, 44);
        leftBubble.setText ("64", 1);
        leftBubble.showAt (&left, 1);
        rightBubble.setText ("-12", 2);
        rightBubble.showAt (&right, 2);
        // Longer than settle(), as a snapshot taken too early would catch the bubbles half
        // transparent.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);   // the fade-in
        sheet.draw (panel, x0 + 150, y);

        int x = x0 + 600;
        for (bool lit : { false, true })
        {
            MidiLed led;
            if (lit)
            {
                // The wait must be long enough for the change to arrive but well short of the lit
                // time; settle() would use up 30 ms of it.
                led.triggerLed();
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);   // lit for 50 ms
            }
            sheet.draw (led, x, y + 10);
            sheet.caption (lit ? "lit" : "dark", x, y + 72, 60);
            x += 80;
        }
        // A fixed height. The panel ends 116 below y0, which is this 100 plus the 16 that main
        // adds.
        return 100;
    }

    int drawSteps (Sheet& sheet, int x0, int y0)
    {
        sheet.title ("Sequencer step columns: inside the played steps (flags on) and outside (dimmed)", x0, y0);
        const int y = y0 + 26;
        int x = x0 + 150, number = 1;

        // One column's settings, in the order of the initialisers below; the last four flags are
        // tie, rest, skip and ratchet.
        struct Look { bool enabled; int pitch1, pitch2, velocity, modulation; bool tie, rest, skip, ratchet; };
        for (auto look : { Look { true, 60, 67, 100, 128, false, false, false, false },
                           Look { true, 48, 72, 64, 40, true, false, true, false },
                           Look { true, 36, 0, 127, 255, false, true, false, true },
                           Look { false, 60, 64, 90, 200, true, true, true, true },
                           Look { false, 24, 24, 0, 0, false, false, false, false } })
        {
            SequenceStepComponent column (nullptr);
            // Numbers the columns from 1 to 5, counting on across the enabled and the dimmed ones.
            column.stepNumber->setText (juce::String (number++), juce::dontSendNotification);
            column.setEnabledColours (look.enabled);
            column.pitch1->setValue (look.pitch1);
            column.pitch2->setValue (look.pitch2);
            column.velocity->setValue (look.velocity, juce::dontSendNotification);
            column.modulation->setValue (look.modulation, juce::dontSendNotification);
            column.tieButton->setToggleState (look.tie, juce::dontSendNotification);
            column.restButton->setToggleState (look.rest, juce::dontSendNotification);
            column.skipButton->setToggleState (look.skip, juce::dontSendNotification);
            column.ratchetButton->setToggleState (look.ratchet, juce::dontSendNotification);
            // Needed once per column, after all its values are set and before it is drawn.
            settle();
            sheet.draw (column, x, y);
            x += 95;
        }
        return 240;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    // A relative argument is resolved against the working directory; getChildFile returns an
    // absolute one unchanged.
    const juce::File output = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                       : juce::File (KOLT9_GALLERY_OUTPUT);
    bool written = false;
    {
        // The size is fixed, and drawing beyond it is clipped. Raise the height when added rows
        // push the last section past 1500.
        Sheet sheet (1180, 1500);
        int y = 12;
        y += drawSwitches (sheet, 12, y) + 24;
        y += drawFields (sheet, 12, y) + 16;
        y += drawBubblesAndLed (sheet, 12, y) + 16;
        drawSteps (sheet, 12, y);
        // Written inside the block, since the image goes away with the sheet.
        written = sheet.write (output);
    }

    // Deletes JUCE's shared objects while the library is still initialised. It comes after the
    // block so that the sheet is already gone.
    juce::DeletedAtShutdown::deleteAll();
    return written ? 0 : 1;
}
