#pragma once

#include <juce_core/juce_core.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

/** Folders that refuse writes as a user's do: a read-only folder and a small full disk, made
    with real file systems. As root no folder's mode keeps a write out, so a read-only mount
    stands in; mounting needs a mount table of the program's own (usePrivateMountTable), so that
    nothing mounted outlives the program however it ends. */
namespace ScratchMounts
{
    inline bool& hasPrivateMountTable()
    {
        static bool isPrivate = false;
        return isPrivate;
    }

    /** Called first thing in main, before any thread starts (a thread keeps the table it had):
        as root, gives the program a copy of the mount table that nobody else sees. Without the
        right, nothing changes and no test mounts anything. */
    inline void usePrivateMountTable()
    {
        if (geteuid() != 0)
            return;
        if (unshare (CLONE_NEWNS) == 0 && mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
            hasPrivateMountTable() = true;
    }

    /** A file system mounted on a folder for the life of the object, detached at its end. */
    class Mount
    {
    public:
        ~Mount()
        {
            if (mounted)
                umount2 (where.getFullPathName().toRawUTF8(), MNT_DETACH);
        }

        /** An empty tmpfs of that many bytes on the folder (made if missing). */
        static std::unique_ptr<Mount> tmpfs (const juce::File& folder, int bytes, juce::String& whyNot)
        {
            if (! canMount (whyNot))
                return nullptr;
            folder.createDirectory();
            const auto options = "size=" + juce::String (bytes) + ",mode=0755";
            if (mount ("kolt9-test", folder.getFullPathName().toRawUTF8(), "tmpfs", MS_NOSUID | MS_NODEV,
                       options.toRawUTF8()) != 0)
                return failed ("tmpfs", whyNot);
            return std::unique_ptr<Mount> (new Mount (folder));
        }

        /** The folder itself, with what it holds, mounted read-only on itself. */
        static std::unique_ptr<Mount> readOnly (const juce::File& folder, juce::String& whyNot)
        {
            if (! canMount (whyNot))
                return nullptr;
            const auto path = folder.getFullPathName().toRawUTF8();
            if (mount (path, path, nullptr, MS_BIND, nullptr) != 0)
                return failed ("bind", whyNot);
            std::unique_ptr<Mount> made (new Mount (folder));
            if (mount (nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                return failed ("read-only remount", whyNot);
            return made;
        }

    private:
        explicit Mount (const juce::File& folder) : where (folder), mounted (true) {}

        static bool canMount (juce::String& whyNot)
        {
            if (hasPrivateMountTable())
                return true;
            whyNot = geteuid() == 0 ? "this program could not have a mount table of its own (no CAP_SYS_ADMIN)"
                                    : "only root may mount file systems here";
            return false;
        }

        static std::nullptr_t failed (const char* what, juce::String& whyNot)
        {
            whyNot = juce::String ("the ") + what + " mount failed: " + juce::String (std::strerror (errno));
            return nullptr;
        }

        juce::File where;
        bool mounted = false;

        JUCE_DECLARE_NON_COPYABLE (Mount)
    };

    /** A folder the program may read and not write, for the life of the object: for root a
        read-only mount of it, for anyone else its write permission taken away. */
    class ReadOnlyFolder
    {
    public:
        explicit ReadOnlyFolder (const juce::File& f) : folder (f)
        {
            if (geteuid() == 0)
            {
                mount = Mount::readOnly (folder, whyNot);
                return;
            }
            struct stat st {};
            if (stat (folder.getFullPathName().toRawUTF8(), &st) == 0
                && chmod (folder.getFullPathName().toRawUTF8(), st.st_mode & ~(mode_t) 0222) == 0)
            {
                oldMode = st.st_mode & 07777;
                changedMode = true;
            }
            else
            {
                whyNot = "the folder's mode could not be changed";
            }
        }

        ~ReadOnlyFolder()
        {
            mount = nullptr;
            if (changedMode)
                chmod (folder.getFullPathName().toRawUTF8(), oldMode);
        }

        bool isReadOnly() const noexcept { return mount != nullptr || changedMode; }
        juce::String whyNotReadOnly() const { return whyNot; }

    private:
        juce::File folder;
        std::unique_ptr<Mount> mount;
        mode_t oldMode = 0;
        bool changedMode = false;
        juce::String whyNot;

        JUCE_DECLARE_NON_COPYABLE (ReadOnlyFolder)
    };

    /** A small tmpfs on the folder for the life of the object. Files written there first stay;
        fill() then takes every block left, as a full disk leaves none. */
    class FullDisk
    {
    public:
        explicit FullDisk (const juce::File& f, int bytes = 64 * 1024) : folder (f), mount (Mount::tmpfs (f, bytes, whyNot)) {}

        bool isMounted() const noexcept { return mount != nullptr; }
        juce::String whyNotMounted() const { return whyNot; }

        /** Writes the filler until the file system has no room left. */
        bool fill()
        {
            const auto filler = folder.getChildFile ("filler");
            const auto fd = open (filler.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (fd < 0)
                return false;
            char block[4096] {};
            auto error = 0;
            for (;;)
            {
                const auto n = write (fd, block, sizeof (block));
                if (n <= 0)
                {
                    error = errno;
                    break;
                }
            }
            // A short last page: the bytes that still fit one at a time.
            while (error == ENOSPC && write (fd, block, 1) == 1) {}
            close (fd);
            return error == ENOSPC;
        }

    private:
        juce::File folder;
        juce::String whyNot;
        std::unique_ptr<Mount> mount;

        JUCE_DECLARE_NON_COPYABLE (FullDisk)
    };

    /** A folder that takes no write, of one of the two kinds a user meets, for the life of the
        object: what putFiles writes there first stays, and then the folder is made read-only or
        its (small) disk full. */
    class UnwritableFolder
    {
    public:
        enum class Kind
        {
            readOnly,
            fullDisk
        };

        UnwritableFolder (const juce::File& folder, Kind kind, const std::function<void()>& putFiles, int diskBytes = 64 * 1024)
        {
            folder.createDirectory();
            if (kind == Kind::fullDisk)
            {
                disk = std::make_unique<FullDisk> (folder, diskBytes);
                if (! disk->isMounted())
                {
                    problem = "no full disk to be had: " + disk->whyNotMounted();
                    return;
                }
            }

            putFiles();

            if (kind == Kind::fullDisk)
            {
                if (! disk->fill())
                    problem = "the disk could not be filled";
            }
            else
            {
                readOnly = std::make_unique<ReadOnlyFolder> (folder);
                if (! readOnly->isReadOnly())
                    problem = "no read-only folder to be had: " + readOnly->whyNotReadOnly();
            }
        }

        /** Empty when the folder takes no write; otherwise why it could not be made so. */
        juce::String whyNot() const { return problem; }

    private:
        std::unique_ptr<FullDisk> disk;
        std::unique_ptr<ReadOnlyFolder> readOnly;
        juce::String problem;

        JUCE_DECLARE_NON_COPYABLE (UnwritableFolder)
    };
}
