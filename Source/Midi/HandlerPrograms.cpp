#include "HandlerPrograms.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HandlerFiles
{
    namespace
    {
        juce::String bitness() { return sizeof (void*) == 8 ? "(x64)" : "(x86)"; }

        /** Closes a descriptor on every way out. */
        struct Descriptor
        {
            explicit Descriptor (int d) : fd (d) {}
            ~Descriptor() { if (fd >= 0) ::close (fd); }
            int fd;
        };

        bool writeAll (int fd, const void* data, size_t size)
        {
            auto* bytes = static_cast<const char*> (data);
            while (size > 0)
            {
                const auto written = ::write (fd, bytes, size);
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0)
                    return false;
                bytes += written;
                size -= (size_t) written;
            }
            return true;
        }

        bool holdsExactly (int fd, const HandlerProgram& program)
        {
            std::vector<char> chunk (65536);
            auto* expected = static_cast<const char*> (program.data);
            size_t offset = 0;

            for (;;)
            {
                const auto got = ::read (fd, chunk.data(), chunk.size());
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    return false;
                if (got == 0)
                    return offset == program.size;
                if (offset + (size_t) got > program.size || std::memcmp (chunk.data(), expected + offset, (size_t) got) != 0)
                    return false;
                offset += (size_t) got;
            }
        }
    }

    juce::File pipeServerFile (const juce::File& dataFolder)
    {
        return dataFolder.getChildFile ("Kolt 9 MidiPortHandler" + bitness());
    }

    juce::File childProcessFile (const juce::File& dataFolder)
    {
        return dataFolder.getChildFile ("Kolt 9 MidiPortHandlerChildProcess" + bitness());
    }

    bool isIntact (const juce::File& file, const HandlerProgram& program)
    {
        if (program.isEmpty())
            return false;

        Descriptor in (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        if (in.fd < 0 || fstat (in.fd, &info) != 0)
            return false;

        const auto ownersAlone = S_ISREG (info.st_mode) && info.st_uid == getuid()
                                 && (info.st_mode & S_IXUSR) != 0 && (info.st_mode & 077) == 0;
        return ownersAlone && (size_t) info.st_size == program.size && holdsExactly (in.fd, program);
    }

    bool install (const juce::File& file, const HandlerProgram& program)
    {
        if (program.isEmpty())
            return false;
        if (isIntact (file, program))
            return true;

        const auto folder = file.getParentDirectory();
        if (! folder.createDirectory())
            return false;

        auto temporaryPath = folder.getChildFile ("." + file.getFileName() + ".XXXXXX").getFullPathName();
        std::vector<char> name (temporaryPath.toRawUTF8(), temporaryPath.toRawUTF8() + temporaryPath.getNumBytesAsUTF8() + 1);

        // Made with mode 0600 and never readable or changeable by anyone else on its way in.
        Descriptor out (mkstemp (name.data()));
        if (out.fd < 0)
            return false;

        const auto written = writeAll (out.fd, program.data, program.size)
                             && fchmod (out.fd, S_IRWXU) == 0 && fsync (out.fd) == 0;
        if (! written || ::rename (name.data(), file.getFullPathName().toRawUTF8()) != 0)
        {
            ::unlink (name.data());
            return false;
        }
        return true;
    }

    std::unique_ptr<juce::ChildProcess> start (const juce::File& file, const HandlerProgram& program,
                                               const juce::StringArray& arguments)
    {
        if (! isIntact (file, program))
            return nullptr;

        juce::StringArray command (file.getFullPathName());
        command.addArray (arguments);

        // No stream of its own: its output goes nowhere, so it can never block on a full pipe.
        auto process = std::make_unique<juce::ChildProcess>();
        if (! process->start (command, 0))
            return nullptr;
        return process;
    }
}
