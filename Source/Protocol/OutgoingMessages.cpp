/*
 * Builds messages for the instrument and hands them to the output. SysEx starts as hex text and
 * passes through createAndSendSysex, which checks the finished bytes; controller messages pass
 * through createCCMidiMessage, which checks both numbers. The sendValue methods first ask whether
 * parameter changes are allowed, but the methods they build on do not, so a direct call to those
 * is sent regardless. Selecting an NRPN also records it in the shared ProtocolState.
 */
#include "OutgoingMessages.h"
#include "ControllerMapping.h"
#include "ProtocolState.h"
#include "SysexText.h"
#include "Midi/EndingMessages.h"
#include "ValueCoding.h"
#include <cmath>

namespace
{
    constexpr const char* panelSoundHeader = "F0 04 0C 04 05 00 00 00 00 00 00 00 00 00 60 00 00 00 00 00 00 00 01";
    // Has to equal the number of bytes in the text above: sendPanelSoundDump checks the dump
    // against this number but copies the header's real length.
    constexpr int headerSize = 23;

    bool allDataBytes (std::initializer_list<int> values)
    {
        for (auto v : values)
            if (! SysexText::isDataByte (v))
                return false;
        return true;
    }

    using ValueCoding::roundHalfAway;
}

OutgoingMessages::OutgoingMessages (Context c) : context (std::move (c))
{
}

bool OutgoingMessages::parameterChangesAllowed() const
{
    // A context without this function allows parameter changes.
    return context.parameterChangesAllowed == nullptr || context.parameterChangesAllowed();
}

int OutgoingMessages::getInstrumentChannel() const
{
    return juce::jlimit (1, 16, context.properties.getIntValue ("midi_channel_in", 0) + 1);
}

int OutgoingMessages::getSysexId() const
{
    return context.properties.getIntValue ("sysex_id", 0);
}

juce::String OutgoingMessages::fillSysexId (const juce::String& hexTemplate, int sysexId)
{
    return hexTemplate.replace ("[sysex id]", SysexText::hex2 (sysexId));
}

juce::String OutgoingMessages::bytesToHexText (const juce::MemoryBlock& bytes)
{
    juce::String text;
    text.preallocateBytes (bytes.getSize() * 3);
    auto* data = static_cast<const juce::uint8*> (bytes.getData());
    for (size_t i = 0; i < bytes.getSize(); ++i)
    {
        if (i > 0)
            text << ' ';
        text << SysexText::hex (data[i]);
    }
    return text;
}

void OutgoingMessages::nrpnOf (const ParametersManager::Row& row, int& msb, int& lsb)
{
    // An empty cell counts as 0.
    msb = juce::jmax (0, row.nrpnMsb);
    lsb = juce::jmax (0, row.nrpnLsb);
}

//==============================================================================
bool OutgoingMessages::createAndSendSysex (const juce::String& hexText)
{
    auto bytes = SysexText::toBytes (hexText);
    if (! SysexText::isSendableSysex (bytes.data(), bytes.size()))
        return false;

    // The text already holds F0 and F7, so the bytes are passed on as a complete message. True
    // means handed to the output, not received by the instrument.
    context.output.sendMidiMessage (juce::MidiMessage (bytes.data(), (int) bytes.size()));
    return true;
}

//==============================================================================
bool OutgoingMessages::setSelectedparameterAndValue (int m, int l, int dm, int dl)
{
    // Checked before the state changes, so a refused message leaves the recorded selection as it
    // was.
    if (! allDataBytes ({ m, l, dm, dl }))
        return false;

    context.state.selectNrpn (m, l);
    return createAndSendSysex (juce::String ("F0 04 0C 37 01 nrpn_msb nrpn_lsb data_msb data_lsb F7")
                                   .replace ("nrpn_msb", SysexText::hex (m))
                                   .replace ("nrpn_lsb", SysexText::hex (l))
                                   .replace ("data_msb", SysexText::hex (dm))
                                   .replace ("data_lsb", SysexText::hex (dl)));
}

