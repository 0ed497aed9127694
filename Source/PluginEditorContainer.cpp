/*
 * Wraps the editor in an inner window that the user can resize and fold, and makes the outer
 * component follow it. A drag on the border or a call to fold changes the inner window;
 * childBoundsChanged then scales the editor and sets the outer size, and resized places the border
 * and the fold button and renews the limits. The folded flag selects heights, limits and frame
 * image throughout, so it has to be set before the bounds change. Size and fold state are read
 * from the preferences on construction and written back on destruction.
 */
#include "PluginEditorContainer.h"
#include "Editor/ContainerGeometry.h"
#include "Editor/EmbeddedImages.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

namespace geometry = ContainerGeometry;

PluginAudioProcessorEditorContainer::PluginAudioProcessorEditorContainer (PluginAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (&p)
{
    // An invisible hot spot over the fold handle that the bottom frame shows.
    foldButton = std::make_unique<FoldButton>();
    foldButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0x00e85e5e));
    foldButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00eeeeee));
    addAndMakeVisible (*foldButton);
    foldButton->addListener (this);

    folded = false;

    constrainer = std::make_unique<juce::ComponentBoundsConstrainer>();
    constrainer->setSizeLimits (geometry::minimumWidth, geometry::minimumFoldedHeight,
                                geometry::designWidth, geometry::designHeight);

    // The name is needed: childBoundsChanged passes over children without one, and the editor
    // would then not follow the window.
    window = std::make_unique<juce::Component> ("window");
    addAndMakeVisible (*window);

    editor = std::make_unique<PluginAudioProcessorEditor> (&p);
    window->addAndMakeVisible (*editor);

    resizableBorder = std::make_unique<juce::ResizableBorderComponent> (window.get(), constrainer.get());
    addAndMakeVisible (*resizableBorder);
    // These limits serve only during construction; applyLimits replaces them below.
    constrainer->setSizeLimits (geometry::minimumWidth, geometry::minimumUnfoldedHeight,
                                geometry::designWidth, geometry::designHeight);
    resizableBorder->setName ("resizableBorderComponent");

    // This calls resized(), which uses the border and the constrainer as soon as the window
    // exists, so all three have to be made before it.
    setSize (geometry::designWidth, geometry::designHeight);
    foldButton->setAlwaysOnTop (true);
    frameBottomImage = EmbeddedImages::get ("move_frameBottom_png");
    frameBottomClosedImage = EmbeddedImages::get ("move_frameBottomClosed_png");
    frameLeftImage = EmbeddedImages::get ("move_frameLeft_png");
    frameRightImage = EmbeddedImages::get ("move_frameRight_png");

    // The size and fold state of the last window come back.
    auto& prefs = processor->getProperties();
    // A key that is absent leaves the default of that member, and restore decides whether there is
    // enough to apply.
    geometry::Remembered remembered;
    if (prefs.containsKey ("isFolded"))
        remembered.folded = prefs.getIntValue ("isFolded") != 0;
    if (prefs.containsKey ("previousWidth"))
        remembered.width = prefs.getIntValue ("previousWidth");
    if (prefs.containsKey ("previousHeight"))
        remembered.height = prefs.getIntValue ("previousHeight");

    const auto monitor = geometry::monitorOrDesign (monitorArea());
    const auto restored = geometry::restore (remembered, monitor.getWidth());
    // Set before the bounds, because the resulting childBoundsChanged reads it to choose the
    // heights.
    folded = restored.folded;
    if (restored.applies)
        window->setBounds (0, 0, restored.width, restored.height);

    applyLimits (folded, monitor.getWidth(), monitor.getHeight());
    resizableBorder->setBounds (0, 0, window->getWidth(), geometry::borderHeight (folded, window->getWidth()));
    resizableBorder->setBorderThickness (juce::BorderSize<int> (10));
}

PluginAudioProcessorEditorContainer::~PluginAudioProcessorEditorContainer()
{
    // The preferences are written first, while the window still exists to be measured.
    auto& prefs = processor->getProperties();
    const auto position = geometry::rememberedPosition (window->getScreenPosition());
    prefs.setValue ("previousX", position.x);
    prefs.setValue ("previousY", position.y);
    prefs.setValue ("previousWidth", geometry::limit (geometry::minimumWidth, geometry::designWidth, window->getWidth()));
    // The lower limit is the folded minimum in both states, so the small height of a folded window
    // is stored unchanged.
    prefs.setValue ("previousHeight", geometry::limit (geometry::minimumFoldedHeight, geometry::designHeight, window->getHeight()));
    prefs.setValue ("isFolded", folded);
    prefs.saveIfNeeded();

    for (auto id : { 1 })
        stopTimer (id);

    foldButton = nullptr;
    window = nullptr; // lets go of the editor
    editor = nullptr;
    // The border holds a plain pointer to the constrainer and therefore goes before it.
    resizableBorder = nullptr;
    constrainer = nullptr;
}

