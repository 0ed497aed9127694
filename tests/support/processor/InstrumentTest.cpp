#include "InstrumentTest.h"
#include "Protocol/SysexText.h"

void InstrumentTest::start (HostKind host, juce::StringArray inputs, juce::StringArray outputs)
{
    instrument.setDevices (inputs, outputs);
    auto environment = instrument.processorEnvironment (host);
    environment.clock = pacingClock;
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
    processor.reset();
}

void InstrumentTest::pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

void InstrumentTest::settle()
{
    instrument.waitUntilIdle();
    pump (5);
}

juce::StringArray InstrumentTest::sentHex() const
{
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