bool OutgoingMessages::sendValueTo14BitsMSBLSB (int, float normalisedValue, const ParametersManager::Row& row)
{
    if (! parameterChangesAllowed())
        return false;

    int m, l;
    nrpnOf (row, m, l);
    auto v = ValueCoding::to14Bits (normalisedValue);
    // Split into two seven-bit halves: 8192 becomes 64 and 0, 16383 becomes 127 and 127.
    return setSelectedparameterAndValue (m, l, v / 128, v % 128);
}

bool OutgoingMessages::sendValueToSteppedMSB (int id, float normalisedValue, const ParametersManager::Row& row)
{
    if (! parameterChangesAllowed())
        return false;

    // Only the integer part is sent, so a value just under a step would fall to the one below. On
    // a linear range of 0 to 10, 0.299 gives 2.99 and sends 2; with the nudge it gives 3.09 and
    // sends 3.
    if (context.host == HostKind::logic)
        normalisedValue += 0.01f;

    // The nudge for Logic must not carry the value past the top of its range.
    auto native = juce::jlimit (row.min, row.max, ParametersManager::convertFrom01 (id, normalisedValue, row.min, row.max));
    int m, l;
    nrpnOf (row, m, l);
    // The high byte is fixed at 0, so only native values from 0 to 127 can be sent; others are
    // refused.
    return setSelectedparameterAndValue (m, l, 0, ValueCoding::integerPart (native));
}

bool OutgoingMessages::sendValueToOnOffMSB (int, float normalisedValue, const ParametersManager::Row& row)
{
    if (! parameterChangesAllowed())
        return false;

    int m, l;
    nrpnOf (row, m, l);
    // A value of 0.5 already counts as on.
    return setSelectedparameterAndValue (m, l, 0, roundHalfAway (normalisedValue));
}

bool OutgoingMessages::sendValueToOnOffMSB (int, float value)
{
    if (! parameterChangesAllowed())
        return false;

    auto r = roundHalfAway (value);
    // Checked before controller 6 goes out; otherwise a bad value would leave the instrument with
    // half a data entry.
    if (! SysexText::isDataByte (r))
        return false;

    // No address is sent here: the value applies to the NRPN selected beforehand, for instance by
    // setSelectedParameter.
    return createCCMidiMessage (6, 0) && createCCMidiMessage (38, r);
}

bool OutgoingMessages::setSelectedParameter (int m, int l)
{
    if (! allDataBytes ({ m, l }))
        return false;

    context.state.selectNrpn (m, l);
    return createCCMidiMessage (99, m) && createCCMidiMessage (98, l);
}

bool OutgoingMessages::createCCMidiMessage (int controller, int value)
{
    if (! allDataBytes ({ controller, value }))
        return false;

    context.output.sendMidiMessage (juce::MidiMessage::controllerEvent (getInstrumentChannel(), controller, value));
    return true;
}

//==============================================================================
bool OutgoingMessages::requestPanelSound()
{
    return createAndSendSysex (fillSysexId ("F0 04 0C 06 00 00 00 00 00 00 00 00 00 00 00 [sysex id] F7", getSysexId()));
}

bool OutgoingMessages::requestPreset (int slot)
{
    if (slot < 0)
        return false;

    // The slot is sent as two seven-bit bytes: 200 becomes 1 and 72, or 01 48 in hex.
    return createAndSendSysex (juce::String ("F0 04 0C 06 01 XX YY 00 00 00 00 00 00 00 00 00 F7")
                                   .replace ("XX", SysexText::hex2 (slot / 128))
                                   .replace ("YY", SysexText::hex2 (slot % 128)));
}

bool OutgoingMessages::requestAllPresets()
{
    return createAndSendSysex ("F0 04 0C 06 03 00 00 00 00 00 00 00 00 00 00 00 F7");
}

