#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PanelLibrarian;

// First form: the members that the processor and the editor use, with the plainest behaviour
// that keeps those users honest.

/** The folder tree of the preset library. */
class Presetsbrowser : public juce::Component
{
public:
    explicit Presetsbrowser (PanelLibrarian* owner) : librarian (owner) {}
    PanelLibrarian* librarian;
};
