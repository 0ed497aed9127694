#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the editor's prompts need beyond the framework's windows: the keyboard in their text
    field from the start, and their texts shown whole. Message thread only. */
namespace PromptWindows
{
    /** Makes the field the control that takes the keyboard when the prompt's window is focused.
        The window manager focuses a new window only once it has mapped it, after the prompt has
        asked for the focus; the framework then hands the keys to the window's first control in
        focus order, which would be the alert's buttons or the file chooser's box itself. */
    void startTypingInField (juce::Component& window, juce::TextEditor& field);

    /** The alert sizes each text block for the lines its text takes at the block's width less
        8 pixels, but the block wraps its text sooner: by its border and indent, and by a scroll
        bar that it keeps from being laid out narrower first. A line that just fits breaks, and
        its end falls below the block, against the field. Without the scroll bar and the indent
        the block breaks no sooner than the alert measured. */
    void showWholeTextBlocks (juce::AlertWindow& window);

    /** The file chooser launched last, when it is the framework's own dialog, is tied to the
        window of the editor given and starts typing in its file name field; a dialog of the
        desktop's own is left as it is. */
    void startTypingInFileNameField (juce::Component& editor);

    /** The framework's own save dialog reads what is typed in its file name field with
        File::getChildFile, which takes a leading "~" for a home folder, and its New Folder
        button makes the folder the same way. This reads a plain name (no "/") typed there as a
        name in the folder the dialog shows, "~" and all, and makes its new folders as the
        librarian page makes its own (NewFolder::makeIn), through a prompt that stays in front of
        the dialog; a path typed with "/" keeps the framework's reading. The prompt goes with
        this object. */
    class TypedFileNames
    {
    public:
        ~TypedFileNames();

        /** Watches the file chooser launched last, when it is the framework's own dialog. */
        void watchLaunchedDialog();

        /** The file the user chose, given the dialog's own result (empty when cancelled). */
        juce::File chosen (const juce::File& result) const;

    private:
        void askForNewFolder();

        juce::Component::SafePointer<juce::FileChooserDialogBox> dialog;
        juce::Component::SafePointer<juce::FileBrowserComponent> browser;
        juce::Component::SafePointer<juce::TextEditor> field;
        juce::Component::SafePointer<juce::Button> newFolderButton;
        juce::Component::SafePointer<juce::AlertWindow> newFolderPrompt;
    };
}
