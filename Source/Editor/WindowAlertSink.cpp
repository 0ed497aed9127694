#include "WindowAlertSink.h"
#include <juce_gui_basics/juce_gui_basics.h>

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

    // Without a display (a build step, a headless test run) there is nowhere to show a box.
    bool canShowWindows()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    class WindowSink : public AlertSink
    {
    public:
        void showMessage (AlertIcon icon, const juce::String& title, const juce::String& message) override
        {
            juce::MessageManager::callAsync ([icon, title, message]
            {
                if (canShowWindows())
                    juce::AlertWindow::showMessageBoxAsync (toJuce (icon), title, message);
            });
        }

        void askOkCancel (AlertIcon icon, const juce::String& title, const juce::String& message,
                          std::function<void (bool)> onAnswer, const juce::String& okText,
                          const juce::String& cancelText) override
        {
            juce::MessageManager::callAsync ([=]
            {
                if (! canShowWindows())
                {
                    if (onAnswer)
                        onAnswer (false);
                    return;
                }

                auto options = juce::MessageBoxOptions()
                                   .withIconType (toJuce (icon))
                                   .withTitle (title)
                                   .withMessage (message)
                                   .withButton (okText)
                                   .withButton (cancelText);

                // JUCE gives the first of two buttons the result 1, the second (and Escape) 0.
                juce::AlertWindow::showAsync (options, [onAnswer] (int result)
                {
                    if (onAnswer)
                        onAnswer (result == 1);
                });
            });
        }
    };

    WindowSink windowSink;
}

void WindowAlertSink::install()
{
    Alerts::setDefaultSink (&windowSink);
}