//==============================================================================
std::optional<juce::Rectangle<int>> PluginAudioProcessorEditorContainer::monitorArea() const
{
    // JUCE has no display to offer when none is connected; then the design size stands in.
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()))
        return display->userArea;
    return std::nullopt;
}

void PluginAudioProcessorEditorContainer::applyLimits (bool foldedState, int maximumWidth, int maximumHeight)
{
    const auto limits = geometry::limitsFor (foldedState, maximumWidth, maximumHeight);
    // A constrainer acts on drags of the border, not on setBounds calls made in code, which is why
    // the other methods limit their sizes themselves.
    constrainer->setSizeLimits (limits.minimumWidth, limits.minimumHeight, limits.maximumWidth, limits.maximumHeight);
    constrainer->setFixedAspectRatio (limits.aspectRatio);
}

void PluginAudioProcessorEditorContainer::resizeLibrarianViews()
{
    auto* page = editor->panelLibrarian.get();
    if (page == nullptr)
        return;

    // When folded, the lists may fill only the upper part of the page. With a page 800 high they
    // get 312 folded and 642 unfolded.
    const auto height = folded ? 0.39f : 0.8027f;
    auto resize = [page, height] (juce::Component* view, float width)
    {
        if (view != nullptr)
            view->setSize (page->proportionOfWidth (width), page->proportionOfHeight (height));
    };
    resize (page->presetsBrowser.get(), 0.2347f);
    resize (page->presetsDisplay.get(), 0.3896f);
    resize (page->hardwareBank.get(), 0.3333f);
}

void PluginAudioProcessorEditorContainer::childBoundsChanged (juce::Component* child)
{
    // Children also report changes while the constructor is still running, before the editor
    // exists.
    if (child == nullptr || child->getName().isEmpty() || window == nullptr || editor == nullptr)
        return;

    if (child == window.get())
    {
        const auto windowWidth = window->getWidth();

        // Cubase would make the window wider than the design: it goes back to the design width.
        if (processor->getHostKind() == HostKind::cubase && windowWidth > geometry::designWidth)
        {
            if (folded)
            {
                // This enters childBoundsChanged again, now with exactly the design width. The
                // test above then fails and the normal path runs, so it does not repeat.
                window->setSize (geometry::designWidth, geometry::foldedDesignHeight);
                setSize (geometry::designWidth, geometry::foldedDesignHeight);
            }
            else
            {
                window->setSize (geometry::designWidth, geometry::designHeight);
                editor->setSize (geometry::designWidth, geometry::designHeight);
                setSize (geometry::designWidth, geometry::designHeight);
            }
            return;
        }

        // The editor keeps the design's proportions; a shorter window clips its lower part.
        const auto scale = geometry::scaleFor (windowWidth);
        const auto visibleWidth = geometry::limit (0, geometry::designWidth, windowWidth);
        // Sizes are the design's divided by scale: at a scale of 2 the editor gets half the design
        // height. The height comes from the width alone, so a fold does not squeeze the controls.
        editor->setBounds (0, 0, visibleWidth,
                           geometry::limit (0, geometry::designHeight, (int) ((float) geometry::designHeight / scale)));
        window->setTopLeftPosition (0, 0);

        // The window has to be in the corner by now, or this call would enter the border branch
        // below and resize the window once more.
        resizableBorder->setBounds (0, 0, visibleWidth, geometry::borderHeight (folded, windowWidth));
        resizeLibrarianViews();

        // The outer size follows the window, up to the design height of the fold state. Unfolded
        // it ends one pixel short: a window 600 high gives 599.
        if (folded)
            setSize (visibleWidth, geometry::limit (0, geometry::foldedDesignHeight, window->getHeight()));
        else
            setSize (visibleWidth, geometry::limit (0, geometry::designHeight, window->getHeight()) - 1);
    }
    else if (child == resizableBorder.get() && window->getPosition() != juce::Point<int>())
    {
        // The user dragged the left or top edge: the window goes back to the corner.
        window->setBounds (0, 0,
                           geometry::limit (geometry::minimumWidth, geometry::designWidth, resizableBorder->getWidth()),
                           geometry::borderHeight (folded, window->getWidth()));
    }

    // Each change restarts the 100 ms, so a drag with many steps ends in one full repaint after
    // the last of them.
    startTimer (1, 100);
}

