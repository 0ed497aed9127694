#include <juce_gui_basics/juce_gui_basics.h>
#include "PluginProcessor.h"

/** The standalone editor: one processor and its editor in a window of its own. */
class Kolt9EditorApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Kolt 9 Editor"; }
    const juce::String getApplicationVersion() override { return JUCE_APPLICATION_VERSION_STRING; }
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise (const juce::String&) override { mainWindow = std::make_unique<MainWindow>(); }
    void shutdown() override { mainWindow.reset(); }
    void systemRequestedQuit() override { quit(); }

    class MainWindow : public juce::DocumentWindow
    {
    public:
        MainWindow()
            : juce::DocumentWindow ("Kolt 9 Editor", juce::Colours::black, juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
        {
            processor = std::make_unique<PluginAudioProcessor> (standaloneEnvironment());
            setUsingNativeTitleBar (true);
            setContentOwned (processor->createEditor(), true);
            centreWithSize (getWidth(), getHeight());
            setVisible (true);
        }

        ~MainWindow() override
        {
            clearContentComponent();
            processor.reset();
        }

        void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }

    private:
        static ProcessorEnvironment standaloneEnvironment()
        {
            ProcessorEnvironment environment;
            environment.standalone = true;
            return environment;
        }

        std::unique_ptr<PluginAudioProcessor> processor;
    };

private:
    std::unique_ptr<MainWindow> mainWindow;
};

START_JUCE_APPLICATION (Kolt9EditorApplication)
