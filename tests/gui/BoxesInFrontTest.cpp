#include "EditorTestFixture.h"
#include "MainWindow.h"
#include "RealPointer.h"
#include "Screenshots.h"
#include "Editor/BoxTie.h"
#include "Editor/EditorDialogs.h"
#include "Editor/X11Windows.h"
#include "Presets/Alerts.h"
#include "WindowManagerSync.h"

namespace
{
    /** Work behind a progress window that lasts until the window is cancelled. */
    class WorkUntilCancelled : public juce::ThreadWithProgressWindow
    {
    public:
        WorkUntilCancelled() : juce::ThreadWithProgressWindow ("Sharing Presets...", true, true, 10000) {}
        void run() override
        {
            while (! threadShouldExit())
                wait (20);
        }
        void threadComplete (bool userPressedCancel) override { answer = userPressedCancel ? "Cancel" : "finished"; }
        juce::String answer;
    };

    /** One kind of box the editor opens as a window of its own; open() opens it and sets the
        answer once the user has given it. */
    struct BoxKind
    {
        const char* name;
        const char* answerOfReturn;
        std::function<void (juce::String& answer, std::unique_ptr<WorkUntilCancelled>& work)> open;
    };

    const BoxKind boxKinds[] = {
        { "message box", "OK", [] (juce::String& answer, auto&)
          {
              EditorDialogs::get().showMessage ("Zorv Kolt 9", "The preset was saved.", [&answer] { answer = "OK"; });
          } },
        { "question box", "OK", [] (juce::String& answer, auto&)
          {
              Alerts::askOkCancel (AlertIcon::warning, "Zorv Kolt 9", "The preset will be deleted. Are you sure ?",
                                   [&answer] (bool ok) { answer = ok ? "OK" : "Cancel"; });
          } },
        { "prompt", "OK: Bright Pad", [] (juce::String& answer, auto&)
          {
              EditorDialogs::get().askForText ("Rename", "New name:", "Bright Pad",
                                               [&answer] (bool ok, juce::String text) { answer = ok ? "OK: " + text : "Cancel"; });
          } },
        { "progress window", "Cancel", [] (juce::String& answer, auto& work)
          {
              juce::ignoreUnused (answer);
              work = std::make_unique<WorkUntilCancelled>();
              work->launchThread();
          } },
    };

    // The window manager is asked through the tests' own connection to the display.
    unsigned long windowOf (const juce::Component& c)
    {
        auto* peer = c.getPeer();
        return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
    }

    bool isTopOfTheStack (unsigned long window)
    {
        const auto stack = RealPointer::stackingOrder();
        return ! stack.empty() && stack.back() == window;
    }

    bool isInTheStack (unsigned long window)
    {
        const auto stack = RealPointer::stackingOrder();
        return std::find (stack.begin(), stack.end(), window) != stack.end();
    }

    /** The box the editor has open now, once it shows. */
    juce::Component* openBox()
    {
        juce::Component* box = nullptr;
        RealPointer::waitFor ([&box]
        {
            auto& modal = *juce::ModalComponentManager::getInstance();
            box = modal.getNumModalComponents() > 0 ? modal.getModalComponent (0) : nullptr;
            return box != nullptr && box->isOnDesktop() && box->isShowing() && RealPointer::isViewable (windowOf (*box));
        });
        return box;
    }

    /** The standalone's window, as the application opens it. */
    struct StandaloneEditor
    {
        explicit StandaloneEditor (SimulatedInstrument& instrument) : window (instrument.processorEnvironment()) {}
        juce::Component& titledWindow() { return window; }
        MainWindow window;
    };

    /** A plug-in's editor as a host shows it: the editor the processor makes, in a window of
        its own inside the host's window. */
    struct PlugInEditorInAHost
    {
        explicit PlugInEditorInAHost (SimulatedInstrument& instrument)
            : processor (instrument.processorEnvironment()), editor (processor.createEditor()),
              host ("Kolt 9 test host", juce::Colours::grey, juce::DocumentWindow::closeButton, false)
        {
            processor.getProperties().setValue ("MidiPortWarnings", false);
            space.setSize (editor->getWidth(), editor->getHeight());
            host.setUsingNativeTitleBar (true);
            host.setContentNonOwned (&space, true);
            host.addToDesktop();
            host.setTopLeftPosition (120, 100);
            host.setVisible (true);
            editor->addToDesktop (0, host.getPeer()->getNativeHandle());
            editor->setTopLeftPosition (0, 0);
            editor->setVisible (true);
        }
        ~PlugInEditorInAHost() { editor->removeFromDesktop(); }

