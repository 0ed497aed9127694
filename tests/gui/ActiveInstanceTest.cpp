#include <gtest/gtest.h>
#include "Host/InstanceRegistry.h"
#include "Storage/PluginState.h"
#include "PluginProcessor.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"

// Several instances in one process: only one of them drives the instrument.

namespace
{
    const juce::String instrumentPort = "Zorv Kolt 9 MIDI 1";

    /** One instance with an instrument of its own, so the test sees who sends what. */
    struct Instance
    {
        SimulatedInstrument instrument;
        std::unique_ptr<PluginAudioProcessor> processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor;

        Instance()
        {
            instrument.setDevices ({ instrumentPort }, { instrumentPort });
            processor = std::make_unique<PluginAudioProcessor> (instrument.processorEnvironment());
            instrument.waitFirstFor ([this] { processor->waitForOutgoingMessages(); });
        }

        ~Instance()
        {
            editor.reset();
            processor.reset();
        }

        void openEditor() { editor.reset (processor->createEditor()); }
        void closeEditor() { editor.reset(); }
        bool active() const { return processor->instanceIsActive; }

        /** A request reaches the instrument. */
        bool sends()
        {
            instrument.clearSentMessages();
            processor->requestGlobal();
            return ! instrument.sentMessages().empty();
        }

        /** The instrument's messages reach the instance. */
        bool hears() { return instrument.sendFromDevice (instrumentPort, juce::MidiMessage::controllerEvent (1, 0, 0)); }

        bool drives() { return sends() && hears(); }
        bool silent() { return ! sends() && ! hears(); }

        void restore (bool savedActive, const juce::String& name)
        {
            SysexReader sound;
            sound.setPresetName (name);
            sound.fillMemoryFromPreset();
            juce::MemoryBlock state;
            PluginState::write (state, sound.getDump(), savedActive);
            processor->setStateInformation (state.getData(), (int) state.getSize());
        }
    };
}

class ActiveInstance : public TempDataFolderTest
{
protected:
    void SetUp() override { ASSERT_EQ (InstanceRegistry::howMuchInstances.load(), 0); }
};

TEST_F (ActiveInstance, InstanceAloneDrivesOnceItsEditorOpensEvenWhenSavedInactive)
{
    Instance a;
    EXPECT_TRUE (a.drives());
    a.restore (false, "Saved Inactive");
    EXPECT_FALSE (a.active());
    EXPECT_FALSE (a.sends());
    a.openEditor();
    EXPECT_TRUE (a.active());
    EXPECT_TRUE (a.drives());
    a.closeEditor();
    a.openEditor();
    EXPECT_TRUE (a.drives());
}

TEST_F (ActiveInstance, FirstEditorOpenedDrivesTheOtherGivesWay)
{
    Instance a, b;
    b.openEditor();
    a.openEditor();

    EXPECT_TRUE (b.active());
    EXPECT_FALSE (a.active());
    EXPECT_TRUE (b.drives());
    EXPECT_TRUE (a.silent());

    // B's editor closes and reopens; A stays out of the way.
    b.closeEditor();
    EXPECT_TRUE (a.silent());
    b.openEditor();
    a.closeEditor();
    a.openEditor();
    EXPECT_TRUE (b.drives());
    EXPECT_TRUE (a.silent());
}

TEST_F (ActiveInstance, WhenTheDriverGoesTheRoleIsFreeAndALoneInstanceTakesOver)
{
    auto a = std::make_unique<Instance>();
    auto b = std::make_unique<Instance>();
    b->openEditor();
    a->openEditor();
    ASSERT_FALSE (a->active());

    b.reset();
    EXPECT_EQ (InstanceRegistry::activeInstanceID.load(), -1);
    EXPECT_TRUE (a->silent()); // until its editor opens again

    {
        // With a further instance beside it, A takes the free role but stays inactive, and the
        // newcomer gives way to the role's holder.
        Instance c;
        a->closeEditor();
        a->openEditor();
        c.openEditor();
        EXPECT_TRUE (a->silent());
        EXPECT_TRUE (c.silent());
    }

    // Alone, A is the active instance again: its ports reopen.
    a->closeEditor();
    a->openEditor();
    EXPECT_TRUE (a->active());
    EXPECT_TRUE (a->drives());
}

TEST_F (ActiveInstance, ProjectReloadBringsTheSavedRolesBack)
{
    Instance savedActive, savedInactive;
    savedActive.restore (true, "Lead");
    savedInactive.restore (false, "Bass");

    EXPECT_FALSE (savedInactive.active());
    EXPECT_TRUE (savedInactive.instrument.openOutputNames().isEmpty());

    savedActive.openEditor();
    savedInactive.openEditor();
    EXPECT_TRUE (savedActive.drives());
    EXPECT_TRUE (savedInactive.silent());
}

TEST_F (ActiveInstance, AProjectRestoredOneInstanceAtATimeHasOneDriver)
{
    // The host makes and restores each instance before it makes the next.
    Instance savedInactive;
    savedInactive.restore (false, "Bass");
    EXPECT_FALSE (savedInactive.sends());

    Instance savedActive;
    savedActive.restore (true, "Lead");
    EXPECT_TRUE (savedActive.drives());
    EXPECT_FALSE (savedInactive.sends());

    savedActive.openEditor();
    savedInactive.openEditor();
    EXPECT_TRUE (savedActive.drives());
    EXPECT_TRUE (savedInactive.silent());
}

TEST_F (ActiveInstance, InstanceNumbersKeepGrowing)
{
    int last = 0;
    {
        Instance a, b;
        EXPECT_EQ (b.processor->getInstanceNumber(), a.processor->getInstanceNumber() + 1);
        EXPECT_EQ (InstanceRegistry::howMuchInstances.load(), 2);
        last = b.processor->getInstanceNumber();
    }
    Instance c;
    EXPECT_EQ (c.processor->getInstanceNumber(), last + 1);
}
