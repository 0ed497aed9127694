/*
 * Shows which parameter each MIDI controller drives and where the external pitch, volume and gate
 * inputs are routed, and passes the user's changes on. A change goes to the instrument through the
 * processor and into the stored properties; the inputs' settings also go into the current preset.
 * recallSettingsFromPrefs works the other way and fills the controls without notifying, so that
 * showing a value never sends it. Control names double as keys: they find the setting's sysex id
 * and its property, or give the controller's number. setComboboxesLook has to follow
 * buildComboboxes before choices in the rows are heard.
 */
#include "PanelMapping.h"
#include "BinaryData.h"
#include "Editor/EmbeddedImages.h"
#include "Panels/PanelMappingLayout.h"
#include "Parameters/DestinationCodes.h"
#include "Parameters/GlobalSettingsTable.h"
#include "Presets/Alerts.h"
#include "Presets/WriteFailure.h"
#include "Protocol/ControllerMapping.h"
#include "Protocol/OutgoingMessages.h"
#include "PluginProcessor.h"

using namespace MappingLayout;

namespace
{
    // The id of the one-second wait during which a recall may be held off.
    constexpr int mappingHoldOffTimer = 1;
    // Serves as the menu item, as the text of an empty row and as the value controllerChosen
    // compares with, so all three must stay the same string.
    const juce::String unassigned = "--Unassigned--";

    // The parameters a controller can drive, by their Descriptions, in the order offered.
    const char* const assignableText =
        "|Mod Wheel|Arp Rate|Arp Sync|Arp Range|Arp Back Forth|Arp BF Mode|Arp Invert|Arp Pattern|Arp On|Arp Latch|Arp Gate Len"
        "|Arp Clk Div|Arp Swing|Arp Step1 Reset|Glide Time|Glide Osc|Glide Type|Glide Gate|Glide Legato|Glide On|LFO1 Rate"
        "|LFO1 Range|LFO1 Sync|LFO1 KB Reset|LFO1 Clk Div|LFO1 KB Track|LFO1 Swing Sync|Mod1 Ctl1 Amt|Mod1 Ctl2 Amt|Mod1 Ctl3 Amt"
        "|Mod1 Ctl4 Amt|Mod1 Ctl4 Src|Mod1 Source|Mod1 Pgm Src|Mod1 Dest|Mod1 Pgm Dest|Mod1 Pgm Amt|Mod1 Pitch Amt|Mod1 Filter Amt"
        "|Mod1 Pitch Dest|LFO2 Rate|LFO2 Range|LFO2 Sync|LFO2 KB Reset|LFO2 Clk Div|LFO2 KB Track|LFO2 Swing Sync|Mod2 Ctl1 Amt"
        "|Mod2 Ctl2 Amt|Mod2 Ctl3 Amt|Mod2 Ctl4 Amt|Mod2 Ctl4 Src|Mod2 Source|Mod2 Pgm Src|Mod2 Dest|Mod2 Pgm Dest|Mod2 Pgm Amt"
        "|Mod2 Pitch Amt|Mod2 Filter Amt|Mod2 Pitch Dest|Osc1 Octave|Osc1 Wave|Osc2 Hard Sync|Osc KB Reset|Osc2 Octave|Osc2 Wave"
        "|Osc2 KB Ctrl|Osc2 Duo Mode|Osc2 Frequency|Osc2 Beat|Osc1 Level|Osc1 On|SubOsc On|SubOsc Level|Osc2 Level|Osc2 On"
        "|Noise On|Noise Level|Fb Ext Level|Fb Ext On|Filter Cutoff|Filter Resonance|Filter Drive|Filter Slope|Filter EG Amt"
        "|Filter KB Amt|F EG Attack|F EG Decay|F EG Sustain|F EG Release|F EG Delay|F EG Hold|F EG Vel Amt|F EG KB Track"
        "|F EG MultiTrig|F EG Reset|F EG Sync|F EG Loop|F EG Latch|F EG Clk Div|F EG Attk Exp|F EG GateSrc|A EG Attack"
        "|A EG Decay|A EG Sustain|A EG Release|A EG Delay|A EG Hold|A EG Vel Amt|A EG KB Track|A EG MultiTrig|A EG Reset"
        "|A EG Sync|A EG Loop|A EG Latch|A EG Clk Div|A EG Attk Exp|A EG GateSrc|Output Volume|KB Octave|Note Priority"
        "|Release On|Bend Up Amt|Bend Down Amt|Pitch Wheel Dest|KB Transpose|Preset Volume|Seq Mod Amount|Seq Mod Dest"
        "|Seq MW Ctrl|Seq Mod Only|Ratchet Count|";

