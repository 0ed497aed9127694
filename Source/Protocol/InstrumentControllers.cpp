/*
 * Turns the instrument's controller, program change and pitch wheel values into parameter changes
 * and protocol state. The constructor copies what it needs from each parameter row and builds an
 * NRPN lookup table, so no cell text is parsed while messages arrive. Controllers 99 and 98 select
 * a parameter in the shared ProtocolState, and 6 and 38 then change it through dataEntry, so the
 * selection has to come first. Mapped controllers skip the selection and go straight to stepRule.
 */
#include "InstrumentControllers.h"
#include "Parameters/ParametersManager.h"
#include "Protocol/ControllerMapping.h"
#include "Protocol/PageEvents.h"
#include "Protocol/ProtocolState.h"
#include "Protocol/StepSize.h"
#include "Protocol/ValueCoding.h"
#include <cmath>

namespace
{
    constexpr int bankNumId = 174, bankOnId = 173;
}

InstrumentControllers::InstrumentControllers (InstanceModel& m, ParameterChangeSink& c)
    : model (m), changes (c), nrpnToParameter (128 * 128, (short) -1)
{
    auto& table = model.parameters;
    auto tree = table.getParameterTree();

    for (int id = 0; id < table.getNumParameters(); ++id)
    {
        auto* r = table.getRow (id);
        Row row;
        row.id = id;
        row.isFloat = r->type == "float";
        row.stepSize = midiStepSizeValue (r->midiStepSize);
        auto offsetCell = tree.getChild (id)["MidiOffset"].toString();
        row.hasOffset = offsetCell.isNotEmpty();
        row.offset = offsetCell.getIntValue();
        // getDoubleValue reads only a point, so a decimal comma is replaced first: "0,5" gives 0.5
        // here and 0 in the integer offset.
        row.decimalOffset = offsetCell.replaceCharacter (',', '.').getDoubleValue();
        row.min = r->min;
        row.max = r->max;
        rows.push_back (row);

        const auto msb = juce::jmax (0, r->nrpnMsb), lsb = juce::jmax (0, r->nrpnLsb);
        // The test for a negative entry lets the first parameter keep a shared address. Address
        // 1/2 is entry 1 * 128 + 2 = 130.
        if (msb < 128 && lsb < 128 && nrpnToParameter[(size_t) (msb * 128 + lsb)] < 0)
            nrpnToParameter[(size_t) (msb * 128 + lsb)] = (short) id;
    }
}

int InstrumentControllers::parameterForNrpn (int msb, int lsb) const noexcept
{
    if (! juce::isPositiveAndBelow (msb, 128) || ! juce::isPositiveAndBelow (lsb, 128))
        return -1;
    return nrpnToParameter[(size_t) (msb * 128 + lsb)];
}

bool InstrumentControllers::isCoarseSelector (int id) noexcept
{
    // p_Arp_Pattern, p_Mod1_Source, p_Mod2_Source, p_Osc1_Octave, p_Osc2_Octave
    return id == 8 || id == 39 || id == 64 || id == 78 || id == 82;
}

//==============================================================================
void InstrumentControllers::handleController (int controller, int value)
{
    auto& state = model.protocol;

    switch (controller)
    {
        case 99:
            state.selectedNrpnMsb = value;
            // Cleared so that a 38 arriving without its 6 is not joined to the high bits meant for
            // the previous parameter.
            state.dataEntryMsb = 0;
            state.dataEntryLsb = 0;
            return;

        case 98:
            state.selectedNrpnLsb = value;
            // A number that no parameter has leaves the previous one selected.
            if (auto id = parameterForNrpn (state.selectedNrpnMsb, value); id >= 0)
                state.selectedParameter = id;
            state.dataEntryMsb = 0;
            state.dataEntryLsb = 0;
            return;

        case 6:
        case 38:
            dataEntry (controller, value);
            return;

        case 0:
            state.bankSelectMsb = value;
            return;

        case 32:
            state.bankSelectLsb = value;
            return;

        default:
        {
            auto id = model.mapping.parameterForController (controller);
            if (id >= 0 && id < (int) rows.size())
                stepRule (rows[(size_t) id], controller, value);
            return;
        }
    }
}

void InstrumentControllers::dataEntry (int controller, int value)
{
    auto& state = model.protocol;
    const auto id = state.selectedParameter.load();
    if (id <= 0 || id >= (int) rows.size())
        return;

    const auto& row = rows[(size_t) id];

    if (! row.isFloat && controller == 38)
    {
        const auto current = ValueCoding::integerPart (model.parameters.getValue (id));
        // While the stored value is 2 or more, a zero is ignored; from 1 or below it is accepted.
        if (isCoarseSelector (id) && value == 0 && current >= 2)
            return;

        // The offset is subtracted here, so with an offset of 64 the value 70 stands for 6.
        // stepRule adds its offset instead.
        notify (row, ParametersManager::convertTo01 (id, (float) (value - row.offset), row.min, row.max));

        if (id == bankNumId)
        {
            // -1 replaces the program number, and bankOnId goes to 0 through setParameter, which
            // may send it to the instrument, unlike notify.
            state.currentProgramNumber = -1;
            changes.setParameter (bankOnId, 0.0f);
        }
        return;
    }

    if (row.isFloat && controller == 6)
    {
        // Only stored for now: the change is made when 38 brings the low seven bits.
        state.dataEntryMsb = value;
        return;
    }

    stepRule (row, controller, value);
}

void InstrumentControllers::stepRule (const Row& row, int controller, int value)
{
    auto& state = model.protocol;
    float normalised;

    if (row.stepSize > 0.0)
    {
        auto x = (double) value / row.stepSize;
        if (row.hasOffset)
            x += row.decimalOffset;
        // The stored value is scaled back to controller units. With a step size of 4, a stored 3
        // gives 12 > 4 and the zero is ignored; a stored 1 gives 4 and it is accepted.
        if (isCoarseSelector (row.id) && value == 0
            && ValueCoding::integerPart ((double) model.parameters.getValue (row.id) * row.stepSize) > (int) row.stepSize)
            return;
        normalised = ParametersManager::convertTo01 (row.id, (float) x, row.min, row.max);
    }
    else if (controller == 38)
    {
        state.dataEntryLsb = value;
        // Both halves form a 14-bit number: 64 and 0 give 8192 / 16383, about 0.5, and 127 and 127
        // give exactly 1.
        normalised = (float) (state.dataEntryMsb * 128 + value) / 16383.0f;
    }
    else
    {
        normalised = (float) value / 127.0f;
    }

    notify (row, normalised);
}

void InstrumentControllers::notify (const Row& row, float normalised)
{
    changes.changeParameterFromInstrument (row.id, normalised, false, ParameterChangeSink::Kind::knobMove);
}

//==============================================================================
void InstrumentControllers::handleProgramChange (int program)
{
    auto& state = model.protocol;
    // Bank LSB 1 and program 5 give 133. The bank values stay in the state, so a later program
    // change without a bank select uses the same bank.
    const auto number = program + state.bankSelectMsb * 16384 + state.bankSelectLsb * 128;
    state.currentProgramNumber = number;
    if (model.pages.hasLink())
        model.pages.post ([number] (PageLink& link) { link.instrumentProgramChanged (number); });
}

void InstrumentControllers::handlePitchWheel (int value)
{
    if (! model.pages.hasLink())
        return;
    model.protocol.lastPitchWheelValue = value;
    model.guiNeedsRefresh = true;
}
