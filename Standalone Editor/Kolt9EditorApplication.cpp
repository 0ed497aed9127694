#include "MainWindow.h"

/** The standalone editor: one processor and its editor in a window of its own. */
class Kolt9EditorApplication : public juce::JUCEApplication
{
public:
    ~Kolt9EditorApplication() override { mainWindow.reset(); }

    const juce::String getApplicationName() override { return "Kolt 9 Editor"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise (const juce::String&) override { mainWindow = std::make_unique<MainWindow>(); }
    void shutdown() override { mainWindow.reset(); }
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<MainWindow> mainWindow;
};

START_JUCE_APPLICATION (Kolt9EditorApplication)
