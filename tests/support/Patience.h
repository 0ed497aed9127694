#pragma once

/** How long a test waits for what it expects (another process, a window, a file, a thread's
    state) before it says that it never came. A wait ends as soon as its condition holds, so the
    length costs a passing test nothing; it is long because a busy machine, under the sanitizers,
    may take fifty times as long over the same work as a quiet one. */
namespace Patience
{
    constexpr int ms = 30000;
}