    // Where the current preset keeps the external inputs' settings too.
    constexpr int pitchMapWord = 179, volMapWord = 180, gateMapWord = 181, gateInvertWord = 182;

    // The name given here is also the key of the setting in the properties and in the settings
    // table. Item ids start at 1, because JUCE keeps 0 for "nothing selected"; askRestore relies
    // on 1 being the first destination.
    std::unique_ptr<juce::ComboBox> makeCvCombo (const char* name, const juce::StringArray& items)
    {
        auto box = std::make_unique<juce::ComboBox> (name);
        box->setEditableText (false);
        box->setJustificationType (juce::Justification::centredLeft);
        box->setTextWhenNothingSelected ({});
        box->setTextWhenNoChoicesAvailable ("(no choices)");
        box->addItemList (items, 1);
        return box;
    }

    std::unique_ptr<juce::ImageButton> makeKey (const char* name)
    {
        auto key = std::make_unique<juce::ImageButton> (name);
        const auto off = EmbeddedImages::get ("pushbutton_rectangleOff_png");
        const auto on = EmbeddedImages::get ("pushbutton_rectangleOn_png");
        // The "on" picture is passed as the pressed image, which JUCE also shows while the button
        // is toggled on.
        key->setImages (false, true, true, off, 1.0f, {}, off, 1.0f, {}, on, 1.0f, {});
        return key;
    }
}

//==============================================================================
PanelMapping::PanelMapping (PluginAudioProcessor* p) : processor (p)
{
    jassert (processor != nullptr);
    properties = &processor->getProperties();

    ext_vol_map = makeCvCombo (extVolMap.name, DestinationCodes::volumeAndPitchNames());
    ext_pitch_map = makeCvCombo (extPitchMap.name, DestinationCodes::volumeAndPitchNames());
    ext_gate_map = makeCvCombo (extGateMap.name, DestinationCodes::gateNames());
    for (auto* box : { ext_vol_map.get(), ext_pitch_map.get(), ext_gate_map.get() })
    {
        addAndMakeVisible (*box);
        box->addListener (this);
    }

    map_per_preset = makeKey (mapPerPreset.name);
    ext_gate_invert = makeKey (extGateInvert.name);
    restoreButton = makeKey (restore.name);
    for (auto* key : { map_per_preset.get(), ext_gate_invert.get(), restoreButton.get() })
    {
        addAndMakeVisible (*key);
        key->addListener (this);
    }

    viewport = std::make_unique<juce::Viewport> (MappingLayout::viewport.name);
    addAndMakeVisible (*viewport);
    viewport->setScrollBarsShown (true, false, false, false);
    viewport->setScrollBarThickness (14);
    // The viewport owns the map and deletes it; the rows placed in it later belong to the panel's
    // own arrays.
    viewport->setViewedComponent (new MappingMap(), true);

    backgroundImage = EmbeddedImages::get ("mapping_background_png");
    viewport->getVerticalScrollBar().setLookAndFeel (&scrollBarLook);

    // This calls resized() at once, so the boxes, the keys and the viewport with its map must all
    // exist by now. The rows do not yet, and buildComboboxes places them itself.
    setSize (MappingLayout::designWidth, MappingLayout::designHeight);
    looksApplied = false;
    holdOff = false;
    // Must be loaded before any recall or change, since the sysex ids are looked up in it by name.
    settingsTable = PluginAudioProcessor::createValueTreeFromCsvBinary (BinaryData::PREFERENCES_csv, BinaryData::PREFERENCES_csvSize);

    buildComboboxes();
}

