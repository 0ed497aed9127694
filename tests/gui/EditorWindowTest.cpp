/*
 * Checks the geometry and lifetime of the editor's window: opening size, folding, limits on
 * resizing, what is remembered between openings and the pointers the processor holds. openWindow()
 * builds a container on a processor and publishes its editor there; the tests then resize or fold
 * the window and compare frame, container and constrainer. The processors belong to the fixture
 * and outlive the windows, so one processor can see a window close and another open. Some expected
 * widths depend on the primary monitor. The last test needs a real display and pointer.
 */
#include "EditorTestFixture.h"
#include "Editor/ContainerGeometry.h"
#include "RealPointer.h"

class EditorWindow : public EditorTest
{
protected:
    std::unique_ptr<PluginAudioProcessorEditorContainer> openWindow (PluginAudioProcessor& p)
    {
        // The container has to exist first, because it owns the editor whose plain pointer the
        // processor is given. That pointer is good for as long as the returned container lives.
        auto container = std::make_unique<PluginAudioProcessorEditorContainer> (p);
        p.editor = container->getEditor();
        return container;
    }

    std::unique_ptr<PluginAudioProcessorEditorContainer> openWindow() { return openWindow (processor()); }

    static int monitorWidth()
    {
        auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        // With no display the design width is used, so the callers still have a width to take nine
        // tenths of.
        return display != nullptr ? display->userArea.getWidth() : ContainerGeometry::designWidth;
    }
};

TEST_F (EditorWindow, OpensAtTheDesignSizeOrNineTenthsOfTheMonitor)
{
    auto window = openWindow();
    // A monitor 1920 wide allows 1728, which is cut to 1440; one 1280 wide gives 1152. The height
    // follows from the width found here, so a small monitor lowers both.
    const auto expectedWidth = juce::jmin (1440, (int) (monitorWidth() * 0.9));
    EXPECT_EQ (window->getWindowComponent().getWidth(), expectedWidth);
    EXPECT_EQ (window->getWindowComponent().getHeight(), juce::jmin (852, (int) (expectedWidth / ContainerGeometry::unfoldedAspectRatio)));
    EXPECT_FALSE (window->isFolded());
    EXPECT_EQ (window->getResizableBorder().getName(), "resizableBorderComponent");
    EXPECT_EQ (window->getResizableBorder().getBorderThickness(), juce::BorderSize<int> (10));
}

TEST_F (EditorWindow, FoldingShowsOnlyTheMainPanelAndUnfoldingBringsTheRestBack)
{
    auto window = openWindow();
    window->getWindowComponent().setBounds (0, 0, 1440, 852);
    ASSERT_EQ (window->getWidth(), 1440);

    window->fold (true);
    EXPECT_EQ (window->getWindowComponent().getBounds(), juce::Rectangle<int> (0, 0, 1440, 536));
    EXPECT_EQ (window->getBounds().getHeight(), 536);
    EXPECT_EQ (window->getEditor()->getBounds(), juce::Rectangle<int> (0, 0, 1440, 852)); // clipped, not shrunk
    EXPECT_EQ (window->getConstrainer().getMinimumHeight(), ContainerGeometry::minimumFoldedHeight);

    window->fold (false);
    EXPECT_EQ (window->getWindowComponent().getBounds(), juce::Rectangle<int> (0, 0, 1440, 852));
    EXPECT_EQ (window->getWidth(), 1440);
    // The container ends one pixel shorter than its frame of 852, so the two heights need separate
    // expectations.
    EXPECT_EQ (window->getHeight(), 851);
    EXPECT_EQ (window->getConstrainer().getMinimumHeight(), ContainerGeometry::minimumUnfoldedHeight);
}

TEST_F (EditorWindow, ResizedFoldedWindowKeepsTheSameMinimumHeightAsFolding)
{
    auto window = openWindow();
    window->fold (true);
    window->setSize (window->getWidth(), window->getHeight()); // a host's own resize
    // Setting a component to the size it already has triggers no resized() in JUCE, so the
    // callback is run by hand to reach the code that sets the limits again.
    window->resized();
    EXPECT_EQ (window->getConstrainer().getMinimumHeight(), ContainerGeometry::minimumFoldedHeight);
    EXPECT_DOUBLE_EQ (window->getConstrainer().getFixedAspectRatio(), ContainerGeometry::foldedAspectRatio);
}

TEST_F (EditorWindow, ARightClickOnTheHandleNeverFolds)
{
    auto window = openWindow();
    window->foldButtonClicked (true);
    EXPECT_FALSE (window->isFolded());
    window->foldButtonClicked (false);
    EXPECT_TRUE (window->isFolded());
}

