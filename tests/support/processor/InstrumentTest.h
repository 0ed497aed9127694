#pragma once

#include "JucePrinters.h"
#include "PluginProcessor.h"
#include "RecordingPageLink.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"

/** A processor talking to a simulated instrument, in a temporary data folder. start() builds
    it with the instrument's ports ("Zorv Kolt 9") chosen on the first start and forgets what
    the start-up sent. */
class InstrumentTest : public TempDataFolderTest
{
protected:
    void start (HostKind host = HostKind::other,
                juce::StringArray inputs = { SimulatedInstrument::defaultPortName },
                juce::StringArray outputs = { SimulatedInstrument::defaultPortName });
    /** As if the editor opened: the pages get what the processor asks of them. */
    void openEditor();

    /** Runs the message loop for a while, so timers and posted calls happen. */
    static void pump (int milliseconds = 20);
    /** Waits for what the processor sent to leave and the instrument's replies to be handled,
        then delivers what was posted. */
    void settle();

    /** Every message sent to the instrument since the last clear, as hex text ("F0 04 0C ..."),
        once what the processor sent so far has left for the cable. */
    juce::StringArray sentHex() const;
    void clearSent();
    /** Waits until what the processor sent so far has left for the cable (unless the test's
        own clock holds it). */
    void waitForOutgoing() const;

    static juce::String hexOf (const juce::MidiMessage& message);
    static juce::MidiMessage sysexFromHex (const juce::String& hex);

    SimulatedInstrument instrument;
    /** The clock that the next processor paces its messages by and the instrument's cables
        drain by (null: the instrument's own, an InstantClock). */
    std::shared_ptr<PacingClock> pacingClock;
    RecordingPageLink pages;
    std::unique_ptr<PluginAudioProcessor> processor;

    void TearDown() override;
};
