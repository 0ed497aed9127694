#pragma once

#include <juce_core/juce_core.h>

/** One preset of the instrument: its 756-byte dump and the records decoded from it.
    (First form: only what the processor needs to start; the codec fills it in.) */
class SysexReader
{
public:
    struct CArpeg
    {
    };

    SysexReader() = default;
};
