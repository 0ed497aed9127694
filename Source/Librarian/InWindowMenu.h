#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A table's context menu whose choice may open a name for typing is drawn inside the editor's
    own window. A menu in a window of its own takes the keyboard focus with the click on its item;
    when the editor's window gets the focus back, the framework hands it to the control that held
    it before the menu, not to the name's field opened meanwhile, and the typing goes there. */
inline juce::PopupMenu::Options inEditorWindow (juce::PopupMenu::Options options, juce::Component& shownFrom)
{
    return options.withParentComponent (shownFrom.getTopLevelComponent());
}
