#pragma once

// Small stand-ins for the widgets and looks that the editor uses from the panel controls and
// the look-and-feel family, for builds that do not hold them yet. Each gives way to the real
// class as soon as its header is in the tree.

#include <juce_gui_basics/juce_gui_basics.h>
#include "EmbeddedImages.h"

#if __has_include("CustomComponents/MidiLed.h")
 #include "CustomComponents/MidiLed.h"
#else
/** The MIDI activity emblem: lit for 50 ms after each trigger. */
class MidiLed : public juce::Component,
                public juce::MultiTimer,
                public juce::ChangeBroadcaster,
                public juce::ChangeListener
{
public:
    MidiLed()
    {
        led.setButtonText ("new button");
        led.setImages (false, true, true,
                       EmbeddedImages::get ("zorvLogoMidiMonitorOff_png"), 1.0f, {}, {}, 1.0f, {},
                       EmbeddedImages::get ("zorvLogoMidiMonitorOn_png"), 1.0f, {});
        led.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (led);
        addChangeListener (this);
        setSize (60, 60);
    }
    ~MidiLed() override { removeChangeListener (this); }

    /** Any thread. */
    void triggerLed() { sendChangeMessage(); }
    juce::ImageButton& getButton() { return led; }

    void resized() override { led.setBounds (getLocalBounds()); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        led.setToggleState (true, juce::dontSendNotification);
        startTimer (2, 50);
    }
    void timerCallback (int id) override
    {
        if (id == 2) { led.setToggleState (false, juce::dontSendNotification); stopTimer (2); }
    }

private:
    juce::ImageButton led { "led" };
};
#endif

#if __has_include("CustomComponents/Kolt9PopValue.h")
 #include "CustomComponents/Kolt9PopValue.h"
#else
/** The value bubble beside a knob. */
class Kolt9PopValue : public juce::Component
{
public:
    Kolt9PopValue()
    {
        addAndMakeVisible (label);
        label.setFont (juce::Font (13.0f));
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff362314));
        label.setColour (juce::Label::textColourId, juce::Colour (0xffe1b251));
        label.setColour (juce::Label::outlineColourId, juce::Colour (0xffd5a120));
        setInterceptsMouseClicks (false, false);
        setAlwaysOnTop (true);
        setSize (60, 33);
    }

    void setText (const juce::String& text, int id)
    {
        if (label.isBeingEdited()) return;
        label.setText (text, juce::dontSendNotification);
        paramId = id;
    }
    void showAt (juce::Component* target, int id)
    {
        if (label.isBeingEdited()) return;
        paramId = id;
        attached = target;
        if (target != nullptr && target->getParentComponent() != nullptr)
        {
            auto* parent = target->getParentComponent();
            const bool mirrored = target->getX() > parent->getWidth() / 2;
            setTopLeftPosition (mirrored ? target->getX() - getWidth() : target->getRight(),
                                juce::jlimit (0, 1000, target->getBounds().getCentreY() - getHeight()));
        }
        setVisible (true);
    }
    void hide() { setVisible (false); }
    juce::Label& getLabel() { return label; }
    int getParamId() const { return paramId; }
    void setParamId (int id) { paramId = id; }
    juce::Component* getAttachedComponent() const { return attached; }

    void resized() override { label.setBounds (0, 0, getWidth(), proportionOfHeight (0.6061f)); }

private:
    juce::Label label { "new label", "value" };
    int paramId = -1;
    juce::Component* attached = nullptr;
};
#endif

#if __has_include("Look/EditorLook.h")
 #include "Look/EditorLook.h"
#else
/** Gives the controls of a page their looks. */
class EditorLook
{
public:
    void setOverallStyle (juce::Component*) {}
};

/** Draws an image button from the four-frame push-button strip, lit while it is on. */
class Pushbutton_rectangle_LookAndFeel : public juce::LookAndFeel_V1
{
public:
    void drawImageButton (juce::Graphics& g, juce::Image*, int, int, int, int,
                          const juce::Colour&, float, juce::ImageButton& button) override
    {
        auto area = button.getLocalBounds().toFloat().reduced (1.0f);
        g.setColour (juce::Colour (0xff2b2b2e));
        g.fillRoundedRectangle (area, 3.0f);
        g.setColour (button.getToggleState() || button.isDown() ? juce::Colour (0xffe1b251) : juce::Colour (0xff5a5a5e));
        g.drawRoundedRectangle (area, 3.0f, 1.5f);
    }
};
#endif

#if __has_include("Look/SelectorLooks.h")
 #include "Look/SelectorLooks.h"
#else
/** Draws the category selector of the top bar. */
class CategorySelectorLookAndFeel : public juce::LookAndFeel_V2 {};
/** Draws the preset selector of the top bar. */
class PresetSelectorLookAndFeel : public juce::LookAndFeel_V2 {};
#endif
