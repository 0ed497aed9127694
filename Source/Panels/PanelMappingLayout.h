#pragma once

#include "Panels/PanelLayout.h"

/** Where the mapping page puts its controls, as fractions of its 1440 x 328 design size, and the
    grid of its controller rows. The page lays itself out from these and the skin generator draws
    the page's picture (the CV MAPPING captions, the MIDI CC MAPPING frame) from the same values. */
namespace MappingLayout
{
    using PanelLayout::Fractions;

    constexpr int designWidth = 1440, designHeight = 328;
    constexpr int numControllers = 119;

    struct Placed
    {
        const char* name;     // the component name (the PREFERENCES row of the CV controls)
        Fractions bounds;
        const char* caption;  // printed under it by the page picture; '\n' breaks lines
    };

    constexpr Placed extPitchMap   { "ext_pitch_map",   { 0.0403f, 0.0884f, 0.0743f, 0.064f },  "EXT PITCH MAP" };
    constexpr Placed extVolMap     { "ext_vol_map",     { 0.0403f, 0.2744f, 0.0743f, 0.064f },  "EXT VOL MAP" };
    constexpr Placed extGateMap    { "ext_gate_map",    { 0.0403f, 0.4451f, 0.0743f, 0.064f },  "EXT GATE MAP" };
    constexpr Placed extGateInvert { "ext_gate_invert", { 0.0674f, 0.5762f, 0.025f, 0.0732f },  "EXT GATE INVERT" };
    constexpr Placed mapPerPreset  { "map_per_preset",  { 0.0389f, 0.7561f, 0.025f, 0.0732f },  "MAP PER\nPRESET" };
    constexpr Placed restore       { "",                { 0.0951f, 0.7561f, 0.025f, 0.0732f },  "RESTORE\nDEFAULTS" };
    constexpr Placed viewport      { "new viewport",    { 0.1743f, 0.0823f, 0.8111f, 0.8018f }, "" };

    /** The controls of the CV mapping area, in the order the picture prints their captions. */
    constexpr Placed cvArea[] { extPitchMap, extVolMap, extGateMap, extGateInvert, mapPerPreset, restore };

    /** The controllers that the instrument keeps for itself: no item, never assigned. */
    bool isReserved (int controller);
    /** 32 to 63, the low halves of 14-bit controllers: never assigned and hidden under 64 to 95. */
    bool isLowHalf (int controller);

    /** The size of the map the rows sit on, at design size. */
    constexpr int mapWidth = 1168, mapHeight = 900;
    constexpr int rowsPerColumn = 22, columnStep = 292, lineStep = 40, rowWidth = 250, rowHeight = 29;

    /** Column and line of a controller's row (1 to 119); 32 to 63 share the places of 64 to 95. */
    juce::Point<int> gridPlace (int controller);
}
