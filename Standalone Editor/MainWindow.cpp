#include "MainWindow.h"
#include <cstdlib>

namespace
{
    int readLikeAtoi (const juce::String& text)
    {
        return std::atoi (text.toRawUTF8());
    }
}

ProcessorEnvironment MainWindow::defaultEnvironment()
{
    ProcessorEnvironment environment;
    environment.standalone = true;
    return environment;
}

MainWindow::MainWindow (ProcessorEnvironment environment)
    : juce::DocumentWindow ("Kolt 9 Editor", juce::Colours::lightgrey,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true),
      processor ((environment.standalone = true, std::move (environment)))
{
    setVisible (true);
    setUsingNativeTitleBar (true);
    setResizable (false, false);

    editor.reset (processor.createEditor());
    setContentNonOwned (editor.get(), true);

    // A second properties object on the same file, only to read the remembered position.
    auto options = juce::PropertiesFile::Options();
    options.applicationName = LibraryFolders::standalonePropertiesName;
    options.filenameSuffix = "prefs";
    options.folderName = "Zorv Music Inc./Kolt 9/";
    options.osxLibrarySubFolder = "Application Support";
    juce::PropertiesFile remembered (processor.getFolders().propertiesFile (options.applicationName), options);

    auto size = editor->getBounds().getBottomRight();
    auto& displays = juce::Desktop::getInstance().getDisplays();
    juce::Array<juce::Rectangle<int>> areas;
    for (auto& display : displays.displays)
        areas.add (display.userArea);
    auto* primary = displays.getPrimaryDisplay();
    auto position = initialPosition (remembered, size, primary != nullptr ? primary->userArea : juce::Rectangle<int> (0, 0, 1440, 900), areas);
    setBounds (getBounds().withPosition (position));
    startTimer (1000);
}

void MainWindow::timerCallback()
{
    // On X11 the framework lets go of a window's drawing after three seconds without one, and
    // with its next drawing sends the window's place to the window manager again. The window
    // manager's answer reads to the framework as the window being dragged by its title bar,
    // which closes an open pop-up menu: a menu opened after a pause (its click being that next
    // drawing) closed at once. A pixel drawn every second keeps the window's drawing.
    if (! isMinimised())
        repaint (0, 0, 1, 1);
}

MainWindow::~MainWindow()
{
    stopTimer();
    // The editor goes first, while it is still on screen: it stores where it was. The window
    // only holds it weakly, so nothing is deleted twice.
    editor.reset();
    clearContentComponent();
}

juce::Point<int> MainWindow::initialPosition (const juce::PropertiesFile& properties, juce::Point<int> size,
                                             juce::Rectangle<int> area, const juce::Array<juce::Rectangle<int>>& displayAreas)
{
    if (! properties.containsKey ("previousX"))
        return { area.getX() + area.getWidth() / 2 - size.x / 2, area.getY() + area.getHeight() / 2 - size.y / 2 };

    juce::Point<int> position { juce::jlimit (50, 1000, readLikeAtoi (properties.getValue ("previousX"))),
                                juce::jlimit (50, 1000, readLikeAtoi (properties.getValue ("previousY"))) };

    // A display that has gone since: put the window where the user can reach its title bar.
    auto titleBar = juce::Rectangle<int> (position.x, position.y, juce::jmax (1, size.x), 30);
    for (auto& displayArea : displayAreas)
        if (displayArea.intersects (titleBar))
            return position;

    return { area.getX() + juce::jmax (0, juce::jmin (50, area.getWidth() - size.x)),
             area.getY() + juce::jmax (0, juce::jmin (50, area.getHeight() - size.y)) };
}

void MainWindow::resized()
{
    // The editor keeps its own size at the window's top-left; the window follows it, not the reverse.
    if (editor != nullptr)
        editor->resized();
}

void MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
