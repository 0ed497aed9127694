// Preset files: one 756-byte dump in a ".syx" file.
#include "SysexReader.h"
#include "Alerts.h"
#include "SafeFileWriter.h"

namespace
{
    // Anything much larger than a dump is no preset file; don't load it whole.
    constexpr juce::int64 maxPresetFileSize = 64 * 1024;
}

bool SysexReader::fillPresetFromFile()
{
    if (! file.existsAsFile())
        return false;

    const auto size = file.getSize();
    if (size < presetDumpSize || size > maxPresetFileSize)
        return false;

    juce::MemoryBlock content;
    if (! file.loadFileAsData (content))
        return false;

    return fillPresetFromMemory (content);
}

std::optional<SysexReader> SysexReader::readPresetFile (const juce::File& presetFile)
{
    SysexReader reader;
    reader.file = presetFile;
    if (! reader.fillPresetFromFile())
        return std::nullopt;
    return reader;
}

bool SysexReader::writePresetToFile (const juce::File& destination)
{
    file = destination;
    fillMemoryFromPreset();

    if (SafeFileWriter::replaceFileWithData (file, dump.getData(), dump.getSize()))
        return true;

    Alerts::showMessage (AlertIcon::warning, "Error",
                         "Couldn't write to sysex to file.\n Try to first save your preset on the hardware, "
                         "then press \"capture HW\"");
    return false;
}

bool SysexReader::writePresetToFile()
{
    return writePresetToFile (file);
}

bool SysexReader::createEmptySysexFile (const juce::File& destination)
{
    SysexReader reader (destination);
    return reader.writePresetToFile (destination);
}
