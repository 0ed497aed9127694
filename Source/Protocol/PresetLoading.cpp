// Loading a preset into the processor: the dump becomes the current sound and every parameter
// follows it.

#include "PluginProcessor.h"
#include "Protocol/StepSize.h"

void PluginAudioProcessor::loadPreset (const SysexReader& reader, bool send)
{
    KT9_PRESET record;
    SysexReader::CArpeg sequence;
    int category = 0;
    {
        const juce::ScopedLock guard (currentPresetLock);
        if (currentPreset == nullptr || ! currentPreset->fillPresetFromMemory (reader.getDump()))
            return;
        savedSequence = currentPreset->sequence;
        record = currentPreset->unpackedPreset;
        sequence = currentPreset->sequence;
        category = currentPreset->getPresetCategory();
    }

    // The sequence's first and last step are parameters too; they are never sent from here.
    changeParameterFromInstrument (171, parameters.convertTo01 (171, sequence.firstStep), false, ChangeKind::value);
    changeParameterFromInstrument (172, parameters.convertTo01 (172, sequence.lastStep), false, ChangeKind::value);

    for (int p = 0; p < KT9_PRESET::numWords; ++p)
    {
        int id = -1;
        for (int i = 0; i < parameters.getNumParameters() && id < 0; ++i)
            if (parameters.getRow (i)->structureId == p)
                id = i;
        if (id < 0)
            continue;

        const auto* row = parameters.getRow (id);
        const auto w = (float) record[(size_t) p];
        float normalised;
        if (row->type == "float")
            normalised = w / 16383.0f;
        else if (midiStepSizeValue (row->midiStepSize) == 64.0)
            normalised = w != 0.0f ? 1.0f : 0.0f;
        else
            normalised = parameters.convertTo01 (id, w);

        changeParameterFromInstrument (id, normalised, send, ChangeKind::value);
    }

    // The parameters wrote their words back as they understood them; the record stays exactly as loaded.
    {
        const juce::ScopedLock guard (currentPresetLock);
        if (currentPreset != nullptr)
        {
            currentPreset->unpackedPreset = record;
            currentPreset->sequence = sequence;
        }
    }

    pageEvents.post ([category] (PageLink& link) { link.presetLoaded (category); });
    guiNeedsRefresh = true;
}

SysexReader PluginAudioProcessor::getCurrentPresetCopy() const
{
    const juce::ScopedLock lock (currentPresetLock);
    return currentPreset != nullptr ? *currentPreset : SysexReader();
}

void PluginAudioProcessor::loadPreset (const juce::File& file, bool send)
{
    if (! file.existsAsFile())
        return;

    pageEvents.post ([file] (PageLink& link) { link.presetFileLoaded (file); });
    properties->setValue ("PresetSelectorFolder", file.getParentDirectory().getFullPathName());
    loadPreset (SysexReader (file), send);
}
