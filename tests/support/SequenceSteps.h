#pragma once

#include "Presets/SysexReader.h"

/** Whether two steps of a sequence hold the same notes, modulation and flags. */
inline bool sameStep (const SysexReader::CArpeg::Step& a, const SysexReader::CArpeg::Step& b)
{
    return a.pitch1 == b.pitch1 && a.velocity == b.velocity && a.pitch2 == b.pitch2 && a.modulation == b.modulation
        && a.rest == b.rest && a.tie == b.tie && a.ratchet == b.ratchet && a.skip == b.skip;
}
