#pragma once

#include <atomic>

/** The process-wide counts behind the one-active-instance rule: within one process only one
    instance drives the instrument. The counts are atomic and every change that reads and
    writes them together happens under one lock, because hosts may create, open and destroy
    instances on more than one thread. */
struct InstanceRegistry
{
    static inline std::atomic<int> howMuchInstances { 0 };
    static inline std::atomic<int> instancesCounter { 0 };
    static inline std::atomic<int> activeInstanceID { -1 };

    /** Counts a new instance and gives it its number (1 for the first of the process; numbers
        are never reused). */
    static int registerInstance();

    /** Uncounts an instance and frees the active role if it held it. */
    static void unregisterInstance (int instanceNumber);

    /** The decision made each time an instance's editor is created: whether the instance stays
        (or, when it is alone, becomes) active. Takes the active role when it is free or already
        held by this instance, even for an instance that stays inactive. An instance that is
        alone is always active. */
    static bool decideAtEditorCreation (int instanceNumber, bool presetRestoredFromState, bool instanceIsActive);
};
