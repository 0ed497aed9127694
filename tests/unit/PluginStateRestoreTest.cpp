/*
 * These tests save and restore a plugin instance's state while simulated instruments record the
 * ports and the traffic. A state block holds an encoded sound followed by an active flag.
 * Restoring takes the flag, which decides whether the output port is open, and the sound, which
 * goes into the current preset and the parameters and, for an active instance and a named sound,
 * on to the instrument. On the message thread the ports follow at once; from another thread they
 * wait until the message loop runs. Tests therefore pump that loop before looking at ports, and
 * wait for outgoing messages before counting them.
 */
#include <gtest/gtest.h>
#include "Storage/PluginState.h"
#include "PluginProcessor.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"
#include <thread>

// What restoring a saved state does to an instance and what it sends to the instrument.

namespace
{
    const juce::String instrumentPort = "Zorv Kolt 9 MIDI 1";

    std::unique_ptr<PluginAudioProcessor> startInstanceOnThePort (SimulatedInstrument& instrument)
    {
        // The ports must exist before the processor is created, because the tests expect a new
        // instance to have its output open already.
        instrument.setDevices ({ instrumentPort }, { instrumentPort });
        return std::make_unique<PluginAudioProcessor> (instrument.processorEnvironment());
    }

    int idOf (PluginAudioProcessor& p, const char* name) { return p.getParameterIDFromName (name); }

    /** A sound with a name and a few values that a fresh instance does not have. */
    SysexReader namedSound (PluginAudioProcessor& p, const juce::String& name)
    {
        SysexReader sound;
        sound.setPresetName (name);
        auto& manager = p.getParametersManager();
        // A parameter's row gives the place of its value in the unpacked sound, so the tests can
        // name parameters without fixed positions.
        sound.unpackedPreset[(size_t) manager.getRow (idOf (p, "p_Filter_Cutoff"))->structureId] = 8000;
        sound.unpackedPreset[(size_t) manager.getRow (idOf (p, "p_Arp_Pattern"))->structureId] = 4;
        sound.unpackedPreset[(size_t) manager.getRow (idOf (p, "p_Osc1_On"))->structureId] = 1;
        sound.sequence.firstStep = 3;
        sound.sequence.lastStep = 40;
        // Comes after the name, the values and the steps are set, because the tests go on to use
        // the encoded form from getDump().
        sound.fillMemoryFromPreset();
        return sound;
    }

    juce::MemoryBlock stateOf (const juce::MemoryBlock& dump, bool active)
    {
        juce::MemoryBlock block;
        PluginState::write (block, dump, active);
        return block;
    }

    juce::String currentName (PluginAudioProcessor& p)
    {
        // The preset may be replaced by a restore on another thread, so reading it takes the same
        // lock. The name is returned as a copy of its own, usable after the lock is released.
        const juce::ScopedLock guard (p.currentPresetLock);
        return p.currentPreset->getPresetName();
    }

    juce::uint16 currentWord (PluginAudioProcessor& p, const char* parameter)
    {
        const juce::ScopedLock guard (p.currentPresetLock);
        return p.currentPreset->unpackedPreset[(size_t) p.getParametersManager().getRow (idOf (p, parameter))->structureId];
    }

    bool isPanelSound (const juce::MidiMessage& m)
    {
        // The length is tested first, so the bytes up to 755 are read only when the message has
        // them.
        auto* b = m.getRawData();
        return m.getRawDataSize() == 756 && b[0] == 0xf0 && b[1] == 0x04 && b[2] == 0x0c && b[3] == 0x04 && b[4] == 0x05
            && b[755] == 0xf7;
    }
}

class PluginStateRestore : public TempDataFolderTest
{
protected:
    // Two separate instruments keep the traffic of two instances apart. As fixture members they
    // outlive the processors, which are locals of the tests.
    SimulatedInstrument instrument, otherInstrument;
};

