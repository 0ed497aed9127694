/*
 * Loads each built format of the plug-in as a host would and checks what the host then sees: name,
 * MIDI, parameters, untouched audio, accepted channel layouts and how the build registers. The
 * parameterised tests run once for each build in the list near the end and load an instance of
 * their own where they need one, so no plug-in state passes between them. The last test stands
 * outside that list, because it compares two builds with each other.
 */
#include "PluginHostFixture.h"

using Build = PluginHostTest::Build;

class HostLoading : public PluginHostTest, public testing::WithParamInterface<Build>
{
};

TEST_P (HostLoading, ShowsTheEditorWithItsParametersAndMidi)
{
    auto plugin = load (GetParam());
    ASSERT_NE (plugin, nullptr);

    auto expectedName = GetParam() == Build::vst3Instrument ? "Kolt 9 Editor-VI" : "Kolt 9 Editor";
    EXPECT_EQ (plugin->getName(), expectedName);
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_TRUE (plugin->producesMidi());

    auto descriptions = parameterDescriptions();
    // Both size checks are fatal because the loop further down indexes the two lists up to 175.
    ASSERT_EQ (descriptions.size(), 176);
    auto& parameters = plugin->getParameters();
    ASSERT_GE (parameters.size(), 176);

    if (GetParam() == Build::lv2)
    {
        // LV2 has no parameter indices: the host lists them by identifier, with a bypass of its own.
        juce::StringArray names;
        for (auto* p : parameters)
            names.add (p->getName (100));
        for (auto& d : descriptions)
            EXPECT_TRUE (names.contains (d)) << d;
        return;
    }

    // Host index = ID; a VST3 host may list the wrapper's MIDI-controller parameters after ours.
    for (int id = 0; id < 176; ++id)
        EXPECT_EQ (parameters[id]->getName (100), descriptions[id]) << "parameter " << id;
}

TEST_P (HostLoading, PassesAudioThroughUntouched)
{
    auto plugin = load (GetParam());
    ASSERT_NE (plugin, nullptr);

    plugin->enableAllBuses();
    plugin->prepareToPlay (44100.0, 512);

    // processBlock reads its input from and writes its output to the same buffer, so the buffer
    // needs the larger of the two channel counts.
    const int channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    ASSERT_GE (plugin->getTotalNumInputChannels(), 2);
    juce::AudioBuffer<float> buffer (channels, 512), original (channels, 512);
    // The fixed seed gives the same noise on each run, scaled from 0..1 to -1..1: a draw of 0.25
    // becomes -0.5.
    juce::Random random (42);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
    // Copied before processing, which works in place and would leave nothing to compare with.
    original.makeCopyOf (buffer);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    plugin->processBlock (buffer, midi);

    // Only input channels have a signal to pass through. The comparison is exact, with no
    // tolerance, and stops at the first differing sample.
    for (int c = 0; c < plugin->getTotalNumInputChannels(); ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (c, i), original.getSample (c, i)) << "channel " << c << " sample " << i;

    plugin->releaseResources();
}

TEST_P (HostLoading, OffersOneStereoInputAndOutputAndNothingWider)
{
    auto description = describe (GetParam());
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
    if (GetParam() == Build::vst2)
        EXPECT_TRUE (description.version.startsWith ("1.1.2")) << description.version;

    // LV2 fixes its ports in the bundle's description; VST2 announces the widest layout the
    // plug-in takes, which the host may ask for; a VST3 host asks the plug-in about each layout.
    if (GetParam() == Build::lv2)
        return;

    auto plugin = load (GetParam());
    ASSERT_NE (plugin, nullptr);
    using Set = juce::AudioChannelSet;
    struct Case { Set in, out; bool supported; bool vst3Only; };
    for (auto c : { Case { Set::stereo(), Set::stereo(), true, false }, Case { Set::mono(), Set::mono(), true, false },
                    Case { Set::mono(), Set::stereo(), false, true }, Case { Set::disabled(), Set::stereo(), true, true }, Case { Set::discreteChannels (64), Set::discreteChannels (64), false, false },
                    Case { Set::create5point1(), Set::create5point1(), false, false } })
    {
        if (c.vst3Only && GetParam() == Build::vst2)
            continue;
        // One bus each way in every case: a disabled input is still added, as a bus without
        // channels.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.supported) << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

// GoogleTest allows only letters, digits and underscores in these names, hence the replaced
// spaces.
INSTANTIATE_TEST_SUITE_P (Builds, HostLoading,
                          testing::Values (Build::vst3, Build::vst3Instrument, Build::lv2, Build::vst2),
                          [] (const auto& info) { return PluginHostTest::buildName (info.param).replace (" ", "_").toStdString(); });

TEST_F (PluginHostTest, TheInstrumentBuildRegistersAsAnInstrument)
{
    auto effect = describe (Build::vst3);
    auto instrument = describe (Build::vst3Instrument);

    EXPECT_FALSE (effect.isInstrument);
    EXPECT_TRUE (instrument.isInstrument);
    EXPECT_TRUE (instrument.category.contains ("Instrument")) << instrument.category;
    EXPECT_TRUE (instrument.category.contains ("Synth")) << instrument.category;
    // With equal IDs a host could not tell the two builds apart by ID.
    EXPECT_NE (effect.uniqueId, instrument.uniqueId);
}