bool OutgoingMessages::requestGlobal()
{
    return createAndSendSysex ("F0 04 0C 06 04 00 00 00 00 00 00 00 00 00 00 00 F7");
}

bool OutgoingMessages::requestNrpnParameter (int m, int l)
{
    if (! allDataBytes ({ m, l }))
        return false;

    return createAndSendSysex (fillSysexId (juce::String ("F0 04 0C 06 09 aa bb 00 00 00 00 00 00 00 60 [sysex id] F7")
                                                .replace ("aa", SysexText::hex (m))
                                                .replace ("bb", SysexText::hex (l)),
                                            getSysexId()));
}

bool OutgoingMessages::requestCurrentNrpn()
{
    return createAndSendSysex (fillSysexId ("F0 04 0C 32 00 00 00 00 00 00 00 00 00 00 00 [sysex id] F7", getSysexId()));
}

bool OutgoingMessages::requestMapping()
{
    return createAndSendSysex ("F0 04 0C 18 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 F7");
}

//==============================================================================
bool OutgoingMessages::sendGlobalSysexToHardware (int sysexId, int valueHigh, int valueLow)
{
    if (! allDataBytes ({ sysexId, valueHigh, valueLow }))
        return false;

    // The values are below 128, so a filled-in byte cannot be mistaken for the placeholders bb or
    // cc that are replaced after it.
    return createAndSendSysex (juce::String ("F0 04 0C 23 aa bb cc 00 F7")
                                   .replace ("aa", SysexText::hex (sysexId))
                                   .replace ("bb", SysexText::hex (valueHigh))
                                   .replace ("cc", SysexText::hex (valueLow)));
}

bool OutgoingMessages::sendCCMappingToHardware()
{
    // Left without F7 because three bytes are appended for each entry that is kept; the end is
    // added when all are in.
    auto text = fillSysexId ("F0 04 0C 18 00 00 00 00 00 00 00 00 00 00 01 [sysex id]", getSysexId());

    for (auto& entry : context.mapping.getEntries())
    {
        int k = -1;
        if (entry.description.isEmpty())
        {
            // An entry without a description gets the same number as parameter 0.
            k = 1;
        }
        else
        {
            for (int id = 0; id < context.parameters.getNumParameters(); ++id)
                if (context.parameters.getRow (id)->description == entry.description)
                {
                    // Numbers start at 1, so ID 173 becomes 174 and is sent as 1 and 46. The first
                    // parameter with a matching description wins.
                    k = id + 1;
                    break;
                }
        }

        // A Description that names no parameter is left out; a controller number that is no
        // data byte would break the message, so it is left out too.
        if (k < 0 || ! SysexText::isDataByte (entry.controller))
            continue;

        text << ' ' << SysexText::hex2 (entry.controller)
             << ' ' << SysexText::hex2 (k / 128)
             << ' ' << SysexText::hex2 (k % 128);
    }

    // The whole mapping is one message, so a single bad byte refuses all of it.
    return createAndSendSysex (text + " F7");
}

bool OutgoingMessages::sendSequenceDump (const juce::MemoryBlock& dump)
{
    if (dump.isEmpty())
        return false;
    // Going through text gives the dump the same byte check as the templates.
    return createAndSendSysex (bytesToHexText (dump));
}

bool OutgoingMessages::sendPanelSoundDump (juce::MemoryBlock dump)
{
    if (dump.getSize() <= (size_t) headerSize)
        return false;

    auto header = SysexText::toBytes (panelSoundHeader);
    // Overwrites the first 23 bytes and keeps the length. The dump was taken by value, so the
    // caller's block keeps its own header.
    dump.copyFrom (header.data(), 0, header.size());
    return createAndSendSysex (bytesToHexText (dump));
}

bool OutgoingMessages::sendCancel()
{
    return createAndSendSysex (EndingMessages::goodbyeText);
}