TEST_F (EditorWindow, DraggingTheBorderKeepsTheDesignProportionsWithinTheLimits)
{
    auto window = openWindow();
    auto& frame = window->getWindowComponent();
    auto& constrainer = window->getConstrainer();

    struct Drag { juce::Rectangle<int> wanted; };
    // Three shapes that miss the proportions: one too flat at 2.5 to 1, a small square and a large
    // square.
    const Drag drags[] = { { { 0, 0, 1000, 400 } }, { { 0, 0, 300, 300 } }, { { 0, 0, 900, 900 } } };
    for (auto& drag : drags)
    {
        // The four flags stand for top, left, bottom and right, so this is a drag of the lower
        // right corner.
        constrainer.setBoundsForComponent (&frame, drag.wanted, false, false, true, true);
        const auto b = frame.getBounds();
        EXPECT_GE (b.getWidth(), ContainerGeometry::minimumWidth);
        EXPECT_GE (b.getHeight(), ContainerGeometry::minimumUnfoldedHeight);
        // Whole pixels cannot hit the ratio exactly, hence the tolerance.
        EXPECT_NEAR ((double) b.getWidth() / b.getHeight(), ContainerGeometry::unfoldedAspectRatio, 0.01);
        EXPECT_EQ (window->getWidth(), b.getWidth());
        EXPECT_EQ (window->getEditor()->getWidth(), b.getWidth());
    }
}

TEST_F (EditorWindow, RemembersItsSizeAndFoldStateForTheNextOpening)
{
    {
        auto window = openWindow();
        window->getWindowComponent().setBounds (0, 0, 900, 532);
        window->fold (true);
        EXPECT_TRUE (window->isFolded());
    }

    // The first window is destroyed at the end of the block above, so the properties are read as a
    // closed window leaves them.
    auto& props = processor().getProperties();
    EXPECT_EQ (props.getIntValue ("previousWidth"), 900);
    EXPECT_TRUE (props.getBoolValue ("isFolded"));
    EXPECT_TRUE (props.containsKey ("previousX"));

    auto window = openWindow();
    EXPECT_TRUE (window->isFolded());
    // The remembered 900 is still held to nine tenths of the monitor: one 800 wide would give 720.
    EXPECT_EQ (window->getWindowComponent().getWidth(), juce::jmin (900, (int) (monitorWidth() * 0.9)));
    EXPECT_DOUBLE_EQ (window->getConstrainer().getFixedAspectRatio(), ContainerGeometry::foldedAspectRatio);
}

TEST_F (EditorWindow, InCubaseAWindowWiderThanTheDesignSnapsBack)
{
    auto window = openWindow (makeProcessor (HostKind::cubase));
    window->getWindowComponent().setBounds (0, 0, 1600, 946);
    EXPECT_EQ (window->getWindowComponent().getBounds(), juce::Rectangle<int> (0, 0, 1440, 852));
    EXPECT_EQ (window->getBounds().getWidth(), 1440);

    window->fold (true);
    window->getWindowComponent().setBounds (0, 0, 1600, 600);
    EXPECT_EQ (window->getWindowComponent().getBounds(), juce::Rectangle<int> (0, 0, 1440, 536));
}

TEST_F (EditorWindow, ClosingTheWindowClearsTheProcessorsPointers)
{
    auto& p = processor();
    {
        auto window = openWindow (p);
        EXPECT_EQ (p.editor, window->getEditor());
        EXPECT_EQ (p.librarian, window->getEditor()->panelLibrarian.get());
    }
    EXPECT_EQ (p.editor, nullptr);
    EXPECT_EQ (p.librarian, nullptr);
}

TEST_F (EditorWindow, ARealRightClickOnTheHandleOffersAlwaysOnTopAndALeftClickFolds)
{
    auto window = openWindow();
    RealPointer::showOnDesktop (*window);
    auto& handle = window->getFoldButton();
    // A JUCE popup menu counts as a modal component while it is open, so a count of zero means
    // that no menu stands.
    auto noMenuOpen = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; };

    RealPointer::moveTo (handle);
    RealPointer::xdotool ("click 3");
    EXPECT_TRUE (RealPointer::waitFor ([&] { return ! noMenuOpen(); })) << "no menu after a right click";
    EXPECT_FALSE (window->isFolded());
    juce::PopupMenu::dismissAllActiveMenus();
    // The menu has to be gone before the left click, which would otherwise go to the open menu
    // instead of the handle.
    ASSERT_TRUE (RealPointer::waitFor (noMenuOpen));

    RealPointer::moveTo (handle);
    RealPointer::xdotool ("click 1");
    EXPECT_TRUE (RealPointer::waitFor ([&] { return window->isFolded(); }));
    EXPECT_TRUE (noMenuOpen());
}
