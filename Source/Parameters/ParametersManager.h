#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <array>
#include <atomic>

/** The instrument's parameter table, built from the embedded PARAMETERS table.

    The tree holds every column as text, for the panels to read ranges, types and labels.
    The current native values live beside it in atomics, because the message thread, the MIDI
    thread and the host's threads all read and write them; the table's own tree is never
    written after construction, so reading it from any thread is safe. */
class ParametersManager
{
public:
    static constexpr int numParameters = 176;

    ParametersManager (const void* csvData, size_t csvSize);

    int getNumParameters() const;
    /** The table as a tree whose "Value" holds each row's native value as it is now (the empty
        text for a row nothing was stored in yet). A snapshot: writes to it change nothing. */
    juce::ValueTree getParameterTree() const;
    juce::ValueTree getProgramBankTree() const { return programTree; }

    float getValue (int id) const;
    bool setValue (int id, float nativeValue);
    float getHostValue (int id) const;
    bool setHostValue (int id, float normalisedValue);

    float convertTo01 (int id, float nativeValue) const;
    static float convertTo01 (int id, float nativeValue, float min, float max);
    float convertFrom01 (int id, float normalisedValue) const;
    static float convertFrom01 (int id, float normalisedValue, float min, float max);

    float getDefaultValue (int id) const;
    juce::String getParameterName (int id) const;
    juce::String getParameterText (int id) const;
    /** The text getParameterText would give if the parameter stood at that normalised value. */
    juce::String getTextForHostValue (int id, float normalisedValue) const;

    /** The row's cached columns, for code that runs on the MIDI or audio thread. */
    struct Row
    {
        juce::String name, description, type, label, unit;
        int structureId = -1;       // -1: not stored in a preset
        int nrpnMsb = -1, nrpnLsb = -1;
        float min = 0, max = 0, defaultValue = 0;
        int decimals = 2;
        juce::String midiStepSize;
    };

    const Row* getRow (int id) const;

private:
    bool isValidId (int id) const { return id >= 0 && id < (int) rows.size(); }

    juce::ValueTree parameterTree, programTree;
    std::vector<Row> rows;
    std::array<std::atomic<float>, numParameters> values {};
    std::array<std::atomic<bool>, numParameters> stored {};

    JUCE_DECLARE_NON_COPYABLE (ParametersManager)
};
