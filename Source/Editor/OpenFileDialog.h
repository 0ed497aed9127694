#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "PromptWindows.h"
#include <functional>

/** One file dialog of the editor's, open, owning itself: it goes once the user has answered it,
    or, unanswered, when the editor it belongs to goes (a host closes the editor's window, the
    instance ends, the standalone quits), its New Folder prompt with it. The framework's own
    dialog is a member of its FileChooser yet marked to delete itself when dismissed: left open
    past the editor, the framework's shutdown would delete it as if it were a heap object. So no
    dialog outlives its editor, and none stays on the screen behind a closed editor, where its
    answer would reach nobody. Message thread. */
class OpenFileDialog : private juce::ComponentListener
{
public:
    enum class Kind { save, open };

    /** Opens the dialog for the editor that holds opener; onChosen gets the chosen file, or an
        empty file when the user cancelled. When the editor goes first, onChosen is never called. */
    static void launch (juce::Component& opener, Kind kind, const juce::String& title, const juce::File& start,
                        const juce::String& patterns, std::function<void (juce::File)> onChosen);

    /** The outermost editor that holds the component (the window a host deletes as a whole),
        or, when no editor holds it, its own top-level component. */
    static juce::Component& editorHolding (juce::Component& component);

private:
    OpenFileDialog (juce::Component& editor, Kind kind, std::function<void (juce::File)> onChosen);
    ~OpenFileDialog() override;

    class FrameworkDialog;

    void launchFrameworkDialog (const juce::String& title, const juce::File& start, const juce::String& patterns);
    void answered (juce::File result);
    void componentBeingDeleted (juce::Component&) override { delete this; }

    juce::Component& editor;
    const Kind kind;
    std::function<void (juce::File)> onChosen;
    // Gone in this order: the prompt, then the dialog it stands on, which goes off the screen
    // and out of the framework's modal stack without an answer. Where the desktop has a dialog
    // of its own, the chooser opens it; otherwise the framework's dialog is opened here, so
    // that a minimise, which ends the modal state of a box that stops showing, does not take
    // it for cancelled (as it would behind the chooser, which deletes its dialog at once).
    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<FrameworkDialog> frameworkDialog;
    PromptWindows::TypedFileNames typedNames;

    JUCE_DECLARE_NON_COPYABLE (OpenFileDialog)
};
