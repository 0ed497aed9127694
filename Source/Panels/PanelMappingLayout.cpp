/*
 * Sorts controller numbers into groups and gives each row its grid cell.
 */
#include "PanelMappingLayout.h"

namespace MappingLayout
{
bool isReserved (int controller)
{
    return controller == 2 || controller == 6 || controller == 64 || controller == 68 || (controller >= 96 && controller <= 101);
}

bool isLowHalf (int controller)
{
    return controller >= 32 && controller <= 63;
}

juce::Point<int> gridPlace (int controller)
{
    const int index = controller - 1;
    const int position = controller <= 63 ? index : index - 32;
    return { position / rowsPerColumn, position % rowsPerColumn };
}
}
