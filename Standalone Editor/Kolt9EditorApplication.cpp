#include "MainWindow.h"
#include "Storage/PrivateFolder.h"
#include <fcntl.h>
#include <unistd.h>

namespace
{
    /** Held while the application runs, in the user's private folder: JUCE's own
        single-instance lock sits in a folder that every user of the machine shares, so one
        user's running editor kept everyone else's from starting. */
    class UserInstanceLock
    {
    public:
        ~UserInstanceLock()
        {
            if (handle >= 0)
                close (handle);
        }

        /** False when another of this user's editors holds it. Without a private folder the
            editor starts anyway. */
        bool take()
        {
            const auto folder = PrivateFolder::forCurrentUser();
            if (folder == juce::File())
                return true;
            handle = open (folder.getChildFile ("standalone.lock").getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (handle < 0)
                return true;
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            return fcntl (handle, F_SETLK, &whole) == 0;
        }

    private:
        int handle = -1;
    };
}

/** The standalone editor: one processor and its editor in a window of its own. */
class Kolt9EditorApplication : public juce::JUCEApplication
{
public:
    ~Kolt9EditorApplication() override { mainWindow.reset(); }

    const juce::String getApplicationName() override { return "Kolt 9 Editor"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }   // checked per user, below

    void initialise (const juce::String&) override
    {
        // A second start leaves the running editor alone and ends quietly.
        if (! instanceLock.take())
        {
            quit();
            return;
        }
        mainWindow = std::make_unique<MainWindow>();
    }
    void shutdown() override { mainWindow.reset(); }
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override { quit(); }

private:
    UserInstanceLock instanceLock;
    std::unique_ptr<MainWindow> mainWindow;
};

START_JUCE_APPLICATION (Kolt9EditorApplication)