PanelMapping::~PanelMapping()
{
    stopTimer (mappingHoldOffTimer);
    for (auto* box : ccCombos)
        box->removeListener (this);
    for (auto* button : rowButtons)
        button->removeListener (this);
    // The scroll bar must let go of its look while the viewport still exists, because the panel
    // owns that look and JUCE expects no component to be using one when it is deleted.
    viewport->getVerticalScrollBar().setLookAndFeel (nullptr);

    ext_vol_map = nullptr;
    ext_pitch_map = nullptr;
    ext_gate_map = nullptr;
    map_per_preset = nullptr;
    ext_gate_invert = nullptr;
    restoreButton = nullptr;
    // Deletes the map as well, but a JUCE parent only detaches its children, so the rows are still
    // alive for the clearing below.
    viewport = nullptr;
    // Before the looks they use.
    rowButtons.clear();
    ccLabels.clear();
    ccCombos.clear();
}

juce::StringArray PanelMapping::assignableNames()
{
    juce::StringArray names;
    // Splits at the bars. The bars at both ends of the text would give empty names, which are
    // removed so that the first name, "Mod Wheel", has index 0.
    names.addTokens (assignableText, "|", "\"");
    names.removeEmptyStrings();
    return names;
}

// Builds one button, number and box for each controller. Controller n sits at index n - 1 in all
// three arrays, which positionElements and recallSettingsFromPrefs depend on.
void PanelMapping::buildComboboxes()
{
    rowButtons.clear();
    ccLabels.clear();
    ccCombos.clear();
    // The new boxes have neither look nor listener yet, so setComboboxesLook has to do its work
    // again.
    looksApplied = false;

    const auto names = assignableNames();
    const auto rowImage = EmbeddedImages::get ("window_png");
    auto& map = getMap();

    for (int n = 1; n <= numControllers; ++n)
    {
        auto* button = rowButtons.add (new juce::ImageButton (juce::String (n)));
        button->setImages (false, true, true, rowImage, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {});
        button->addListener (this);
        map.addAndMakeVisible (button);

        auto* label = ccLabels.add (new juce::Label ("new label", juce::String (n)));
        label->setFont (juce::Font (14.0f, juce::Font::plain));
        label->setJustificationType (juce::Justification::centred);
        label->setEditable (false, false, false);
        label->setColour (juce::Label::textColourId, juce::Colours::black);
        label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
        // The number lies over the row's button, so clicks must pass through it.
        label->setInterceptsMouseClicks (false, false);
        map.addAndMakeVisible (label);

        // controllerChosen reads the controller's number back from this name.
        auto* box = ccCombos.add (new juce::ComboBox (juce::String (n)));
        box->setEditableText (false);
        box->setJustificationType (juce::Justification::centredLeft);
        box->setColour (juce::ComboBox::textColourId, juce::Colour::fromRGB (116, 90, 17));
        box->setTextWhenNothingSelected (unassigned);
        // Reserved controllers get no items at all, so nothing can be chosen for them, and
        // recallSettingsFromPrefs skips them too.
        if (isReserved (n))
        {
            box->setEnabled (false);
            box->setText ("--Reserved--", juce::dontSendNotification);
            box->setTextWhenNothingSelected ("--Reserved--");
        }
        else
        {
            box->addItem (unassigned, 1);
            box->addSeparator();
            // These rows hold only the "unassigned" item and are switched off; their own text
            // tells them apart from rows that are merely empty.
            if (isLowHalf (n))
            {
                box->setEnabled (false);
                box->setTextWhenNothingSelected ("--Disabled--");
            }
            else
            {
                // The ids follow the list from 3 on: k = 1 adds "Mod Wheel" as 3 and k = 2 adds
                // "Arp Rate" as 4, while 1 is "unassigned". The loop ends at whichever runs out
                // first, the names or the processor's parameters.
                for (int k = 1; k < processor->getNumParameters() && k <= names.size(); ++k)
                    box->addItem (names[k - 1], k + 2);
            }
        }
        map.addAndMakeVisible (box);
    }

    // The resize in the constructor came before the rows existed, so they are placed here.
    positionElements();
}