TEST_F (PluginStateRestore, SavedStateIsTheEncodedSoundThenTheActiveFlag)
{
    auto p = startInstanceOnThePort (instrument);
    auto sound = namedSound (*p, "Saved Sound");
    {
        // The inner block limits the lock to the copy, so it is released before the state is asked
        // for.
        const juce::ScopedLock guard (p->currentPresetLock);
        *p->currentPreset = sound;
    }

    juce::MemoryBlock state;
    p->getStateInformation (state);

    // The parts add up to 756 bytes of sound, 8 bytes of header, 83 bytes of text and a closing
    // zero: 848. The header's last four bytes are the text length, lowest byte first, so 53 00 00
    // 00 is 83.
    ASSERT_EQ (state.getSize(), 848u);
    EXPECT_EQ (juce::MemoryBlock (state.getData(), 756), sound.getDump());
    auto* bytes = static_cast<const juce::uint8*> (state.getData());
    const juce::uint8 magicAndLength[] = { 0x56, 0x43, 0x32, 0x21, 0x53, 0x00, 0x00, 0x00 };
    EXPECT_EQ (juce::MemoryBlock (bytes + 756, 8), juce::MemoryBlock (magicAndLength, 8));
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes + 764, 83),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PLUGINSETTINGS pluginInstanceIsActive=\"1\"/>");
    EXPECT_EQ (bytes[847], 0);

    // Sets the flag alone and leaves the port as it is. "0" is as long as "1", so the text can be
    // read with the same length.
    p->instanceIsActive = false;
    p->getStateInformation (state);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) state.getData() + 764, 83).getLastCharacters (5), "\"0\"/>");
}

