#pragma once

#include <atomic>

/** The process-wide counts behind the one-active-instance rule. Atomic, because hosts may
    create and destroy instances on more than one thread. */
struct InstanceRegistry
{
    static inline std::atomic<int> howMuchInstances { 0 };
    static inline std::atomic<int> instancesCounter { 0 };
    static inline std::atomic<int> activeInstanceID { -1 };

    /** Counts a new instance and gives it its number (1 for the first of the process). */
    static int registerInstance()
    {
        ++howMuchInstances;
        return ++instancesCounter;
    }

    /** Uncounts an instance and frees the active role if it held it. */
    static void unregisterInstance (int instanceNumber)
    {
        --howMuchInstances;
        auto expected = instanceNumber;
        activeInstanceID.compare_exchange_strong (expected, -1);
    }
};
