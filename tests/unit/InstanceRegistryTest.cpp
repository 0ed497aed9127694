#include <gtest/gtest.h>
#include "Host/InstanceRegistry.h"
#include <thread>
#include <vector>

namespace
{
    /** Instances as the registry sees them: a number and the two flags of each. */
    struct Instance
    {
        int number = InstanceRegistry::registerInstance();
        bool active = true;
        bool presetRestored = false;
        bool alive = true;

        /** What creating an editor does: the decision, then the editor of an active instance
            protects it from then on. */
        void openEditor()
        {
            active = InstanceRegistry::decideAtEditorCreation (number, presetRestored, active);
            if (active)
                presetRestored = true;
        }

        void destroy()
        {
            if (alive)
                InstanceRegistry::unregisterInstance (number);
            alive = false;
        }

        ~Instance() { destroy(); }
    };

    class InstanceRegistryTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_EQ (InstanceRegistry::howMuchInstances.load(), 0);
            ASSERT_EQ (InstanceRegistry::activeInstanceID.load(), -1);
        }
    };
}

TEST_F (InstanceRegistryTest, AnInstanceAloneIsAlwaysActive)
{
    Instance a;
    a.active = false; // as after a state saved inactive
    a.openEditor();
    EXPECT_TRUE (a.active);
    a.openEditor();
    EXPECT_TRUE (a.active);
    EXPECT_EQ (InstanceRegistry::activeInstanceID.load(), a.number);
}

TEST_F (InstanceRegistryTest, FirstEditorOpenedTakesTheRoleAndKeepsIt)
{
    Instance a, b;
    b.openEditor();
    a.openEditor();
    EXPECT_TRUE (b.active);
    EXPECT_FALSE (a.active);

    // B's editor closes and reopens any number of times; A stays inactive.
    for (int i = 0; i < 3; ++i)
    {
        b.openEditor();
        a.openEditor();
        EXPECT_TRUE (b.active);
        EXPECT_FALSE (a.active);
    }
}

TEST_F (InstanceRegistryTest, RoleIsFreedWhenItsHolderIsDestroyed)
{
    Instance a, b, c;
    b.openEditor();
    a.openEditor();
    b.destroy();
    EXPECT_EQ (InstanceRegistry::activeInstanceID.load(), -1);

    // A takes the free role but stays inactive while another instance exists...
    a.openEditor();
    EXPECT_FALSE (a.active);
    EXPECT_EQ (InstanceRegistry::activeInstanceID.load(), a.number);
    // ...and a fresh instance opens inactive, because the role is held.
    c.openEditor();
    EXPECT_FALSE (c.active);

    // Once A is alone it is active again.
    c.destroy();
    a.openEditor();
    EXPECT_TRUE (a.active);
}

TEST_F (InstanceRegistryTest, ProjectReloadWithOneInstanceSavedInactive)
{
    // Both restored named presets; the one saved inactive comes back inactive and unprotected.
    struct Case { bool inactiveOpensFirst; bool savedActiveEndsActive; };
    for (auto c : { Case { false, true }, Case { true, false } })
    {
        Instance savedActive, savedInactive;
        savedActive.presetRestored = true;
        savedInactive.active = false;

        if (c.inactiveOpensFirst)
        {
            savedInactive.openEditor();
            savedActive.openEditor();
        }
        else
        {
            savedActive.openEditor();
            savedInactive.openEditor();
        }
        EXPECT_EQ (savedActive.active, c.savedActiveEndsActive);
        EXPECT_FALSE (savedInactive.active);
    }
}

TEST_F (InstanceRegistryTest, NumbersAreNeverReused)
{
    auto first = std::make_unique<Instance>();
    auto second = std::make_unique<Instance>();
    EXPECT_EQ (second->number, first->number + 1);
    EXPECT_EQ (InstanceRegistry::howMuchInstances.load(), 2);

    auto lastNumber = second->number;
    first.reset();
    second.reset();
    Instance third;
    EXPECT_EQ (third.number, lastNumber + 1);
    EXPECT_EQ (InstanceRegistry::howMuchInstances.load(), 1);
}

TEST_F (InstanceRegistryTest, CountsStayExactAcrossThreads)
{
    constexpr int threads = 8, perThread = 500;
    auto counterBefore = InstanceRegistry::instancesCounter.load();

    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([]
        {
            for (int i = 0; i < perThread; ++i)
            {
                auto n = InstanceRegistry::registerInstance();
                InstanceRegistry::decideAtEditorCreation (n, false, true);
                InstanceRegistry::unregisterInstance (n);
            }
        });
    for (auto& w : workers)
        w.join();

    EXPECT_EQ (InstanceRegistry::howMuchInstances.load(), 0);
    EXPECT_EQ (InstanceRegistry::instancesCounter.load(), counterBefore + threads * perThread);
    // Every holder was destroyed, so nobody can still hold the role.
    EXPECT_EQ (InstanceRegistry::activeInstanceID.load(), -1);
}