TEST_F (PluginStateRestore, RestoreCases)
{
    enum class Other { none, exists };
    struct Case
    {
        const char* what;
        // Builds the block from a dump handed in later, because encoding a sound needs the
        // parameter table of a running processor.
        std::function<juce::MemoryBlock (const juce::MemoryBlock& dump)> block;
        Other other;
        bool activeAfter, outputOpenAfter;
        const char* nameAfter;
        bool restored; // the parameters take their values from the sound
        bool sent;     // the sound goes to the instrument's panel
        bool refreshed;
    };
    // Takes the block by value and returns the changed copy, so the caller's dump stays intact.
    auto withByte = [] (juce::MemoryBlock dump, size_t index, juce::uint8 value)
    {
        static_cast<juce::uint8*> (dump.getData())[index] = value;
        return dump;
    };

    // The flag and the sound are judged separately. A byte of 0x90 is not allowed inside SysEx
    // data, so that sound is refused, yet the instance still goes inactive as its flag says. With
    // 755 bytes, one short of a sound, neither is taken: the instance stays active and its preset
    // nameless. An inactive instance takes over name and parameters but sends nothing.
    const Case cases[] = {
        { "saved active", [] (auto& d) { return stateOf (d, true); }, Other::none, true, true, "Restored", true, true, true },
        { "756-byte dump alone", [] (auto& d) { return d; }, Other::none, true, true, "Restored", true, true, true },
        { "saved inactive beside another instance", [] (auto& d) { return stateOf (d, false); }, Other::exists,
          false, false, "Restored", true, false, true },
        // Honoured alone too: the host may be restoring a project's instances one at a time.
        { "saved inactive, alone", [] (auto& d) { return stateOf (d, false); }, Other::none, false, false, "Restored", true, false, true },
        { "755 bytes", [] (auto& d) { return juce::MemoryBlock (d.getData(), 755); }, Other::exists, true, true, "", false, false, false },
        { "dump with a byte above 7F", [&] (auto& d) { return stateOf (withByte (d, 300, 0x90), false); }, Other::exists,
          false, false, "", false, false, false },
        { "dump without F0", [&] (auto& d) { return stateOf (withByte (d, 0, 0x00), true); }, Other::none, true, true, "", false, false, false },
        { "dump without F7", [&] (auto& d) { return withByte (d, 755, 0x00); }, Other::none, true, true, "", false, false, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = startInstanceOnThePort (instrument);
        std::unique_ptr<PluginAudioProcessor> other;
        if (c.other == Other::exists)
            other = startInstanceOnThePort (otherInstrument);

        // The port must be open beforehand, or finding it closed after the restore would prove
        // nothing. Clearing then removes the start-up messages from the count.
        ASSERT_EQ (instrument.openOutputNames().size(), 1);
        instrument.clearSentMessages();
        otherInstrument.clearSentMessages();
        auto block = c.block (namedSound (*p, "Restored").getDump());
        p->setStateInformation (block.getData(), (int) block.getSize());

        // These are read without running the message loop: a restore on the message thread has
        // finished its work on the ports when it returns.
        EXPECT_EQ (p->instanceIsActive.load(), c.activeAfter);
        EXPECT_EQ (instrument.openOutputNames().size(), c.outputOpenAfter ? 1 : 0);
        EXPECT_EQ (currentName (*p), juce::String (c.nameAfter));
        EXPECT_EQ (p->guiNeedsRefresh.load(), c.refreshed);
        EXPECT_EQ (p->presetRestoredFromState.load(), c.sent);

        // Messages leave through a queue. Waiting matters for the silent cases too, since an
        // unwanted message might otherwise still be on its way when the list is read.
        p->waitForOutgoingMessages();
        auto sent = instrument.sentMessages();
        if (c.sent)
        {
            ASSERT_EQ (sent.size(), 1u);
            EXPECT_TRUE (isPanelSound (sent[0]));
        }
        else
        {
            EXPECT_TRUE (sent.empty());
        }

        if (c.restored)
        {
            // Parameters are seen as fractions of their range: 8000 of 16383, pattern 4 of a
            // highest 5, and steps 3 and 40 of a highest 63.
            EXPECT_FLOAT_EQ (p->getParameter (idOf (*p, "p_Filter_Cutoff")), 8000.0f / 16383.0f);
            EXPECT_FLOAT_EQ (p->getParameter (idOf (*p, "p_Arp_Pattern")), 4.0f / 5.0f);
            EXPECT_FLOAT_EQ (p->getParameter (idOf (*p, "p_Osc1_On")), 1.0f);
            EXPECT_FLOAT_EQ (p->getParameter (idOf (*p, "SequenceFirstStep")), 3.0f / 63.0f);
            EXPECT_FLOAT_EQ (p->getParameter (idOf (*p, "SequenceLastStep")), 40.0f / 63.0f);
        }
        else
        {
            EXPECT_EQ (p->getParameter (idOf (*p, "p_Filter_Cutoff")), 0.0f);
        }
        // A restore must not make the second instance send anything either, whether it exists in
        // this case or not.
        EXPECT_TRUE (otherInstrument.sentMessages().empty());
    }
}

TEST_F (PluginStateRestore, SoundWithoutANameComesBackIntoTheParametersButIsNotSent)
{
    // A new instance's sound has no name: what the host saved of it must still come back.
    auto p = startInstanceOnThePort (instrument);
    auto sound = namedSound (*p, "");
    auto block = stateOf (sound.getDump(), true);
    instrument.clearSentMessages();

    p->setStateInformation (block.getData(), (int) block.getSize());

    // Checks the preset itself and then the parameter, so a restore that updated just one of them
    // would be noticed.
    EXPECT_EQ (currentWord (*p, "p_Filter_Cutoff"), 8000);
    EXPECT_FLOAT_EQ (p->getParameter (idOf (*p, "p_Filter_Cutoff")), 8000.0f / 16383.0f);
    EXPECT_TRUE (instrument.sentMessages().empty());
    EXPECT_FALSE (p->presetRestoredFromState.load());
    EXPECT_TRUE (p->guiNeedsRefresh.load());
}

TEST_F (PluginStateRestore, StateSavedActiveMakesAnInactiveInstanceDriveAgain)
{
    auto p = startInstanceOnThePort (instrument);
    auto other = startInstanceOnThePort (otherInstrument);

    auto inactive = stateOf (namedSound (*p, "First").getDump(), false);
    p->setStateInformation (inactive.getData(), (int) inactive.getSize());
    ASSERT_FALSE (p->instanceIsActive.load());
    // The port has to be closed at this point, so that finding it open at the end shows it was
    // reopened.
    ASSERT_TRUE (instrument.openOutputNames().isEmpty());

    // While inactive it sends nothing at all.
    instrument.clearSentMessages();
    p->requestGlobal();
    EXPECT_TRUE (instrument.sentMessages().empty());

    auto active = stateOf (namedSound (*p, "Second").getDump(), true);
    p->setStateInformation (active.getData(), (int) active.getSize());

    EXPECT_TRUE (p->instanceIsActive.load());
    EXPECT_EQ (instrument.openOutputNames(), juce::StringArray (instrumentPort));
    p->waitForOutgoingMessages();
    auto sent = instrument.sentMessages();
    // Exactly one message also means that the request made while inactive was dropped, not kept
    // back and sent on reopening.
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_TRUE (isPanelSound (sent[0]));
    EXPECT_EQ (currentName (*p), "Second");
}

TEST_F (PluginStateRestore, RestoreFromAHostThreadLeavesThePortsToTheMessageThread)
{
    auto p = startInstanceOnThePort (instrument);
    auto other = startInstanceOnThePort (otherInstrument);
    instrument.clearSentMessages();

    auto inactive = stateOf (namedSound (*p, "Elsewhere").getDump(), false);
    // Joining at once blocks the message thread until the restore returns. The restore must
    // therefore not wait for the message thread, or both would hang.
    std::thread ([&] { p->setStateInformation (inactive.getData(), (int) inactive.getSize()); }).join();

    // The flag holds at once; the port closes when the message thread gets to it.
    EXPECT_FALSE (p->instanceIsActive.load());
    EXPECT_EQ (currentName (*p), "Elsewhere");
    // Gives the message loop 50 ms to carry out the port change that the other thread left to it.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (instrument.openOutputNames().isEmpty());

    auto active = stateOf (namedSound (*p, "Back").getDump(), true);
    std::thread ([&] { p->setStateInformation (active.getData(), (int) active.getSize()); }).join();
    EXPECT_TRUE (p->instanceIsActive.load());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // Reopened first, then the sound: it reaches the instrument.
    EXPECT_EQ (instrument.openOutputNames(), juce::StringArray (instrumentPort));
    p->waitForOutgoingMessages();
    auto sent = instrument.sentMessages();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_TRUE (isPanelSound (sent[0]));
}

TEST_F (PluginStateRestore, AValueTheHostSetsBeforeTheRestoreIsAnnouncedStays)
{
    // A host restores from a thread of its own and sets a parameter before the message thread
    // announces the restored values: the announcement carries the host's newer value.
    auto p = startInstanceOnThePort (instrument);
    // The sound has no name, so nothing goes to the instrument and the test is about the
    // parameters alone.
    auto block = stateOf (namedSound (*p, "").getDump(), true);
    std::thread ([&] { p->setStateInformation (block.getData(), (int) block.getSize()); }).join();

    const auto id = idOf (*p, "p_Filter_Cutoff");
    auto* cutoff = p->getParameters()[id];
    struct Heard : juce::AudioProcessorListener
    {
        explicit Heard (int i) : index (i) {}
        // Keeps the values of the one parameter under test; a restore announces others as well,
        // and those would spoil the comparison.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float v) override { if (i == index) values.push_back (v); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        int index;
        std::vector<float> values;
    } heard (id);
    p->addListener (&heard);
    // Set before the message loop has run since the restore, so the announcement is still pending.
    // The restored value would be 8000 / 16383, about 0.49, and is easily told from 0.25.
    cutoff->setValueNotifyingHost (0.25f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // The listener is a local declared after the processor and is destroyed before it, so it has
    // to be taken off the list first.
    p->removeListener (&heard);

    EXPECT_FLOAT_EQ (cutoff->getValue(), 0.25f);
    for (auto v : heard.values)
        EXPECT_FLOAT_EQ (v, 0.25f) << "the host never hears the older restored value";
}
