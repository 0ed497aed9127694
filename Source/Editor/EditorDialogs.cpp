/*
 * Opens the editor's message boxes, file dialogs and text prompt, and hands the answers back
 * through callbacks rather than return values. Callers reach the dialogs through get(), which
 * picks the replacement held in current(), or the one shared SystemDialogs when none is set.
 * chooseFileToWrite is built on the virtual save dialog, so its checks of the name and of an
 * existing file run the same way with a replacement in place.
 */
#include "EditorDialogs.h"
#include "BoxTie.h"
#include "OpenFileDialog.h"
#include "PromptWindows.h"
#include "WindowAlertSink.h"
#include "Presets/Alerts.h"
#include "Storage/LibraryFiles.h"

namespace
{
    class SystemDialogs final : public EditorDialogs
    {
    public:
        void showMessage (const juce::String& title, const juce::String& text, std::function<void()> onClosed) override
        {
            WindowAlertSink::showBox (juce::MessageBoxOptions().withIconType (juce::MessageBoxIconType::NoIcon)
                                                                .withTitle (title).withMessage (text).withButton ("OK"),
                                      [onClosed] (int)
                                      {
                                          // Calling an empty std::function throws, so a caller
                                          // that needs no notice may pass none.
                                          if (onClosed != nullptr)
                                              onClosed();
                                      });
        }

        void chooseFileToSave (juce::Component& opener, const juce::String& title, const juce::File& initialFile,
                               const juce::String& patterns, std::function<void (juce::File)> onChosen) override
        {
            OpenFileDialog::launch (opener, OpenFileDialog::Kind::save, title, initialFile, patterns, std::move (onChosen));
        }

        void chooseFileToOpen (juce::Component& opener, const juce::String& title, const juce::File& startingPlace,
                               const juce::String& patterns, std::function<void (juce::File)> onChosen) override
        {
            OpenFileDialog::launch (opener, OpenFileDialog::Kind::open, title, startingPlace, patterns, std::move (onChosen));
        }

        void askForText (const juce::String& title, const juce::String& prompt, const juce::String& initialText,
                         std::function<void (bool, juce::String)> onAnswered) override
        {
            // The raw pointer is kept beside the owner made below because the answer callback
            // needs the AlertWindow type to read the field.
            auto* window = new juce::AlertWindow (title, {}, juce::MessageBoxIconType::NoIcon);
            window->addTextBlock (prompt);
            // "text" is the field's key: the two lookups below must use the same name.
            window->addTextEditor ("text", initialText, {}, false);
            // The button's number becomes the modal result, so 0 means cancelled, by button or by
            // Escape.
            window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
            window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));

            // addButton makes the buttons children of the window, so this loop must follow both
            // calls; the cast passes over the text field and other children.
            for (auto* child : window->getChildren())
            {
                if (auto* button = dynamic_cast<juce::TextButton*> (child))
                {
                    // 15 sets all four connected-edge flags (1 + 2 + 4 + 8), which draws the
                    // button with square corners.
                    button->setConnectedEdges (15);
                    button->setSize (70, 20);
                    button->setColour (juce::TextButton::buttonColourId,
                                       button->getName() == "Cancel" ? juce::Colours::lightgrey : juce::Colours::grey);
                    button->setColour (juce::TextButton::textColourOffId, juce::Colours::black);
                    button->setColour (juce::TextButton::textColourOnId, juce::Colours::black);
                }
            }

            PromptWindows::showWholeTextBlocks (*window);
            PromptWindows::startTypingInField (*window, *window->getTextEditor ("text"));
            // showModal takes the window over and deletes it after the callback, so the field can
            // still be read inside it but not later.
            BoxTie::showModal (std::unique_ptr<juce::Component> (window), [window, onAnswered] (int result)
            {
                const auto text = window->getTextEditorContents ("text");
                // The text is passed on either way: with "Pad" in the field, OK gives (true,
                // "Pad") and Cancel gives (false, "Pad").
                if (onAnswered != nullptr)
                    onAnswered (result != 0, text);
            });
        }

        void quitApplication() override
        {
            // A plug-in inside a host has no application object, so there this does nothing.
            if (juce::JUCEApplicationBase::getInstance() != nullptr)
                juce::JUCEApplicationBase::quit();
        }
    };
}

void EditorDialogs::chooseFileToWrite (juce::Component& opener, const juce::String& title, const juce::File& initialFile,
                                       const juce::String& filePatterns, std::function<juce::File (const juce::File&)> fileToWrite,
                                       std::function<void (juce::File)> onWrite)
{
    // Both functions are captured by copy, since the answer may come after this call has returned.
    chooseFileToSave (opener, title, initialFile, filePatterns, [fileToWrite, onWrite] (juce::File chosen)
    {
        if (onWrite == nullptr)
            return;
        // An empty file means cancelled; it is passed on before fileToWrite could turn it into a
        // real name.
        if (chosen == juce::File())
            return onWrite ({});

        const auto target = fileToWrite != nullptr ? fileToWrite (chosen) : chosen;
        if (target == juce::File())
        {
            Alerts::showMessage (AlertIcon::warning, "Error", "This name cannot be given to a file.\nPlease choose a different name.");
            return onWrite ({});
        }
        if (! target.exists())
            return onWrite (target);

        // Declining ends like cancelling, with an empty file; the save dialog is not opened again.
        askToReplace (target, [onWrite, target] (bool replace) { onWrite (replace ? target : juce::File()); });
    });
}

juce::File EditorDialogs::withExtension (const juce::File& chosen, const juce::String& extension)
{
    const auto name = chosen.getFileName();
    const auto hasIt = chosen.hasFileExtension (extension);
    // With ".syx", "Bass.SYX" splits into "Bass" and ".SYX" and keeps its capitals, while "Bass
    // 1.2" keeps its whole name and gains ".syx".
    return LibraryFiles::childFor (chosen.getParentDirectory(), hasIt ? chosen.getFileNameWithoutExtension() : name,
                                   hasIt ? chosen.getFileExtension() : extension);
}

void EditorDialogs::askToReplace (const juce::File& file, std::function<void (bool)> onAnswer)
{
    // The words of the framework's own save dialog, so that both questions read alike.
    Alerts::askOkCancel (AlertIcon::warning, "File already exists",
                         "There's already a file called: " + file.getFullPathName() + "\n\nAre you sure you want to overwrite it?",
                         std::move (onAnswer), "Overwrite", "Cancel");
}

// Returns a reference to the pointer itself, so that ScopedOverride can assign through it.
EditorDialogs*& EditorDialogs::current()
{
    static EditorDialogs* dialogs = nullptr;
    return dialogs;
}

EditorDialogs& EditorDialogs::get()
{
    // Holds nothing: each dialog it opens goes with its editor (OpenFileDialog).
    static SystemDialogs system;
    // Looked up on every call, so a reference kept from an earlier get() does not follow a later
    // override.
    auto* dialogs = current();
    return dialogs != nullptr ? *dialogs : system;
}

// Remembers what was in place, so overrides can nest if they end in reverse order; the replacement
// is not owned and must outlive this object.
EditorDialogs::ScopedOverride::ScopedOverride (EditorDialogs& replacement) : previous (current())
{
    current() = &replacement;
}

EditorDialogs::ScopedOverride::~ScopedOverride()
{
    current() = previous;
}
