#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

/** Every dialog the editor opens goes through here: message boxes, the save dialog, the text
    prompt and the application's quit. The real forms are JUCE's asynchronous ones; tests put
    their own in place with ScopedOverride and answer them. Message thread only.

    A file dialog belongs to the editor that holds its opener (the component it was opened
    from; the opener's own window when no editor holds it): it stays in front of that editor's
    window, and when that editor goes (a host closes its window, the instance ends, the
    standalone quits) the dialog closes unanswered, its prompts with it. */
class EditorDialogs
{
public:
    virtual ~EditorDialogs() = default;

    /** A message box with one OK button; onClosed runs when the user has closed it. */
    virtual void showMessage (const juce::String& title, const juce::String& text, std::function<void()> onClosed) = 0;

    /** A save dialog; onChosen gets the chosen file, or an empty file when the user cancelled.
        It never asks about replacing a file: the file written is often not the one chosen
        (chooseFileToWrite asks about that one). */
    virtual void chooseFileToSave (juce::Component& opener, const juce::String& title, const juce::File& initialFile,
                                   const juce::String& filePatterns, std::function<void (juce::File)> onChosen) = 0;

    /** The save dialog for a caller that writes fileToWrite (chosen) rather than the chosen file
        itself (the name with its extension added, or made plain ASCII). When the file to write
        exists, the user is asked once, about that file; when fileToWrite refuses the name
        (juce::File()), the user is told so and nothing is written. onWrite gets the file to write once the
        user has agreed, or an empty file when the user cancelled or declined. */
    void chooseFileToWrite (juce::Component& opener, const juce::String& title, const juce::File& initialFile,
                            const juce::String& filePatterns,
                            std::function<juce::File (const juce::File&)> fileToWrite,
                            std::function<void (juce::File)> onWrite);

    /** The chosen name made a legal file name in the chosen folder (LibraryFiles::childFor),
        keeping its extension when it ends in this one (in any case), else with the extension
        added to the name, dots and all. juce::File() for a name that cannot be a file's. */
    static juce::File withExtension (const juce::File& chosen, const juce::String& extension);

    /** The question a save dialog asks before it replaces a file; onAnswer gets true for
        "Overwrite". Asked through the alert sink in use. */
    static void askToReplace (const juce::File& file, std::function<void (bool)> onAnswer);

    /** An open dialog for one existing file, starting in the folder (or at the file) given;
        onChosen gets the chosen file, or an empty file when the user cancelled. Dialogs that a
        test puts in place and that never open a file answer as if cancelled. */
    virtual void chooseFileToOpen (juce::Component& opener, const juce::String& title, const juce::File& startingPlace,
                                   const juce::String& filePatterns, std::function<void (juce::File)> onChosen)
    {
        juce::ignoreUnused (opener, title, startingPlace, filePatterns);
        if (onChosen != nullptr)
            onChosen (juce::File());
    }

    /** A prompt with one text field, "Cancel" and "OK"; onAnswered gets true and the text for OK. */
    virtual void askForText (const juce::String& title, const juce::String& prompt, const juce::String& initialText,
                             std::function<void (bool, juce::String)> onAnswered) = 0;

    /** Asks the application to quit (the standalone application only). */
    virtual void quitApplication() = 0;

    static EditorDialogs& get();

    /** Puts other dialogs in place for the life of the object. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (EditorDialogs& replacement);
        ~ScopedOverride();

    private:
        EditorDialogs* previous;
    };

private:
    static EditorDialogs*& current();
};
