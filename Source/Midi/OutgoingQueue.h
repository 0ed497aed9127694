#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

/** The way out to the instrument's output: messages leave in the order they were sent, and no
    caller waits for another caller's message on the wire. While the output is free a short
    message goes out at once, on the caller's thread. A long one (a whole bank holds a cable for
    about a minute), and every message sent while another is going out, leave in turn from the
    queue's own thread. Any thread. */
class OutgoingQueue
{
public:
    /** Longer than any one preset or settings dump, but not a bank: a third of a second on a cable. */
    static constexpr int longMessageBytes = 1024;

    using Output = std::function<void (const juce::MidiMessage&)>;

    /** The output is called by one thread at a time. */
    explicit OutgoingQueue (Output output);
    ~OutgoingQueue();

    void send (const juce::MidiMessage& message);

    /** Lets every message sent so far go out, waiting for it, and stops the queue's thread;
        messages sent afterwards are dropped. Not from the output itself. */
    void finish();

private:
    void run();

    Output output;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<juce::MidiMessage> waiting;
    bool sending = false, finishing = false, finished = false;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (OutgoingQueue)
};
