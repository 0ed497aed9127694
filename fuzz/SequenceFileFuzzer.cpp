// Sequence files chosen by the user: any bytes are refused or read into a sequence within the
// ranges the page edits, and a sequence read, saved and read again comes back the same.
#include "Presets/SequenceFile.h"
#include <cstdlib>
#include <string>

namespace
{
    void require (bool condition)
    {
        if (! condition)
            std::abort();
    }

    bool sameStep (const SysexReader::CArpeg::Step& x, const SysexReader::CArpeg::Step& y)
    {
        return x.pitch1 == y.pitch1 && x.pitch2 == y.pitch2 && x.velocity == y.velocity && x.modulation == y.modulation
            && x.rest == y.rest && x.tie == y.tie && x.ratchet == y.ratchet && x.skip == y.skip;
    }

    void checkRanges (const SequenceFile& file)
    {
        require (file.ratchetCount >= 0 && file.ratchetCount <= 7);
        require (file.modAmount >= 0 && file.modAmount <= 16383);
        require (file.sequence.firstStep < 64 && file.sequence.lastStep < 64);
        for (auto& step : file.sequence.steps)
            require (step.pitch1 < 128 && step.pitch2 < 128 && step.velocity < 128 && step.modulation < 256
                     && step.rest < 2 && step.tie < 2 && step.ratchet < 2 && step.skip < 2);
    }

    void checkRoundTrip (const SequenceFile& file)
    {
        const auto text = file.toText().toStdString();
        const auto again = SequenceFile::fromBytes (text.data(), text.size());
        require (again.has_value());
        require (again->ratchetCount == file.ratchetCount && again->modAmount == file.modAmount && again->modOnly == file.modOnly
                 && again->sequence.firstStep == file.sequence.firstStep && again->sequence.lastStep == file.sequence.lastStep);
        for (size_t k = 0; k < file.sequence.steps.size(); ++k)
            require (sameStep (file.sequence.steps[k], again->sequence.steps[k]));
    }

    void read (const void* data, size_t size, bool roundTrip)
    {
        if (const auto file = SequenceFile::fromBytes (data, size))
        {
            checkRanges (*file);
            if (roundTrip)
                checkRoundTrip (*file);
        }
    }

    /** The bytes as the text of an attribute value. */
    std::string escaped (const juce::uint8* data, size_t size)
    {
        std::string text;
        for (size_t i = 0; i < size; ++i)
        {
            const auto c = (char) data[i];
            if (c == '"')
                text += "&quot;";
            else if (c == '&')
                text += "&amp;";
            else if (c == '<')
                text += "&lt;";
            else
                text += c;
        }
        return text;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    read (data, size, true);

    // The same bytes inside a well-formed document, as the values of its attributes, so the
    // tolerant reading of numbers gets them.
    const auto value = escaped (data, size);
    const auto document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KOLT_9_SEQUENCE firstStep=\"" + value
                        + "\" lastStep=\"" + value + "\" p_Seq_Mod_Dest=\"" + value + "\" p_Seq_Mod_Amt=\"" + value
                        + "\" p_Ratchet_Count=\"" + value + "\">\n<0 note=\"" + value + "\" vel=\"" + value
                        + "\" mod=\"" + value + "\" SkipBit=\"" + value + "\"/>\n</KOLT_9_SEQUENCE>\n";
    read (document.data(), document.size(), false);
    return 0;
}
