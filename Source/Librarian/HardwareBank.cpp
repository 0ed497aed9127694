#include "HardwareBank.h"
#include "Panels/PanelLibrarian.h"
#include "PluginProcessor.h"

HardwareBank::HardwareBank (PanelLibrarian* owner) : librarian (owner)
{
    bankFolder = librarian->processor->getFolders().hardwareBankFolder;
    setSize (600, 400);
}

void HardwareBank::loadHardwarePreset (int slot)
{
    activeRow = slot;
}

void HardwareBank::sendProgramChange (int slot)
{
    activeRow = slot;
}

void HardwareBank::setPresetName (int, const juce::String&) {}

void HardwareBank::setRowModified (int row, bool modified)
{
    if (juce::isPositiveAndBelow (row, (int) rowModified.size()))
        rowModified[(size_t) row] = modified;
}

void HardwareBank::panelLibrarianAutoSync()
{
    librarian->autoSync();
}

void HardwareBank::reloadFolder()
{
    slotFiles.clear();
    for (auto& f : bankFolder.findChildFiles (juce::File::findFiles, false, "*.syx"))
        slotFiles.add (f);
    slotFiles.sort();
}