//============================================================================== layout
void PanelMapping::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff202020));
    // The picture covers 98.78 % of the height, 988 of 1000 pixels for instance; the fill shows in
    // the strip below it.
    EmbeddedImages::drawStretched (g, backgroundImage, { 0, 0, getWidth(), proportionOfHeight (0.9878f) });
}

void PanelMapping::resized()
{
    const std::pair<juce::Component*, const Placed&> placed[] = {
        { ext_pitch_map.get(), extPitchMap }, { ext_vol_map.get(), extVolMap }, { ext_gate_map.get(), extGateMap },
        { ext_gate_invert.get(), extGateInvert }, { map_per_preset.get(), mapPerPreset }, { restoreButton.get(), restore },
        { viewport.get(), MappingLayout::viewport },
    };
    for (auto& [component, place] : placed)
        component->setBounds (place.bounds.at (getWidth(), getHeight()));

    // The rows scale with the width alone, so a panel at half its design width gives 0.5 whatever
    // its height.
    const auto s = (float) getWidth() / (float) MappingLayout::designWidth;
    getMap().setSize ((int) ((float) mapWidth * s), (int) ((float) mapHeight * s));
    // Replaces the thickness set in the constructor: 16 at the design width, 8 at half of it.
    viewport->setScrollBarThickness ((int) (16.0f * s));
    positionElements();
}

// Places the rows inside the map, in the map's own coordinates. It must run whenever the width
// changes or the rows are rebuilt.
void PanelMapping::positionElements()
{
    const auto s = (float) getWidth() / (float) MappingLayout::designWidth;
    for (int i = 0; i < ccCombos.size(); ++i)
    {
        const auto place = gridPlace (i + 1);
        const auto x = (int) ((float) (place.x * columnStep) * s);
        const auto y = (int) ((float) (place.y * lineStep) * s);

        rowButtons[i]->setBounds (x, y, (int) ((float) rowWidth * s), (int) ((float) rowHeight * s));
        // The offsets are measured from the row's corner. At a scale of 0.5 the number starts 2
        // pixels in (2.5 cut down) and the box 26 pixels in, 95 wide.
        ccLabels[i]->setBounds ((int) ((float) x + 5.0f * s), (int) ((float) y + 6.0f * s), (int) (40.0f * s), (int) (18.0f * s));
        ccLabels[i]->setFont (juce::Font (15.0f * s, juce::Font::plain));
        // The height is borrowed from the pitch box so that all boxes look alike; resized
        // therefore sets that box's bounds before it calls this.
        ccCombos[i]->setBounds ((int) ((float) x + 52.0f * s), (int) ((float) y + 4.0f * s), (int) (190.0f * s), ext_pitch_map->getHeight());
    }
}

//============================================================================== recall
void PanelMapping::recallSettingsFromPrefs()
{
    // Right after a key press the stored or incoming values may still be the old ones, and
    // recalling them would undo what the user just did.
    if (holdOff)
        return;

    const auto settings = GlobalSettingsTable (settingsTable);
    // A box whose name the settings table does not know is left alone. With no stored value, code
    // 0 decides the text shown.
    for (auto* box : { ext_pitch_map.get(), ext_vol_map.get(), ext_gate_map.get() })
        if (settings.findByName (box->getName()).isValid())
            box->setText (processor->getDestinationName (properties->getIntValue (box->getName(), 0)), juce::dontSendNotification);

    for (auto* toggle : { ext_gate_invert.get(), map_per_preset.get() })
    {
        // Unlike the boxes, a key with nothing stored keeps the state it has.
        const auto stored = properties->getValue (toggle->getName());
        if (settings.findByName (toggle->getName()).isValid() && stored.isNotEmpty())
            toggle->setToggleState (stored.getIntValue() != 0, juce::dontSendNotification);
    }

    // Every row is emptied first, so a controller that has left the mapping does not go on showing
    // its old parameter.
    for (auto* box : ccCombos)
        box->setSelectedId (0, juce::dontSendNotification);

    const auto mapping = processor->getControllerMapping();
    for (int i = 0; i < mapping.getNumProperties(); ++i)
    {
        const auto name = mapping.getPropertyName (i);
        const auto n = name.toString().getIntValue();
        // The property names are controller numbers: "20" fills ccCombos[19] unless 20 is
        // reserved. A name that is not a number reads as 0 and is dropped by the range test.
        if (! isReserved (n) && n >= 1 && n <= ccCombos.size())
            ccCombos[n - 1]->setText (mapping[name].toString(), juce::dontSendNotification);
    }
}

