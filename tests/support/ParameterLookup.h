#pragma once

#include "Parameters/ParametersManager.h"

/** The ID of the parameter with that Description (the name the controller mapping uses); -1 when none has it. */
inline int parameterIdByDescription (const ParametersManager& table, const juce::String& description)
{
    for (int id = 0; id < table.getNumParameters(); ++id)
        if (table.getRow (id)->description == description)
            return id;
    return -1;
}
