/*
 * Runs a processor and the simulated instrument in one process and gives tests points at which the
 * traffic between them has come to rest. settle() follows a message's path: out of the processor,
 * through the instrument and its replies, then through the message loop to the pages. With a
 * ManualClock the first step is left out, since only the test can let that time pass.
 */
#include "InstrumentTest.h"
#include "Protocol/SysexText.h"
#include "TestClocks.h"

void InstrumentTest::start (HostKind host, juce::StringArray inputs, juce::StringArray outputs)
{
    instrument.setDevices (inputs, outputs);
    if (pacingClock != nullptr)
        instrument.setCableClock (pacingClock);
    // The null check is made at each call, because the callback is set before the processor exists
    // and stays after it is gone.
    instrument.waitFirstFor ([this] { if (processor != nullptr) processor->waitForOutgoingMessages(); });
    auto environment = instrument.processorEnvironment (host);
    processor = std::make_unique<PluginAudioProcessor> (std::move (environment));
    settle();
    clearSent();
}

void InstrumentTest::openEditor()
{
    processor->setPageLink (&pages);
}

void InstrumentTest::TearDown()
{
    if (processor != nullptr)
        processor->setPageLink (nullptr);
    // An instance that goes sends its goodbye, at the cable's pace.
    if (auto* manual = dynamic_cast<ManualClock*> (pacingClock.get()))
        manual->allowSeconds (2.0);
    processor.reset();
}

void InstrumentTest::pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

void InstrumentTest::waitForOutgoing() const
{
    // On a clock of the test's own, the messages wait for the time the test allows.
    if (processor != nullptr && dynamic_cast<ManualClock*> (pacingClock.get()) == nullptr)
        processor->waitForOutgoingMessages();
}

void InstrumentTest::settle()
{
    waitForOutgoing();
    instrument.waitUntilIdle();
    pump (5);
}

void InstrumentTest::clearSent()
{
    // A message still queued would otherwise leave after the clear and show up in the next
    // sentHex().
    waitForOutgoing();
    instrument.clearSentMessages();
}

juce::StringArray InstrumentTest::sentHex() const
{
    waitForOutgoing();
    juce::StringArray texts;
    for (auto& m : instrument.sentMessages())
        texts.add (hexOf (m));
    return texts;
}

juce::String InstrumentTest::hexOf (const juce::MidiMessage& message)
{
    return juce::String::toHexString (message.getRawData(), message.getRawDataSize()).toUpperCase();
}

juce::MidiMessage InstrumentTest::sysexFromHex (const juce::String& hex)
{
    auto bytes = SysexText::toBytes (hex);
    return juce::MidiMessage (bytes.data(), (int) bytes.size());
}
