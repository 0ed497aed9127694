#include "StandaloneLibrarianFixture.h"

// The pop-up menus of the standalone's window, opened with the real pointer after it rested.

class StandaloneMenus : public StandaloneLibrarian
{
};

TEST_F (StandaloneMenus, AMenuOpenedAfterThePointerRestedStaysOpen)
{
    using StandaloneInput::menuInFront;
    using StandaloneInput::waitFor;

    // Resting away from anything that changes under the pointer, the window draws nothing for a
    // while; the click that opens the menu is then the first thing it draws again. The framework
    // lets go of a window's drawing after three seconds without one.
    constexpr int restMs = 4000;

    const auto liveSet = mySounds.getSiblingFile ("Live Set");
    const auto folder = [&] { return screenCentreOfFolder (liveSet); };
    const auto topBar = [&] { return editor->presetSelector_k->getScreenBounds().getCentre(); };
    const auto bankTable = [&] { return page().hardwareBank->getScreenBounds().getCentre(); };
    const auto presetTable = [&] { return table().getScreenBounds().getCentre().withY (table().getScreenBounds().getBottom() - 40); };
    const auto outsideTheWindow = [&] { return window->getScreenBounds().getBottomRight() + juce::Point<int> (60, 60); };

    struct Case
    {
        const char* menu;
        const char* restingPlace;
        std::function<juce::Point<int>()> restAt, clickAt;
    };
    const Case cases[] = {
        { "the folder's menu", "the top bar",         topBar,           folder },
        { "the folder's menu", "the bank table",      bankTable,        folder },
        { "the folder's menu", "outside the window",  outsideTheWindow, folder },
        { "the folder's menu", "the preset table",    presetTable,      folder },
    };

    // The window still draws the editor's start-up in its first seconds.
    MessageLoop::pump (restMs);

    for (auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.menu) + " after resting on " + c.restingPlace);
        RealPointer::moveTo (c.restAt());
        MessageLoop::pump (restMs);

        RealPointer::moveTo (c.clickAt());
        RealPointer::xdotool ("click 3");
        juce::Component* menu = nullptr;
        EXPECT_TRUE (waitFor ([&] { return (menu = menuInFront()) != nullptr; })) << "the menu opens";

        // What closed it did so at the window's next drawing, within a few frames.
        const juce::Component::SafePointer<juce::Component> opened (menu);
        MessageLoop::pump (600);
        EXPECT_TRUE (opened != nullptr && menuInFront() == opened.getComponent()) << "the menu is still open";

        StandaloneInput::closeEveryPrompt();
    }
}
