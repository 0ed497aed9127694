// Preset files of any content: reading one never crashes, a file that holds no preset leaves a new
// record, and a preset that was read writes back to a file that reads the same.
#include "Presets/Alerts.h"
#include "Presets/SysexReader.h"
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
    void require (bool condition)
    {
        if (! condition)
            std::abort();
    }

    /** No alert boxes while fuzzing. */
    struct SilentAlerts : AlertSink
    {
        void showMessage (AlertIcon, const juce::String&, const juce::String&) override {}
        void askOkCancel (AlertIcon, const juce::String&, const juce::String&, std::function<void (bool)>,
                          const juce::String&, const juce::String&) override {}
    };

    // Half of the inputs become a well-formed dump (with the rest of the input after it), so that
    // files that do hold a preset are read and written back too.
    juce::MemoryBlock fileContent (const juce::uint8* data, size_t size)
    {
        if (size == 0 || (data[0] & 1) == 0)
            return { data, size };

        juce::MemoryBlock block ((size_t) SysexReader::presetDumpSize, true);
        auto* out = static_cast<juce::uint8*> (block.getData());
        const juce::uint8 header[] = { 0xF0, 0x04, 0x0C, 0x04, 0x07 };
        std::copy (std::begin (header), std::end (header), out);
        size_t k = 1;
        for (int i = SysexReader::headerSize; i < SysexReader::presetDumpSize - 1; ++i, ++k)
            out[i] = k < size ? (juce::uint8) (data[k] & 0x7F) : (juce::uint8) 0;
        out[SysexReader::presetDumpSize - 1] = 0xF7;
        if (k < size)
            block.append (data + k, size - k);
        return block;
    }

    // Written straight, without the safe replacement, to keep the runs fast.
    void writeInput (const juce::File& file, const juce::MemoryBlock& content)
    {
        auto* f = std::fopen (file.getFullPathName().toRawUTF8(), "wb");
        require (f != nullptr);
        require (std::fwrite (content.getData(), 1, content.getSize(), f) == content.getSize());
        std::fclose (f);
    }

    /** A folder of this run's own, removed when the run ends. */
    struct WorkFolder
    {
        WorkFolder()
        {
            // A memory file system where there is one: the runs then don't wait for the disk.
            const juce::File shm ("/dev/shm");
            auto base = shm.isDirectory() && shm.hasWriteAccess() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
            folder = base.getChildFile ("kolt9-preset-file-fuzzer-" + juce::String ((int) getpid()));
            folder.createDirectory();
        }

        ~WorkFolder() { folder.deleteRecursively(); }

        juce::File folder;
    };

    const juce::File& workFolder()
    {
        static const WorkFolder work;
        return work.folder;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    static SilentAlerts silent;
    static ScopedAlertSink scopedSink (silent);

    const auto input = workFolder().getChildFile ("input.syx");
    writeInput (input, fileContent (data, size));

    SysexReader reader (input);
    require (reader.getFile() == input);

    if (! reader.fillPresetFromFile())
    {
        SysexReader fresh;
        require (reader.getDump() == fresh.getDump());
        require (reader.packedPreset.words == fresh.packedPreset.words);
        return 0;
    }

    const auto output = workFolder().getChildFile ("output.syx");
    require (reader.writePresetToFile (output));

    SysexReader back (output);
    require (back.fillPresetFromFile());
    back.fillMemoryFromPreset();
    require (back.getDump() == reader.getDump());
    return 0;
}
