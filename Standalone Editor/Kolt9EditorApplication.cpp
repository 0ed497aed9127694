#include "MainWindow.h"
#include "QuitOnSignals.h"
#include "UserInstanceLock.h"
#include "Editor/WindowAlertSink.h"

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
        quitOnSignals = std::make_unique<QuitOnSignals> ([this] { systemRequestedQuit(); });
        // What the lock has to tell the user shows as a window.
        WindowAlertSink::install();
        // A second start leaves the running editor alone and ends quietly.
        if (! instanceLock.take())
        {
            quit();
            return;
        }
        mainWindow = std::make_unique<MainWindow>();
    }
    void shutdown() override
    {
        // The window, and with its editor every dialog the editor has open, goes while the
        // framework still runs.
        mainWindow.reset();
        quitOnSignals.reset();
    }
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override { quit(); }

private:
    UserInstanceLock instanceLock;
    std::unique_ptr<QuitOnSignals> quitOnSignals;
    std::unique_ptr<MainWindow> mainWindow;
};

START_JUCE_APPLICATION (Kolt9EditorApplication)
