/*
 * Opens a save or open dialog and hands the chosen file to a callback. launch() creates the object
 * on the heap, tied to its editor as a component listener, and starts either the platform's dialog
 * or the framework's. Both ways end in answered(), which works out the file, deletes the object
 * and then calls back. If the editor is deleted first, the listener call deletes the object and
 * the callback is dropped with it.
 */
#include "OpenFileDialog.h"
#include "BoxTie.h"
#include <juce_audio_processors/juce_audio_processors.h>

juce::Component& OpenFileDialog::editorHolding (juce::Component& component)
{
    juce::Component* editor = nullptr;
    // The walk goes on to the top after a match, so with nested editors the outermost wins.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::AudioProcessorEditor*> (c) != nullptr)
            editor = c;
    return editor != nullptr ? *editor : *component.getTopLevelComponent();
}

namespace
{
    int flagsFor (OpenFileDialog::Kind kind)
    {
        return (kind == OpenFileDialog::Kind::save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode)
               | juce::FileBrowserComponent::canSelectFiles;
    }

    /** What the framework's dialog shows, made before the dialog that refers to it. */
    struct BrowserOfTheDialog
    {
        BrowserOfTheDialog (int flags, const juce::File& start, const juce::String& patterns)
            : filter (patterns.containsNonWhitespaceChars() ? patterns : "*", {}, {}),
              browser (flags, start, &filter, nullptr) {}

        // Declared ahead of the browser, which is given its address on construction; empty or
        // blank patterns become "*", which matches every file.
        juce::WildcardFileFilter filter;
        juce::FileBrowserComponent browser;
    };
}

/** The framework's file dialog as its chooser makes it, with its browser, owned here. */
class OpenFileDialog::FrameworkDialog : private BrowserOfTheDialog,
                                        public juce::FileChooserDialogBox
{
public:
    FrameworkDialog (Kind kind, const juce::String& title, const juce::File& start, const juce::String& patterns)
        : BrowserOfTheDialog (flagsFor (kind), start, patterns),
          juce::FileChooserDialogBox (title, {}, browser, false, browser.findColour (juce::AlertWindow::backgroundColourId))
    {
    }

    juce::File chosen() const { return browser.getNumSelectedFiles() > 0 ? browser.getSelectedFile (0) : juce::File(); }
};

void OpenFileDialog::launch (juce::Component& opener, Kind kind, const juce::String& title, const juce::File& start,
                             const juce::String& patterns, std::function<void (juce::File)> onChosen)
{
    auto& editor = editorHolding (opener);
    auto* dialog = new OpenFileDialog (editor, kind, std::move (onChosen)); // goes when answered, or with the editor
    if (juce::FileChooser::isPlatformDialogAvailable())
    {
        dialog->chooser = std::make_unique<juce::FileChooser> (title, start, patterns);
        // The raw pointer serves here because the dialog owns the chooser that holds this
        // callback.
        dialog->chooser->launchAsync (flagsFor (kind), [dialog] (const juce::FileChooser& chooser) { dialog->answered (chooser.getResult()); });
    }
    else
    {
        dialog->launchFrameworkDialog (title, start, patterns);
    }

    // Runs after the launch because it looks for the framework's file dialog at the front of the
    // modal stack.
    PromptWindows::startTypingInFileNameField (editor);
    // An open dialog is not watched, so its result is taken just as it comes.
    if (kind == Kind::save)
        dialog->typedNames.watchLaunchedDialog();
}

void OpenFileDialog::launchFrameworkDialog (const juce::String& title, const juce::File& start, const juce::String& patterns)
{
    frameworkDialog = std::make_unique<FrameworkDialog> (kind, title, start, patterns);
    auto& box = *frameworkDialog;
    box.centreWithDefaultSize (nullptr);
    BoxTie::attach (box, &editor);
    BoxTie::keepModalWhileHidden (box);
    // The final false leaves deletion to frameworkDialog, which owns the box; the framework would
    // otherwise delete it on dismissal as well.
    box.enterModalState (true, BoxTie::answerOf (box, [this] (int result)
    {
        // The choice is read out of the box before answered() deletes it. Result 0 is a cancel and
        // gives an empty file.
        answered (result != 0 ? frameworkDialog->chosen() : juce::File());
    }), false);
}

OpenFileDialog::OpenFileDialog (juce::Component& e, Kind k, std::function<void (juce::File)> callback)
    : editor (e), kind (k), onChosen (std::move (callback))
{
    editor.addComponentListener (this);
}

OpenFileDialog::~OpenFileDialog()
{
    // Without this the editor would later call a listener that no longer exists.
    editor.removeComponentListener (this);
}

void OpenFileDialog::answered (juce::File result)
{
    // The file and the callback are moved into locals first, since both typedNames and onChosen go
    // with the object.
    const auto file = kind == Kind::save ? typedNames.chosen (result) : result;
    auto callback = std::move (onChosen);
    // The chooser has finished with its dialog: nothing of it runs after this call.
    delete this;
    if (callback != nullptr)
        callback (file);
}
