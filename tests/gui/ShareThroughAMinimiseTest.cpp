#include "BoxesThroughAMinimise.h"
#include "FakeShareService.h"
#include "Panels/PanelShare.h"
#include "StandaloneLibrarianFixture.h"
#include <condition_variable>

// A share in progress while the user minimises the standalone's window and restores it: the
// share goes on, its progress window comes back with the window, and its result is told.

namespace
{
    using namespace BoxesThroughAMinimise;

    /** The share service, holding every request until the test lets it answer: the upload then
        succeeds, or is refused with "Service busy". */
    class HeldService
    {
    public:
        HeldService() : service ([this] (const httplib::Request& request, httplib::Response& response) { answer (request, response); }) {}
        ~HeldService() { letAnswer (true); }

        void letAnswer (bool succeed)
        {
            {
                std::lock_guard<std::mutex> guard (lock);
                released = true;
                succeeds = succeed;
            }
            answerable.notify_all();
        }

        bool wasReached() { std::lock_guard<std::mutex> guard (lock); return ! paths.empty(); }
        bool wasAskedToMail() { std::lock_guard<std::mutex> guard (lock); return std::find (paths.begin(), paths.end(), "/sendEmail.php") != paths.end(); }
        std::string address() const { return service.address(); }

    private:
        void answer (const httplib::Request& request, httplib::Response& response)
        {
            std::unique_lock<std::mutex> guard (lock);
            paths.push_back (request.path);
            answerable.wait_for (guard, std::chrono::seconds (60), [this] { return released; });
            if (! succeeds)
            {
                response.status = 503;
                return response.set_content ("Service busy", "text/plain");
            }
            response.set_content (request.path == "/sendEmail.php" ? "emailSent" : "uploadSucceed", "text/plain");
        }

        std::mutex lock;
        std::condition_variable answerable;
        std::vector<std::string> paths;
        bool released = false, succeeds = true;
        FakeShareService service; // last: it stops before the rest goes
    };

    juce::AlertWindow* modalBoxSaying (const juce::String& text)
    {
        auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        return box != nullptr && (box->getName() == text || box->getDescription().contains (text)) && box->isShowing()
                   && RealPointer::isViewable (windowOf (*box)) ? box : nullptr;
    }
}

class ShareThroughAMinimise : public StandaloneLibrarian
{
protected:
    /** SEND on the share page for one preset of the library; the progress window, once it shows. */
    juce::AlertWindow* startSharing (HeldService& service)
    {
        auto& share = *page().panelShare;
        share.showFor ({ mySounds.getChildFile ("Warm Pad.syx") });
        share.senderEditor->setText ("me@example.net");
        share.recipientEditor->setText ("friend@example.org");
        share.serviceEditor->setText (juce::String (service.address()));
        share.sendButton->triggerClick();
        juce::AlertWindow* progress = nullptr;
        RealPointer::waitFor ([&] { return service.wasReached() && (progress = modalBoxSaying ("Sharing Presets...")) != nullptr; });
        return progress;
    }

    /** Starts a share, and minimises the window while it is held: the progress window hides
        with it, and has looked at its modal state since, without the share being cancelled. */
    void startSharingAndMinimise (HeldService& service, juce::AlertWindow*& progress)
    {
        progress = startSharing (service);
        ASSERT_NE (progress, nullptr) << "the progress window is up";
        ASSERT_NO_FATAL_FAILURE (minimise (editorWindow(), *progress));
        letTheProgressWindowLook();
        ASSERT_TRUE (page().panelShare->isSharing()) << "hidden with the window, the share was cancelled";
        EXPECT_TRUE (progress->isCurrentlyModal (false));
    }

    unsigned long editorWindow() const { return RealPointer::managedWindowOf (windowOf (*window)); }

    /** Lets the progress window look at its modal state: it does every 100 ms, and a timer of
        the same period started now fires after it has looked at least once. */
    static void letTheProgressWindowLook()
    {
        struct Ticks : juce::Timer
        {
            void timerCallback() override { ++count; }
            int count = 0;
        } ticks;
        ticks.startTimer (100);
        ASSERT_TRUE (RealPointer::waitFor ([&] { return ticks.count >= 2; }));
    }

    const RealPointer::FocusRacesIgnored focusRaces;
};

TEST_F (ShareThroughAMinimise, TheShareGoesOnAndItsWindowComesBackWithTheStandalonesWindow)
{
    HeldService service;
    auto& share = *page().panelShare;
    juce::AlertWindow* progress = nullptr;
    ASSERT_NO_FATAL_FAILURE (startSharingAndMinimise (service, progress));

    ASSERT_NO_FATAL_FAILURE (restore (editorWindow(), *progress));
    ASSERT_NO_FATAL_FAILURE (clickTitleBarOf (editorWindow()));
    EXPECT_TRUE (isTopOfTheStack (windowOf (*progress))) << "the progress window went behind";
    EXPECT_TRUE (share.isSharing());

    // The service answers: the share is sent, and the page closes, as a sent share's does.
    service.letAnswer (true);
    ASSERT_TRUE (RealPointer::waitFor ([&] { return ! share.isSharing(); })) << "the share ends";
    EXPECT_TRUE (service.wasAskedToMail());
    EXPECT_TRUE (RealPointer::waitFor ([&] { return ! share.isVisible(); })) << "the page closes";
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "no box says anything else";
}

TEST_F (ShareThroughAMinimise, AShareThatFailsWhileTheWindowIsMinimisedTellsWhyAndReturnAnswersIt)
{
    HeldService service;
    auto& share = *page().panelShare;
    juce::AlertWindow* progress = nullptr;
    ASSERT_NO_FATAL_FAILURE (startSharingAndMinimise (service, progress));
    const auto editorWindow = this->editorWindow();

    service.letAnswer (false);
    ASSERT_TRUE (RealPointer::waitFor ([&] { return ! share.isSharing(); })) << "the share ends";
    juce::AlertWindow* failure = nullptr;
    ASSERT_TRUE (RealPointer::waitFor ([&] { return (failure = modalBoxSaying ("Service busy")) != nullptr; }))
        << "a box says why the share failed";
    EXPECT_TRUE (failure->getDescription().contains ("Failed to share presets")) << failure->getDescription();

    // Restored, the window has the box in front of it, tied to it.
    RealPointer::xdotool ("windowactivate " + juce::String (editorWindow));
    ASSERT_TRUE (RealPointer::waitFor ([&] { return RealPointer::isViewable (editorWindow) && RealPointer::transientFor (windowOf (*failure)) == editorWindow; }))
        << "the box is tied to the window once it shows";
    ASSERT_TRUE (focusSettlesOn (*failure));
    ASSERT_NO_FATAL_FAILURE (clickTitleBarOf (editorWindow));
    EXPECT_TRUE (isTopOfTheStack (windowOf (*failure))) << "the box went behind";

    RealPointer::xdotool ("key Return");
    EXPECT_TRUE (RealPointer::waitFor ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }))
        << "Return answered the box";
}
