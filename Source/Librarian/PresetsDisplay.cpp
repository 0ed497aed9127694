#include "PresetsDisplay.h"
#include "Panels/PanelLibrarian.h"
#include "PluginProcessor.h"

PresetsDisplay::PresetsDisplay (PanelLibrarian* owner) : librarian (owner)
{
    currentFolder = librarian->processor->getFolders().presetsLibraryFolder;
    setSize (600, 400);
}