        juce::Component& titledWindow() { return host; }

        PluginAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        juce::Component space;
        juce::DocumentWindow host;
    };
}

class BoxesInFront : public EditorTest
{
protected:
    /** For each kind of box, over the editor's window: it is tied to that window, stays the top
        window, shown, after a click on that window's title bar, and Return then answers it. */
    void checkEveryKindOver (juce::Component& titledWindow, const char* where)
    {
        unsigned long editorWindow = 0;
        ASSERT_TRUE (RealPointer::waitFor ([&] { return (editorWindow = RealPointer::managedWindowOf (windowOf (titledWindow))) != 0; }))
            << "the window manager keeps the editor's window";
        // Clicked on its title bar where the window manager has framed it, once it stays there.
        RealPointer::FramedAndStill framed (editorWindow);
        ASSERT_TRUE (RealPointer::waitFor ([&] { return framed(); })) << "the editor's window: " << framed.whatIsMissing();

        for (auto& kind : boxKinds)
        {
            SCOPED_TRACE (std::string (where) + ", " + kind.name);
            juce::String answer;
            std::unique_ptr<WorkUntilCancelled> work;
            auto answerGiven = [&] { return work != nullptr ? work->answer : answer; };

            kind.open (answer, work);
            auto* box = openBox();
            ASSERT_NE (box, nullptr) << "the box shows";
            const auto boxWindow = windowOf (*box);
            EXPECT_TRUE (RealPointer::waitFor ([&] { return RealPointer::transientFor (boxWindow) == editorWindow && RealPointer::isModal (boxWindow); }))
                << "the box is a modal window of the editor's window";

            ASSERT_TRUE (RealPointer::waitForTheWindowManager());
            int titleX = 0, titleY = 0;
            ASSERT_TRUE (RealPointer::titleBarPointOf (editorWindow, titleX, titleY));
            RealPointer::xdotool ("mousemove " + juce::String (titleX) + " " + juce::String (titleY) + " click 1");
            ASSERT_TRUE (RealPointer::waitForTheWindowManager());
            RealPointer::letTheProgramReadItsEvents();
            ASSERT_TRUE (RealPointer::waitForTheWindowManager());
            EXPECT_TRUE (isTopOfTheStack (boxWindow)) << "the box went behind";
            EXPECT_TRUE (RealPointer::isViewable (boxWindow));
            EXPECT_TRUE (isInTheStack (editorWindow));
            Screenshots::writeScreen (juce::String (where) + " " + kind.name + ".png");

            // Return answers the box the user sees, as its default button does, and the box goes.
            RealPointer::xdotool ("key Return");
            EXPECT_TRUE (RealPointer::waitFor ([&] { return answerGiven().isNotEmpty(); })) << "Return answered the box";
            EXPECT_EQ (answerGiven(), kind.answerOfReturn);
            EXPECT_TRUE (RealPointer::waitFor ([&] { return ! RealPointer::isViewable (boxWindow); })) << "the box has gone from the screen";
            EXPECT_TRUE (RealPointer::waitFor ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }))
                << "no box is left open";
            if (work != nullptr)
                work->stopThread (5000);
        }
    }
};

TEST_F (BoxesInFront, EveryBoxStaysInFrontOfTheStandalonesWindow)
{
    StandaloneEditor standalone (instrument);
    checkEveryKindOver (standalone.titledWindow(), "standalone");
}

TEST_F (BoxesInFront, EveryBoxStaysInFrontOfTheHostWindowThatHoldsThePlugInsEditor)
{
    PlugInEditorInAHost plugIn (instrument);
    checkEveryKindOver (plugIn.titledWindow(), "plug-in");
}
