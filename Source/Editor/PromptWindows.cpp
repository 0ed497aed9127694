#include "PromptWindows.h"
#include "BoxTie.h"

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

void PromptWindows::startTypingInFileNameField()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (modal.getNumModalComponents() > 0 ? modal.getModalComponent (0) : nullptr))
    {
        BoxTie::attach (*dialog);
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
