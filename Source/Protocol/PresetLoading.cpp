/*
 * Makes a preset dump the current sound and passes its values on to the parameters. The
 * constructor builds a table from record word to parameter id. Loading unpacks the dump into the
 * model's current preset under its lock, copies the result out and releases the lock, reports the
 * mapped parameters through the sink, then takes the lock again to put the copies back. The file
 * overload reads the file first and then follows the same path.
 */
#include "PresetLoading.h"
#include "Parameters/ParametersManager.h"
#include "Protocol/PageEvents.h"
#include "Protocol/StepSize.h"

namespace
{
    constexpr int sequenceFirstStepId = 171, sequenceLastStepId = 172;
}

PresetLoading::PresetLoading (InstanceModel& m, ParameterChangeSink& c)
    : model (m), changes (c), parameterForWord ((size_t) KT9_PRESET::numWords, -1)
{
    const auto& parameters = model.parameters;
    // Counting down lets the lowest id win when several parameters share a word: with ids 5 and 9
    // on one word, 9 is entered first and 5 overwrites it.
    for (int id = parameters.getNumParameters(); --id >= 0;)
        if (const auto word = parameters.getRow (id)->structureId; juce::isPositiveAndBelow (word, KT9_PRESET::numWords))
            parameterForWord[(size_t) word] = id;
}

void PresetLoading::load (const SysexReader& reader, bool send)
{
    KT9_PRESET record;
    SysexReader::CArpeg sequence;
    int category = 0;
    {
        const juce::ScopedLock guard (model.currentPresetLock);
        auto& current = model.currentPreset;
        if (current == nullptr || ! current->fillPresetFromMemory (reader.getDump()))
            return;
        model.savedSequence = current->sequence;
        record = current->unpackedPreset;
        sequence = current->sequence;
        category = current->getPresetCategory();
    }

    // The sequence's first and last step are parameters too; they are never sent from here.
    using Kind = ParameterChangeSink::Kind;
    auto& parameters = model.parameters;
    changes.changeParameterFromInstrument (sequenceFirstStepId, parameters.convertTo01 (sequenceFirstStepId, sequence.firstStep), false, Kind::value);
    changes.changeParameterFromInstrument (sequenceLastStepId, parameters.convertTo01 (sequenceLastStepId, sequence.lastStep), false, Kind::value);

    for (int p = 0; p < KT9_PRESET::numWords; ++p)
    {
        const int id = parameterForWord[(size_t) p];
        if (id < 0)
            continue;

        const auto* row = parameters.getRow (id);
        const auto w = (float) record[(size_t) p];
        // A float row spreads the 14-bit word evenly, so 8192 gives about 0.50003. A step size of
        // 64 marks a two-state row, where 1 and 127 both give 1.0. Other rows convert through
        // their own range.
        float normalised;
        if (row->type == "float")
            normalised = w / 16383.0f;
        else if (midiStepSizeValue (row->midiStepSize) == 64.0)
            normalised = w != 0.0f ? 1.0f : 0.0f;
        else
            normalised = parameters.convertTo01 (id, w);

        changes.changeParameterFromInstrument (id, normalised, send, Kind::value);
    }

    // The parameters wrote their words back as they understood them; the record stays exactly as loaded.
    {
        const juce::ScopedLock guard (model.currentPresetLock);
        // The lock was free in between, so the current preset may have gone and is tested again.
        if (auto& current = model.currentPreset; current != nullptr)
        {
            current->unpackedPreset = record;
            current->sequence = sequence;
        }
    }

    model.pages.post ([category] (PageLink& link) { link.presetLoaded (category); });
    model.guiNeedsRefresh = true;
}

bool PresetLoading::load (const juce::File& file, bool send)
{
    // A file that holds no preset is neither loaded nor remembered as the loaded one.
    const auto preset = SysexReader::readPresetFile (file);
    if (! preset.has_value())
        return false;

    model.pages.post ([file] (PageLink& link) { link.presetFileLoaded (file); });
    model.properties.setValue ("PresetSelectorFolder", file.getParentDirectory().getFullPathName());
    load (*preset, send);
    return true;
}
