#include "WindowAlertSink.h"
#include "BoxTie.h"
#include <deque>

namespace
{
    juce::MessageBoxIconType toJuce (AlertIcon icon)
    {
        switch (icon)
        {
            case AlertIcon::info:     return juce::MessageBoxIconType::InfoIcon;
            case AlertIcon::warning:  return juce::MessageBoxIconType::WarningIcon;
            case AlertIcon::question: return juce::MessageBoxIconType::QuestionIcon;
            case AlertIcon::none:     break;
        }
        return juce::MessageBoxIconType::NoIcon;
    }

    bool anyWindowStaysOnTop()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->isAlwaysOnTop() && c->isShowing())
                return true;
        return false;
    }

    // Without a display (a build step, a headless test run) there is nowhere to show a box.
    bool canShowWindows()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    /** A window that holds the keyboard and the pointer now: another box, a prompt, a menu. */
    bool anotherModalWindowShows()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int i = 0; i < modal.getNumModalComponents(); ++i)
            if (auto* c = modal.getModalComponent (i); c != nullptr && c->isShowing())
                return true;
        return false;
    }

    /** The boxes, one at a time, in the order they were asked for. A box opened while another
        stands would take the keyboard and the pointer from it, and the window manager may well
        place it beneath: the box the user sees would then take no click. So each box waits until
        the one before it is answered, and until no prompt or menu holds the pointer. A message
        that is already waiting or showing, word for word, is not shown twice. Message thread;
        made at the first box, gone when the framework shuts down. */
    class BoxQueue : private juce::Timer, private juce::DeletedAtShutdown
    {
    public:
        ~BoxQueue() override { clearSingletonInstance(); }

        struct Box
        {
            AlertIcon icon;
            juce::String title, message, okText, cancelText;
            bool isQuestion = false;
            std::function<void (bool)> onAnswer;
        };

        void add (Box box)
        {
            if (! box.isQuestion)
            {
                auto same = [&box] (const Box& other)
                {
                    return ! other.isQuestion && other.title == box.title && other.message == box.message;
                };
                if ((showing.has_value() && same (*showing)) || std::any_of (waiting.begin(), waiting.end(), same))
                    return;
            }
            waiting.push_back (std::move (box));
            showNext();
        }

    private:
        void timerCallback() override { showNext(); }

        void showNext()
        {
            if (showing.has_value() || waiting.empty())
                return stopTimer();

            if (! canShowWindows())
            {
                // Nobody can answer: a question counts as declined, as an unseen box's would.
                auto box = std::move (waiting.front());
                waiting.pop_front();
                if (box.onAnswer)
                    box.onAnswer (false);
                return showNext();
            }

            if (anotherModalWindowShows())
            {
                if (! isTimerRunning())
                    startTimer (50);
                return;
            }

            stopTimer();
            showing = std::move (waiting.front());
            waiting.pop_front();
            open (*showing);
        }

        void open (const Box& box)
        {
            auto options = juce::MessageBoxOptions()
                               .withIconType (toJuce (box.icon))
                               .withTitle (box.title)
                               .withMessage (box.message)
                               .withButton (box.isQuestion ? box.okText : juce::String ("OK"));
            if (box.isQuestion)
                options = options.withButton (box.cancelText);

            WindowAlertSink::showBox (options, [self = juce::WeakReference<BoxQueue> (this)] (int result)
            {
                if (self != nullptr)
                    self->answered (result);
            });
        }

        void answered (int result)
        {
            auto box = std::move (*showing);
            showing.reset();

            // JUCE gives the first of two buttons the result 1, the second (and Escape) 0.
            if (box.onAnswer)
                box.onAnswer (result == 1);

            // The next box once this one's window has gone.
            juce::MessageManager::callAsync ([self = juce::WeakReference<BoxQueue> (this)]
            {
                if (self != nullptr)
                    self->showNext();
            });
        }

        std::deque<Box> waiting;
        std::optional<Box> showing;

    public:
        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (BoxQueue)
        JUCE_DECLARE_WEAK_REFERENCEABLE (BoxQueue)
    };

    JUCE_IMPLEMENT_SINGLETON (BoxQueue)

    class WindowSink : public AlertSink
    {
    public:
        void showMessage (AlertIcon icon, const juce::String& title, const juce::String& message) override
        {
            post ({ icon, title, message, {}, {}, false, nullptr });
        }

        void askOkCancel (AlertIcon icon, const juce::String& title, const juce::String& message,
                          std::function<void (bool)> onAnswer, const juce::String& okText,
                          const juce::String& cancelText) override
        {
            post ({ icon, title, message, okText, cancelText, true, std::move (onAnswer) });
        }

    private:
        static void post (BoxQueue::Box box)
        {
            juce::MessageManager::callAsync ([box = std::move (box)]() mutable { BoxQueue::getInstance()->add (std::move (box)); });
        }
    };

    WindowSink windowSink;
}

void WindowAlertSink::install()
{
    Alerts::setDefaultSink (&windowSink);
}

void WindowAlertSink::showBox (const juce::MessageBoxOptions& options, std::function<void (int)> onResult)
{
    auto* associated = options.getAssociatedComponent();
    auto& look = associated != nullptr ? associated->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
    std::unique_ptr<juce::Component> box (look.createAlertWindow (options.getTitle(), options.getMessage(), options.getButtonText (0),
                                                                  options.getButtonText (1), options.getButtonText (2),
                                                                  options.getIconType(), options.getNumButtons(), associated));
    // As the framework's own boxes come up: above a window that the user keeps on top.
    box->setAlwaysOnTop (anyWindowStaysOnTop());
    BoxTie::showModal (std::move (box), std::move (onResult), associated);
}
