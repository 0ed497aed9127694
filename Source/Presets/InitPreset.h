#pragma once

#include "SysexReader.h"

class ParametersManager;

/** The neutral starting sound that the editor's "Init Preset" command loads (the embedded
    Init_Preset_syx is this record's dump, written by the preset resource generator). */
struct InitPreset
{
    /** Every parameter at its table default, except the few the instrument starts otherwise;
        steps silent with no modulation, one step long. */
    static SysexReader create (const ParametersManager& parameters);
};
