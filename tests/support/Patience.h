#pragma once

#include <chrono>
#include <functional>
#include <thread>

/** How long a test waits for what it expects (another process, a window, a file, a thread's
    state) before it says that it never came. A wait ends as soon as its condition holds, so the
    length costs a passing test nothing; it is long because a busy machine, under the sanitizers,
    may take fifty times as long over the same work as a quiet one. */
namespace Patience
{
    constexpr int ms = 30000;

    /** Sleeps in steps until the condition holds or the time is up; whether it held. The answer
        is that of the look that saw it hold: a window that shows for a moment, or a search that
        misses it once, is not asked about twice. */
    inline bool sleepUntil (const std::function<bool()>& condition, int timeoutMs = ms, int stepMs = 5)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
        while (! condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (stepMs));
        }
        return true;
    }
}
