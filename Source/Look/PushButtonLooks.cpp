/*
 * Replaces the last step of JUCE's image button painting. Both looks pass their strip to drawKey,
 * which reads the toggle and mouse state from the button itself, so the picture and rectangle that
 * JUCE has worked out are ignored.
 */
#include "Look/PushButtonLooks.h"

#include "Look/StripFrames.h"

#include <BinaryData.h>

namespace
{
void drawKey (juce::Graphics& g, const juce::Image& strip, juce::Button& button)
{
    if (! strip.isValid())
        return;
    // The strip must hold its four frames in the order pushButtonFrame counts them; 96 rows give
    // frames of 24.
    const int fh = StripFrames::frameHeight (strip.getHeight(), 4);
    // The false argument leaves presses on child components out. A key that is on and held down
    // gives frame 3, which starts at row 72 when frames are 24 rows high.
    const int frame = StripFrames::pushButtonFrame (button.getToggleState(), button.isMouseButtonDown (false));
    StripFrames::drawFrame (g, strip, frame * fh, fh, button.getWidth(), button.getHeight());
}
} // namespace

Pushbutton_rectangle_LookAndFeel::Pushbutton_rectangle_LookAndFeel()
    : stripImage (juce::ImageCache::getFromMemory (BinaryData::pushbutton_rectangle_png, BinaryData::pushbutton_rectangle_pngSize)) {}
Pushbutton_rectangle_LookAndFeel::Pushbutton_rectangle_LookAndFeel (juce::Image stripToUse) : stripImage (std::move (stripToUse)) {}

void Pushbutton_rectangle_LookAndFeel::drawImageButton (juce::Graphics& g, juce::Image*, int, int, int, int,
                                                        const juce::Colour&, float, juce::ImageButton& button)
{
    drawKey (g, stripImage, button);
}

Pushbutton_round_LookAndFeel::Pushbutton_round_LookAndFeel()
    : stripImage (juce::ImageCache::getFromMemory (BinaryData::pushbutton_round_png, BinaryData::pushbutton_round_pngSize)) {}
Pushbutton_round_LookAndFeel::Pushbutton_round_LookAndFeel (juce::Image stripToUse) : stripImage (std::move (stripToUse)) {}

void Pushbutton_round_LookAndFeel::drawImageButton (juce::Graphics& g, juce::Image*, int, int, int, int,
                                                    const juce::Colour&, float, juce::ImageButton& button)
{
    drawKey (g, stripImage, button);
}