// Does its work once for each set of rows, guarded by looksApplied.
void PanelMapping::setComboboxesLook()
{
    if (looksApplied)
        return;

    // Without this a click would leave the toggle state as it was, and toggleChanged would send
    // and store the old value.
    map_per_preset->setClickingTogglesState (true);
    ext_gate_invert->setClickingTogglesState (true);
    for (auto* box : { ext_vol_map.get(), ext_pitch_map.get(), ext_gate_map.get() })
        box->setLookAndFeel (&comboLook);
    for (auto* box : ccCombos)
    {
        box->setLookAndFeel (&comboLook);
        // The input boxes got their listener in the constructor, the rows get theirs only here.
        box->addListener (this);
    }
    looksApplied = true;
}

//============================================================================== changes
void PanelMapping::timerCallback (int timerID)
{
    if (timerID != mappingHoldOffTimer)
        return;
    holdOff = false;
    // The timer would repeat otherwise; the wait is meant to end once.
    stopTimer (mappingHoldOffTimer);
}

void PanelMapping::comboBoxChanged (juce::ComboBox* box)
{
    startTimer (mappingHoldOffTimer, 1000);

    // The three input boxes carry global settings, while the rows edit the controller mapping, so
    // they take separate paths.
    if (box == ext_vol_map.get() || box == ext_pitch_map.get() || box == ext_gate_map.get())
        cvDestinationChosen (*box);
    else if (ccCombos.contains (box))
        controllerChosen (*box);
}

void PanelMapping::cvDestinationChosen (juce::ComboBox& box)
{
    // A text that names no destination has no code to send: -1 would go out as FF inside the message.
    const auto code = processor->getDestinationCode (box.getText());
    // Both numbers are checked before anything is sent or stored, so an unknown destination or
    // setting leaves the instrument, the properties and the preset unchanged.
    const auto sysexId = sysexIdOf (box.getName());
    if (code < 0 || sysexId < 0)
        return;

    // MIDI data bytes stay below 128, so the code travels in two parts: 300 goes out as 2 and 44,
    // since 2 * 128 + 44 = 300.
    processor->sendGlobalSysexToHardware (sysexId, code / 128, code % 128);
    properties->setValue (box.getName(), code);
    properties->saveIfNeeded();
    setPresetWord (&box == ext_vol_map.get() ? volMapWord : &box == ext_pitch_map.get() ? pitchMapWord : gateMapWord, code);
}

void PanelMapping::controllerChosen (juce::ComboBox& box)
{
    // Selecting 0 clears the box, which then shows its "unassigned" text as an empty row does.
    if (box.getText() == unassigned)
        box.setSelectedId (0, juce::dontSendNotification);

    const auto n = box.getName().getIntValue();
    // Controller numbers fit in one MIDI data byte, 0 to 127.
    if (n < 0 || n > 127)
        return;

    // The parameter leaves the controller that had it; for "unassigned" every other such entry goes.
    const auto text = box.getText();
    auto mapping = processor->getControllerMapping();
    // The index moves on only when nothing was removed: taking out property 1 moves property 2
    // into its place, and it would be skipped otherwise.
    for (int i = 0; i < mapping.getNumProperties();)
    {
        const auto name = mapping.getPropertyName (i);
        if (mapping[name].toString() == text)
            mapping.removeProperty (name, nullptr);
        else
            ++i;
    }
    // Set after the loop, which would remove this very entry if it were already there.
    mapping.setProperty (juce::String (n), text, nullptr);
    storeMapping();

    // Refreshes all the rows, so the one that lost the parameter to this controller is emptied on
    // screen as well.
    recallSettingsFromPrefs();
    processor->sendCCMappingToHardware();
}

