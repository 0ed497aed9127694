#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <vector>
#include "InstanceModel.h"

/** What the instrument's knobs, keys and buttons send: NRPN selection and data entry
    (controllers 99/98 and 6/38), mapped controllers, bank select and program changes, the
    pitch wheel. Each move is applied to the parameter at once and reported to the host, never
    sent back. Runs on the thread that delivers the message. */
class InstrumentControllers
{
public:
    InstrumentControllers (InstanceModel& model, ParameterChangeSink& changes);

    void handleController (int controller, int value);
    void handleProgramChange (int program);
    void handlePitchWheel (int value);

    /** The first parameter, in table order, with that NRPN address (an empty cell counts as 0); -1 for none. */
    int parameterForNrpn (int msb, int lsb) const noexcept;

private:
    struct Row
    {
        int id = 0;
        bool isFloat = false;
        double stepSize = -1.0;          // negative: none
        bool hasOffset = false;
        int offset = 0;                  // "MidiOffset" as an integer
        double decimalOffset = 0.0;      // and as a decimal number
        float min = 0.0f, max = 0.0f;
    };

    void dataEntry (int controller, int value);
    void stepRule (const Row& row, int controller, int value);
    void notify (const Row& row, float normalised);
    /** Parameters whose lowest value the instrument also sends when its knob is turned down past it. */
    static bool isCoarseSelector (int id) noexcept;

    InstanceModel& model;
    ParameterChangeSink& changes;
    std::vector<Row> rows;
    std::vector<short> nrpnToParameter;   // msb * 128 + lsb -> ID, -1
};
