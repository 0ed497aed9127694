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
        void threadComplete (bool) override { finished = true; }
        bool finished = false;
    };

    /** One kind of box the editor opens as a window of its own; open() opens it and sets
        answered once the user has answered it. */
    struct BoxKind
    {
        const char* name;
        std::function<void (bool& answered, std::unique_ptr<WorkUntilCancelled>& work)> open;
    };

    const BoxKind boxKinds[] = {
        { "message box", [] (bool& answered, auto&)
          {
              EditorDialogs::get().showMessage ("Zorv Kolt 9", "The preset was saved.", [&answered] { answered = true; });
          } },
        { "question box", [] (bool& answered, auto&)
          {
              Alerts::askOkCancel (AlertIcon::warning, "Zorv Kolt 9", "The preset will be deleted. Are you sure ?",
                                   [&answered] (bool) { answered = true; });
          } },
        { "prompt", [] (bool& answered, auto&)
          {
              EditorDialogs::get().askForText ("Rename", "New name:", "Bright Pad",
                                               [&answered] (bool, juce::String) { answered = true; });
          } },
        { "progress window", [] (bool& answered, auto& work)
          {
              juce::ignoreUnused (answered);
              work = std::make_unique<WorkUntilCancelled>();
              work->launchThread();
          } },
    };

    X11Windows::WindowId windowOf (const juce::Component& c)
    {
        auto* peer = c.getPeer();
        return peer != nullptr ? (X11Windows::WindowId) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
    }

    bool isTopOfTheStack (X11Windows::WindowId window)
    {
        const auto stack = X11Windows::stackingOrder();
        return ! stack.isEmpty() && stack.getLast() == window;
    }

    /** The box the editor has open now, once it shows. */
    juce::Component* openBox()
    {
        juce::Component* box = nullptr;
        RealPointer::waitFor ([&box]
        {
            auto& modal = *juce::ModalComponentManager::getInstance();
            box = modal.getNumModalComponents() > 0 ? modal.getModalComponent (0) : nullptr;
            return box != nullptr && box->isOnDesktop() && box->isShowing() && X11Windows::isViewable (windowOf (*box));
        }, 10000);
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
        ASSERT_TRUE (RealPointer::waitFor ([&] { return X11Windows::managedWindowOf (windowOf (titledWindow)) != 0; }, 10000));
        const auto editorWindow = X11Windows::managedWindowOf (windowOf (titledWindow));

        for (auto& kind : boxKinds)
        {
            SCOPED_TRACE (std::string (where) + ", " + kind.name);
            bool answered = false;
            std::unique_ptr<WorkUntilCancelled> work;
            auto isAnswered = [&] { return work != nullptr ? work->finished : answered; };

            kind.open (answered, work);
            auto* box = openBox();
            ASSERT_NE (box, nullptr);
            const auto boxWindow = windowOf (*box);
            EXPECT_TRUE (BoxTie::isTied (*box));
            EXPECT_EQ (X11Windows::transientFor (boxWindow), editorWindow);

            // Where the window manager has framed the window by now: the window's own idea of its
            // place may still be the one it asked for, above the frame's title bar.
            ASSERT_TRUE (RealPointer::waitForTheWindowManager());
            int titleX = 0, titleY = 0;
            ASSERT_TRUE (RealPointer::titleBarPointOf (editorWindow, titleX, titleY));
            RealPointer::xdotool ("mousemove " + juce::String (titleX) + " " + juce::String (titleY) + " click 1");
            ASSERT_TRUE (RealPointer::waitForTheWindowManager());
            RealPointer::letTheProgramReadItsEvents();
            ASSERT_TRUE (RealPointer::waitForTheWindowManager());
            EXPECT_TRUE (isTopOfTheStack (boxWindow)) << "the box went behind";
            EXPECT_TRUE (X11Windows::isViewable (boxWindow));
            EXPECT_TRUE (X11Windows::stackingOrder().contains (editorWindow));
            Screenshots::writeScreen (juce::String (where) + " " + kind.name + ".png");

            // Return answers the box the user sees.
            RealPointer::xdotool ("key Return");
            EXPECT_TRUE (RealPointer::waitFor (isAnswered, 10000));
            EXPECT_TRUE (RealPointer::waitFor ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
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
