#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include <array>
#include <atomic>
#include <mutex>
#include <vector>

class ParametersManager;

/** The controller mapping ("CCMAPPING"): which parameter each MIDI controller carries, as
    controller number (decimal) -> the parameter's Description, empty for unassigned, in the
    order the entries were set.

    The tree belongs to the message thread (the mapping page edits it). A copy of the entries and
    a controller -> parameter ID table sit beside it for the MIDI threads; both follow every
    change of the tree, and a mapping received from the instrument on a MIDI thread goes into the
    copy at once and into the tree on the message thread. */
class ControllerMapping : private juce::ValueTree::Listener,
                          private juce::AsyncUpdater
{
public:
    struct Entry
    {
        int controller = 0;
        juce::String description;
    };

    explicit ControllerMapping (const ParametersManager& parameters);
    ~ControllerMapping() override;

    /** Message thread only. */
    juce::ValueTree getTree() const { return tree; }

    /** The parameter ID that the controller carries; -1 when none. Any thread. */
    int parameterForController (int controller) const noexcept;

    /** The entries in the record's order. Any thread. */
    std::vector<Entry> getEntries() const;

    /** Replaces every entry. Any thread: the tree follows on the message thread. */
    void replaceAll (std::vector<Entry> entries);

    /** The record as one line of XML without a header: an element CCMAPPING with one attribute per entry. */
    static juce::String toXmlText (const std::vector<Entry>& entries);

    /** Reads the record back from its XML text; false (nothing changed) when it does not parse. */
    bool loadFromXmlText (const juce::String& text);

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { copyFromTree(); }
    void handleAsyncUpdate() override;

    /** Where new entries come from: the tree (the page's edits), or a whole mapping put in on
        the message thread or on another thread (which the tree then has yet to follow). */
    enum class Origin { tree, messageThread, otherThread };

    void copyFromTree();
    void setEntries (std::vector<Entry> entries, Origin origin);

    const ParametersManager& parameters;
    juce::ValueTree tree { "CCMAPPING" };

    mutable std::mutex lock;
    std::vector<Entry> entries;
    bool treeBehind = false;   // entries changed off the message thread; the tree has yet to follow
    bool updatingTree = false;

    std::array<std::atomic<int>, 128> controllerToParameter;
};