void PluginAudioProcessorEditorContainer::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    foldButton->setBounds (juce::roundToInt (0.4521f * (float) w), juce::roundToInt (0.9648f * (float) h),
                           juce::roundToInt (0.0882f * (float) w), juce::roundToInt (0.0211f * (float) h));

    // resized() may run before the window has been made. The limits are renewed here because the
    // component may have moved to another monitor.
    if (window != nullptr)
    {
        const auto monitor = geometry::monitorOrDesign (monitorArea());
        applyLimits (folded, monitor.getWidth(), monitor.getHeight());
        resizableBorder->setBounds (0, 0, window->getWidth(), geometry::borderHeight (folded, window->getWidth()));
    }

    // The hot spot sits on the bottom edge, as wide as the handle.
    const auto buttonHeight = juce::roundToInt (0.016f * (float) w);
    // The height follows the width, so the hot spot keeps its shape when folded. At 1000 x 600 it
    // is 88 x 16 at x = 452, y = 584.
    foldButton->setBounds (juce::roundToInt (0.4522f * (float) w), h - buttonHeight,
                           juce::roundToInt (0.0882f * (float) w), buttonHeight);

    startTimer (1, 100);

    // If the host gives the container another width, it returns to the window's size. The nested
    // resized() then finds equal widths and stops.
    if (window != nullptr && processor->getHostKind() == HostKind::cubase && w != window->getWidth())
        setSize (window->getWidth(), window->getHeight());
}

void PluginAudioProcessorEditorContainer::fold (bool shouldFold)
{
    // Set first, since moving the window's bounds below runs childBoundsChanged, which reads it.
    folded = shouldFold;
    applyLimits (folded, geometry::designWidth, geometry::designHeight);

    // The height is worked out from the present width, so folding leaves the width alone.
    // Unfolding also keeps the height from going below the unfolded minimum.
    const auto scale = geometry::scaleFor (getWidth());
    if (folded)
        window->setBounds (0, 0, window->getWidth(), (int) ((float) geometry::foldedDesignHeight / scale));
    else
        window->setBounds (0, 0, geometry::limit (geometry::minimumWidth, geometry::designWidth, window->getWidth()),
                           geometry::limit (geometry::minimumUnfoldedHeight, geometry::designHeight,
                                            (int) ((float) geometry::designHeight / scale)));

    startTimer (1, 100);
}

void PluginAudioProcessorEditorContainer::buttonClicked (juce::Button* clicked)
{
    if (clicked == foldButton.get())
        foldButtonClicked (foldButton->rightButtonClick);
}

void PluginAudioProcessorEditorContainer::foldButtonClicked (bool rightButton)
{
    // A left click switches the fold state; a right click goes on to the window menu.
    if (! rightButton)
    {
        fold (! folded);
        return;
    }

    // The menu belongs to the host's window; a container on no window has none to offer.
    auto* top = getTopLevelComponent();
    if (top == nullptr || ! top->isOnDesktop())
        return;

    juce::PopupMenu menu;
    menu.addItem (1, "Always on Top", true, top->isAlwaysOnTop());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (foldButton->getScreenBounds()),
                        [safeTop = juce::Component::SafePointer<juce::Component> (top)] (int result)
                        {
                            // The result is 0 when the menu is dismissed. The window may have
                            // closed in the meantime, and its state is read again at this point
                            // because it may have changed while the menu was open.
                            if (result == 1 && safeTop != nullptr)
                                safeTop->setAlwaysOnTop (! safeTop->isAlwaysOnTop());
                        });
}

// The frame is painted over the children because the editor reaches to the edges and would cover
// it otherwise.
void PluginAudioProcessorEditorContainer::paintOverChildren (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto scale = geometry::scaleFor (w);

    const auto& bottom = folded ? frameBottomClosedImage : frameBottomImage;
    if (bottom.isValid())
    {
        const auto bottomHeight = (float) bottom.getHeight() / scale;
        // The closed frame sits one pixel lower than the open one. Its height is divided by the
        // same scale as the editor's, so the two shrink together.
        const auto y = (float) h - bottomHeight + (folded ? 1.0f : 0.0f);
        // Starting at -2 with 4 added to the width lets the image run two pixels past each side.
        EmbeddedImages::drawStretched (g, bottom, { -2, (int) y, w + 4, (int) bottomHeight });
    }

    // The side strips are fractions of the width. At 1440 the left one is 8 wide, and the right
    // one starts at 1430 and is 10 wide, which ends exactly at the edge.
    EmbeddedImages::drawStretched (g, frameLeftImage, { 0, 0, juce::roundToInt (0.0056f * (float) w), h });
    EmbeddedImages::drawStretched (g, frameRightImage, { juce::roundToInt (0.9931f * (float) w), 0,
                                                         juce::roundToInt (0.0069f * (float) w), h });
}

void PluginAudioProcessorEditorContainer::timerCallback (int timerID)
{
    if (timerID == 1)
    {
        // Stopped at its first tick, so each series of size changes costs one repaint, not one
        // every 100 ms.
        stopTimer (1);
        repaint();
    }
}
