#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include "Presets/SysexReader.h"

class PanelLibrarian;

// First form: the members that the processor and the editor use, with the plainest behaviour
// that keeps those users honest.

/** The table of the instrument's 256 preset slots, mirrored as files of the "Hardware bank" folder. */
class HardwareBank : public juce::Component
{
public:
    explicit HardwareBank (PanelLibrarian* librarian);

    /** Makes the slot the active row and loads its file when the bank is complete. */
    void loadHardwarePreset (int slot);
    void sendProgramChange (int slot);
    void setPresetName (int row, const juce::String& name);
    void setRowModified (int row, bool modified);
    void panelLibrarianAutoSync();
    /** Re-reads the bank folder: one row per ".syx" file, in file-name order. */
    void reloadFolder();

    PanelLibrarian* librarian;
    juce::File bankFolder;
    juce::OwnedArray<SysexReader> slotPresets;
    juce::Array<juce::File> slotFiles;
    bool inSync = false;
    std::array<bool, 256> rowModified {};
    int activeRow = -1;
};
