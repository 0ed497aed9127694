#include "PromptWindows.h"
#include "WindowAlertSink.h"
#include "BoxTie.h"
#include "Librarian/NewFolder.h"
#include "Storage/LibraryFiles.h"

namespace
{
    juce::TextEditor* fileNameFieldIn (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* field = dynamic_cast<juce::TextEditor*> (child);
                field != nullptr && ! field->isReadOnly() && dynamic_cast<juce::FileBrowserComponent*> (&parent) != nullptr)
                return field;
            if (auto* field = fileNameFieldIn (*child))
                return field;
        }
        return nullptr;
    }

    juce::FileBrowserComponent* browserIn (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (child))
                return browser;
            if (auto* browser = browserIn (*child))
                return browser;
        }
        return nullptr;
    }

    juce::Button* buttonNamed (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return button;
            if (auto* button = buttonNamed (*child, text))
                return button;
        }
        return nullptr;
    }

    juce::FileChooserDialogBox* launchedFileDialog()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        return dynamic_cast<juce::FileChooserDialogBox*> (modal.getNumModalComponents() > 0 ? modal.getModalComponent (0) : nullptr);
    }

    juce::Button* buttonFor (juce::Component& parent, const juce::KeyPress& key)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->isRegisteredForShortcut (key))
                return button;
            if (auto* button = buttonFor (*child, key))
                return button;
        }
        return nullptr;
    }
}

void PromptWindows::startTypingInField (juce::Component& window, juce::TextEditor& field)
{
    window.setWantsKeyboardFocus (false);

    // First at every level between the window and the field; the alert's buttons, which share
    // the order, stand below the field.
    for (auto* c = static_cast<juce::Component*> (&field); c != nullptr && c != &window; c = c->getParentComponent())
        c->setExplicitFocusOrder (1);

    if (auto* peer = window.getPeer(); peer != nullptr && peer->isFocused() && window.isShowing())
        field.grabKeyboardFocus();
}

void PromptWindows::showWholeTextBlocks (juce::AlertWindow& window)
{
    for (auto* child : window.getChildren())
        if (auto* block = dynamic_cast<juce::TextEditor*> (child); block != nullptr && block->isReadOnly())
        {
            block->setScrollbarsShown (false);
            block->setIndents (0, block->getTopIndent());
        }
}

void PromptWindows::startTypingInFileNameField (juce::Component& editor)
{
    if (auto* dialog = launchedFileDialog())
    {
        BoxTie::attach (*dialog, &editor);
        if (auto* field = fileNameFieldIn (*dialog))
        {
            startTypingInField (*dialog, *field);

            // The field keeps Escape to itself: there it does what it does in the dialog.
            if (auto* cancel = buttonFor (*dialog, juce::KeyPress (juce::KeyPress::escapeKey)))
                field->onEscapeKey = [safeCancel = juce::Component::SafePointer<juce::Button> (cancel)]
                {
                    if (safeCancel != nullptr)
                        safeCancel->triggerClick();
                };
        }
    }
}

PromptWindows::TypedFileNames::~TypedFileNames()
{
    if (newFolderButton != nullptr)
        newFolderButton->onClick = nullptr;
    // Deleted, it leaves the framework's modal stack; its answer, which comes later, finds it gone.
    delete newFolderPrompt.getComponent();
}

void PromptWindows::TypedFileNames::watchLaunchedDialog()
{
    dialog = launchedFileDialog();
    if (dialog == nullptr)
        return;

    browser = browserIn (*dialog);
    field = fileNameFieldIn (*dialog);
    newFolderButton = buttonNamed (*dialog, "New Folder");
    if (newFolderButton != nullptr && browser != nullptr)
        newFolderButton->onClick = [this] { askForNewFolder(); };
}

void PromptWindows::TypedFileNames::askForNewFolder()
{
    if (dialog == nullptr || browser == nullptr || newFolderPrompt != nullptr)
        return;

    auto* prompt = new juce::AlertWindow ("New Folder", "Please enter the name for the folder",
                                          juce::MessageBoxIconType::NoIcon, dialog);
    prompt->addTextEditor ("Folder Name", {}, {}, false);
    prompt->addButton ("Create Folder", 1, juce::KeyPress (juce::KeyPress::returnKey));
    prompt->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    startTypingInField (*prompt, *prompt->getTextEditor ("Folder Name"));
    // Above the dialog it was opened from: a click on the dialog leaves it in front. A
    // minimise is no answer: the prompt comes back with the dialog.
    BoxTie::attach (*prompt, dialog);
    BoxTie::keepModalWhileHidden (*prompt);
    newFolderPrompt = prompt;
    prompt->enterModalState (true, BoxTie::answerOf (*prompt,
        [safePrompt = juce::Component::SafePointer<juce::AlertWindow> (prompt), safeDialog = dialog, safeBrowser = browser] (int result)
        {
            // Deleted here, once answered; deleted with this object when the dialog goes first.
            const std::unique_ptr<juce::AlertWindow> answered (safePrompt.getComponent());
            if (result == 0 || answered == nullptr || safeDialog == nullptr || safeBrowser == nullptr)
                return;

            // An empty name makes nothing, as a cancel would.
            const auto typed = answered->getTextEditorContents ("Folder Name");
            if (typed.trim().isEmpty())
                return;

            // Told at once, in front of the dialog: the editor's other boxes wait until the
            // dialog has closed.
            if (const auto made = NewFolder::makeIn (safeBrowser->getRoot(), typed); made.failed())
                WindowAlertSink::showBox (juce::MessageBoxOptions()
                                              .withIconType (juce::MessageBoxIconType::WarningIcon)
                                              .withTitle ("Error")
                                              .withMessage (made.getErrorMessage())
                                              .withButton ("OK")
                                              .withAssociatedComponent (safeDialog),
                                          nullptr);
            safeBrowser->refresh();
        }), false);
}

juce::File PromptWindows::TypedFileNames::chosen (const juce::File& result) const
{
    if (result == juce::File() || browser == nullptr || field == nullptr)
        return result;

    // "." and ".." name folders, which the dialog does not take as a file to save.
    const auto typed = field->getText();
    if (typed.isEmpty() || typed == "." || typed == ".." || typed.containsChar ('/'))
        return result;

    // Joined as it is: the caller makes the name a legal one in that folder.
    return juce::File (juce::File::addTrailingSeparator (browser->getRoot().getFullPathName()) + typed);
}
