/*
 * Guards one callback pointer with a shared mutex. Several threads can be inside call together,
 * while the changing methods need the lock alone.
 */
#include "LibrarianMidiCallback.h"
#include <mutex>

void LibrarianCallbackSlot::set (LibrarianMidiCallback* callback)
{
    std::unique_lock guard (lock);
    current = callback;
}

void LibrarianCallbackSlot::setIfNone (LibrarianMidiCallback* callback)
{
    std::unique_lock guard (lock);
    if (current == nullptr)
        current = callback;
}

void LibrarianCallbackSlot::clearIf (LibrarianMidiCallback* callback)
{
    std::unique_lock guard (lock);
    if (current == callback)
        current = nullptr;
}

void LibrarianCallbackSlot::call (const juce::MidiMessage& message)
{
    // Held during the callback, which therefore must not change the slot itself: it would wait for
    // its own lock.
    std::shared_lock guard (lock);
    if (current != nullptr)
        current->handleIncomingMidiMessage (nullptr, message);
}
