// The controller mapping's text as the properties file gives it back ("CCMAPPING"), where
// anything may have changed it: reading it never crashes or hangs, and a mapping that was read
// writes back to text that reads again to the same text.
#include "BinaryData.h"
#include "Parameters/ParametersManager.h"
#include "Protocol/ControllerMapping.h"
#include <cstdlib>

namespace
{
    void require (bool condition)
    {
        if (! condition)
            std::abort();
    }

    struct Fixture
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ParametersManager parameters { BinaryData::PARAMETERS_csv, (size_t) BinaryData::PARAMETERS_csvSize };
        ControllerMapping mapping { parameters };
    };

    Fixture& fixture()
    {
        // Never destroyed: JUCE's singletons that the runs create would go before it at exit.
        static auto& f = *new Fixture;
        return f;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    auto& mapping = fixture().mapping;
    if (! mapping.loadFromXmlText (juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size)))
        return 0;

    const auto written = ControllerMapping::toXmlText (mapping.getEntries());
    require (mapping.loadFromXmlText (written));
    require (ControllerMapping::toXmlText (mapping.getEntries()) == written);
    return 0;
}
