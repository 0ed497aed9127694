#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PanelLibrarian;

// First form: the members that the processor and the editor use, with the plainest behaviour
// that keeps those users honest.

/** The table of the presets of the chosen library folder. */
class PresetsDisplay : public juce::Component
{
public:
    explicit PresetsDisplay (PanelLibrarian* librarian);

    /** Re-reads the current folder. */
    void reload() { ++reloadCount; }

    PanelLibrarian* librarian;
    juce::File currentFolder;
    int activeRow = -1;
    int reloadCount = 0;
};
