#include "InstanceRegistry.h"
#include <mutex>

namespace
{
    std::mutex& registryLock()
    {
        static std::mutex lock;
        return lock;
    }
}

int InstanceRegistry::registerInstance()
{
    std::scoped_lock lock (registryLock());
    ++howMuchInstances;
    return ++instancesCounter;
}

void InstanceRegistry::unregisterInstance (int instanceNumber)
{
    std::scoped_lock lock (registryLock());
    --howMuchInstances;
    if (activeInstanceID == instanceNumber)
        activeInstanceID = -1;
}

bool InstanceRegistry::decideAtEditorCreation (int instanceNumber, bool presetRestoredFromState, bool instanceIsActive)
{
    std::scoped_lock lock (registryLock());

    if (howMuchInstances <= 1)
    {
        activeInstanceID = instanceNumber;
        return true;
    }

    // Another instance holds the role: a fresh instance gives way, and so does one whose sound
    // was restored once the role belongs to someone else.
    if (! presetRestoredFromState && activeInstanceID != -1)
        instanceIsActive = false;

    if (activeInstanceID != -1 && activeInstanceID != instanceNumber)
        instanceIsActive = false;
    else
        activeInstanceID = instanceNumber;

    return instanceIsActive;
}