void PanelMapping::storeMapping()
{
    // Kept for the next start, so a mapping made while the instrument is away is not lost.
    properties->setValue ("CCMAPPING", ControllerMapping::toXmlText (processor->getControllerMappingRecord().getEntries()));
    // A failed save does not take the mapping back: it stays in use, and the caller still sends it
    // to the instrument.
    if (! properties->saveIfNeeded())
    {
        const auto file = properties->getFile();
        // A settings file that does not exist yet has size 0, so at least one byte is passed on as
        // the size.
        Alerts::showMessage (AlertIcon::warning, "Error",
                             "The new mapping is in use, but it couldn't be kept for the Editor's next start.\n"
                                 + WriteFailure::nothingSaved (file, juce::jmax ((juce::int64) 1, file.getSize())));
    }
}

void PanelMapping::buttonClicked (juce::Button* button)
{
    // Holds off recalls for one second; each further press starts the second again.
    holdOff = true;
    startTimer (mappingHoldOffTimer, 1000);

    if (button == map_per_preset.get())
        toggleChanged (*button, -1);
    else if (button == ext_gate_invert.get())
        toggleChanged (*button, gateInvertWord);
    else if (button == restoreButton.get())
        askRestore();
}

// Handles both on/off settings. A presetWord of -1 means the setting has no place in the preset,
// which is how the per-preset key itself is passed.
void PanelMapping::toggleChanged (juce::Button& toggle, int presetWord)
{
    // JUCE flips the toggle before it reports the click, so this is already the new state.
    const auto on = toggle.getToggleState();
    // A setting without a sysex id is not sent but is still stored below, whereas
    // cvDestinationChosen gives up in that case.
    if (const auto sysexId = sysexIdOf (toggle.getName()); sysexId >= 0)
        processor->sendGlobalSysexToHardware (sysexId, 0, on ? 1 : 0);
    properties->setValue (toggle.getName(), on);
    properties->saveIfNeeded();
    if (presetWord >= 0)
        setPresetWord (presetWord, on ? 1 : 0);
}

// Restores the defaults once the user agrees. Where the input boxes are reset, they notify
// asynchronously, so each one that really changes comes back through comboBoxChanged and is sent
// and stored like a choice by the user.
void PanelMapping::askRestore()
{
    Alerts::askOkCancel (AlertIcon::warning, "Warning", "This will restore all mappings to factory default values.\n\nAre you sure ?",
                         [self = juce::WeakReference<PanelMapping> (this)] (bool ok)
                         {
                             if (self == nullptr || ! ok)
                                 return;
                             auto& page = *self;
                             // The stored sysex_id, or 0 when none is stored, takes the place of
                             // the marker in the message.
                             page.processor->createAndSendSysex (OutgoingMessages::fillSysexId (
                                 "F0 04 0C 18 7D 00 00 00 00 00 00 00 00 00 01 [sysex id] F7", page.properties->getIntValue ("sysex_id", 0)));

                             // Unless every preset keeps its own routing, the inputs go back to their default.
                             if (! page.map_per_preset->getToggleState())
                                 for (auto* box : { page.ext_pitch_map.get(), page.ext_vol_map.get(), page.ext_gate_map.get() })
                                     box->setSelectedId (1, juce::sendNotificationAsync);

                             // The requests follow the restore message, so that the replies tell
                             // what the instrument holds after it.
                             page.processor->requestGlobal();
                             page.processor->requestMapping();
                         });
}

int PanelMapping::sysexIdOf (const juce::String& settingName) const
{
    const auto cell = GlobalSettingsTable (settingsTable).findByName (settingName)["SysexID"].toString();
    // An empty cell, or a name missing from the table, gives -1. Converted directly it would read
    // as 0, which the callers accept as a real id.
    return cell.isNotEmpty() ? cell.getIntValue() : -1;
}

// Writes one setting into the unpacked preset. The index is not checked here; the callers pass the
// four words 179 to 182.
void PanelMapping::setPresetWord (int word, int value)
{
    // The lock is taken before the pointer is tested, so the preset cannot be exchanged between
    // the test and the write by code that holds the same lock. With no current preset nothing is
    // written.
    const juce::ScopedLock guard (processor->currentPresetLock);
    if (processor->currentPreset != nullptr)
        processor->currentPreset->unpackedPreset[(size_t) word] = (juce::uint16) value;
}
