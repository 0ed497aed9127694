#include "HandlerPrograms.h"
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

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

    namespace
    {
        /** The file opened for reading when it is a regular file of the current user's,
            executable by its owner only and writable by no one else, holding exactly the
            program's bytes; -1 otherwise. What is checked is what was opened, so a file put in
            its place afterwards changes nothing. */
        int openIfIntact (const juce::File& file, const HandlerProgram& program)
        {
            if (program.isEmpty())
                return -1;

            Descriptor in (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
            struct stat info {};
            if (in.fd < 0 || fstat (in.fd, &info) != 0)
                return -1;

            const auto ownersAlone = S_ISREG (info.st_mode) && info.st_uid == getuid()
                                     && (info.st_mode & S_IXUSR) != 0 && (info.st_mode & 077) == 0;
            if (! ownersAlone || (size_t) info.st_size != program.size || ! holdsExactly (in.fd, program))
                return -1;

            return std::exchange (in.fd, -1);
        }
    }

    bool isIntact (const juce::File& file, const HandlerProgram& program)
    {
        return Descriptor (openIfIntact (file, program)).fd >= 0;
    }

    juce::String folderProblem (const juce::File& folder)
    {
        // The handler runs from the descriptor whose bytes were checked, so whoever may write to
        // the folder cannot change what runs. Group write is what umask 002 gives a user with a
        // group of their own and is left alone; a folder that every user may change is not.
        struct stat info {};
        if (stat (folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode)
            && info.st_uid == getuid() && (info.st_mode & S_IWOTH) == 0)
            return {};

        return "The folder \n" + folder.getFullPathName() + "\nmay be changed by other users, so the MIDI port handler is not"
               " started from it.\n\nMake it writable by you alone (chmod go-w) and start the plug-in again.";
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

    std::unique_ptr<StartedHandler> start (const juce::File& file, const HandlerProgram& program,
                                           const juce::String& name, const juce::StringArray& arguments)
    {
        if (folderProblem (file.getParentDirectory()).isNotEmpty())
            return nullptr;

        // The checked descriptor itself is run, through its name in /proc: the program started
        // is the one that was read, whatever happens to the file's name meanwhile. It closes
        // on exec, so no other program inherits it.
        const Descriptor checked (openIfIntact (file, program));
        const auto self = juce::File ("/proc/self/fd");
        if (checked.fd < 0 || ! self.isDirectory())
            return nullptr;
        const auto path = self.getChildFile (juce::String (checked.fd)).getFullPathName();

        // Its first argument is its name, not that path, so ps shows what it is.
        std::vector<std::string> words { name.toStdString() };
        for (auto& argument : arguments)
            words.push_back (argument.toStdString());
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back (word.data());
        argv.push_back (nullptr);

        // No stream of its own: its output goes nowhere, so it can never block on a full pipe.
        // It starts with no signal blocked, whichever host thread starts it.
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        sigset_t none;
        sigemptyset (&none);
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawnattr_init (&attributes);
        posix_spawnattr_setsigmask (&attributes, &none);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK);

        pid_t pid = 0;
        const auto failed = posix_spawn (&pid, path.toRawUTF8(), &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy (&attributes);
        posix_spawn_file_actions_destroy (&actions);
        return failed == 0 ? std::make_unique<StartedHandler> ((int) pid) : nullptr;
    }
}

//==============================================================================
StartedHandler::~StartedHandler()
{
    isRunning();   // one that has ended leaves no zombie behind
}

bool StartedHandler::isRunning()
{
    if (ended)
        return false;

    int status = 0;
    auto result = waitpid (pid, &status, WNOHANG);
    while (result < 0 && errno == EINTR)
        result = waitpid (pid, &status, WNOHANG);
    if (result == 0)
        return true;
    ended = true;
    return false;
}

void StartedHandler::kill()
{
    if (! ended)
        ::kill (pid, SIGKILL);
}

bool StartedHandler::waitForProcessToFinish (int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    while (isRunning())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep (2);
    }
    return true;
}
