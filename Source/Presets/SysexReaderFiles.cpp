// Preset files: one 756-byte dump in a ".syx" file.
#include "SysexReader.h"
#include "Alerts.h"
#include "SafeFileWriter.h"
#include "WriteFailure.h"

namespace
{
    // Anything much larger than a dump is no preset file; don't load it whole.
    constexpr juce::int64 maxPresetFileSize = 64 * 1024;
}

// Refuses a missing file, or one under 756 or over 65536 bytes, before loading it. A size between
// those limits still goes on to fillPresetFromMemory, which gives the final answer.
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

// Gives the reader back only after a complete load; any failure yields an empty optional, so no
// caller gets a half-filled preset.
std::optional<SysexReader> SysexReader::readPresetFile (const juce::File& presetFile)
{
    SysexReader reader;
    reader.file = presetFile;
    if (! reader.fillPresetFromFile())
        return std::nullopt;
    return reader;
}

bool SysexReader::writePresetToFileQuietly (const juce::File& destination)
{
    file = destination;
    // The dump is packed anew from the preset first, since the write below takes its bytes from
    // there.
    fillMemoryFromPreset();
    return SafeFileWriter::replaceFileWithData (file, dump.getData(), dump.getSize());
}

bool SysexReader::writePresetToFile (const juce::File& destination)
{
    if (writePresetToFileQuietly (destination))
        return true;

    Alerts::showMessage (AlertIcon::warning, "Error", writeFailedMessage (destination));
    return false;
}

juce::String SysexReader::writeFailedMessage (const juce::File& destination)
{
    // The cause is looked up while this text is built, so call it straight after the failed write.
    return "Couldn't write to sysex to file.\n" + WriteFailure::nothingSaved (destination, presetDumpSize);
}

bool SysexReader::writePresetToFile()
{
    return writePresetToFile (file);
}

bool SysexReader::createEmptySysexFile (const juce::File& destination)
{
    // Nothing is loaded into this reader: it is written just as its constructor left it.
    SysexReader reader (destination);
    return reader.writePresetToFile (destination);
}
